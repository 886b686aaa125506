// The drawing pass makes the same outputs whether its blocks are made on worker threads or all on
// the calling thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/ByteIo.h"
#include "draw/DrawPass.h"
#include "draw/MapRequests.h"
#include "support/PsdlBuilder.h"
#include "vrml/VrmlLines.h"

namespace quarlex {
namespace {

class RecordedVrmlLines final : public VrmlLineSink {
  public:
    std::unique_ptr<VrmlLineMaker> newMaker() const override {
        return std::make_unique<VrmlLines>();
    }
    void polygonLines(std::string_view pointLines, std::string_view indexLines) override {
        points.append(pointLines);
        indices.append(indexLines);
    }
    void polygonsDone() override { points += "fin\n"; }
    std::string points, indices;
};

// Every request as a line of text.
class RecordedMap final : public MapRequests {
  public:
    void setUpView(int32_t a, int32_t b) override { add("vue", a, b); }
    void polygonStart(int64_t p, int32_t n) override { add("polygone", p, n); }
    void outlineStart(int32_t x, int32_t y, int32_t z) override { add("début", x, y, z); }
    void outlineTo(int32_t x, int32_t y, int32_t z) override { add("vers", x, y, z); }
    void colourMark(int32_t x, int32_t y, int32_t z, int64_t t) override {
        add("couleur", x, y, z, t);
    }
    void vertexMark(int32_t x, int32_t y, int32_t z, int64_t t) override {
        add("marque", x, y, z, t);
    }
    std::string lines;

  private:
    void add(const char* what, int64_t a, int64_t b, int64_t c = 0, int64_t d = 0) {
        lines += std::string(what) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
                 std::to_string(c) + " " + std::to_string(d) + "\n";
    }
};

struct Made {
    std::string report, outlines, vrmlPoints, vrmlIndices, map, alongside;
    PolygonOutlines kept;
    DrawResult result;
    int64_t faces = 0;
};

Made drawn(const std::string& bytes, PassThreads threads, size_t bufferSize) {
    Made m;
    StringSink report, outlines;
    RecordedVrmlLines vrml;
    RecordedMap map, alongside;
    MemoryByteSource first(bytes, "ville.psdl");
    const DrawPlan plan = planDrawing(first, false, bufferSize, threads);
    m.faces = plan.faceCount;
    DrawOutputs outputs{&report, &outlines, &vrml, &m.kept, &plan, &alongside};
    MemoryByteSource source(bytes, "ville.psdl");
    m.result = drawPsdl(source, false, map, outputs, bufferSize, threads);
    m.report = report.bytes;
    m.outlines = outlines.bytes;
    m.vrmlPoints = vrml.points;
    m.vrmlIndices = vrml.indices;
    m.map = map.lines;
    m.alongside = alongside.lines;
    return m;
}

// Blocks of polygons of every kind: with no point, with a first point that names no vertex (so
// that they go on from the polygon before), vertices inside and outside the box, Vertex2 and
// break words; more than one block of them, read through buffers that split some.
TEST(DrawPass, OneThreadMakesWhatTheThreadsMake) {
    test::PsdlBuilder b;
    for (int i = 0; i < 40; ++i) b.vertex(float(i), float(i % 3), float(100 - i));
    b.vertex2(10).vertex2(-4).texture("route").texture("mur");
    const int polygons = 20000;
    for (int i = 0; i < polygons; ++i) {
        const auto p = int16_t(i % 33);
        std::vector<std::pair<int16_t, int16_t>> points;
        if (i % 7 != 3) {
            // Every ninth polygon starts with a vertex past the table, every eleventh below it.
            const int16_t start = i % 9 == 4 ? int16_t(45) : i % 11 == 5 ? int16_t(-3) : p;
            points = {{start, 0}, {int16_t(p + 1), 0}, {int16_t(p + 7), int16_t(i % 5)}};
        }
        std::vector<int16_t> words{80, int16_t(i % 3), 3, p, int16_t(p + 2), 1, 0};
        words.resize(size_t(i % 8));
        b.polygon(test::BuiltPolygon{points, words, {}, {}});
    }
    const std::string bytes = b.trailing("fin").bytes();
    for (const size_t bufferSize : {size_t(100), size_t(1) << 20}) {
        SCOPED_TRACE(bufferSize);
        const Made threads = drawn(bytes, PassThreads::spreadAlways, bufferSize);
        const Made one = drawn(bytes, PassThreads::callingThread, bufferSize);
        EXPECT_GT(threads.report.size(), size_t(polygons) * 100);
        EXPECT_EQ(one.report, threads.report);
        EXPECT_EQ(one.outlines, threads.outlines);
        EXPECT_EQ(one.vrmlPoints, threads.vrmlPoints);
        EXPECT_EQ(one.vrmlIndices, threads.vrmlIndices);
        EXPECT_EQ(one.map, threads.map);
        // The second listener hears what the map hears, on its own thread.
        EXPECT_EQ(threads.alongside, threads.map);
        EXPECT_EQ(one.alongside, one.map);
        EXPECT_EQ(one.kept.polygonOutlines, threads.kept.polygonOutlines);
        EXPECT_EQ(one.faces, threads.faces);
        EXPECT_EQ(one.result.polygonCount, polygons);
        EXPECT_EQ(one.result.polygonCount, threads.result.polygonCount);
        EXPECT_EQ(one.result.viewMin, threads.result.viewMin);
        EXPECT_EQ(one.result.viewMax, threads.result.viewMax);
    }
}

// With no output asked, the polygons are read to the end, on threads or not, for the count and
// the view box alone.
TEST(DrawPass, NoOutputReadsEveryPolygonOnThreadsOrNot) {
    test::PsdlBuilder b;
    for (int i = 0; i < 40; ++i) b.vertex(float(i), 0, float(2 * i));
    b.vertex2(1).texture("route");
    const int polygons = 50000;
    for (int i = 0; i < polygons; ++i) {
        const auto p = int16_t(i % 37);
        b.polygon(test::BuiltPolygon{
            {{p, 0}, {int16_t(p + 1), 0}, {int16_t(p + 2), 0}}, {80, 0, 3, p}, {}, {}});
    }
    const std::string bytes = b.bytes();
    DrawResult results[2];
    for (const PassThreads threads : {PassThreads::spreadAlways, PassThreads::callingThread}) {
        MemoryByteSource source(bytes, "ville.psdl");
        NoMap map;
        results[threads == PassThreads::callingThread] =
            drawPsdl(source, false, map, DrawOutputs{}, 4096, threads);
    }
    EXPECT_EQ(results[0].polygonCount, polygons);
    EXPECT_EQ(results[1].polygonCount, polygons);
    EXPECT_EQ(results[0].viewMin, results[1].viewMin);
    EXPECT_EQ(results[0].viewMax, results[1].viewMax);
}

}  // namespace
}  // namespace quarlex
