/*
 * Codes the map's polygons into one run of bytes and finds them in it again. Steps given one at a
 * time gather in openSteps_ until closePolygon can write their length before them; append instead
 * copies polygons a worker has already coded, adding only their headers. Both paths note an offset
 * and an extent at the start of each run of polygons, from which header() later walks. finish()
 * has to come before reading, since an open polygon's header still lacks its length.
 */
#include "view/MapGeometry.h"

#include <algorithm>
#include <cstring>

namespace quarlex {

using namespace geometry_detail;

namespace {

// Asks for the longest varint's room first, then counts only the bytes written.
void putVarint(FlatBuffer<uint8_t>& out, uint64_t v) {
    uint8_t* p = out.room(kVarintMax);
    out.grown(static_cast<size_t>(geometry_detail::putVarint(p, v) - p));
}

}  // namespace

MapView MapGeometry::framing(int width, int height) const {
    MapView v;
    v.left = framing_.left, v.top = framing_.top, v.right = framing_.right,
    v.bottom = framing_.bottom;
    v.width = width, v.height = height;
    return v;
}

// With eight polygons to a block, polygons 0, 8 and 16 each start one. Call it with the previous
// polygon closed and before the new one is counted or written, or the offset will not point at the
// new header.
void MapGeometry::startBlockIfDue() {
    if (polygons_ % kPolygonsPerBlock == 0) {
        blockStart_.push_back(bytes_.size());
        blockExtent_.push_back(BlockExtent{});
    }
}

void MapGeometry::beginPolygon(int64_t number, int32_t pointCount) {
    closePolygon();
    startBlockIfDue();
    // The number as its distance from the polygon's place: one byte for the command's 1, 2, 3...
    const int64_t place = static_cast<int64_t>(polygons_) + 1;
    putVarint(bytes_, zigzag(number - place));
    // One more than the count, so that the unknown count -1 is stored as 0 and fits an unsigned
    // varint.
    putVarint(bytes_, static_cast<uint64_t>(int64_t{pointCount} + 1));
    ++polygons_;
    open_ = true;
    // Each polygon's moves start from zero, so it can be decoded without the ones before it.
    lastX_ = lastY_ = lastH_ = 0;
}

void MapGeometry::closePolygon() {
    if (!open_) return;
    // Written even when there are no steps: headerAt always reads a length, and 0 makes the next
    // header follow directly.
    putVarint(bytes_, openSteps_.size());
    bytes_.append(openSteps_.data(), openSteps_.size());
    openSteps_.clear();
    open_ = false;
}

void MapGeometry::step(StepKind kind, StepColour colour, int64_t x, int64_t y, int64_t h) {
    // A step outside a polygon opens one numbered 0 with an unknown count, which also ensures that
    // blockExtent_ has a last entry to widen.
    if (!open_) beginPolygon(0, -1);
    if (projection_ == Projection::plan) h = 0;
    putStep(openSteps_, kind, colour, x - lastX_, y - lastY_, h - lastH_);
    lastX_ = x, lastY_ = y, lastH_ = h;
    const float fx = static_cast<float>(x), fy = drawnY(projection_, y, h);
    extent_.widen(fx, fy);
    widen(blockExtent_.back(), fx, fy);
}

void MapGeometry::append(const GeometryBlock& block) {
    // Puts the open polygon's length and steps in place before the block's headers follow them.
    closePolygon();
    size_t start = 0;
    for (const GeometryBlock::Polygon& polygon : block.polygons_) {
        startBlockIfDue();
        const int64_t place = static_cast<int64_t>(polygons_) + 1;
        // Ends are offsets into the block's steps: ends 10 and 25 mean lengths 10 and 15.
        const size_t length = polygon.end - start;
        // Room for header and steps together, so p stays good through all the writes below.
        uint8_t* p = bytes_.room(3 * kVarintMax + length);
        uint8_t* const head = p;
        // The worker kept the plain number; only here is the polygon's place in the whole map
        // known.
        p = geometry_detail::putVarint(p, zigzag(polygon.number - place));
        p = geometry_detail::putVarint(p, static_cast<uint64_t>(int64_t{polygon.pointCount} + 1));
        p = geometry_detail::putVarint(p, length);
        if (length) std::memcpy(p, block.steps_.data() + start, length);
        bytes_.grown(static_cast<size_t>(p - head) + length);
        start = polygon.end;
        ++polygons_;
        const BlockExtent& e = polygon.extent;
        if (!e.any) continue;
        // The same bounds as each point widening them in turn.
        extent_.widen(e.minX, e.minY);
        extent_.widen(e.maxX, e.maxY);
        BlockExtent& b = blockExtent_.back();
        if (!b.any) {
            b = e;
            continue;
        }
        b.minX = std::min(b.minX, e.minX), b.maxX = std::max(b.maxX, e.maxX);
        b.minY = std::min(b.minY, e.minY), b.maxY = std::max(b.maxY, e.maxY);
        // The pen's last position comes from the later polygon, whatever the bounds are.
        b.endX = e.endX, b.endY = e.endY;
    }
}

void MapGeometry::finish() {
    // Must precede the shrinking, as it may still append to bytes_.
    closePolygon();
    bytes_.shrink();
    blockStart_.shrink();
    blockExtent_.shrink();
    openSteps_ = FlatBuffer<uint8_t>();
}

MapGeometry::Header MapGeometry::headerAt(const uint8_t* p, size_t index) const {
    Header h{};
    // Undoes beginPolygon's coding: a stored difference of 0 at index 4 gives number 5.
    h.number = unzigzag(getVarint(p)) + static_cast<int64_t>(index) + 1;
    h.pointCount = static_cast<int32_t>(static_cast<int64_t>(getVarint(p)) - 1);
    const uint64_t length = getVarint(p);
    h.steps = p;
    h.end = p + length;
    return h;
}

// The index must be below polygons_; it is not checked. Index 19 starts from block 2, at polygon
// 16, and steps over three polygons by their lengths without decoding them.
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
    // Tries the place a number has when polygons are numbered 1, 2, 3...: number 7 is looked for
    // at index 6. Failing that, the loop below searches from the front.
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

void GeometryBlock::polygonStart(int64_t p, int32_t pointCount) {
    // The end starts at the current size, so a polygon that gets no steps has length 0.
    polygons_.push_back({p, pointCount, steps_.size(), {}});
    lastX_ = lastY_ = lastH_ = 0;
}

void GeometryBlock::step(StepKind kind, StepColour colour, int64_t x, int64_t y, int64_t h) {
    if (polygons_.empty()) return;  // every block of the drawing starts with a polygon
    if (!oblique()) h = 0;
    putStep(steps_, kind, colour, x - lastX_, y - lastY_, h - lastH_);
    lastX_ = x, lastY_ = y, lastH_ = h;
    Polygon& polygon = polygons_.back();
    // Moved on after each step, so a block needs no closing call before it is appended.
    polygon.end = steps_.size();
    widen(polygon.extent, static_cast<float>(x), MapGeometry::drawnY(projection_, y, h));
}

void GeometryBlock::colourMark(int32_t x, int32_t y, int32_t z, int64_t topZ) {
    // The same helper serves MapGeometryRecorder, so a mark gives the same steps whether coded on
    // a worker or directly.
    colourMarkSteps(oblique(), x, y, z, topZ, [this](auto... a) { step(a...); });
}

void GeometryBlock::vertexMark(int32_t x, int32_t y, int32_t z, int64_t topZ) {
    vertexMarkSteps(oblique(), x, y, z, topZ, [this](auto... a) { step(a...); });
}

void MapGeometryRecorder::setUpView(int32_t viewMin, int32_t viewMax) {
    const float lo = static_cast<float>(viewMin), hi = static_cast<float>(viewMax);
    g_.setFraming(lo, lo, hi, hi);
    // Left unset otherwise, so originLines() also tells whether the lines were drawn.
    if (originLines_) g_.setOriginLines(viewMin, viewMax);
}

void MapGeometryRecorder::outlineStart(int32_t x, int32_t y, int32_t z) {
    g_.step(StepKind::plot, StepColour::outline, x, y, z);
}

void MapGeometryRecorder::outlineTo(int32_t x, int32_t y, int32_t z) {
    g_.step(StepKind::lineTo, StepColour::outline, x, y, z);
}

void MapGeometryRecorder::colourMark(int32_t x, int32_t y, int32_t z, int64_t topZ) {
    colourMarkSteps(oblique(), x, y, z, topZ, [this](auto... a) { g_.step(a...); });
}

void MapGeometryRecorder::vertexMark(int32_t x, int32_t y, int32_t z, int64_t topZ) {
    vertexMarkSteps(oblique(), x, y, z, topZ, [this](auto... a) { g_.step(a...); });
}

}  // namespace quarlex
