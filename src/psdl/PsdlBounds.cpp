#include "psdl/PsdlBounds.h"

#include <cmath>
#include <limits>

#include "common/LittleEndian.h"

namespace quarlex {

namespace {

bool hasNan(const float v[3]) { return std::isnan(v[0]) || std::isnan(v[1]) || std::isnan(v[2]); }

void load(const char* record, float v[3]) {
    for (int i = 0; i < 3; ++i) v[i] = le::loadFloat(record + 4 * i);
}

// The nearest float to d, or the next one up when that is below d: never less than d.
float roundedUp(double d) {
    float f = static_cast<float>(d);
    if (static_cast<double>(f) < d) f = std::nextafter(f, std::numeric_limits<float>::infinity());
    return f;
}

}  // namespace

void BoundsBuilder::addExtent(const char* records, int64_t n) {
    for (int64_t k = 0; k < n; ++k, records += 12) {
        float v[3];
        load(records, v);
        for (int i = 0; i < 3; ++i) {
            if (std::isnan(v[i])) continue;
            if (!any_[i] || v[i] < min_[i]) min_[i] = v[i];
            if (!any_[i] || v[i] > max_[i]) max_[i] = v[i];
            any_[i] = true;
        }
    }
}

void BoundsBuilder::fixCentre() {
    for (int i = 0; i < 3; ++i) {
        if (any_[i]) centre_[i] = static_cast<float>((double{min_[i]} + double{max_[i]}) / 2);
    }
}

void BoundsBuilder::addRadius(const char* records, int64_t n) {
    for (int64_t k = 0; k < n; ++k, records += 12) {
        float v[3];
        load(records, v);
        if (hasNan(v)) continue;
        const double dx = double{v[0]} - centre_[0], dy = double{v[1]} - centre_[1],
                     dz = double{v[2]} - centre_[2];
        const double d = std::sqrt((dx * dx + dy * dy) + dz * dz);
        if (d > farthest_) farthest_ = d;
    }
}

TrailerBounds BoundsBuilder::bounds() const {
    TrailerBounds b;
    for (int i = 0; i < 3; ++i) b.min[i] = min_[i], b.max[i] = max_[i], b.centre[i] = centre_[i];
    b.radius = roundedUp(farthest_);
    return b;
}

TrailerBounds boundsOfVertices(const std::vector<std::array<float, 3>>& vertices) {
    std::vector<char> records(12 * vertices.size());
    for (size_t k = 0; k < vertices.size(); ++k) {
        for (int i = 0; i < 3; ++i)
            le::store32(&records[12 * k + 4 * i], le::floatBits(vertices[k][i]));
    }
    const auto n = static_cast<int64_t>(vertices.size());
    BoundsBuilder builder;
    builder.addExtent(records.data(), n);
    builder.fixCentre();
    builder.addRadius(records.data(), n);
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
