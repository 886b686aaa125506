#include "check/RoomOutline.h"

#include <cmath>

namespace quarlex {

bool insideOutline(const std::vector<OutlineCorner>& c, double x, double y) {
    bool inside = false;
    const size_t m = c.size();
    for (size_t i = 0, j = m - 1; i < m; j = i++) {
        if ((c[i].y > y) == (c[j].y > y)) continue;
        // x left of the edge's crossing at height y, multiplied out by the edge's rise.
        const double rise = c[j].y - c[i].y;
        const double left = (x - c[i].x) * rise, crossing = (c[j].x - c[i].x) * (y - c[i].y);
        if (rise > 0 ? left < crossing : left > crossing) inside = !inside;
    }
    return inside;
}

bool strictlyConvex(const std::vector<OutlineCorner>& c) {
    const size_t m = c.size();
    if (m < 3) return false;
    int turn = 0, xChanges = 0, yChanges = 0;
    double lastDx = 0, lastDy = 0;
    // Each edge p-q with the next one q-r, and the first edge again at the end to close the sign
    // changes; indices wrap by comparison (a division per corner costs more than the test).
    size_t p = 0, q = 1, r = 2;
    for (size_t i = 0; i <= m; ++i) {
        const double dx = c[q].x - c[p].x, dy = c[q].y - c[p].y;
        if (i < m) {
            const double cross = dx * (c[r].y - c[q].y) - dy * (c[r].x - c[q].x);
            const int side = cross > 0 ? 1 : cross < 0 ? -1 : 0;
            if (side == 0 || (turn != 0 && side != turn)) return false;
            turn = side;
        }
        if (dx != 0) {
            if (lastDx != 0 && (dx > 0) != (lastDx > 0)) ++xChanges;
            lastDx = dx;
        }
        if (dy != 0) {
            if (lastDy != 0 && (dy > 0) != (lastDy > 0)) ++yChanges;
            lastDy = dy;
        }
        p = q;
        q = r;
        r = r + 1 == m ? 0 : r + 1;
    }
    return xChanges <= 2 && yChanges <= 2;
}

bool isSpike(const OutlineCorner& a, const OutlineCorner& x, const OutlineCorner& b) {
    const double ax = a.x - x.x, ay = a.y - x.y, bx = b.x - x.x, by = b.y - x.y;
    // Squared lengths throughout: no root is needed.
    const double da2 = ax * ax + ay * ay, db2 = bx * bx + by * by;
    const double arm2 = kSpikeMinimumArm * kSpikeMinimumArm;
    if (!(da2 > arm2 && db2 > arm2)) return false;
    if (!(ax * bx + ay * by > 0)) return false;
    // The nearer end's distance to the line from x through the farther one: |cross| / farther arm.
    const double cross = ax * by - ay * bx;
    return cross * cross <= kSpikeMaximumGap * kSpikeMaximumGap * (da2 >= db2 ? da2 : db2);
}

bool isSlit(const std::vector<OutlineCorner>& c, size_t edge) {
    const OutlineCorner& p = c[edge];
    const OutlineCorner& q = c[(edge + 1) % c.size()];
    const double dx = q.x - p.x, dy = q.y - p.y, length = std::sqrt(dx * dx + dy * dy);
    if (!(length >= kSlitMinimumEdge)) return false;
    const double mx = (p.x + q.x) / 2, my = (p.y + q.y) / 2;
    const double nx = -dy / length * kSlitProbe, ny = dx / length * kSlitProbe;
    return insideOutline(c, mx + nx, my + ny) && insideOutline(c, mx - nx, my - ny);
}

}  // namespace quarlex
