// The polygon scan of the drawing command: for each polygon, in file order, it reads the points
// and the attribute words, writes the polygon's report lines, builds its outline string (and,
// with "Sortie 2.VRML", its VRML point and index lines) and sends the draw requests. The state
// it keeps from one polygon to the next, and the VRML index and face count of the whole file,
// live in the object, made once per run.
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
    // report null: no report lines are made. setvrml: the VRML texts are built. outlines: the
    // outline strings are built.
    PolygonScan(const ScanTables& tables, DrawReport* report, MapRequests& map, bool setvrml,
                bool outlines);

    // Scans polygon p, whose pointCount and attributeCount have just been read.
    void scan(PsdlReader& reader, int64_t p, const PolygonHead& head);

    std::string_view outlineString() const { return outline_.view(); }
    std::string_view vrmlPointLine() const { return pointLine_.view(); }
    std::string_view vrmlIndexLine() const { return indexLine_.view(); }
    bool faceCountSet() const { return faceCountSet_; }
    int64_t faceCount() const { return faceCount_; }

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
    DrawReport* report_;
    MapRequests& map_;
    bool setvrml_;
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
    int64_t faceCount_ = 0;
    bool faceCountSet_ = false;
    bool vertex2Mode_ = false;
    int32_t currentVertex2_ = 0;
    char linePrefix_ = ' ';
};

}  // namespace quarlex
