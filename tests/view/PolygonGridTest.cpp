// Finding the polygon under the cursor through the grid: inside an outline in plan, the nearest
// outline within a few pixels in the oblique view; the ring and distance rules on their own.
#include <gtest/gtest.h>

#include "view/PolygonGrid.h"

namespace quarlex {
namespace {

void square(MapGeometry& g, int64_t number, int64_t x0, int64_t y0, int64_t side) {
    g.beginPolygon(number, 4);
    g.step(StepKind::plot, StepColour::outline, x0, y0, 0);
    g.step(StepKind::lineTo, StepColour::outline, x0 + side, y0, 0);
    g.step(StepKind::lineTo, StepColour::outline, x0 + side, y0 + side, 0);
    g.step(StepKind::lineTo, StepColour::outline, x0, y0 + side, 0);
    g.step(StepKind::lineTo, StepColour::outline, x0, y0, 0);
    g.step(StepKind::plot, StepColour::blue, x0 + 3 * side, y0 + 3 * side,
           0);  // a mark is no outline
}

// A 100 x 100 grid of 10-unit squares, numbered 1.. row by row, and one large square over them
// all as number 10001.
MapGeometry city(MapGeometry::Projection projection) {
    MapGeometry g(projection);
    int64_t n = 0;
    for (int j = 0; j < 100; ++j)
        for (int i = 0; i < 100; ++i) square(g, ++n, i * 10, j * 10, 10);
    square(g, ++n, -5, -5, 1010);
    g.finish();
    return g;
}

TEST(PolygonGrid, ClickInsideFindsTheSmallestOutlineHoldingIt) {
    const MapGeometry g = city(MapGeometry::Projection::plan);
    const PolygonGrid grid(g);
    const struct {
        UserPoint at;
        int64_t number;  // 0: none
    } cases[] = {
        {{5, 5}, 1},        {{15, 5}, 2},   {{995, 995}, 10000}, {{523.5, 417.25}, 4153},
        {{-2, 500}, 10001}, {{2000, 5}, 0}, {{-6, -6}, 0},
    };
    for (const auto& c : cases) {
        const std::optional<size_t> found = grid.pickInside(g, c.at);
        if (c.number == 0) {
            EXPECT_FALSE(found) << c.at.x;
        } else {
            ASSERT_TRUE(found) << c.at.x;
            EXPECT_EQ(g.number(*found), c.number) << c.at.x << " " << c.at.y;
        }
    }
}

TEST(PolygonGrid, ObliqueClickFindsTheNearestOutlineWithinTheRadius) {
    const MapGeometry g = city(MapGeometry::Projection::oblique);
    const PolygonGrid grid(g);
    MapView view;  // one unit to a pixel
    view.left = -10, view.top = -10, view.right = 1090, view.bottom = 1090, view.width = 1100,
    view.height = 1100;
    // Drawn at y / 3: the square at row j spans 10 j / 3 to 10 (j + 1) / 3.
    const auto near = [&](UserPoint at) { return grid.pickNearest(g, at, view, 4); };
    ASSERT_TRUE(near({12, 0.5}));
    EXPECT_EQ(g.number(*near({12, 0.5})), 2);      // on the top edge of square 2
    EXPECT_EQ(g.number(*near({-4, 100})), 10001);  // one unit from the large square's left edge
    EXPECT_FALSE(near({2000, 2000}));
}

TEST(PolygonGrid, EmptyGeometryFindsNothing) {
    const MapGeometry g;
    const PolygonGrid grid(g);
    EXPECT_FALSE(grid.pickInside(g, {0, 0}));
    MapView view;
    EXPECT_FALSE(grid.pickNearest(g, {0, 0}, view, 4));
}

TEST(PolygonGrid, RingAndDistanceRules) {
    const std::vector<UserPoint> triangle{{0, 0}, {10, 0}, {0, 10}};
    EXPECT_TRUE(ringHolds(triangle, {2, 2}));
    EXPECT_FALSE(ringHolds(triangle, {6, 6}));
    EXPECT_FALSE(ringHolds(triangle, {-1, 5}));
    MapView stretched;  // two units to a pixel across, one down
    stretched.right = 200, stretched.bottom = 100, stretched.width = 100, stretched.height = 100;
    const std::vector<UserPoint> path{{0, 0}, {100, 0}};
    EXPECT_DOUBLE_EQ(pathDistancePixels(path, {50, 3}, stretched), 3);
    EXPECT_DOUBLE_EQ(pathDistancePixels(path, {106, 0}, stretched), 3);
}

}  // namespace
}  // namespace quarlex
