// The plan tests of a polygon's outline that find where a car can leave the city through an
// edge without a neighbour: a spike (two edges that go back the same way) and a slit (an edge
// with the polygon on both sides).
#pragma once

#include <cstddef>
#include <cstdint>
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
// Above this many corners the slit test (quadratic) is not run.
inline constexpr size_t kSlitCornerLimit = 8192;

// Whether (x, y) lies inside the outline by the even-odd rule.
bool insideOutline(const std::vector<OutlineCorner>& corners, double x, double y);

// Calls onSpike(i) for each corner i that is the tip of a spike on an edge without a neighbour,
// then onSlit(i) for each edge i (corner i to the next) that is a slit and not an edge of a
// reported spike. Needs at least 3 corners; spikeEdges is scratch space.
template <class OnSpike, class OnSlit>
void findOpenEdges(const std::vector<OutlineCorner>& c, std::vector<uint8_t>& spikeEdges,
                   OnSpike&& onSpike, OnSlit&& onSlit);

// Whether the outline is strictly convex: every turn the same way, never straight, and winding
// once (the direction along x and along y each changes sign at most twice). No edge of such an
// outline can be a slit: just outside an edge is outside the whole outline.
bool strictlyConvex(const std::vector<OutlineCorner>& corners);

bool isSpike(const OutlineCorner& a, const OutlineCorner& x, const OutlineCorner& b);
bool isSlit(const std::vector<OutlineCorner>& corners, size_t edge);

template <class OnSpike, class OnSlit>
void findOpenEdges(const std::vector<OutlineCorner>& c, std::vector<uint8_t>& spikeEdges,
                   OnSpike&& onSpike, OnSlit&& onSlit) {
    const size_t m = c.size();
    if (m < 3) return;
    spikeEdges.assign(m, 0);
    for (size_t i = 0, before = m - 1; i < m; before = i++) {
        const size_t next = i + 1 == m ? 0 : i + 1;
        if (c[before].neighbour != 0 && c[i].neighbour != 0) continue;
        if (!isSpike(c[before], c[i], c[next])) continue;
        spikeEdges[before] = spikeEdges[i] = 1;
        onSpike(i);
    }
    if (m > kSlitCornerLimit || strictlyConvex(c)) return;
    for (size_t i = 0; i < m; ++i) {
        if (c[i].neighbour == 0 && !spikeEdges[i] && isSlit(c, i)) onSlit(i);
    }
}

}  // namespace quarlex
