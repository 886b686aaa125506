// The map as it was drawn, kept compactly so that any view of it can be drawn again and a polygon
// found under the cursor: per polygon its number, its point count and its drawing steps (move,
// plot, line to; in the outline colour or in blue), each point stored as small varint deltas
// from the one before it, in plan or with the height of the oblique view.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "draw/MapRequests.h"
#include "view/FlatBuffer.h"
#include "view/MapView.h"
#include "view/Oblique.h"

namespace quarlex {

enum class StepKind : uint8_t { move = 0, plot = 1, lineTo = 2 };
enum class StepColour : uint8_t { outline = 0, blue = 1 };

// One drawing step in drawing units: the float coordinates the surface was given.
struct GeometryStep {
    StepKind kind;
    StepColour colour;
    float x, y;
};

class GeometryBlock;

class MapGeometry {
  public:
    // plan draws (x, y); oblique draws (x, y / 3 - h).
    enum class Projection : uint8_t { plan, oblique };
    explicit MapGeometry(Projection projection = Projection::plan) : projection_(projection) {}

    Projection projection() const { return projection_; }
    // The view the command set for the picture, and its origin lines when it drew them.
    void setFraming(float left, float top, float right, float bottom) {
        framing_ = {left, top, right, bottom};
    }
    MapView framing(int width, int height) const;
    void setOriginLines(int32_t viewMin, int32_t viewMax) { originLines_ = {{viewMin, viewMax}}; }
    struct OriginLines {
        int32_t viewMin, viewMax;
    };
    const std::optional<OriginLines>& originLines() const { return originLines_; }

    // pointCount -1: not known.
    void beginPolygon(int64_t number, int32_t pointCount);
    // A step at (x, y) with the height h of the oblique view (ignored in plan).
    void step(StepKind kind, StepColour colour, int64_t x, int64_t y, int64_t h);
    // Appends the polygons of a block recorded apart (by a worker of the drawing), as if their
    // steps had been given here.
    void append(const GeometryBlock& block);
    // Closes the last polygon and gives back the room the recording reserved: called once the
    // drawing is over, before anything is read back.
    void finish();

    size_t polygonCount() const { return polygons_; }
    int64_t number(size_t index) const;
    int32_t pointCount(size_t index) const;
    // The index of the first polygon with that number.
    std::optional<size_t> indexOf(int64_t number) const;
    // Polygon index's steps, in drawing units, into out (emptied first).
    void steps(size_t index, std::vector<GeometryStep>& out) const;
    // Calls onStep(GeometryStep) for each step of polygon index, in drawing order.
    template <typename OnStep>
    void forEachStep(size_t index, OnStep&& onStep) const;
    // The same for every polygon in order, with onPolygonStart(index) before each one's steps:
    // one walk through the kept bytes, for drawing the whole map.
    template <typename OnPolygonStart, typename OnStep>
    void forEachPolygon(OnPolygonStart&& onPolygonStart, OnStep&& onStep) const;
    // The points of a run of neighbouring polygons (in file order), in drawing units, and the
    // last of them: where the pen is once they are drawn.
    struct BlockExtent {
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        float endX = 0, endY = 0;
        bool any = false;  // false: the run has no step
    };
    // The same walk as forEachPolygon, with keepBlock(extent) asked before each run of polygons:
    // a run it declines is stepped over without being read.
    template <typename KeepBlock, typename OnPolygonStart, typename OnStep>
    void forEachPolygon(KeepBlock&& keepBlock, OnPolygonStart&& onPolygonStart,
                        OnStep&& onStep) const {
        forEachPolygon(0, blockCount(), keepBlock, onPolygonStart, onStep);
    }
    // The same over the runs [firstBlock, endBlock) only, for drawing the map in parts.
    template <typename KeepBlock, typename OnPolygonStart, typename OnStep>
    void forEachPolygon(size_t firstBlock, size_t endBlock, KeepBlock&& keepBlock,
                        OnPolygonStart&& onPolygonStart, OnStep&& onStep) const;
    size_t blockCount() const { return blockStart_.size(); }
    const BlockExtent& blockExtent(size_t block) const { return blockExtent_[block]; }
    // The length of a run's kept steps and headers, in bytes: the work of reading it.
    size_t blockBytes(size_t block) const {
        return (block + 1 < blockStart_.size() ? blockStart_[block + 1] : bytes_.size()) -
               blockStart_[block];
    }
    // The drawn y of a point at (y, h).
    static float drawnY(Projection projection, int64_t y, int64_t h);
    // The extent of every step's point, in drawing units.
    const UserBox& extent() const { return extent_; }
    // The memory held by the kept geometry, in bytes.
    size_t bytes() const;

  private:
    struct Header {
        int64_t number;
        int32_t pointCount;
        const uint8_t* steps;
        const uint8_t* end;
    };
    // One offset for every kPolygonsPerBlock polygons; a polygon is found from its block's start
    // by stepping over the polygons before it, each headed by the length of its steps.
    static constexpr size_t kPolygonsPerBlock = 8;
    Header header(size_t index) const;
    Header headerAt(const uint8_t* p, size_t index) const;
    template <typename OnStep>
    void decodeSteps(const Header& h, OnStep&& onStep) const;
    void closePolygon();
    void startBlockIfDue();

    Projection projection_;
    struct Framing {
        float left = 0, top = 0, right = 1, bottom = 1;
    } framing_;
    std::optional<OriginLines> originLines_;
    // Each polygon: its number less its place, its point count + 1 and the byte length of its
    // steps, as varints, then the steps of the open polygon gathered in open_ until the next.
    FlatBuffer<uint8_t> bytes_;
    FlatBuffer<uint64_t> blockStart_;      // where polygon k * kPolygonsPerBlock starts in bytes_
    FlatBuffer<BlockExtent> blockExtent_;  // the points of those polygons
    size_t polygons_ = 0;
    bool open_ = false;
    FlatBuffer<uint8_t> openSteps_;
    int64_t lastX_ = 0, lastY_ = 0, lastH_ = 0;
    UserBox extent_;
};

namespace geometry_detail {
// Steps are coded as a byte (kind in bits 0-1, colour in bit 2, then one bit per coordinate that
// moved) and the zigzag varint of each move.
inline constexpr uint8_t kMovedX = 1 << 3, kMovedY = 1 << 4, kMovedH = 1 << 5;
inline uint64_t getVarint(const uint8_t*& p) {
    // Most moves of a map fit in one byte.
    if (!(*p & 0x80)) return *p++;
    uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t b = *p++;
        v |= uint64_t{b & 0x7Fu} << shift;
        if (!(b & 0x80)) return v;
    }
}
inline int64_t unzigzag(uint64_t v) {
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
}
inline uint64_t zigzag(int64_t v) {
    return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}
// Writes v's varint at out, which has room for ten bytes; returns the end.
inline uint8_t* putVarint(uint8_t* out, uint64_t v) {
    while (v >= 0x80) {
        *out++ = static_cast<uint8_t>(v | 0x80);
        v >>= 7;
    }
    *out++ = static_cast<uint8_t>(v);
    return out;
}
inline constexpr size_t kVarintMax = 10;
// The step after the one at the last point, at (x, y, h), onto out: its byte and its moves.
inline void putStep(FlatBuffer<uint8_t>& out, StepKind kind, StepColour colour, int64_t dx,
                    int64_t dy, int64_t dh) {
    uint8_t* p = out.room(1 + 3 * kVarintMax);
    uint8_t* const start = p;
    *p++ = static_cast<uint8_t>(static_cast<uint8_t>(kind) | static_cast<uint8_t>(colour) << 2 |
                                (dx ? kMovedX : 0) | (dy ? kMovedY : 0) | (dh ? kMovedH : 0));
    if (dx) p = putVarint(p, zigzag(dx));
    if (dy) p = putVarint(p, zigzag(dy));
    if (dh) p = putVarint(p, zigzag(dh));
    out.grown(static_cast<size_t>(p - start));
}
inline void widen(MapGeometry::BlockExtent& e, float x, float y) {
    if (!e.any) e.minX = e.maxX = x, e.minY = e.maxY = y, e.any = true;
    e.minX = std::min(e.minX, x), e.maxX = std::max(e.maxX, x);
    e.minY = std::min(e.minY, y), e.maxY = std::max(e.maxY, y);
    e.endX = x, e.endY = y;
}
// The steps of the map drawing's requests: step(kind, colour, x, y, h) for each.
template <typename Step>
void colourMarkSteps(bool oblique, int32_t x, int32_t y, int32_t z, int64_t topZ, Step&& step) {
    if (!oblique) {
        step(StepKind::plot, StepColour::blue, x, y, 0);
        return;
    }
    step(StepKind::move, StepColour::blue, x, y, z);
    step(StepKind::lineTo, StepColour::blue, x, y, topZ);
}
template <typename Step>
void vertexMarkSteps(bool oblique, int32_t x, int32_t y, int32_t z, int64_t topZ, Step&& step) {
    if (!oblique) {
        step(StepKind::lineTo, StepColour::blue, x, y, 0);
        return;
    }
    step(StepKind::lineTo, StepColour::blue, x, y, topZ);
    step(StepKind::lineTo, StepColour::blue, x, y, z);
    step(StepKind::lineTo, StepColour::blue, x, y, topZ);
}
}  // namespace geometry_detail

// Formed in double, drawn as a float, as the map drawing does.
inline float MapGeometry::drawnY(Projection projection, int64_t y, int64_t h) {
    if (projection == Projection::plan) return static_cast<float>(y);
    return static_cast<float>(obliqueY(static_cast<double>(y), static_cast<double>(h)));
}

template <typename OnStep>
void MapGeometry::decodeSteps(const Header& h, OnStep&& onStep) const {
    using namespace geometry_detail;
    int64_t x = 0, y = 0, height = 0;
    // In the oblique view, y's third (obliqueY at no height) is worked out again only when y
    // moves: the walls of the marks go up and down at one y.
    const bool plan = projection_ == Projection::plan;
    double third = 0;
    for (const uint8_t* p = h.steps; p < h.end;) {
        const uint8_t b = *p++;
        if (b & kMovedX) x += unzigzag(getVarint(p));
        if (b & kMovedY) {
            y += unzigzag(getVarint(p));
            if (!plan) third = obliqueY(static_cast<double>(y), 0);
        }
        if (b & kMovedH) height += unzigzag(getVarint(p));
        onStep(GeometryStep{static_cast<StepKind>(b & 3), static_cast<StepColour>((b >> 2) & 1),
                            static_cast<float>(x),
                            plan ? static_cast<float>(y)
                                 : static_cast<float>(third - static_cast<double>(height))});
    }
}

template <typename OnStep>
void MapGeometry::forEachStep(size_t index, OnStep&& onStep) const {
    decodeSteps(header(index), onStep);
}

template <typename OnPolygonStart, typename OnStep>
void MapGeometry::forEachPolygon(OnPolygonStart&& onPolygonStart, OnStep&& onStep) const {
    const uint8_t* p = bytes_.data();
    for (size_t i = 0; i < polygons_; ++i) {
        const Header h = headerAt(p, i);
        onPolygonStart(i);
        decodeSteps(h, onStep);
        p = h.end;
    }
}

template <typename KeepBlock, typename OnPolygonStart, typename OnStep>
void MapGeometry::forEachPolygon(size_t firstBlock, size_t endBlock, KeepBlock&& keepBlock,
                                 OnPolygonStart&& onPolygonStart, OnStep&& onStep) const {
    for (size_t block = firstBlock; block < endBlock; ++block) {
        if (!keepBlock(blockExtent_[block])) continue;
        const uint8_t* p = bytes_.data() + blockStart_[block];
        const size_t end = std::min(polygons_, (block + 1) * kPolygonsPerBlock);
        for (size_t i = block * kPolygonsPerBlock; i < end; ++i) {
            const Header h = headerAt(p, i);
            onPolygonStart(i);
            decodeSteps(h, onStep);
            p = h.end;
        }
    }
}

// The steps of a block of the drawing's polygons, coded on the worker that makes the block as the
// geometry codes them, for MapGeometry::append. Each polygon's steps start from zero, so that
// they are the same bytes wherever the block lands.
class GeometryBlock final : public MapBlock {
  public:
    explicit GeometryBlock(MapGeometry::Projection projection) : projection_(projection) {}
    void clear() override {
        steps_.clear();
        polygons_.clear();
    }
    void polygonStart(int64_t p, int32_t pointCount) override;
    void outlineStart(int32_t x, int32_t y, int32_t z) override {
        step(StepKind::plot, StepColour::outline, x, y, z);
    }
    void outlineTo(int32_t x, int32_t y, int32_t z) override {
        step(StepKind::lineTo, StepColour::outline, x, y, z);
    }
    void colourMark(int32_t x, int32_t y, int32_t z, int64_t topZ) override;
    void vertexMark(int32_t x, int32_t y, int32_t z, int64_t topZ) override;

  private:
    friend class MapGeometry;
    struct Polygon {
        int64_t number;
        int32_t pointCount;
        size_t end;  // of its steps in steps_
        MapGeometry::BlockExtent extent;
    };
    bool oblique() const { return projection_ == MapGeometry::Projection::oblique; }
    void step(StepKind kind, StepColour colour, int64_t x, int64_t y, int64_t h);

    MapGeometry::Projection projection_;
    FlatBuffer<uint8_t> steps_;
    std::vector<Polygon> polygons_;
    int64_t lastX_ = 0, lastY_ = 0, lastH_ = 0;
};

// Fills a geometry with the requests of the drawing command, stepping as the map drawing does.
// In a drawing made in blocks, the steps are coded on the workers (GeometryBlock).
class MapGeometryRecorder final : public MapRequests {
  public:
    MapGeometryRecorder(MapGeometry& geometry, bool originLines)
        : g_(geometry), originLines_(originLines) {}
    std::unique_ptr<MapBlock> newBlock() const override {
        return std::make_unique<GeometryBlock>(g_.projection());
    }
    void take(const MapBlock& block) override {
        g_.append(static_cast<const GeometryBlock&>(block));
    }
    bool takesLightly() const override { return true; }

    void setUpView(int32_t viewMin, int32_t viewMax) override;
    void polygonStart(int64_t p, int32_t pointCount) override { g_.beginPolygon(p, pointCount); }
    void outlineStart(int32_t x, int32_t y, int32_t z) override;
    void outlineTo(int32_t x, int32_t y, int32_t z) override;
    void colourMark(int32_t x, int32_t y, int32_t z, int64_t topZ) override;
    void vertexMark(int32_t x, int32_t y, int32_t z, int64_t topZ) override;

  private:
    bool oblique() const { return g_.projection() == MapGeometry::Projection::oblique; }
    MapGeometry& g_;
    bool originLines_;
};

}  // namespace quarlex
