#include "commands/GenVrml.h"

#include <utility>
#include <vector>

#include "common/AtomicOutputFile.h"
#include "common/Error.h"
#include "common/TextWriter.h"
#include "psdl/AttributeClassifier.h"
#include "psdl/LineFormat.h"
#include "psdl/ListFile.h"
#include "psdl/PsdlForm.h"
#include "psdl/PsdlReader.h"
#include "vrml/VrmlFrame.h"

namespace quarlex {

namespace {

struct PlanPoint {
    int32_t x, y;
};

struct Box {
    int32_t minX = 99999999, maxX = -99999999, minY = 99999999, maxY = -99999999;
    void widen(PlanPoint v) {
        if (v.x < minX) minX = v.x;
        if (v.x > maxX) maxX = v.x;
        if (v.y < minY) minY = v.y;
        if (v.y > maxY) maxY = v.y;
    }
    bool holds(PlanPoint v) const { return v.x >= minX && v.x <= maxX && v.y >= minY && v.y <= maxY; }
};

// The export's actions on the classified attribute words: vertex indices inside the box and
// "-1, " breaks, written straight into the index list.
struct AttributeLine {
    const std::vector<PlanPoint>& vertices;
    const Box& box;
    BufferedWriter& out;

    void header(int64_t, int16_t) {}
    void texture(int64_t, int16_t) {}
    bool inside(int32_t h) { return box.holds(vertices[static_cast<size_t>(h) - 1]); }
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

std::string genVRML(const CommandPaths& paths, bool midnight, WindowState& state) {
    refuseOutputOverInput(paths.inputPath, paths.vertexListPath);
    refuseOutputOverInput(paths.inputPath, paths.polygonListPath);
    refuseOutputOverInput(paths.inputPath, paths.vrmlPath);

    FileByteSource source(paths.inputPath);
    PsdlReader reader(source, midnight);
    ListFile pointFile(paths.vertexListPath);
    ListFile indexFile(paths.polygonListPath);
    TextWriter points(pointFile);
    TextWriter indices(indexFile);

    const PsdlHeader header = reader.readHeader();
    checkPsdlForm(header.headerWord1, drawingReading(midnight), paths.inputPath);
    const int32_t vertexCount = header.vertexCount;
    std::vector<PlanPoint> vertices;  // roundedVertices: only X and Y are looked up again
    const int64_t vertexEntries = entryCount(vertexCount);
    for (int64_t i = 1; i <= vertexEntries; ++i) {
        const PsdlVertex v = reader.readVertex(i);
        vertices.push_back({v.roundedX, v.roundedY});
        BufferedWriter& out = points.raw();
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
    BufferedWriter& out = indices.raw();
    for (int64_t p = 1; p <= polygonCount; ++p) {
        const PolygonHead head = reader.readPolygonHead(p);

        // The perimeter line: every point's index, then the first one again and the end mark.
        Box box;
        int32_t firstIndex = 0;
        const int64_t pointEntries = entryCount(head.pointCount);
        auto pointStep = [&](int64_t k, int16_t vertexIndex) {
            const int32_t number = int32_t{vertexIndex} + 1;
            // A number below 1 (a negative index) names no vertex, as one above vertexCount.
            if (number >= 1 && number <= vertexCount) box.widen(vertices[static_cast<size_t>(number) - 1]);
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
        indices.endLine();
    }

    points.flush();
    indices.flush();
    pointFile.close();
    indexFile.close();

    AtomicOutputFile vrmlFile(paths.vrmlPath);
    vrml::writeVrmlFile(vrmlFile, "", paths.vertexListPath, paths.polygonListPath);
    vrmlFile.commit();

    // The outlines of an earlier drawing are dropped: every entry now reads as empty.
    state.polygonsKnown = true;
    state.polygonCount = polygonCount;
    state.polygonOutlines.assign(1, std::string());
    static const std::string done = "VRML généré.";
    return done;
}

}  // namespace quarlex
