// The moves of the map view as pure functions: zoom about a pixel, pan by a drag, fit with one
// scale, a larger picture showing more of the map.
#include <gtest/gtest.h>

#include "view/MapView.h"

namespace quarlex {
namespace {

// The scales differ, 440 / 449 units to a pixel across and 440 / 417 down, so a function that
// mixes up the axes fails the tests.
MapView commandView() {  // the stretched framing of "&Dessiner": -20..420 on 449 x 417 pixels
    MapView v;
    v.left = -20, v.top = -20, v.right = 420, v.bottom = 420, v.width = 449, v.height = 417;
    return v;
}

// A factor above 1 zooms in by dividing the units per pixel. The cases include both corners, a
// fractional pixel and strong zooming out.
TEST(MapView, ZoomKeepsTheMapPointUnderThePixel) {
    const struct {
        double px, py, factor;
    } cases[] = {{0, 0, 2}, {449, 417, 2}, {123.5, 301.25, 1.25}, {200, 100, 0.8}, {10, 400, 1e-3}};
    for (const auto& c : cases) {
        const MapView v = commandView();
        const MapView z = zoomedAt(v, c.px, c.py, c.factor);
        const UserPoint before = v.toUser(c.px, c.py), after = z.toUser(c.px, c.py);
        EXPECT_NEAR(after.x, before.x, 1e-9) << c.px;
        EXPECT_NEAR(after.y, before.y, 1e-9) << c.py;
        EXPECT_NEAR(z.unitsPerPixelX(), v.unitsPerPixelX() / c.factor, 1e-12);
        EXPECT_NEAR(z.unitsPerPixelY(), v.unitsPerPixelY() / c.factor, 1e-12);
    }
}

TEST(MapView, PanMovesTheMapWithTheDrag) {
    const MapView v = commandView();
    const MapView p = pannedBy(v, 50, -20);
    // The drag is 50 right and 20 up, so the map point pressed at pixel 100, 100 must be under
    // pixel 150, 80 when released.
    const UserPoint pressed = v.toUser(100, 100), released = p.toUser(150, 80);
    EXPECT_NEAR(released.x, pressed.x, 1e-9);
    EXPECT_NEAR(released.y, pressed.y, 1e-9);
    EXPECT_EQ(p.unitsPerPixelX(), v.unitsPerPixelX());
}

TEST(MapView, FitShowsTheWholeExtentWithOneScaleCentred) {
    UserBox wide;
    wide.widen(-1000, 0), wide.widen(3000, 500);
    const MapView f = fitted(wide, 449, 417, 4, commandView());
    EXPECT_DOUBLE_EQ(f.unitsPerPixelX(), f.unitsPerPixelY());
    // The margin of 4 leaves 441 of 449 pixels for 4000 units. The height needs only 500 / 409
    // units to a pixel, so the width decides the scale and the map keeps spare room above and
    // below.
    EXPECT_DOUBLE_EQ(f.unitsPerPixelX(), 4000.0 / 441);
    for (const UserPoint corner : {UserPoint{-1000, 0}, UserPoint{3000, 500}}) {
        const UserPoint px = f.toPixel(corner.x, corner.y);
        EXPECT_GE(px.x, 4 - 1e-9);
        EXPECT_LE(px.x, 445 + 1e-9);
        EXPECT_GT(px.y, 4);
        EXPECT_LT(px.y, 413);
    }
    EXPECT_NEAR(f.toPixel(1000, 250).x, 449 / 2.0, 1e-9);
    EXPECT_NEAR(f.toPixel(1000, 250).y, 417 / 2.0, 1e-9);
    UserBox one;
    one.widen(7, 7);  // a single point still gives a usable view
    const MapView p = fitted(one, 100, 100, 0, commandView());
    EXPECT_GT(p.right, p.left);
    EXPECT_NEAR(p.toPixel(7, 7).x, 50, 1e-6);
}

TEST(MapView, FitKeepsAMirroredAxisMirrored) {
    MapView like = commandView();
    std::swap(like.top, like.bottom);
    UserBox b;
    b.widen(0, 0), b.widen(100, 100);
    const MapView f = fitted(b, 200, 100, 0, like);
    // The last argument of fitted gives the direction of the axes: top stays above bottom in
    // value, so the vertical scale is negative. Its size is 1, from 100 units in 100 pixels.
    EXPECT_GT(f.top, f.bottom);
    EXPECT_DOUBLE_EQ(f.unitsPerPixelX(), -f.unitsPerPixelY());
}

TEST(MapView, LargerPictureKeepsTheCornerAndTheScale) {
    const MapView v = commandView();
    const MapView r = resized(v, 898, 500);
    EXPECT_EQ(r.left, v.left);
    EXPECT_EQ(r.top, v.top);
    EXPECT_DOUBLE_EQ(r.unitsPerPixelX(), v.unitsPerPixelX());
    EXPECT_DOUBLE_EQ(r.unitsPerPixelY(), v.unitsPerPixelY());
    // The old right edge, 420, is still at pixel 449; the added pixels show what lies beyond it.
    EXPECT_DOUBLE_EQ(r.toUser(449, 417).x, 420);
}

}  // namespace
}  // namespace quarlex
