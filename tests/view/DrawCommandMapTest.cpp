// "&Dessiner" on a small file built in code, drawn through the map drawing into a picture, then
// the viewer on the outlines the run left behind. The surface calls of each request are the map
// drawing's own tests.
#include <gtest/gtest.h>

#include <QImage>

#include "commands/Dessine.h"
#include "support/CommandSupport.h"
#include "support/PsdlBuilder.h"
#include "support/TempDir.h"
#include "view/MapDrawing.h"
#include "view/PolygonViewer.h"
#include "view/RecordingSurface.h"
#include "view/picture/QImageSurface.h"

namespace quarlex {
namespace {

using test::RecordingSurface;
using test::TempDir;
using Calls = std::vector<std::string>;

// The nine vertices, two Vertex2 values, two textures and the first polygon of the worked
// example of the polygon scan.
std::string workedExampleFile() {
    test::PsdlBuilder b;
    b.vertex(300, 1, 300).vertex(400, 1, 400).vertex(0, 2, 0).vertex(100, 2, 0).vertex(100, 3, 100);
    b.vertex(0, 3, 100).vertex(50, 1, 50).vertex(60, 4, 40).vertex(9, 9, 9);
    b.vertex2(12.0f).vertex2(8.4f).texture("ROAD").texture("WALL");
    b.polygon({{2, 5}, {3, -1}, {4, 0}, {5, 0}}, {80, 2, 8, 6, 0, 1, 7, 6});
    return b.bytes();
}

CommandPaths pathsIn(const TempDir& dir) {
    return test::pathsFor(dir.file("ville.psdl"), Command::draw);
}

void drawWorkedExample(MapDrawOptions options, WindowState& state) {
    TempDir dir;
    test::writeFile(dir.file("ville.psdl"), workedExampleFile());
    RecordingSurface surface;
    MapDrawing map(surface, options);
    EXPECT_EQ(test::intoState(state, dessine(pathsIn(dir), DrawOptions{}, map)), "Dessin généré.");
}

TEST(DrawCommandMap, ViewerRedrawsTheOutlineTheRunLeftBehind) {
    WindowState state;
    drawWorkedExample({}, state);
    ASSERT_EQ(state.polygonCount, 1);
    RecordingSurface surface;
    EXPECT_EQ(voirpol("1", state, false, surface), std::nullopt);
    EXPECT_EQ(surface.calls, (Calls{
                                 "clear",
                                 "setView -50 -50 150 150",
                                 "point 0 0",
                                 "lineTo 100 0",
                                 "lineTo 100 100",
                                 "lineTo 0 100",
                                 "lineTo 0 0",
                                 "point 50 50 blue",
                                 "point 50 50 blue",
                                 "lineTo 60 40 blue",
                                 "lineTo 60 40 blue",
                                 "lineTo 60 40 blue",
                                 "lineTo 50 50 blue",
                                 "lineTo 50 50 blue",
                                 "lineTo 50 50 blue",
                             }));
    EXPECT_EQ(voirpol("2", state, false, surface), std::string("Mauvaise valeur de polygone"));
}

TEST(DrawCommandMap, PictureOfTheWorkedExampleHasTheOutlineInBlackAndTheMarksInBlue) {
    TempDir dir;
    test::writeFile(dir.file("ville.psdl"), workedExampleFile());
    QImageSurface surface(QSize(440, 440));  // one unit to a pixel, from -20
    MapDrawing map(surface, {});
    WindowState state;
    test::intoState(state, dessine(pathsIn(dir), DrawOptions{}, map));
    const QImage& image = surface.image();
    EXPECT_EQ(image.pixel(20 + 50, 20 + 0), qRgb(0, 0, 0));  // the edge from (0, 0) to (100, 0)
    EXPECT_EQ(image.pixel(20 + 100, 20 + 70),
              qRgb(0, 0, 0));  // the edge from (100, 0) to (100, 100)
    EXPECT_EQ(image.pixel(20 + 50, 20 + 50), qRgb(0, 0, 255));  // the colour mark
    EXPECT_EQ(image.pixel(20 + 55, 20 + 45), qRgb(0, 0, 255));  // on the way to (60, 40)
    EXPECT_EQ(image.pixel(20 + 50, 20 + 20), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace quarlex
