// The plan tests of a polygon's outline that find where a car can leave the city through an
// edge without a neighbour: a spike (two edges that go back the same way) and a slit (an edge
// with the polygon on both sides).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace quarlex {

// A distinct perimeter vertex, in order, with the neighbour across the edge to the next corner.
struct OutlineCorner {
    double x = 0, y = 0;
    uint16_t neighbour = 0;
};

inline constexpr double kSpikeMinimumArm = 0.03;  // both arms longer than this
inline constexpr double kSpikeMaximumGap = 0.1;   // the nearer end this close to the farther arm
inline constexpr double kSlitProbe = 0.05;        // the probes either side of an edge's midpoint
inline constexpr double kSlitMinimumEdge = 1e-6;

// Whether (x, y) lies inside the outline by the even-odd rule.
bool insideOutline(const std::vector<OutlineCorner>& corners, double x, double y);

// Scratch space of findOpenEdges, kept from one room to the next.
struct OutlineScratch {
    std::vector<uint8_t> spikeEdges;
    std::vector<uint32_t> slitEdges;  // the edges to test, in increasing order
    std::vector<uint8_t> inside;      // by edge to test: whether it is a slit
    // The sweep's: the probes (x, y), each probe's crossings, the probes by y, each edge's ends
    // (low and high y, left and right x), the edges by their low end, those in the sweep (a heap
    // by high end, and a list), the edges by left end, each edge's place among the left ends, the
    // edges in the sweep by left end (a Fenwick tree), and by column, the last list for those too
    // wide for a column.
    std::vector<double> probes;
    std::vector<uint8_t> crossings, active;
    std::vector<std::pair<double, uint32_t>> probesByY, byLow, byHigh, byLeft;
    std::vector<uint32_t> inSweep;
    std::vector<double> low, high, left, right, leftEnds;
    std::vector<uint32_t> leftRank, fenwick;
    std::vector<std::vector<uint32_t>> columns;
};

// Calls onSpike(i) for each corner i that is the tip of a spike on an edge without a neighbour,
// then onSlit(i) for each edge i (corner i to the next) that is a slit and not an edge of a
// reported spike, each in increasing order. Needs at least 3 corners.
template <class OnSpike, class OnSlit>
void findOpenEdges(const std::vector<OutlineCorner>& c, OutlineScratch& scratch, OnSpike&& onSpike,
                   OnSlit&& onSlit);

// Whether the outline is strictly convex: every turn the same way, never straight, and winding
// once (the direction along x and along y each changes sign at most twice). No edge of such an
// outline can be a slit: just outside an edge is outside the whole outline.
bool strictlyConvex(const std::vector<OutlineCorner>& corners);

bool isSpike(const OutlineCorner& a, const OutlineCorner& x, const OutlineCorner& b);
// Whether edge is a slit, by the even-odd rule against every edge: the reference for
// findSlits.
bool isSlit(const std::vector<OutlineCorner>& corners, size_t edge);

// Sets scratch.inside[i] to whether edge scratch.slitEdges[i] is a slit (its two probes inside
// the outline), for all of them at once: a sweep over the outline's edges in plan y, so that the
// time grows with the corners and the probes, not with their product. The answer is
// insideOutline's for every probe. Edges with a coordinate that is not finite are never slits
// and never cross a probe's ray. While at most fewEdges edges span a probe's height, they are
// tested one by one; past that, an index over their x ranges takes over.
inline constexpr size_t kSlitFewEdges = 48;
void findSlits(const std::vector<OutlineCorner>& corners, OutlineScratch& scratch,
               size_t fewEdges = kSlitFewEdges);

template <class OnSpike, class OnSlit>
void findOpenEdges(const std::vector<OutlineCorner>& c, OutlineScratch& scratch, OnSpike&& onSpike,
                   OnSlit&& onSlit) {
    const size_t m = c.size();
    if (m < 3) return;
    std::vector<uint8_t>& spikeEdges = scratch.spikeEdges;
    spikeEdges.assign(m, 0);
    for (size_t i = 0, before = m - 1; i < m; before = i++) {
        const size_t next = i + 1 == m ? 0 : i + 1;
        if (c[before].neighbour != 0 && c[i].neighbour != 0) continue;
        if (!isSpike(c[before], c[i], c[next])) continue;
        spikeEdges[before] = spikeEdges[i] = 1;
        onSpike(i);
    }
    if (strictlyConvex(c)) return;
    scratch.slitEdges.clear();
    for (size_t i = 0; i < m; ++i) {
        if (c[i].neighbour == 0 && !spikeEdges[i]) scratch.slitEdges.push_back(uint32_t(i));
    }
    if (scratch.slitEdges.empty()) return;
    findSlits(c, scratch);
    for (size_t k = 0; k < scratch.slitEdges.size(); ++k) {
        if (scratch.inside[k]) onSlit(scratch.slitEdges[k]);
    }
}

}  // namespace quarlex
