/*
 * Tests a closed outline in plan, where the last corner joins the first. The slit test samples a
 * point on either side of an edge's middle through the inside test; the spike test needs three
 * corners alone.
 */
#include "psdl/RoomOutline.h"

#include <cmath>

namespace quarlex {

bool insideOutline(const std::vector<OutlineCorner>& c, double x, double y) {
    bool inside = false;
    const size_t m = c.size();
    for (size_t i = 0, j = m - 1; i < m; j = i++) {
        // Ends on different sides of y cannot have equal y, so the division never meets zero. Each
        // edge crossed to the right of x flips the answer.
        if ((c[i].y > y) != (c[j].y > y) && x < (c[j].x - c[i].x) * (y - c[i].y) / (c[j].y - c[i].y) + c[i].x) {
            inside = !inside;
        }
    }
    return inside;
}

bool isSpike(const OutlineCorner& a, const OutlineCorner& x, const OutlineCorner& b) {
    const double ax = a.x - x.x, ay = a.y - x.y, bx = b.x - x.x, by = b.y - x.y;
    const double da = std::hypot(ax, ay), db = std::hypot(bx, by);
    if (!(da > kSpikeMinimumArm && db > kSpikeMinimumArm)) return false;
    // A positive dot product means less than a right angle at x.
    if (!(ax * bx + ay * by > 0)) return false;
    // The nearer end's distance to the line from x through the farther one.
    const double gap = std::fabs(ax * by - ay * bx) / (da >= db ? da : db);
    return gap <= kSpikeMaximumGap;
}

bool isSlit(const std::vector<OutlineCorner>& c, size_t edge) {
    const OutlineCorner& p = c[edge];
    const OutlineCorner& q = c[(edge + 1) % c.size()];
    const double dx = q.x - p.x, dy = q.y - p.y, length = std::hypot(dx, dy);
    if (!(length >= kSlitMinimumEdge)) return false;
    const double mx = (p.x + q.x) / 2, my = (p.y + q.y) / 2;
    const double nx = -dy / length * kSlitProbe, ny = dx / length * kSlitProbe;
    return insideOutline(c, mx + nx, my + ny) && insideOutline(c, mx - nx, my - ny);
}

}  // namespace quarlex
