// The bounds of a city computed from its vertices, the one arithmetic every command uses, so
// that each writes the same 40 bytes: min and max on each axis, the centre halfway between them
// and the smallest float radius around it that holds every vertex. NaN coordinates are left out
// (an axis with no other is 0, a vertex with one is in no sphere); with none left the bounds are
// all zero.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "psdl/PsdlTrailer.h"

namespace quarlex {

inline constexpr size_t kBoundsBytes = 40;

// Two passes over the same vertex records (12 bytes each, as in the file): the extent first,
// then, once the centre is fixed, the radius.
class BoundsBuilder {
  public:
    void addExtent(const char* records, int64_t n);
    // Fixes the centre from the extent; the radius pass follows.
    void fixCentre();
    void addRadius(const char* records, int64_t n);
    // The bounds, in the order of a vertex's floats; the offset is left 0.
    TrailerBounds bounds() const;

  private:
    float min_[3] = {0, 0, 0}, max_[3] = {0, 0, 0}, centre_[3] = {0, 0, 0};
    double farthest_ = 0;
    bool any_[3] = {false, false, false};  // a coordinate on that axis seen
};

// The bounds of vertices given as their three floats in file order.
TrailerBounds boundsOfVertices(const std::vector<std::array<float, 3>>& vertices);

// The 40 bytes of the bounds as the trailer stores them: min xyz, max xyz, centre xyz, radius.
std::array<char, kBoundsBytes> boundsBytes(const TrailerBounds& b);

}  // namespace quarlex
