#include "psdl/PsdlBounds.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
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

// A float's bits as an integer in the floats' order, -0 just below +0 (its own inverse): the
// extent is taken on these keys, which whole words of records can compare at once.
inline int32_t orderKey(uint32_t bits) {
    return static_cast<int32_t>(bits ^
                                (static_cast<uint32_t>(static_cast<int32_t>(bits) >> 31) >> 1));
}
inline float keyFloat(int32_t key) {
    const uint32_t bits = static_cast<uint32_t>(orderKey(static_cast<uint32_t>(key)));
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
inline bool isNanBits(uint32_t bits) { return (bits & 0x7FFFFFFFu) > 0x7F800000u; }

constexpr int32_t kNoLow = std::numeric_limits<int32_t>::max(),
                  kNoHigh = std::numeric_limits<int32_t>::min();

// Four lanes of floats (or their bits), compared at once (the GCC and Clang vector types).
typedef float Floats __attribute__((vector_size(16)));
typedef int32_t Lanes __attribute__((vector_size(16)));

// Widens lo and hi (keys by axis) to the n records' coordinates, NaN left out. Four records are
// twelve words whose axes repeat: three vectors of four lanes, folded into the axes at the end.
// The lanes keep the least and greatest float (a NaN fails both comparisons and is passed over:
// a lane that saw none has its least above its greatest), and whether they saw a -0 (bit 0) and
// a +0 (bit 1), which compare equal: a lane's 0 is then -0 for the least when it saw one, +0 for
// the greatest when it saw one.
void extentOf(const char* records, int64_t n, int32_t lo[3], int32_t hi[3]) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    Floats l[3], h[3];
    Lanes zeros[3];
    for (int v = 0; v < 3; ++v) l[v] = Floats{} + kInf, h[v] = Floats{} - kInf, zeros[v] = Lanes{};
    int64_t k = 0;
    for (; k + 4 <= n; k += 4, records += 48) {
        for (int v = 0; v < 3; ++v) {
            Lanes bits;
            std::memcpy(&bits, records + 16 * v, 16);
            if constexpr (std::endian::native == std::endian::big) {
                for (int j = 0; j < 4; ++j)
                    bits[j] = static_cast<int32_t>(le::load32(records + 16 * v + 4 * j));
            }
            const auto f = reinterpret_cast<Floats>(bits);
            l[v] = f < l[v] ? f : l[v];
            h[v] = f > h[v] ? f : h[v];
            zeros[v] |= ((bits == std::numeric_limits<int32_t>::min()) & 1) | ((bits == 0) & 2);
        }
    }
    for (int v = 0; v < 3; ++v) {
        for (int j = 0; j < 4; ++j) {
            float least = l[v][j], greatest = h[v][j];
            if (!(least <= greatest)) continue;
            const int axis = (4 * v + j) % 3;
            if (least == 0) least = (zeros[v][j] & 1) ? -0.0f : 0.0f;
            if (greatest == 0) greatest = (zeros[v][j] & 2) ? 0.0f : -0.0f;
            lo[axis] = std::min(lo[axis], orderKey(le::floatBits(least)));
            hi[axis] = std::max(hi[axis], orderKey(le::floatBits(greatest)));
        }
    }
    for (; k < n; ++k, records += 12) {
        for (int i = 0; i < 3; ++i) {
            const uint32_t bits = le::load32(records + 4 * i);
            if (isNanBits(bits)) continue;
            lo[i] = std::min(lo[i], orderKey(bits));
            hi[i] = std::max(hi[i], orderKey(bits));
        }
    }
}

}  // namespace

void BoundsBuilder::addExtent(const char* records, int64_t n) {
    while (n > 0) {
        if (count_ % blockVertices_ == 0)
            boxes_.push_back({{kNoLow, kNoLow, kNoLow}, {kNoHigh, kNoHigh, kNoHigh}});
        Box& box = boxes_.back();
        const int64_t take = std::min(n, blockVertices_ - count_ % blockVertices_);
        extentOf(records, take, box.lo, box.hi);
        records += 12 * take;
        count_ += take;
        n -= take;
    }
}

void BoundsBuilder::fixCentre() {
    for (int i = 0; i < 3; ++i) {
        int32_t lo = kNoLow, hi = kNoHigh;
        for (const Box& b : boxes_) lo = std::min(lo, b.lo[i]), hi = std::max(hi, b.hi[i]);
        const bool seen = lo <= hi;
        min_[i] = seen ? keyFloat(lo) : 0;
        max_[i] = seen ? keyFloat(hi) : 0;
        centre_[i] = seen ? static_cast<float>((double{min_[i]} + double{max_[i]}) / 2) : 0;
    }
}

std::vector<BoundsBuilder::Candidate> BoundsBuilder::candidates() const {
    // A vertex's square distance is computed below in the same steps as its box corner's, and
    // each step rounds monotonically: no vertex of a block is further than its box's reach.
    std::vector<Candidate> list;
    for (size_t k = 0; k < boxes_.size(); ++k) {
        const Box& b = boxes_[k];
        // An axis without a coordinate: every vertex of the block has a NaN there.
        if (b.lo[0] > b.hi[0] || b.lo[1] > b.hi[1] || b.lo[2] > b.hi[2]) continue;
        double d[3];
        for (int i = 0; i < 3; ++i) {
            const double a = std::fabs(double{keyFloat(b.lo[i])} - centre_[i]),
                         z = std::fabs(double{keyFloat(b.hi[i])} - centre_[i]);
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
