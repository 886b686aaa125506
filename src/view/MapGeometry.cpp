#include "view/MapGeometry.h"

#include <algorithm>

namespace quarlex {

using namespace geometry_detail;

namespace {

uint64_t zigzag(int64_t v) {
    return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}

void putVarint(std::vector<uint8_t>& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

}  // namespace

MapView MapGeometry::framing(int width, int height) const {
    MapView v;
    v.left = framing_.left, v.top = framing_.top, v.right = framing_.right,
    v.bottom = framing_.bottom;
    v.width = width, v.height = height;
    return v;
}

void MapGeometry::put(uint64_t v) { putVarint(openSteps_, v); }

void MapGeometry::beginPolygon(int64_t number, int32_t pointCount) {
    closePolygon();
    if (polygons_ % kPolygonsPerBlock == 0) {
        blockStart_.push_back(bytes_.size());
        blockExtent_.emplace_back();
    }
    // The number as its distance from the polygon's place: one byte for the command's 1, 2, 3...
    const int64_t place = static_cast<int64_t>(polygons_) + 1;
    putVarint(bytes_, zigzag(number - place));
    putVarint(bytes_, static_cast<uint64_t>(int64_t{pointCount} + 1));
    ++polygons_;
    open_ = true;
    lastX_ = lastY_ = lastH_ = 0;
}

void MapGeometry::closePolygon() {
    if (!open_) return;
    putVarint(bytes_, openSteps_.size());
    bytes_.insert(bytes_.end(), openSteps_.begin(), openSteps_.end());
    openSteps_.clear();
    open_ = false;
}

void MapGeometry::step(StepKind kind, StepColour colour, int64_t x, int64_t y, int64_t h) {
    if (!open_) beginPolygon(0, -1);
    if (projection_ == Projection::plan) h = 0;
    const int64_t dx = x - lastX_, dy = y - lastY_, dh = h - lastH_;
    openSteps_.push_back(
        static_cast<uint8_t>(static_cast<uint8_t>(kind) | static_cast<uint8_t>(colour) << 2 |
                             (dx ? kMovedX : 0) | (dy ? kMovedY : 0) | (dh ? kMovedH : 0)));
    if (dx) put(zigzag(dx));
    if (dy) put(zigzag(dy));
    if (dh) put(zigzag(dh));
    lastX_ = x, lastY_ = y, lastH_ = h;
    const float fx = static_cast<float>(x), fy = drawnY(y, h);
    extent_.widen(fx, fy);
    BlockExtent& block = blockExtent_.back();
    if (!block.any) block.minX = block.maxX = fx, block.minY = block.maxY = fy, block.any = true;
    block.minX = std::min(block.minX, fx), block.maxX = std::max(block.maxX, fx);
    block.minY = std::min(block.minY, fy), block.maxY = std::max(block.maxY, fy);
    block.endX = fx, block.endY = fy;
}

void MapGeometry::finish() {
    closePolygon();
    bytes_.shrink_to_fit();
    blockStart_.shrink_to_fit();
    blockExtent_.shrink_to_fit();
    openSteps_ = {};
}

MapGeometry::Header MapGeometry::headerAt(const uint8_t* p, size_t index) const {
    Header h{};
    h.number = unzigzag(getVarint(p)) + static_cast<int64_t>(index) + 1;
    h.pointCount = static_cast<int32_t>(static_cast<int64_t>(getVarint(p)) - 1);
    const uint64_t length = getVarint(p);
    h.steps = p;
    h.end = p + length;
    return h;
}

MapGeometry::Header MapGeometry::header(size_t index) const {
    const size_t block = index / kPolygonsPerBlock;
    size_t i = block * kPolygonsPerBlock;
    Header h = headerAt(bytes_.data() + blockStart_[block], i);
    for (; i < index; ++i) h = headerAt(h.end, i + 1);
    return h;
}

int64_t MapGeometry::number(size_t index) const { return header(index).number; }

int32_t MapGeometry::pointCount(size_t index) const { return header(index).pointCount; }

std::optional<size_t> MapGeometry::indexOf(int64_t number) const {
    if (number >= 1 && static_cast<uint64_t>(number) <= polygons_ &&
        header(number - 1).number == number) {
        return static_cast<size_t>(number - 1);
    }
    for (size_t i = 0; i < polygons_; ++i) {
        if (header(i).number == number) return i;
    }
    return std::nullopt;
}

void MapGeometry::steps(size_t index, std::vector<GeometryStep>& out) const {
    out.clear();
    forEachStep(index, [&](const GeometryStep& s) { out.push_back(s); });
}

size_t MapGeometry::bytes() const {
    return sizeof(*this) + bytes_.capacity() + blockStart_.capacity() * sizeof(uint64_t) +
           blockExtent_.capacity() * sizeof(BlockExtent) + openSteps_.capacity();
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
