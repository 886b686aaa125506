#include "psdl/PsdlBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/LittleEndian.h"

namespace quarlex {

namespace {

// The nearest float to d, or the next one up when that is below d: never less than d.
float roundedUp(double d) {
    float f = static_cast<float>(d);
    if (static_cast<double>(f) < d) f = std::nextafter(f, std::numeric_limits<float>::infinity());
    return f;
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace

void BoundsBuilder::addExtent(const char* records, int64_t n) {
    while (n > 0) {
        if (count_ % blockVertices_ == 0)
            boxes_.push_back({{kInfinity, kInfinity, kInfinity},
                              {-kInfinity, -kInfinity, -kInfinity},
                              {false, false, false}});
        Box& box = boxes_.back();
        const int64_t take = std::min(n, blockVertices_ - count_ % blockVertices_);
        // Branch-free: a NaN fails both comparisons and leaves the box as it was.
        for (int64_t k = 0; k < take; ++k, records += 12) {
            for (int i = 0; i < 3; ++i) {
                const float v = le::loadFloat(records + 4 * i);
                box.lo[i] = v < box.lo[i] ? v : box.lo[i];
                box.hi[i] = v > box.hi[i] ? v : box.hi[i];
                box.seen[i] |= v == v;
            }
        }
        count_ += take;
        n -= take;
    }
}

void BoundsBuilder::fixCentre() {
    for (int i = 0; i < 3; ++i) {
        bool seen = false;
        float lo = kInfinity, hi = -kInfinity;
        for (const Box& b : boxes_) {
            if (!b.seen[i]) continue;
            seen = true;
            lo = b.lo[i] < lo ? b.lo[i] : lo;
            hi = b.hi[i] > hi ? b.hi[i] : hi;
        }
        min_[i] = seen ? lo : 0;
        max_[i] = seen ? hi : 0;
        centre_[i] = seen ? static_cast<float>((double{lo} + double{hi}) / 2) : 0;
    }
}

std::vector<BoundsBuilder::Candidate> BoundsBuilder::candidates() const {
    // A vertex's square distance is computed below in the same steps as its box corner's, and
    // each step rounds monotonically: no vertex of a block is further than its box's reach.
    std::vector<Candidate> list;
    for (size_t k = 0; k < boxes_.size(); ++k) {
        const Box& b = boxes_[k];
        // An axis without a coordinate: every vertex of the block has a NaN there.
        if (!b.seen[0] || !b.seen[1] || !b.seen[2]) continue;
        double d[3];
        for (int i = 0; i < 3; ++i) {
            const double a = std::fabs(double{b.lo[i]} - centre_[i]),
                         z = std::fabs(double{b.hi[i]} - centre_[i]);
            d[i] = a > z ? a : z;
        }
        double reach = (d[0] * d[0] + d[1] * d[1]) + d[2] * d[2];
        if (std::isnan(reach)) reach = std::numeric_limits<double>::infinity();
        list.push_back({reach, static_cast<int64_t>(k)});
    }
    std::sort(list.begin(), list.end(), [](const Candidate& x, const Candidate& y) {
        return x.reach > y.reach || (x.reach == y.reach && x.block < y.block);
    });
    return list;
}

void BoundsBuilder::addRadiusOf(const char* records, int64_t n) {
    // The largest square distance, its root taken once: the root is monotonic, so the largest
    // root is the root of the largest square. A NaN fails the comparison.
    const double cx = centre_[0], cy = centre_[1], cz = centre_[2];
    double farthest = farthestSquare_;
    for (int64_t k = 0; k < n; ++k, records += 12) {
        const double dx = double{le::loadFloat(records)} - cx,
                     dy = double{le::loadFloat(records + 4)} - cy,
                     dz = double{le::loadFloat(records + 8)} - cz;
        const double d = (dx * dx + dy * dy) + dz * dz;
        farthest = d > farthest ? d : farthest;
    }
    farthestSquare_ = farthest;
}

TrailerBounds BoundsBuilder::bounds() const {
    TrailerBounds b;
    for (int i = 0; i < 3; ++i) b.min[i] = min_[i], b.max[i] = max_[i], b.centre[i] = centre_[i];
    b.radius = roundedUp(std::sqrt(farthestSquare_));
    return b;
}

TrailerBounds boundsOfVertices(const std::vector<std::array<float, 3>>& vertices,
                               int64_t blockVertices) {
    std::vector<char> records(12 * vertices.size());
    for (size_t k = 0; k < vertices.size(); ++k) {
        for (int i = 0; i < 3; ++i)
            le::store32(&records[12 * k + 4 * i], le::floatBits(vertices[k][i]));
    }
    BoundsBuilder builder(blockVertices);
    builder.addExtent(records.data(), static_cast<int64_t>(vertices.size()));
    builder.fixCentre();
    builder.addRadius([&](int64_t first, int64_t) { return records.data() + 12 * first; });
    return builder.bounds();
}

std::array<char, kBoundsBytes> boundsBytes(const TrailerBounds& b) {
    std::array<char, kBoundsBytes> out{};
    const float values[10] = {b.min[0], b.min[1],    b.min[2],    b.max[0],    b.max[1],
                              b.max[2], b.centre[0], b.centre[1], b.centre[2], b.radius};
    for (int i = 0; i < 10; ++i) le::store32(out.data() + 4 * i, le::floatBits(values[i]));
    return out;
}

}  // namespace quarlex
