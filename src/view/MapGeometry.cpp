#include "view/MapGeometry.h"

#include <algorithm>

#include "view/Oblique.h"

namespace quarlex {

namespace {

// Formed in double, drawn as a float, as the map drawing does.
float drawnObliqueY(int64_t y, int64_t height) {
    return static_cast<float>(obliqueY(static_cast<double>(y), static_cast<double>(height)));
}

uint64_t zigzag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t unzigzag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

uint64_t getVarint(const uint8_t*& p) {
    uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t b = *p++;
        v |= uint64_t{b & 0x7Fu} << shift;
        if (!(b & 0x80)) return v;
    }
}

// The step byte: kind in bits 0-1, colour in bit 2, then one bit per coordinate that moved.
constexpr uint8_t kMovedX = 1 << 3, kMovedY = 1 << 4, kMovedH = 1 << 5;

}  // namespace

MapView MapGeometry::framing(int width, int height) const {
    MapView v;
    v.left = framing_.left, v.top = framing_.top, v.right = framing_.right, v.bottom = framing_.bottom;
    v.width = width, v.height = height;
    return v;
}

void MapGeometry::put(uint64_t v) {
    while (v >= 0x80) {
        bytes_.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    bytes_.push_back(static_cast<uint8_t>(v));
}

void MapGeometry::beginPolygon(int64_t number, int32_t pointCount) {
    // The number as its distance from the polygon's place: one byte for the command's 1, 2, 3...
    const int64_t place = static_cast<int64_t>(offsets_.size()) + 1;
    offsets_.push_back(bytes_.size());
    put(zigzag(number - place));
    put(static_cast<uint64_t>(int64_t{pointCount} + 1));
    lastX_ = lastY_ = lastH_ = 0;
}

void MapGeometry::step(StepKind kind, StepColour colour, int64_t x, int64_t y, int64_t h) {
    if (offsets_.empty()) beginPolygon(0, -1);
    if (projection_ == Projection::plan) h = 0;
    const int64_t dx = x - lastX_, dy = y - lastY_, dh = h - lastH_;
    bytes_.push_back(static_cast<uint8_t>(static_cast<uint8_t>(kind) | static_cast<uint8_t>(colour) << 2 |
                                          (dx ? kMovedX : 0) | (dy ? kMovedY : 0) | (dh ? kMovedH : 0)));
    if (dx) put(zigzag(dx));
    if (dy) put(zigzag(dy));
    if (dh) put(zigzag(dh));
    lastX_ = x, lastY_ = y, lastH_ = h;
    const float fx = static_cast<float>(x);
    const float fy = projection_ == Projection::plan ? static_cast<float>(y) : drawnObliqueY(y, h);
    extent_.widen(fx, fy);
}

void MapGeometry::shrink() {
    bytes_.shrink_to_fit();
    offsets_.shrink_to_fit();
}

MapGeometry::Header MapGeometry::header(size_t index) const {
    const uint8_t* p = bytes_.data() + offsets_[index];
    const uint8_t* end = index + 1 < offsets_.size() ? bytes_.data() + offsets_[index + 1] : bytes_.data() + bytes_.size();
    Header h{};
    h.number = unzigzag(getVarint(p)) + static_cast<int64_t>(index) + 1;
    h.pointCount = static_cast<int32_t>(static_cast<int64_t>(getVarint(p)) - 1);
    h.steps = p;
    h.end = end;
    return h;
}

int64_t MapGeometry::number(size_t index) const { return header(index).number; }

int32_t MapGeometry::pointCount(size_t index) const { return header(index).pointCount; }

std::optional<size_t> MapGeometry::indexOf(int64_t number) const {
    if (number >= 1 && static_cast<uint64_t>(number) <= offsets_.size() && header(number - 1).number == number) {
        return static_cast<size_t>(number - 1);
    }
    for (size_t i = 0; i < offsets_.size(); ++i) {
        if (header(i).number == number) return i;
    }
    return std::nullopt;
}

void MapGeometry::steps(size_t index, std::vector<GeometryStep>& out) const {
    out.clear();
    const Header h = header(index);
    const bool plan = projection_ == Projection::plan;
    int64_t x = 0, y = 0, height = 0;
    for (const uint8_t* p = h.steps; p < h.end;) {
        const uint8_t b = *p++;
        if (b & kMovedX) x += unzigzag(getVarint(p));
        if (b & kMovedY) y += unzigzag(getVarint(p));
        if (b & kMovedH) height += unzigzag(getVarint(p));
        out.push_back({static_cast<StepKind>(b & 3), static_cast<StepColour>((b >> 2) & 1), static_cast<float>(x),
                       plan ? static_cast<float>(y) : drawnObliqueY(y, height)});
    }
}

size_t MapGeometry::bytes() const {
    return sizeof(*this) + bytes_.capacity() + offsets_.capacity() * sizeof(uint64_t);
}

void MapGeometryRecorder::setUpView(int32_t viewMin, int32_t viewMax) {
    const float lo = static_cast<float>(viewMin), hi = static_cast<float>(viewMax);
    g_.setFraming(lo, lo, hi, hi);
    if (originLines_) g_.setOriginLines(viewMin, viewMax);
}

void MapGeometryRecorder::outlineStart(int32_t x, int32_t y, int32_t z) {
    g_.step(StepKind::plot, StepColour::outline, x, y, z);
}

void MapGeometryRecorder::outlineTo(int32_t x, int32_t y, int32_t z) {
    g_.step(StepKind::lineTo, StepColour::outline, x, y, z);
}

void MapGeometryRecorder::colourMark(int32_t x, int32_t y, int32_t z, int64_t topZ) {
    if (!oblique()) {
        g_.step(StepKind::plot, StepColour::blue, x, y, 0);
        return;
    }
    g_.step(StepKind::move, StepColour::blue, x, y, z);
    g_.step(StepKind::lineTo, StepColour::blue, x, y, topZ);
}

void MapGeometryRecorder::vertexMark(int32_t x, int32_t y, int32_t z, int64_t topZ) {
    if (!oblique()) {
        g_.step(StepKind::lineTo, StepColour::blue, x, y, 0);
        return;
    }
    g_.step(StepKind::lineTo, StepColour::blue, x, y, topZ);
    g_.step(StepKind::lineTo, StepColour::blue, x, y, z);
    g_.step(StepKind::lineTo, StepColour::blue, x, y, topZ);
}

}  // namespace quarlex
