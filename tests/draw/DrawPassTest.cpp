// The drawing pass makes the same outputs whether its scans run on threads of their own or all on
// the calling thread.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/ByteIo.h"
#include "draw/DrawPass.h"
#include "draw/MapRequests.h"
#include "support/PsdlBuilder.h"

namespace quarlex {
namespace {

class RecordedVrmlLines final : public VrmlLineSink {
  public:
    void polygonLines(std::string_view pointLine, std::string_view indexLine) override {
        lines.append(pointLine).append("|").append(indexLine).append("\n");
    }
    void polygonsDone() override { lines += "fin\n"; }
    std::string lines;
};

struct Made {
    std::string report, outlines, vrml;
    PolygonOutlines kept;
    DrawResult result;
};

Made drawn(const std::string& bytes, DrawThreads threads, size_t bufferSize) {
    Made m;
    StringSink report, outlines;
    RecordedVrmlLines vrml;
    DrawOutputs outputs{&report, &outlines, &vrml, &m.kept};
    MemoryByteSource source(bytes, "ville.psdl");
    NoMap map;
    m.result = drawPsdl(source, false, map, outputs, bufferSize, threads);
    m.report = report.bytes;
    m.outlines = outlines.bytes;
    m.vrml = vrml.lines;
    return m;
}

TEST(DrawPass, OneThreadMakesWhatTheThreadsMake) {
    test::PsdlBuilder b;
    for (int i = 0; i < 40; ++i) b.vertex(float(i), float(i % 3), float(100 - i));
    b.vertex2(10).texture("route").texture("mur");
    for (int16_t p = 0; p < 30; ++p) {
        b.polygon({{p, 0}, {int16_t(p + 1), 0}, {int16_t(p + 7), 0}}, {80, 1, 3, p});
    }
    const std::string bytes = b.trailing("fin").bytes();
    for (const size_t bufferSize : {size_t(16), size_t(1) << 20}) {
        SCOPED_TRACE(bufferSize);
        const Made threads = drawn(bytes, DrawThreads::perLargeOutput, bufferSize);
        const Made one = drawn(bytes, DrawThreads::callerOnly, bufferSize);
        EXPECT_FALSE(threads.report.empty());
        EXPECT_EQ(one.report, threads.report);
        EXPECT_EQ(one.outlines, threads.outlines);
        EXPECT_EQ(one.vrml, threads.vrml);
        EXPECT_EQ(one.kept.polygonOutlines, threads.kept.polygonOutlines);
        EXPECT_EQ(one.result.polygonCount, 30);
        EXPECT_EQ(one.result.polygonCount, threads.result.polygonCount);
        EXPECT_EQ(one.result.viewMin, threads.result.viewMin);
        EXPECT_EQ(one.result.viewMax, threads.result.viewMax);
    }
}

}  // namespace
}  // namespace quarlex
