// The polygon scan of the drawing command: for each polygon, in file order, it decodes the points
// and the attribute words from the polygon's bytes, writes the polygon's report lines, builds its
// outline string (and, with the VRML file, its VRML point and index lines) and sends the draw
// requests. The state it keeps from one polygon to the next lives in the object; a block of
// polygons that starts with one whose first point names a vertex inherits nothing but the VRML
// index of its first point (startBlock).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/LineFormat.h"
#include "common/TextBuffer.h"
#include "draw/DrawReport.h"
#include "draw/MapRequests.h"
#include "draw/VertexTextCache.h"
#include "psdl/AttributeClassifier.h"
#include "psdl/PlanBox.h"
#include "psdl/PsdlReader.h"
#include "psdl/PsdlRecords.h"

namespace quarlex {

// What the scan looks up: the sections read before the polygons.
struct ScanTables {
    int32_t vertexCount = 0;
    int32_t vertex2Count = 0;
    const std::vector<RoundedPoint>* vertices = nullptr;     // vertex number i at i - 1
    const std::vector<int32_t>* vertex2Values = nullptr;     // rounded; Vertex2 number i at i - 1
    const std::vector<std::string>* textureNames = nullptr;  // texture number i at i - 1
};

class PolygonScan {
  public:
    // vrmlLines: the VRML texts are built. outlines: the outline strings are built.
    PolygonScan(const ScanTables& tables, bool vrmlLines, bool outlines);

    // Where the next polygons' lines and requests go (report null: no report lines); vrmlIndex:
    // the VRML index of the next point, or -1 to go on from the polygons scanned before.
    void startBlock(DrawReport* report, MapRequests* map, int64_t vrmlIndex) {
        report_ = report;
        map_ = map;
        if (vrmlIndex >= 0) vrmlIndex_ = line::Count(vrmlIndex);
    }

    // Scans polygon p: its head, then its points (4 bytes each) and attribute words (2 bytes
    // each) as they stand in the file.
    void scan(int64_t p, const PolygonHead& head, const char* points, const char* words);

    // Whether a polygon whose bytes start at b begins afresh: its first point names a vertex, so
    // that nothing of the polygons before it shows in its lines but the VRML index.
    static bool startsAfresh(const char* b, int32_t vertexCount);

    std::string_view outlineString() const { return outline_.view(); }
    std::string_view vrmlPointLine() const { return pointLine_.view(); }
    std::string_view vrmlIndexLine() const { return indexLine_.view(); }
    // The VRML points the polygons scanned so far give, whether their texts are built or not.
    int64_t vrmlPoints() const { return vrmlPoints_; }

  private:
    friend struct ScanWordActions;

    void appendOutline(int32_t x, int32_t y, int64_t minusHeight, bool colon);
    void appendVrmlPoint(int32_t x, int64_t height, int32_t y);
    // The same for vertex number at its own height, its text kept for the next time.
    void appendOutline(int32_t number, const RoundedPoint& v);
    void appendVrmlPoint(int32_t number, const RoundedPoint& v);
    void appendVrmlIndex();
    void appendVrmlBreak() {
        char* p = indexLine_.need(4);
        std::memcpy(p, "-1, ", 4);
        indexLine_.advance(p + 4);
    }

    ScanTables t_;
    DrawReport* report_ = nullptr;
    MapRequests* map_ = nullptr;
    bool vrmlLines_;
    bool outlines_;
    AttributeClassifier classifier_;

    PlanBox box_;
    RoundedPoint firstPoint_;
    int32_t firstNumber_ = 0;
    bool firstPointSet_ = false;
    RoundedPoint lastDecoded_;
    int32_t lastDecodedNumber_ = 0;
    bool lastDecodedSet_ = false;
    int32_t lastNumber_ = 0;
    TextBuffer outline_, pointLine_, indexLine_;
    VertexTextCache outlineTexts_, vrmlTexts_;
    line::Count vrmlIndex_;  // the index of the next VRML point
    int64_t vrmlPoints_ = 0;
    bool vertex2Mode_ = false;
    int32_t currentVertex2_ = 0;
    char linePrefix_ = ' ';
};

}  // namespace quarlex
