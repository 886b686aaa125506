#include "check/RoomOutline.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace quarlex {

namespace {

// Whether the ray from (x, y) towards growing x crosses the edge from a to b (a the later
// corner): the even-odd rule's test of one edge.
bool crosses(const OutlineCorner& a, const OutlineCorner& b, double x, double y) {
    if ((a.y > y) == (b.y > y)) return false;
    // x left of the edge's crossing at height y, multiplied out by the edge's rise.
    const double rise = b.y - a.y;
    const double left = (x - a.x) * rise, crossing = (b.x - a.x) * (y - a.y);
    return rise > 0 ? left < crossing : left > crossing;
}

bool finite(const OutlineCorner& c) { return std::isfinite(c.x) && std::isfinite(c.y); }

// The two points either side of edge's midpoint that the slit test probes; false for an edge
// too short to have sides.
bool slitProbes(std::span<const OutlineCorner> c, size_t edge, double probe[4]) {
    const OutlineCorner& p = c[edge];
    const OutlineCorner& q = c[edge + 1 == c.size() ? 0 : edge + 1];
    const double dx = q.x - p.x, dy = q.y - p.y, length = std::sqrt(dx * dx + dy * dy);
    if (!(length >= kSlitMinimumEdge)) return false;
    const double mx = (p.x + q.x) / 2, my = (p.y + q.y) / 2;
    const double nx = -dy / length * kSlitProbe, ny = dx / length * kSlitProbe;
    probe[0] = mx + nx, probe[1] = my + ny, probe[2] = mx - nx, probe[3] = my - ny;
    return true;
}

// Edges that span more columns than this go to the list of wide edges that every probe tests.
inline constexpr size_t kWideColumns = 8;

}  // namespace

bool insideOutline(std::span<const OutlineCorner> c, double x, double y) {
    bool inside = false;
    const size_t m = c.size();
    for (size_t i = 0, j = m - 1; i < m; j = i++) {
        if (crosses(c[i], c[j], x, y)) inside = !inside;
    }
    return inside;
}

bool isSlit(std::span<const OutlineCorner> c, size_t edge) {
    double probe[4];
    if (!slitProbes(c, edge, probe)) return false;
    return insideOutline(c, probe[0], probe[1]) && insideOutline(c, probe[2], probe[3]);
}

// The probes in order of y, and the edges that can cross a ray (finite, not level) entering the
// sweep at their low end and leaving it at their high end: the edges in the sweep at a probe's y
// are exactly those that pass the even-odd rule's height test. Of those, an edge whose leftmost
// end lies right of the probe crosses its ray and one whose rightmost end lies left of it does
// not: a Fenwick tree over the leftmost ends counts the first; the rest, whose x range holds the
// probe, are few and tested one by one, found by column.
void findSlits(std::span<const OutlineCorner> c, OutlineScratch& s, size_t fewEdges) {
    const size_t m = c.size(), tested = s.slitEdges.size();
    s.inside.assign(tested, 0);
    s.probes.resize(4 * tested);
    s.crossings.assign(2 * tested, 0);
    s.probesByY.clear();
    for (size_t k = 0; k < tested; ++k) {
        const size_t e = s.slitEdges[k];
        if (!finite(c[e]) || !finite(c[e + 1 == m ? 0 : e + 1])) continue;
        double* probe = &s.probes[4 * k];
        if (!slitProbes(c, e, probe)) continue;
        s.probesByY.push_back({probe[1], uint32_t(2 * k)});
        s.probesByY.push_back({probe[3], uint32_t(2 * k + 1)});
    }
    if (s.probesByY.empty()) return;
    std::sort(s.probesByY.begin(), s.probesByY.end());

    // Edge i joins corner i to the corner before it, as insideOutline takes them.
    const auto before = [&](size_t i) -> const OutlineCorner& { return c[i == 0 ? m - 1 : i - 1]; };
    s.low.resize(m), s.high.resize(m), s.left.resize(m), s.right.resize(m);
    s.byLow.clear();
    for (uint32_t i = 0; i < m; ++i) {
        const OutlineCorner &a = c[i], &b = before(i);
        if (!finite(a) || !finite(b) || a.y == b.y) continue;
        s.low[i] = std::min(a.y, b.y), s.high[i] = std::max(a.y, b.y);
        s.left[i] = std::min(a.x, b.x), s.right[i] = std::max(a.x, b.x);
        s.byLow.push_back({s.low[i], i});
    }
    std::sort(s.byLow.begin(), s.byLow.end());
    const size_t edges = s.byLow.size();
    s.active.assign(m, 0);

    // The edges in the sweep, leaving by their high end: a heap, and a list of them while they
    // are few (those that left are dropped from it when it is next read).
    std::vector<std::pair<double, uint32_t>>& leaving = s.byHigh;
    leaving.clear();
    const auto later = std::greater<std::pair<double, uint32_t>>();
    s.inSweep.clear();
    size_t inSweep = 0;

    // The index, made once more than fewEdges are in the sweep: a Fenwick tree over the left ends
    // counts those right of a probe; those whose x range holds it are found by column.
    bool indexed = false;
    double x0 = 0, x1 = 0, width = 1;
    size_t columns = 1;
    const auto column = [&](double x) {
        const double k = (x - x0) / width;
        return k <= 0 ? size_t(0) : std::min(columns - 1, size_t(k));
    };
    const auto treeAdd = [&](size_t r, uint32_t d) {
        for (size_t i = r + 1; i <= edges; i += i & (~i + 1)) s.fenwick[i] += d;
    };
    const auto treeCount = [&](size_t n) {  // of the first n ranks
        uint32_t total = 0;
        for (size_t i = n; i > 0; i -= i & (~i + 1)) total += s.fenwick[i];
        return total;
    };
    const auto index = [&](uint32_t i) {
        treeAdd(s.leftRank[i], 1);
        const size_t first = column(s.left[i]), last = column(s.right[i]);
        if (last - first >= kWideColumns) {
            s.columns[columns].push_back(i);
        } else {
            for (size_t k = first; k <= last; ++k) s.columns[k].push_back(i);
        }
    };
    const auto makeIndex = [&] {
        indexed = true;
        s.byLeft.clear();
        for (const auto& [y, i] : s.byLow) s.byLeft.push_back({s.left[i], i});
        std::sort(s.byLeft.begin(), s.byLeft.end());
        s.leftRank.resize(m);
        s.leftEnds.resize(edges);
        for (size_t r = 0; r < edges; ++r) {
            s.leftRank[s.byLeft[r].second] = uint32_t(r);
            s.leftEnds[r] = s.byLeft[r].first;
        }
        s.fenwick.assign(edges + 1, 0);
        // Columns over the edges' x range, about as many as the square root of the edges; the
        // last list holds the edges too wide for a column.
        x0 = s.leftEnds.front(), x1 = x0;
        for (const auto& [y, i] : s.byLow) x1 = std::max(x1, s.right[i]);
        columns = std::max<size_t>(1, size_t(std::sqrt(double(edges))));
        width = (x1 - x0) / double(columns);
        if (!(width > 0) || !std::isfinite(width)) columns = 1, width = 1;
        if (s.columns.size() < columns + 1) s.columns.resize(columns + 1);
        for (size_t k = 0; k <= columns; ++k) s.columns[k].clear();
        for (const uint32_t i : s.inSweep) {
            if (s.active[i]) index(i);
        }
    };

    // Tests the edges of list whose x range holds (x, y), and with all, counts those right of it;
    // drops the edges that left the sweep.
    const auto testList = [&](std::vector<uint32_t>& list, double x, double y, bool all,
                              uint8_t& crossed) {
        size_t kept = 0;
        for (const uint32_t i : list) {
            if (!s.active[i]) continue;
            list[kept++] = i;
            if (s.left[i] > x) {
                if (all) crossed ^= 1;
            } else if (x <= s.right[i] && crosses(c[i], before(i), x, y)) {
                crossed ^= 1;
            }
        }
        list.resize(kept);
    };
    size_t entering = 0;
    for (const auto& [y, p] : s.probesByY) {
        const double x = s.probes[2 * size_t(p)];
        for (; entering < edges && s.byLow[entering].first <= y; ++entering) {
            const uint32_t i = s.byLow[entering].second;
            if (s.high[i] <= y) continue;  // entered and left below this probe
            s.active[i] = 1;
            ++inSweep;
            leaving.push_back({s.high[i], i});
            std::push_heap(leaving.begin(), leaving.end(), later);
            if (indexed) {
                index(i);
            } else {
                s.inSweep.push_back(i);
            }
        }
        while (!leaving.empty() && leaving.front().first <= y) {
            const uint32_t i = leaving.front().second;
            std::pop_heap(leaving.begin(), leaving.end(), later);
            leaving.pop_back();
            s.active[i] = 0;
            --inSweep;
            if (indexed) treeAdd(s.leftRank[i], uint32_t(-1));
        }
        if (!indexed && inSweep > fewEdges) makeIndex();
        uint8_t crossed = 0;
        if (!indexed) {
            testList(s.inSweep, x, y, true, crossed);
        } else {
            // The edges whose left end is right of x cross the ray.
            const size_t leftOfOrAt = size_t(
                std::upper_bound(s.leftEnds.begin(), s.leftEnds.end(), x) - s.leftEnds.begin());
            crossed = uint8_t((inSweep - treeCount(leftOfOrAt)) & 1);
            if (x >= x0 && x <= x1) testList(s.columns[column(x)], x, y, false, crossed);
            testList(s.columns[columns], x, y, false, crossed);
        }
        s.crossings[p] = crossed;
    }
    for (size_t k = 0; k < tested; ++k) s.inside[k] = s.crossings[2 * k] && s.crossings[2 * k + 1];
}

}  // namespace quarlex
