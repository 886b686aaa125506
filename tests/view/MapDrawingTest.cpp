/*
 * Checks what MapDrawing sends to its surface for a series of map requests. Some tests compare the
 * calls logged as text by a RecordingSurface, which fixes their order and float values; others
 * draw into a QImageSurface and read pixels back. The options choose between plan, where heights
 * are ignored, and the 3D view, where a point lands at y / 3 minus its height. Setting up the view
 * also clears, so it comes before the outlines and marks that are to stay visible.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "view/MapDrawing.h"
#include "view/RecordingSurface.h"
#include "view/picture/QImageSurface.h"

namespace quarlex {
namespace {

using test::RecordingSurface;
using Calls = std::vector<std::string>;

// The requests of the nine-vertex example: its first polygon (vertices 3, 4, 5, 6 closed onto 3)
// and its three marks, after a view of -20..420.
void sendWorkedExample(MapRequests& map) {
    map.setUpView(-20, 420);
    // The third value is the height. The outline closes because the last request returns to 0, 0;
    // the expected calls contain no closing line added by the drawing.
    map.outlineStart(0, 0, 2);
    map.outlineTo(100, 0, 2);
    map.outlineTo(100, 100, 3);
    map.outlineTo(0, 100, 3);
    map.outlineTo(0, 0, 2);
    map.colourMark(50, 50, 1, 1);
    // The last two values are the base and top heights, here 4 and 12. A vertex mark is a line
    // from where the pen was left, so the colour mark before it supplies the starting point.
    map.vertexMark(60, 40, 4, 12);
    map.vertexMark(50, 50, 1, 9);
}

TEST(MapDrawing, WorkedExampleInPlan) {
    RecordingSurface surface;
    MapDrawing map(surface, {.view3d = false, .originLines = false});
    sendWorkedExample(map);
    EXPECT_EQ(surface.calls, (Calls{
                                 "setView -20 -20 420 420",
                                 "clear",
                                 "point 0 0",
                                 "lineTo 100 0",
                                 "lineTo 100 100",
                                 "lineTo 0 100",
                                 "lineTo 0 0",
                                 "point 50 50 blue",
                                 "lineTo 60 40 blue",
                                 "lineTo 50 50 blue",
                             }));
}

// Worked for the vertex mark at 60, 40 with heights 4 and 12: 40 / 3 is 13.33, so its top is at
// 1.33 and its base at 9.33. The pen goes to the top, down to the base and back up, ready for the
// next mark. The colour mark has equal heights, so its line has no length.
TEST(MapDrawing, WorkedExampleInThreeDimensions) {
    RecordingSurface surface;
    MapDrawing map(surface, {.view3d = true, .originLines = false});
    sendWorkedExample(map);
    EXPECT_EQ(surface.calls, (Calls{
                                 "setView -20 -20 420 420",
                                 "clear",
                                 "point 0 -2",
                                 "lineTo 100 -2",
                                 "lineTo 100 30.333334",
                                 "lineTo 0 30.333334",
                                 "lineTo 0 -2",
                                 "line 50 15.666667 50 15.666667 blue",
                                 "lineTo 60 1.3333334 blue",
                                 "lineTo 60 9.333333 blue",
                                 "lineTo 60 1.3333334 blue",
                                 "lineTo 50 7.6666665 blue",
                                 "lineTo 50 15.666667 blue",
                                 "lineTo 50 7.6666665 blue",
                             }));
}

TEST(MapDrawing, OriginLinesFollowTheClearInBothViews) {
    for (const bool view3d : {false, true}) {
        RecordingSurface surface;
        MapDrawing map(surface, {.view3d = view3d, .originLines = true});
        map.setUpView(-20, 1020);
        EXPECT_EQ(surface.calls, (Calls{
                                     "setView -20 -20 1020 1020",
                                     "clear",
                                     "line -20 0 1020 0",
                                     "line 0 -20 0 1020",
                                     "line -20 100 1020 100 blue",
                                     "line 100 -20 100 1020 blue",
                                 }))
            << view3d;
    }
}

// The low bound is above the high one and must reach the surface unchanged, neither swapped nor
// refused. The default options add no origin lines.
TEST(MapDrawing, FileWithoutVerticesGivesTheInvertedView) {
    RecordingSurface surface;
    MapDrawing map(surface, {});
    map.setUpView(99980, -99980);
    EXPECT_EQ(surface.calls, (Calls{"setView 99980 99980 -99980 -99980", "clear"}));
}

// The top is 2147484647, which a 32-bit integer would wrap to a negative height and so draw below
// the origin. As a float it rounds to 2147484672, because neighbouring floats there are 256 apart;
// the base rounds to 2147483648.
TEST(MapDrawing, MarkTopBeyondThe32BitRangeIsNotWrapped) {
    RecordingSurface surface;
    MapDrawing map(surface, {.view3d = true, .originLines = false});
    map.colourMark(0, 0, 2147483647, int64_t{2147483647} + 1000);
    EXPECT_EQ(surface.calls, (Calls{"line 0 -2147483648 0 -2147484672 blue"}));
}

// The same requests drawn into a picture: outlines in black, marks in blue.
TEST(MapDrawing, SmallMapInAPictureHasBlackOutlinesAndBlueMarks) {
    QImageSurface surface(QSize(100, 100));
    MapDrawing map(surface, {});
    map.setUpView(0, 100);  // one unit to a pixel
    map.outlineStart(10, 10, 0);
    map.outlineTo(90, 10, 0);
    map.outlineTo(90, 90, 0);
    map.outlineTo(10, 90, 0);
    map.outlineTo(10, 10, 0);
    // The two marks make one blue line along y = 50: the first sets the pen at x = 30 and the
    // second draws to x = 70. Pixel 50, 50 therefore turns blue although no mark names it, while
    // pixel 50, 51 shows that the line is one pixel thick.
    map.colourMark(30, 50, 0, 5);
    map.vertexMark(70, 50, 0, 5);
    const QImage& image = surface.image();
    EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(50, 10), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(90, 50), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(10, 70), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(30, 50), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(50, 50), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(70, 50), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(50, 30), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(50, 51), qRgb(255, 255, 255));
}

TEST(MapDrawing, OriginLinesOutsideTheViewAreNotVisible) {
    QImageSurface surface(QSize(50, 50));
    MapDrawing map(surface, {.view3d = false, .originLines = true});
    map.setUpView(1000, 2000);
    // Images of different formats do not compare equal, so the picture is brought to the format of
    // the white one first.
    EXPECT_EQ(surface.image().convertToFormat(QImage::Format_RGB32), [] {
        QImage white(50, 50, QImage::Format_RGB32);
        white.fill(Qt::white);
        return white;
    }());
}

TEST(MapDrawing, OriginLinesInsideTheViewAreBlackThroughZeroAndBlueThroughHundred) {
    QImageSurface surface(QSize(200, 200));
    MapDrawing map(surface, {.view3d = false, .originLines = true});
    map.setUpView(-100, 300);  // two units to a pixel: 0 at pixel 50, 100 at pixel 100
    EXPECT_EQ(surface.image().pixel(50, 20), qRgb(0, 0, 0));
    EXPECT_EQ(surface.image().pixel(20, 50), qRgb(0, 0, 0));
    EXPECT_EQ(surface.image().pixel(100, 20), qRgb(0, 0, 255));
    EXPECT_EQ(surface.image().pixel(20, 100), qRgb(0, 0, 255));
    // Pixel 20 stands for -60 on both axes, clear of the four lines.
    EXPECT_EQ(surface.image().pixel(20, 20), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace quarlex
