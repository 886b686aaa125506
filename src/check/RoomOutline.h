// The plan tests of a polygon's outline that find where a car can leave the city through an
// edge without a neighbour: a spike (two edges that go back the same way) and a slit (an edge
// with the polygon on both sides).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace quarlex {

// A distinct perimeter vertex, in order, with the neighbour across the edge to the next corner.
struct OutlineCorner {
    double x = 0, y = 0;
    uint16_t neighbour = 0;
};

// The edge from a corner to the next, in plan.
struct OutlineEdge {
    double dx = 0, dy = 0;
};

inline constexpr double kSpikeMinimumArm = 0.03;  // both arms longer than this
inline constexpr double kSpikeMaximumGap = 0.1;   // the nearer end this close to the farther arm
inline constexpr double kSlitProbe = 0.05;        // the probes either side of an edge's midpoint
inline constexpr double kSlitMinimumEdge = 1e-6;

// Whether (x, y) lies inside the outline by the even-odd rule.
bool insideOutline(std::span<const OutlineCorner> corners, double x, double y);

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
void findOpenEdges(std::span<const OutlineCorner> c, OutlineScratch& scratch, OnSpike&& onSpike,
                   OnSlit&& onSlit);

// Whether the outline is strictly convex: every turn the same way, never straight, and winding
// once (the direction along x and along y each changes sign at most twice). No edge of such an
// outline can be a slit: just outside an edge is outside the whole outline.
inline bool strictlyConvex(std::span<const OutlineCorner> corners);

// Whether corner x, between a and b, is the tip of a spike.
inline bool isSpike(const OutlineCorner& a, const OutlineCorner& x, const OutlineCorner& b);
// Whether edge is a slit, by the even-odd rule against every edge: the reference for
// findSlits.
bool isSlit(std::span<const OutlineCorner> corners, size_t edge);

// Sets scratch.inside[i] to whether edge scratch.slitEdges[i] is a slit (its two probes inside
// the outline), for all of them at once: a sweep over the outline's edges in plan y, so that the
// time grows with the corners and the probes, not with their product. The answer is
// insideOutline's for every probe. Edges with a coordinate that is not finite are never slits
// and never cross a probe's ray. While at most fewEdges edges span a probe's height, they are
// tested one by one; past that, an index over their x ranges takes over.
inline constexpr size_t kSlitFewEdges = 48;
void findSlits(std::span<const OutlineCorner> corners, OutlineScratch& scratch,
               size_t fewEdges = kSlitFewEdges);

// The cross product of an edge and the next one: its sign is the way the outline turns.
inline double turnCross(const OutlineEdge& a, const OutlineEdge& b) {
    return a.dx * b.dy - a.dy * b.dx;
}

// The spike test at a corner from the edge that reaches it, the one that leaves it and their
// turnCross: the arms are the reverse of the first and the second, both longer than the
// minimum, their ends on one side of the corner, and the nearer end within the gap of the line
// through the farther one (|cross| / farther arm).
inline bool spikeTurn(const OutlineEdge& reaching, const OutlineEdge& leaving, double cross) {
    // The ends on one side first: most corners turn by a right angle or less. Squared lengths
    // throughout: no root is needed.
    if (!(reaching.dx * leaving.dx + reaching.dy * leaving.dy < 0)) return false;
    const double da2 = reaching.dx * reaching.dx + reaching.dy * reaching.dy;
    const double db2 = leaving.dx * leaving.dx + leaving.dy * leaving.dy;
    const double arm2 = kSpikeMinimumArm * kSpikeMinimumArm;
    if (!(da2 > arm2 && db2 > arm2)) return false;
    return cross * cross <= kSpikeMaximumGap * kSpikeMaximumGap * (da2 >= db2 ? da2 : db2);
}

inline bool isSpike(const OutlineCorner& a, const OutlineCorner& x, const OutlineCorner& b) {
    const OutlineEdge reaching{x.x - a.x, x.y - a.y}, leaving{b.x - x.x, b.y - x.y};
    return spikeTurn(reaching, leaving, turnCross(reaching, leaving));
}

// strictlyConvex from the outline's turns, each edge with the next, taken once each in the order
// of the outline from any edge.
class ConvexTurns {
  public:
    void turn(const OutlineEdge& edge, double cross) {
        const int side = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        if (side == 0 || (turn_ != 0 && side != turn_)) convex_ = false;
        turn_ = side;
        direction(edge);
    }
    // After every turn: the first turn's edge again closes the sign changes.
    bool convex(const OutlineEdge& first) {
        direction(first);
        return convex_ && xChanges_ <= 2 && yChanges_ <= 2;
    }

  private:
    // Each direction that is not 0 against the last one that was not: the signs kept as flags.
    void direction(const OutlineEdge& e) {
        if (e.dx != 0) {
            const bool up = e.dx > 0;
            xChanges_ += xSeen_ && up != xUp_;
            xUp_ = up, xSeen_ = true;
        }
        if (e.dy != 0) {
            const bool up = e.dy > 0;
            yChanges_ += ySeen_ && up != yUp_;
            yUp_ = up, ySeen_ = true;
        }
    }
    bool convex_ = true;
    int turn_ = 0, xChanges_ = 0, yChanges_ = 0;
    bool xSeen_ = false, xUp_ = false, ySeen_ = false, yUp_ = false;
};

// Edge i of the outline c: from corner i to the next.
inline OutlineEdge outlineEdge(std::span<const OutlineCorner> c, size_t i) {
    const OutlineCorner& next = c[i + 1 == c.size() ? 0 : i + 1];
    return {next.x - c[i].x, next.y - c[i].y};
}

inline bool strictlyConvex(std::span<const OutlineCorner> c) {
    const size_t m = c.size();
    if (m < 3) return false;
    ConvexTurns turns;
    const OutlineEdge first = outlineEdge(c, 0);
    OutlineEdge edge = first;
    for (size_t i = 0; i < m; ++i) {
        const OutlineEdge next = i + 1 == m ? first : outlineEdge(c, i + 1);
        turns.turn(edge, turnCross(edge, next));
        edge = next;
    }
    return turns.convex(first);
}

// One pass over the corners makes every turn's spike test and the convexity; only an outline
// that is not convex, with an edge to test, goes to the slit sweep.
template <class OnSpike, class OnSlit>
void findOpenEdges(std::span<const OutlineCorner> c, OutlineScratch& scratch, OnSpike&& onSpike,
                   OnSlit&& onSlit) {
    const size_t m = c.size();
    if (m < 3) return;
    // The edges of the spikes found, marked once there is one.
    std::vector<uint8_t>& spikeEdges = scratch.spikeEdges;
    bool spikes = false;
    ConvexTurns turns;
    // Each corner i between the edge that reaches it and the one that leaves it.
    const OutlineEdge last = outlineEdge(c, m - 1);
    OutlineEdge reaching = last;
    for (size_t i = 0, before = m - 1; i < m; before = i++) {
        const OutlineEdge leaving = i + 1 == m ? last : outlineEdge(c, i);
        const double cross = turnCross(reaching, leaving);
        turns.turn(reaching, cross);
        if ((c[before].neighbour == 0 || c[i].neighbour == 0) &&
            spikeTurn(reaching, leaving, cross)) {
            if (!spikes) spikeEdges.assign(m, 0);
            spikes = true;
            spikeEdges[before] = spikeEdges[i] = 1;
            onSpike(i);
        }
        reaching = leaving;
    }
    const auto tested = [&](size_t i) { return c[i].neighbour == 0 && !(spikes && spikeEdges[i]); };
    size_t first = 0;
    while (first < m && !tested(first)) ++first;
    if (first == m || turns.convex(last)) return;
    scratch.slitEdges.clear();
    for (size_t i = first; i < m; ++i) {
        if (tested(i)) scratch.slitEdges.push_back(uint32_t(i));
    }
    findSlits(c, scratch);
    for (size_t k = 0; k < scratch.slitEdges.size(); ++k) {
        if (scratch.inside[k]) onSlit(scratch.slitEdges[k]);
    }
}

}  // namespace quarlex
