// The map as it was drawn, kept compactly so that any view of it can be drawn again and a polygon
// found under the cursor: per polygon its number, its point count and its drawing steps (move,
// plot, line to; in the outline colour or in blue), each point stored as small varint deltas
// from the one before it, in plan or with the height of the oblique view.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "psdl/MapRequests.h"
#include "view/MapView.h"

namespace quarlex {

enum class StepKind : uint8_t { move = 0, plot = 1, lineTo = 2 };
enum class StepColour : uint8_t { outline = 0, blue = 1 };

// One drawing step in drawing units: the float coordinates the surface was given.
struct GeometryStep {
    StepKind kind;
    StepColour colour;
    float x, y;
};

class MapGeometry {
public:
    // plan draws (x, y); oblique draws (x, y / 3 - h).
    enum class Projection : uint8_t { plan, oblique };
    explicit MapGeometry(Projection projection = Projection::plan) : projection_(projection) {}

    Projection projection() const { return projection_; }
    // The view the command set for the picture, and its origin lines when it drew them.
    void setFraming(float left, float top, float right, float bottom) { framing_ = {left, top, right, bottom}; }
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
    // Gives back the room the recording reserved beyond what it holds.
    void shrink();

    size_t polygonCount() const { return offsets_.size(); }
    int64_t number(size_t index) const;
    int32_t pointCount(size_t index) const;
    // The index of the first polygon with that number.
    std::optional<size_t> indexOf(int64_t number) const;
    // Polygon index's steps, in drawing units, into out (emptied first).
    void steps(size_t index, std::vector<GeometryStep>& out) const;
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
    Header header(size_t index) const;
    void put(uint64_t v);

    Projection projection_;
    struct Framing {
        float left = 0, top = 0, right = 1, bottom = 1;
    } framing_;
    std::optional<OriginLines> originLines_;
    std::vector<uint8_t> bytes_;
    std::vector<uint64_t> offsets_;  // where each polygon's header starts in bytes_
    int64_t lastX_ = 0, lastY_ = 0, lastH_ = 0;
    UserBox extent_;
};

// Fills a geometry with the requests of the drawing command, stepping as the map drawing does.
class MapGeometryRecorder final : public MapRequests {
public:
    MapGeometryRecorder(MapGeometry& geometry, bool originLines) : g_(geometry), originLines_(originLines) {}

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
