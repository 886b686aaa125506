#include "view/KeptOutlines.h"

#include "common/LineFormat.h"

namespace quarlex {

namespace {

// A triple's head byte: the ":" before it, then one bit per number that moved.
constexpr uint8_t kColon = 1, kMovedX = 2, kMovedY = 4, kMovedD = 8;

uint64_t zigzag(int64_t v) {
    return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}
int64_t unzigzag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

uint8_t* putVarint(uint8_t* out, uint64_t v) {
    while (v >= 0x80) {
        *out++ = static_cast<uint8_t>(v | 0x80);
        v >>= 7;
    }
    *out++ = static_cast<uint8_t>(v);
    return out;
}

// The triple at (x, y, d) after the one at (lastX, lastY, lastD), onto out.
void putTriple(FlatBuffer<uint8_t>& out, int64_t dx, int64_t dy, int64_t dd, bool colon) {
    uint8_t* p = out.room(31);
    uint8_t* const start = p;
    *p++ = static_cast<uint8_t>((colon ? kColon : 0) | (dx ? kMovedX : 0) | (dy ? kMovedY : 0) |
                                (dd ? kMovedD : 0));
    if (dx) p = putVarint(p, zigzag(dx));
    if (dy) p = putVarint(p, zigzag(dy));
    if (dd) p = putVarint(p, zigzag(dd));
    out.grown(static_cast<size_t>(p - start));
}

uint64_t getVarint(const uint8_t*& p) {
    uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t b = *p++;
        v |= uint64_t{b & 0x7Fu} << shift;
        if (!(b & 0x80)) return v;
    }
}

}  // namespace

void KeptOutlines::add(int64_t x, int64_t y, int64_t d, bool colon) {
    if (restarts_.empty()) return;  // the scan makes no outline before its first polygon
    putTriple(bytes_, x - lastX_, y - lastY_, d - lastD_, colon);
    lastX_ = x, lastY_ = y, lastD_ = d;
    starts_.back() = bytes_.size();
}

void KeptOutlines::append(const OutlinesBlock& block) {
    const size_t base = bytes_.size();
    bytes_.append(block.bytes_.data(), block.bytes_.size());
    for (const OutlinesBlock::Polygon& polygon : block.polygons_) {
        restarts_.push_back(polygon.restart);
        starts_.push_back(base + polygon.end);
    }
}

void KeptOutlines::appendOwn(size_t polygon, std::string& text) const {
    const uint8_t* p = bytes_.data() + starts_[polygon];
    const uint8_t* end = bytes_.data() + starts_[polygon + 1];
    int64_t x = 0, y = 0, d = 0;
    char buffer[3 * (line::kNumberMax + 1) + 1];
    while (p < end) {
        const uint8_t head = *p++;
        if (head & kMovedX) x += unzigzag(getVarint(p));
        if (head & kMovedY) y += unzigzag(getVarint(p));
        if (head & kMovedD) d += unzigzag(getVarint(p));
        char* q = buffer;
        if (head & kColon) *q++ = ':';
        q = line::decimal(q, x);
        *q++ = ' ';
        q = line::decimal(q, y);
        *q++ = ' ';
        q = line::decimal(q, d);
        *q++ = ' ';
        text.append(buffer, static_cast<size_t>(q - buffer));
    }
}

void KeptOutlines::outline(int64_t p, std::string& text) const {
    text.clear();
    if (p < 1 || p > polygonCount()) return;
    // Back to the polygon that began the outline, then its text and each one's after it.
    size_t first = static_cast<size_t>(p - 1);
    while (first > 0 && !restarts_[first]) --first;
    for (size_t k = first; k <= static_cast<size_t>(p - 1); ++k) appendOwn(k, text);
}

size_t KeptOutlines::bytes() const {
    return bytes_.capacity() + starts_.capacity() * sizeof(uint64_t) + restarts_.capacity() / 8;
}

void KeptOutlinesRecorder::polygonStart(int64_t, int32_t) {
    k_.restarts_.push_back(false);
    k_.starts_.push_back(k_.bytes_.size());
    // Each polygon's deltas start from zero, so that it reads alone.
    k_.lastX_ = k_.lastY_ = k_.lastD_ = 0;
}

void KeptOutlinesRecorder::outlineStart(int32_t x, int32_t y, int32_t z) {
    if (k_.restarts_.empty()) return;
    k_.restarts_.back() = true;
    // The outline begins again with this point: what the polygon held before it is dropped.
    k_.bytes_.truncate(k_.starts_[k_.starts_.size() - 2]);
    k_.starts_.back() = k_.bytes_.size();
    k_.lastX_ = k_.lastY_ = k_.lastD_ = 0;
    k_.add(x, y, -int64_t{z}, false);
}

void KeptOutlinesRecorder::colourMark(int32_t x, int32_t y, int32_t z, int64_t topZ) {
    k_.add(x, y, -int64_t{z}, true);
    k_.add(x, y, -topZ, true);
}

void KeptOutlinesRecorder::vertexMark(int32_t x, int32_t y, int32_t z, int64_t topZ) {
    k_.add(x, y, -topZ, false);
    k_.add(x, y, -int64_t{z}, false);
    k_.add(x, y, -topZ, false);
}

void KeptOutlinesRecorder::finish() {
    k_.bytes_.shrink();
    k_.starts_.shrink();
    k_.restarts_.shrink_to_fit();
}

void OutlinesBlock::polygonStart(int64_t, int32_t) {
    polygons_.push_back({bytes_.size(), false});
    lastX_ = lastY_ = lastD_ = 0;
}

void OutlinesBlock::add(int64_t x, int64_t y, int64_t d, bool colon) {
    if (polygons_.empty()) return;  // every block of the drawing starts with a polygon
    putTriple(bytes_, x - lastX_, y - lastY_, d - lastD_, colon);
    lastX_ = x, lastY_ = y, lastD_ = d;
    polygons_.back().end = bytes_.size();
}

void OutlinesBlock::outlineStart(int32_t x, int32_t y, int32_t z) {
    if (polygons_.empty()) return;
    // The outline begins again with this point: what the polygon held before it is dropped.
    Polygon& polygon = polygons_.back();
    polygon.restart = true;
    bytes_.truncate(polygons_.size() > 1 ? polygons_[polygons_.size() - 2].end : 0);
    polygon.end = bytes_.size();
    lastX_ = lastY_ = lastD_ = 0;
    add(x, y, -int64_t{z}, false);
}

void OutlinesBlock::colourMark(int32_t x, int32_t y, int32_t z, int64_t topZ) {
    add(x, y, -int64_t{z}, true);
    add(x, y, -topZ, true);
}

void OutlinesBlock::vertexMark(int32_t x, int32_t y, int32_t z, int64_t topZ) {
    add(x, y, -topZ, false);
    add(x, y, -int64_t{z}, false);
    add(x, y, -topZ, false);
}

}  // namespace quarlex
