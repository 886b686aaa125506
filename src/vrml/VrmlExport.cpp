#include "vrml/VrmlExport.h"

#include <vector>

#include "common/LineFormat.h"
#include "common/TextWriter.h"
#include "psdl/AttributeClassifier.h"
#include "psdl/PlanBox.h"
#include "psdl/PsdlForm.h"
#include "psdl/PsdlReader.h"
#include "vrml/VrmlFrame.h"

namespace quarlex {

namespace {

struct PlanPoint {
    int32_t x, y;
};

// The export's actions on the classified attribute words: vertex indices inside the box and
// "-1, " breaks, written straight into the index list.
struct AttributeLine {
    const std::vector<PlanPoint>& vertices;
    const PlanBox& box;
    BufferedWriter& out;

    void header(int64_t, int16_t) {}
    void texture(int64_t, int16_t) {}
    bool inside(int32_t h) {
        const PlanPoint v = vertices[static_cast<size_t>(h) - 1];
        return box.holds(v.x, v.y);
    }
    void vertex(VertexClass c, int64_t, int32_t h) {
        if (c == VertexClass::firstInside || c == VertexClass::inside) {
            char* p = out.reserve(32);
            p = line::decimal(p, h - 1);
            out.commitReserved(line::text(p, ", "));
        }
    }
    void step(AttributeStep s, bool, int64_t, int16_t, int32_t) {
        if (s == AttributeStep::outsideBreak || s == AttributeStep::breakMarker) out.write("-1, ", 4);
    }
};

}  // namespace

int64_t exportVrml(ByteSource& input, ByteSink& output, bool midnightForm, size_t readBufferSize) {
    PsdlReader reader(input, midnightForm, readBufferSize);
    TextWriter vrml(output);
    BufferedWriter& out = vrml.raw();
    vrml::writeHead(vrml, "");

    const PsdlHeader header = reader.readHeader();
    checkPsdlForm(header.headerWord1, drawingReading(midnightForm), input.name());
    const int32_t vertexCount = header.vertexCount;
    std::vector<PlanPoint> vertices;  // roundedVertices: only X and Y are looked up again
    const int64_t vertexEntries = entryCount(vertexCount);
    for (int64_t i = 1; i <= vertexEntries; ++i) {
        const PsdlVertex v = reader.readVertex(i);
        vertices.push_back({v.roundedX, v.roundedY});
        char* p = out.reserve(3 * (line::kNumberMax + 1) + 4);
        p = line::decimal(p, v.roundedX);
        *p++ = ' ';
        p = line::decimal(p, v.roundedZ);
        *p++ = ' ';
        p = line::decimal(p, v.roundedY);
        *p++ = ' ';
        if (i != vertexEntries) p = line::text(p, ", ");
        out.commitReserved(line::endLine(p));
    }

    const int32_t vertex2Count = reader.readVertex2Count();
    for (int64_t i = 1; i <= entryCount(vertex2Count); ++i) reader.readVertex2Value(i);
    const int32_t storedTextureCount = reader.readStoredTextureCount();
    for (int64_t i = 1; i <= storedEntryCount(storedTextureCount); ++i) reader.readTextureName(i);

    const PolygonSectionHead section = reader.readPolygonSectionHead();
    const int64_t polygonCount = storedEntryCount(section.storedPolygonCount);
    AttributeClassifier classifier(vertexCount, vertex2Count);
    vrml.line(vrml::kIndexLine);
    for (int64_t p = 1; p <= polygonCount; ++p) {
        const PolygonHead head = reader.readPolygonHead(p);

        // The perimeter line: every point's index, then the first one again and the end mark.
        PlanBox box;
        int32_t firstIndex = 0;
        const int64_t pointEntries = entryCount(head.pointCount);
        auto pointStep = [&](int64_t k, int16_t vertexIndex) {
            const int32_t number = int32_t{vertexIndex} + 1;
            // A number below 1 (a negative index) names no vertex, as one above vertexCount.
            if (number >= 1 && number <= vertexCount) {
                const PlanPoint v = vertices[static_cast<size_t>(number) - 1];
                box.widen(v.x, v.y);
            }
            if (k == 1) firstIndex = vertexIndex;
            char* q = out.reserve(32);
            q = line::decimal(q, vertexIndex);
            out.commitReserved(line::text(q, ", "));
        };
        reader.readPoints(p, pointEntries, [&](int64_t k, PolygonPoint point) { pointStep(k, point.vertexIndex); });
        {
            char* q = out.reserve(48);
            // Without points there is no first index to repeat: the line is the end mark alone.
            if (pointEntries != 0) q = line::text(line::decimal(q, firstIndex), ", ");
            out.commitReserved(line::endLine(line::text(q, "-1, ")));
        }

        // The attribute line.
        const int64_t wordEntries = entryCount(head.attributeCount);
        AttributeLine actions{vertices, box, out};
        classifier.startAttributes();
        reader.readAttributeWords(p, 1, wordEntries, [&](int64_t j, int16_t w) { classifier.word(j, w, actions); });
        if (wordEntries != 0) {
            if (p == polygonCount) out.write("-1 ", 3);
            else out.write("-1, ", 4);
        }
        vrml.endLine();
    }

    vrml.line(vrml::kEndLine);
    vrml.flush();
    return polygonCount;
}

}  // namespace quarlex
