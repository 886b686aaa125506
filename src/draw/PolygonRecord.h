// A polygon of the drawing decoded once: its points, and what the attribute rules make of each of
// its words, in the order the outputs read them. The decoder keeps what one polygon hands the
// next (the value read last, the vertex looked up last, the first point, the Vertex2 height); each
// output's maker (the report, the outlines, the map, the VRML lines) turns the records into its
// own lines, with the state of its own text.
#pragma once

#include <cstdint>
#include <vector>

#include "draw/DrawReport.h"
#include "psdl/AttributeClassifier.h"
#include "psdl/PlanBox.h"
#include "psdl/PsdlReader.h"

namespace quarlex {

// What the drawing looks up: the sections read before the polygons.
struct ScanTables {
    int32_t vertexCount = 0;
    int32_t vertex2Count = 0;
    const std::vector<RoundedPoint>* vertices = nullptr;     // vertex number i at i - 1
    const std::vector<int32_t>* vertex2Values = nullptr;     // rounded; Vertex2 number i at i - 1
    const std::vector<std::string>* textureNames = nullptr;  // texture number i at i - 1
};

struct PointReading {
    int32_t number = 0;  // the vertex number the point gives
    int16_t linkedPolygon = 0;
    bool named = false;  // the number names a vertex, which v holds
    RoundedPoint v;
};

struct WordReading {
    int64_t k = 0;  // the word's position, from 1
    int16_t w = 0;
    int32_t h = 0;  // w + 1
    bool header = false, texture = false;
    // The vertex rule took a vertex inside the box (firstInside or inside): at, with the top of
    // its mark.
    bool vertexTaken = false;
    VertexClass vertex = VertexClass::outside;
    RoundedPoint at;
    int64_t topZ = 0;
    AttributeStep step = AttributeStep::untaken;
    bool wasSkipping = false;
    char prefix = ' ';  // the report line's prefix at the step
    // The vertex looked up last in the run, for the vertex lines.
    bool decodedSet = false;
    RoundedPoint decoded;
    int32_t decodedNumber = 0;
    // A Vertex2 reference read in Vertex2 mode, and the value it names (0 for number 0).
    bool vertex2Reference = false;
    int32_t vertex2Value = 0;
};

struct PolygonRecord {
    int64_t number = 0;
    PolygonHead head;
    std::vector<PointReading> points;
    // The closing step, back to the first point: the value read last named a vertex.
    bool closes = false;
    int32_t firstNumber = 0;
    RoundedPoint first;
    std::vector<WordReading> words;
};

class PolygonDecoder {
  public:
    explicit PolygonDecoder(const ScanTables& tables)
        : t_(tables), classifier_(tables.vertexCount, tables.vertex2Count) {}

    // Decodes polygon p from its records as they stand in the file (points 4 bytes each, words 2
    // bytes each) into r.
    void decode(int64_t p, const PolygonHead& head, const char* points, const char* words,
                PolygonRecord& r);

    // The VRML points of the polygons decoded so far.
    int64_t vrmlPoints() const { return vrmlPoints_; }

    // Whether a polygon whose bytes start at b begins afresh: its first point names a vertex, so
    // that nothing of the polygons before it shows in its lines but the VRML index.
    static bool startsAfresh(const char* b, int32_t vertexCount);

  private:
    friend struct DecoderWordActions;

    const ScanTables& t_;
    AttributeClassifier classifier_;
    PlanBox box_;
    RoundedPoint firstPoint_;
    int32_t firstNumber_ = 0;
    bool firstPointSet_ = false;
    RoundedPoint lastDecoded_;
    int32_t lastDecodedNumber_ = 0;
    bool lastDecodedSet_ = false;
    int32_t lastNumber_ = 0;
    bool vertex2Mode_ = false;
    int32_t currentVertex2_ = 0;
    int64_t vrmlPoints_ = 0;
};

}  // namespace quarlex
