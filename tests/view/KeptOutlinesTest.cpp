// The compact outlines give the viewer the very strings the drawing command makes: each
// polygon's, its marks (":" runs and vertex walls), and a polygon whose first point names no
// vertex going on from the one before it.
#include <gtest/gtest.h>

#include "commands/Dessine.h"
#include "support/CommandSupport.h"
#include "support/PsdlBuilder.h"
#include "support/TempDir.h"
#include "view/KeptOutlines.h"
#include "view/PolygonViewer.h"
#include "view/RecordingSurface.h"

namespace quarlex {
namespace {

std::string markedCity() {
    test::PsdlBuilder b;
    b.vertex(300, 1, 300).vertex(400, 1, 400).vertex(0, 2, 0).vertex(100, 2, 0).vertex(100, 3, 100);
    b.vertex(0, 3, 100).vertex(50, 1, 50).vertex(60, 4, 40).vertex(9, 9, 9);
    b.vertex2(12.0f).vertex2(8.4f);
    b.texture("ROAD").texture("WALL");
    b.polygon({{2, 5}, {3, -1}, {4, 0}, {5, 0}}, {80, 2, 8, 6, 0, 1, 7, 6});
    b.polygon({{50, 0}, {0, 0}, {1, 0}}, {80, 1});  // its first point names no vertex
    b.polygon({}, {80, 1});                         // no point at all
    b.polygon({{6, 0}, {7, 0}, {8, 0}}, {});
    return b.bytes();
}

TEST(KeptOutlines, GiveTheStringsOfTheDrawingCommand) {
    test::TempDir dir;
    test::writeFile(dir.file("ville.psdl"), markedCity());
    const CommandPaths paths = test::pathsFor(dir.file("ville.psdl"), Command::draw);
    KeptOutlines kept;
    KeptOutlinesRecorder recorder(kept);
    WindowState state;
    state.merge(dessine(paths, DrawOptions{}, recorder));
    recorder.finish();
    ASSERT_EQ(kept.polygonCount(), 4);
    std::string text;
    for (int64_t p = 0; p <= 5; ++p) {
        kept.outline(p, text);
        EXPECT_EQ(text, state.outline(p)) << p;
    }
    EXPECT_NE(std::string(state.outline(1)).find(':'), std::string::npos);  // marks were made
    // The viewer draws the same from either.
    for (const bool view3d : {false, true}) {
        test::RecordingSurface fromText, fromKept;
        EXPECT_EQ(voirpol("1-4", state, view3d, fromText), std::nullopt);
        EXPECT_EQ(voirpol("1-4", kept, state.polygonCount, view3d, fromKept), std::nullopt);
        EXPECT_EQ(fromKept.calls, fromText.calls) << view3d;
    }
    EXPECT_LT(kept.bytes(), state.polygonOutlines.bytes());
}

}  // namespace
}  // namespace quarlex
