/*
 * Checks voirpol, which reads a selection of polygon numbers and draws their stored outlines. Its
 * steps show in the calls: a badly formed range is refused with the surface untouched, then the
 * surface is cleared, then the numbers are checked, and after that the view is set and the
 * polygons are drawn. The outlines are text, points of three numbers with colons between segments,
 * so the helpers build them by hand. A RecordingSurface shows the order of calls, and a
 * QImageSurface shows what stays in the picture.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "view/PolygonViewer.h"
#include "view/RecordingSurface.h"
#include "view/picture/QImageSurface.h"

namespace quarlex {
namespace {

using test::RecordingSurface;
using Calls = std::vector<std::string>;

// Ten polygons; polygon k is the single point (10 k, 0) at height 0.
PolygonOutlines tenSinglePoints() {
    // Polygon numbers start at 1, so entry 0 is an empty filler and the list holds one more entry
    // than polygonCount.
    PolygonOutlines state;
    state.polygonCount = 10;
    state.polygonOutlines.push_back("");
    for (int k = 1; k <= 10; ++k) state.polygonOutlines.push_back(std::to_string(10 * k) + " 0 0 ");
    return state;
}

PolygonOutlines onePolygon(std::string outline) {
    PolygonOutlines state;
    state.polygonCount = 1;
    state.polygonOutlines = {"", outline};
    return state;
}

// The x of every point set in the foreground colour: one per polygon drawn.
std::string pointsDrawn(const Calls& calls) {
    std::string xs;
    for (const std::string& c : calls) {
        // A stored outline without a colon is drawn a second time in blue; skipping the blue
        // points counts such a polygon once. The x starts at character 6, just after "point ".
        if (c.rfind("point ", 0) != 0 || c.find("blue") != std::string::npos) continue;
        const std::string x = c.substr(6, c.find(' ', 6) - 6);
        xs += (xs.empty() ? "" : " ") + x;
    }
    return xs;
}

// A range with an end missing, too many dashes or a number beyond a double is refused before
// clearing; other refusals leave the surface cleared. One trailing space is accepted, but an empty
// item is not. Halves round to the even number, so 2.5 gives 2 and 3.5 gives 4. The limits apply
// before rounding: 10.4 is refused although it would round to 10, and 0.6 although it would round
// to 1. A descending range such as 8-5 is valid and empty.
TEST(PolygonViewer, SelectionTable) {
    const char* refused = "Mauvaise valeur de polygone";
    // clang-format off
    const struct { const char* getpoly; bool message; bool cleared; const char* drawn; } cases[] = {
        {"5",               false, true,  "50"},
        {"5 ",              false, true,  "50"},
        {"5 6",             false, true,  "50 60"},
        {"5-8",             false, true,  "50 60 70 80"},
        {"5 - 8",           false, true,  "50 60 70 80"},
        {"8-5",             false, true,  ""},
        {"5-",              true,  false, ""},
        {"-5",              true,  false, ""},
        {"1-3-5",           true,  false, ""},
        {"1-3 7",           true,  false, ""},
        {"-3",              true,  false, ""},
        {"",                true,  true,  ""},
        {" 5",              true,  true,  ""},
        {"5  6",            true,  true,  ""},
        {"5  ",             true,  true,  ""},
        {"0",               true,  true,  ""},
        {"11",              true,  true,  ""},
        {"5 11",            true,  true,  ""},
        {"abc",             true,  true,  ""},
        {"2.5",             false, true,  "20"},
        {"3.5",             false, true,  "40"},
        {"3,5",             false, true,  "40"},
        {"10.4",            true,  true,  ""},
        {"9.6",             false, true,  "100"},
        {"10.6",            true,  true,  ""},
        {"0.6",             true,  true,  ""},
        {"9-2000000000",    true,  true,  ""},
        {"-2000000000-3",   true,  false, ""},
        {"1-1e300",         true,  true,  ""},
        {"1-1e400",         true,  false, ""},
    };
    // clang-format on
    const PolygonOutlines state = tenSinglePoints();
    for (const auto& c : cases) {
        RecordingSurface surface;
        const std::optional<std::string> message = voirpol(c.getpoly, state, false, surface);
        EXPECT_EQ(message.has_value(), c.message) << '"' << c.getpoly << '"';
        if (message) {
            EXPECT_EQ(*message, refused);
        }
        const bool cleared = !surface.calls.empty() && surface.calls.front() == "clear";
        EXPECT_EQ(cleared, c.cleared) << '"' << c.getpoly << '"';
        EXPECT_EQ(pointsDrawn(surface.calls), c.drawn) << '"' << c.getpoly << '"';
        // One bad number refuses the whole selection: for "5 11" polygon 5 is not drawn and the
        // view is not set.
        if (message && cleared) {
            EXPECT_EQ(surface.calls, (Calls{"clear"})) << '"' << c.getpoly << '"';
        }
    }
}

// The view is set once, from all three polygons: x from 50 to 70 and y at 0, widened by 50 on each
// side.
TEST(PolygonViewer, RangeDrawsEachPolygonWithinTheCommonExtent) {
    RecordingSurface surface;
    EXPECT_EQ(voirpol("5-7", tenSinglePoints(), false, surface), std::nullopt);
    EXPECT_EQ(surface.calls, (Calls{
                                 "clear",
                                 "setView 0 -50 120 50",
                                 "point 50 0",
                                 "point 50 0 blue",
                                 "point 60 0",
                                 "point 60 0 blue",
                                 "point 70 0",
                                 "point 70 0 blue",
                             }));
}

// With no point to narrow them, the extents stay inverted. A starting minimum of 100000000 less
// the margin of 50 is 99999950, and the nearest float is 99999952.
TEST(PolygonViewer, EmptySelectionSetsTheViewFromTheStartingExtents) {
    RecordingSurface surface;
    EXPECT_EQ(voirpol("8-5", tenSinglePoints(), false, surface), std::nullopt);
    EXPECT_EQ(surface.calls, (Calls{"clear", "setView 99999952 99999952 -99999952 -99999952"}));
}

// The count accepts the numbers while the outlines are empty, so the view is set and nothing is
// drawn. In 3D the vertical bound is a third of 99999950 plus 99999950 again, which rounds to
// 133333264.
TEST(PolygonViewer, AfterTheVrmlExportAcceptedNumbersDrawNothing) {
    PolygonOutlines state;
    state.polygonCount = 3;
    state.polygonOutlines.assign(4, "");
    for (const bool view3d : {false, true}) {
        RecordingSurface surface;
        EXPECT_EQ(voirpol("1-3", state, view3d, surface), std::nullopt);
        EXPECT_EQ(surface.calls,
                  (Calls{"clear", view3d ? "setView 99999952 133333264 -99999952 -133333264"
                                         : "setView 99999952 99999952 -99999952 -99999952"}));
    }
}

// A default PolygonOutlines has no polygons, so even 1 is out of range; that is found after
// clearing.
TEST(PolygonViewer, BeforeAnyMapEveryNumberIsRefused) {
    RecordingSurface surface;
    EXPECT_EQ(voirpol("1", PolygonOutlines{}, false, surface),
              std::string("Mauvaise valeur de polygone"));
    EXPECT_EQ(surface.calls, (Calls{"clear"}));
}

// Each point is x, y and minus the height. The part before the first colon is the outline, the
// next is the colour mark, and the last starts from that mark and holds top, base and top again
// for each vertex mark.
const char* kWorkedExampleOutline =
    "0 0 -2 100 0 -2 100 100 -3 0 100 -3 0 0 -2 :50 50 -1 :50 50 -1 60 40 -12 60 40 -4 60 40 -12 "
    "50 50 -9 "
    "50 50 -1 50 50 -9 ";

// Top and base fall on the same place in plan, so each vertex mark gives three equal lineTo calls;
// they are not merged.
TEST(PolygonViewer, OutlinePartInForegroundAndEachSegmentInBlueInPlan) {
    RecordingSurface surface;
    EXPECT_EQ(voirpol("1", onePolygon(kWorkedExampleOutline), false, surface), std::nullopt);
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
}

// Y and the third value are each widened by 50 before they are combined. The top bound is -50 / 3
// plus -53, or -69.67, and the bottom one is 150 / 3 plus 48, or 98. The -12 and -9 of the marks
// play no part in this.
TEST(PolygonViewer, ThreeDimensionalViewAddsMinusTheHeightToAThirdOfY) {
    RecordingSurface surface;
    EXPECT_EQ(voirpol("1", onePolygon(kWorkedExampleOutline), true, surface), std::nullopt);
    EXPECT_EQ(surface.calls, (Calls{
                                 "clear",
                                 "setView -50 -69.666664 150 98",
                                 "point 0 -2",
                                 "lineTo 100 -2",
                                 "lineTo 100 30.333334",
                                 "lineTo 0 30.333334",
                                 "lineTo 0 -2",
                                 "point 50 15.666667 blue",
                                 "point 50 15.666667 blue",
                                 "lineTo 60 1.3333334 blue",
                                 "lineTo 60 9.333333 blue",
                                 "lineTo 60 1.3333334 blue",
                                 "lineTo 50 7.6666665 blue",
                                 "lineTo 50 15.666667 blue",
                                 "lineTo 50 7.6666665 blue",
                             }));
}

TEST(PolygonViewer, EntryWithoutColonIsDrawnTwiceEndingBlue) {
    RecordingSurface surface;
    EXPECT_EQ(voirpol("1", onePolygon("0 0 -2 10 0 -2 10 10 -1 0 10 -1 0 0 -2 "), false, surface),
              std::nullopt);
    EXPECT_EQ(surface.calls, (Calls{
                                 "clear",
                                 "setView -50 -50 60 60",
                                 "point 0 0",
                                 "lineTo 10 0",
                                 "lineTo 10 10",
                                 "lineTo 0 10",
                                 "lineTo 0 0",
                                 "point 0 0 blue",
                                 "lineTo 10 0 blue",
                                 "lineTo 10 10 blue",
                                 "lineTo 0 10 blue",
                                 "lineTo 0 0 blue",
                             }));
}

// The extents come from the part before the colon, so the blue point at 900, -900 is still sent
// although it lies outside the view.
TEST(PolygonViewer, SegmentsDoNotWidenTheExtents) {
    RecordingSurface surface;
    EXPECT_EQ(voirpol("1", onePolygon("0 0 0 10 10 0 :900 -900 -500 "), false, surface),
              std::nullopt);
    EXPECT_EQ(surface.calls, (Calls{
                                 "clear",
                                 "setView -50 -50 60 60",
                                 "point 0 0",
                                 "lineTo 10 10",
                                 "point 900 -900 blue",
                             }));
}

// Reading stops at the first incomplete or unreadable point and does not resume after it. For
// "2,5" the view uses 2 while the point is drawn at 2.5. With "::" the segments exist but are
// empty, so the blue repeat of an outline without a colon does not occur. In the last case x is
// above the starting minimum of 100000000, so the left bound keeps its starting value.
TEST(PolygonViewer, OutlinesNotFromTheScanAreDrawnUpToTheirLastWholePoint) {
    // clang-format off
    const struct { const char* outline; Calls calls; } cases[] = {
        {"1 2 3 4 5 ",         {"clear", "setView -49 -48 51 52", "point 1 2", "point 1 2 blue"}},
        {"1 2 3 x 5 6 7 8 9 ", {"clear", "setView -49 -48 51 52", "point 1 2", "point 1 2 blue"}},
        {"1 2 3 7 8",          {"clear", "setView -49 -48 51 52", "point 1 2", "point 1 2 blue"}},
        {"+1 2,5 -0 ",         {"clear", "setView -49 -48 51 52", "point 1 2.5", "point 1 2.5 blue"}},
        {"1  2 3 ",            {"clear", "setView -49 -48 51 52", "point 1 2", "point 1 2 blue"}},
        {":",                  {"clear", "setView 99999952 99999952 -99999952 -99999952"}},
        {"1 2 3 ::",           {"clear", "setView -49 -48 51 52", "point 1 2"}},
        {"garbage",            {"clear", "setView 99999952 99999952 -99999952 -99999952"}},
        {"2147483647 -2147483648 0 ",
                               {"clear", "setView 99999952 -2147483648 2147483648 -99999952",
                                "point 2147483648 -2147483648", "point 2147483648 -2147483648 blue"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        RecordingSurface surface;
        EXPECT_EQ(voirpol("1", onePolygon(c.outline), false, surface), std::nullopt) << c.outline;
        EXPECT_EQ(surface.calls, c.calls) << c.outline;
    }
}

TEST(PolygonViewer, RefusedRangeKeepsThePicture) {
    QImageSurface surface(QSize(20, 20));
    surface.setView(0, 0, 20, 20);
    surface.point(5, 5);
    // A deep copy, so that later drawing on the surface cannot alter the picture it is compared
    // with.
    const QImage before = surface.image().copy();
    EXPECT_TRUE(voirpol("5-", tenSinglePoints(), false, surface).has_value());
    EXPECT_EQ(surface.image(), before);
    EXPECT_TRUE(voirpol("0", tenSinglePoints(), false, surface).has_value());
    QImage white(20, 20, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(surface.image(), white);
}

TEST(PolygonViewer, SinglePolygonFillsThePictureWithItsMargin) {
    QImageSurface surface(QSize(100, 100));
    // 0..100 plus a margin of 50 on each side: 2 units to a pixel, the outline from pixel 25 to 75.
    EXPECT_EQ(
        voirpol("1", onePolygon("0 0 0 100 0 0 100 100 0 0 100 0 0 0 0 :50 50 0 "), false, surface),
        std::nullopt);
    EXPECT_EQ(surface.image().pixel(25, 25), qRgb(0, 0, 0));
    EXPECT_EQ(surface.image().pixel(75, 50), qRgb(0, 0, 0));
    EXPECT_EQ(surface.image().pixel(50, 50), qRgb(0, 0, 255));
    // Pixel 24 is at -2, just outside the outline.
    EXPECT_EQ(surface.image().pixel(24, 24), qRgb(255, 255, 255));
    EXPECT_EQ(surface.toUser(QPointF(50, 50)), QPointF(50, 50));
}

}  // namespace
}  // namespace quarlex
