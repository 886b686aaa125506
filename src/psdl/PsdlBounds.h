// The bounds of a city computed from its vertices, the one arithmetic every command uses, so
// that each writes the same 40 bytes: min and max on each axis, the centre halfway between them
// and the smallest float radius around it that holds every vertex. NaN coordinates are left out
// (an axis with no other is 0, a vertex with one is in no sphere); with none left the bounds are
// all zero. -0 is below +0, so that the extent does not depend on the order of the vertices.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "psdl/PsdlTrailer.h"

namespace quarlex {

inline constexpr size_t kBoundsBytes = 40;

// Two passes over the same vertex records (12 bytes each, as in the file): the extent of every
// block of blockVertices in order first, then, once the centre is fixed, the radius, from only
// the blocks whose box reaches further from the centre than the farthest vertex found so far.
class BoundsBuilder {
  public:
    explicit BoundsBuilder(int64_t blockVertices = 4096) : blockVertices_(blockVertices) {}

    // The next n records, in file order.
    void addExtent(const char* records, int64_t n);
    int64_t blockVertices() const { return blockVertices_; }
    // Fixes the centre from the extent; the radius pass follows.
    void fixCentre();
    // read(first, n) gives the n records from vertex first (counted from 0) as they were given
    // to addExtent; it is called for the blocks that may hold the farthest vertex, farthest
    // first.
    template <typename Read>
    void addRadius(Read&& read) {
        for (const Candidate& c : candidates()) {
            if (!(c.reach > farthestSquare_)) break;
            const int64_t first = c.block * blockVertices_;
            const int64_t n = std::min(blockVertices_, count_ - first);
            addRadiusOf(read(first, n), n);
        }
    }
    // The bounds, in the order of a vertex's floats; the offset is left 0.
    TrailerBounds bounds() const;

  private:
    // The least and greatest coordinate of a block on each axis, as order keys (see the .cpp):
    // lo above hi on an axis where every coordinate is NaN.
    struct Box {
        int32_t lo[3], hi[3];
    };
    struct Candidate {
        double reach;  // the square distance from the centre to the box's farthest corner
        int64_t block;
    };
    std::vector<Candidate> candidates() const;
    void addRadiusOf(const char* records, int64_t n);

    int64_t blockVertices_;
    int64_t count_ = 0;
    std::vector<Box> boxes_;
    float min_[3] = {0, 0, 0}, max_[3] = {0, 0, 0}, centre_[3] = {0, 0, 0};
    double farthestSquare_ = 0;
};

// The bounds of vertices given as their three floats in file order.
TrailerBounds boundsOfVertices(const std::vector<std::array<float, 3>>& vertices,
                               int64_t blockVertices = 4096);

// The 40 bytes of the bounds as the trailer stores them: min xyz, max xyz, centre xyz, radius.
std::array<char, kBoundsBytes> boundsBytes(const TrailerBounds& b);

}  // namespace quarlex
