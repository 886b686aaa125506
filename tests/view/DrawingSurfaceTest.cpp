// What every drawing surface promises about the current position, run on the recorder and on
// the picture; then the picture's own pixel rules.
#include <gtest/gtest.h>

#include <QImage>

#include "view/DrawingSurface.h"
#include "view/RecordingSurface.h"
#include "view/picture/QImageSurface.h"

namespace quarlex {
namespace {

using test::RecordingSurface;

// The defaulted comparison is exact, with no tolerance: a surface has to give back the very floats
// it was passed, even 1e30f.
struct Position {
    float x, y;
    friend bool operator==(const Position&, const Position&) = default;
};

Position positionOf(const RecordingSurface& s) { return {s.currentX(), s.currentY()}; }
// Narrowing to float lets the picture's position be compared with the same literals as the
// recorder's.
Position positionOf(const QImageSurface& s) {
    return {static_cast<float>(s.currentPosition().x()),
            static_cast<float>(s.currentPosition().y())};
}

template <typename S>
S makeSurface() {
    // The branch not taken is discarded at compile time, so S{} is not instantiated for the
    // picture surface, which is built from a size.
    if constexpr (std::is_same_v<S, QImageSurface>)
        return QImageSurface(QSize(40, 30));
    else
        return S{};
}

template <typename S>
class DrawingSurfaceContract : public ::testing::Test {};
using Surfaces = ::testing::Types<RecordingSurface, QImageSurface>;
// Each TYPED_TEST below runs once per type in Surfaces; a further surface needs an entry there, a
// positionOf overload and a way through makeSurface.
TYPED_TEST_SUITE(DrawingSurfaceContract, Surfaces);

TYPED_TEST(DrawingSurfaceContract, StartsAtTheOrigin) {
    TypeParam s = makeSurface<TypeParam>();
    EXPECT_EQ(positionOf(s), (Position{0, 0}));
}

TYPED_TEST(DrawingSurfaceContract, EveryDrawingCallLeavesThePositionAtItsLastPoint) {
    TypeParam s = makeSurface<TypeParam>();
    s.setView(-10, -10, 10, 10);
    s.point(3, 4);
    EXPECT_EQ(positionOf(s), (Position{3, 4}));
    s.lineTo(-5, 6, kBlue);
    EXPECT_EQ(positionOf(s), (Position{-5, 6}));
    s.line(1, 2, 7, -8);
    EXPECT_EQ(positionOf(s), (Position{7, -8}));
    s.point(1e30f, -1e30f);  // far outside the area: nothing drawn, the position still moves
    EXPECT_EQ(positionOf(s), (Position{1e30f, -1e30f}));
}

TYPED_TEST(DrawingSurfaceContract, ClearMovesThePositionBackToTheOriginButKeepsTheView) {
    TypeParam s = makeSurface<TypeParam>();
    s.setView(100, 100, 200, 200);
    s.point(150, 150);
    s.clear();
    EXPECT_EQ(positionOf(s), (Position{0, 0}));
    // Changing the view must not move the position either.
    s.setView(0, 0, 1, 1);
    EXPECT_EQ(positionOf(s), (Position{0, 0}));
}

// Pixels of the picture surface.

const QRgb kWhite = qRgb(255, 255, 255), kBlack = qRgb(0, 0, 0), kBluePixel = qRgb(0, 0, 255);

// Scans row by row, so the result is ordered by y and then x. Expected lists compared with it must
// follow that order, not the order of drawing.
std::vector<std::pair<int, int>> pixelsNotWhite(const QImage& image) {
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kWhite) found.emplace_back(x, y);
    return found;
}

using Pixels = std::vector<std::pair<int, int>>;

TEST(QImageSurface, StartsWhiteWithTwipsFifteenToAPixel) {
    QImageSurface s(QSize(100, 80));
    EXPECT_TRUE(pixelsNotWhite(s.image()).empty());
    // No view has been set yet: 150 / 15 = 10 and 300 / 15 = 20. toUser multiplies back, so the
    // far corner (100, 80) is (1500, 1200).
    s.point(150, 300);
    EXPECT_EQ(pixelsNotWhite(s.image()), (Pixels{{10, 20}}));
    EXPECT_EQ(s.toUser(QPointF(10, 20)), QPointF(150, 300));
    EXPECT_EQ(s.toUser(QPointF(100, 80)), QPointF(1500, 1200));
}

TEST(QImageSurface, EachAxisIsStretchedOnItsOwn) {
    QImageSurface s(QSize(200, 100));
    s.setView(0, 0, 10, 10);
    s.point(5, 5);
    // One unit is 20 pixels across but 10 down, so (5, 5) lands on (100, 50), and 9.99 gives 99.9,
    // still inside the last row, 99.
    s.point(0, 9.99f);
    EXPECT_EQ(pixelsNotWhite(s.image()), (Pixels{{100, 50}, {0, 99}}));
    EXPECT_EQ(s.toUser(QPointF(100, 50)), QPointF(5, 5));
    EXPECT_EQ(s.toUser(QPointF(20, 20)), QPointF(1, 2));
}

TEST(QImageSurface, InvertedViewDrawsMirrored) {
    QImageSurface plain(QSize(100, 100)), mirrored(QSize(100, 100));
    plain.setView(0, 0, 100, 100);
    mirrored.setView(100, 100, 0, 0);
    for (QImageSurface* s : {&plain, &mirrored}) {
        // The halves aim at pixel centres. Mirrored, 10.5 becomes 89.5 and falls in pixel 89, the
        // true mirror of pixel 10; a whole 10 would become 90 and the two pictures would differ by
        // a pixel.
        s->point(10.5f, 20.5f);
        s->line(30.5f, 5.5f, 60.5f, 5.5f, kBlue);
    }
    EXPECT_EQ(plain.image().pixel(10, 20), kBlack);
    EXPECT_EQ(mirrored.image().pixel(89, 79), kBlack);
    EXPECT_EQ(plain.image().pixel(45, 5), kBluePixel);
    EXPECT_EQ(mirrored.image().pixel(54, 94), kBluePixel);
    EXPECT_EQ(plain.image().mirrored(true, true), mirrored.image());
    EXPECT_EQ(mirrored.toUser(QPointF(25, 75)), QPointF(75, 25));
}

TEST(QImageSurface, LinesAreOnePixelWideAndIncludeBothEnds) {
    QImageSurface s(QSize(10, 10));
    s.setView(0, 0, 10, 10);
    // From the centre of the first pixel to the centre of the last, so a missing end would show as
    // a missing pair.
    s.line(0.5f, 0.5f, 9.5f, 9.5f);
    Pixels diagonal;
    for (int i = 0; i < 10; ++i) diagonal.emplace_back(i, i);
    EXPECT_EQ(pixelsNotWhite(s.image()), diagonal);

    QImageSurface t(QSize(10, 10));
    t.setView(0, 0, 10, 10);
    t.point(2, 3);
    t.lineTo(6, 3, kBlue);
    EXPECT_EQ(pixelsNotWhite(t.image()), (Pixels{{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}));
    EXPECT_EQ(t.image().pixel(2, 3), kBluePixel);  // the line goes over the point
}

TEST(QImageSurface, LinesAreClippedToTheArea) {
    QImageSurface s(QSize(20, 10));
    s.setView(0, 0, 20, 10);
    s.line(-1e9f, 4, 1e9f, 4);            // crosses the whole area
    s.line(-100, -100, -50, 300);         // wholly to the left
    s.line(1e30f, 1e30f, -1e30f, 1e30f);  // far below
    // Its points satisfy x + y = 10, so it meets row 4 at x = 6, and being drawn last it turns
    // that pixel blue.
    s.line(-5, 15, 15, -5, kBlue);        // a diagonal entering and leaving through the edges
    const Pixels found = pixelsNotWhite(s.image());
    for (int x = 0; x < 20; ++x) {
        if (x == 6) continue;  // the diagonal crosses the row here
        EXPECT_EQ(s.image().pixel(x, 4), kBlack) << x;
    }
    for (int y = 0; y < 10; ++y) EXPECT_EQ(s.image().pixel(10 - y, y), kBluePixel) << y;
    // The row has 20 pixels and the diagonal 10, with one shared. The total also proves that the
    // two lines outside the area left nothing.
    EXPECT_EQ(found.size(), 20u + 10u - 1u);
}

TEST(QImageSurface, LineWithFarEndsStillDrawsItsVisiblePart) {
    QImageSurface s(QSize(20, 10));
    s.setView(0, 0, 20, 10);
    // Near 1e30 even neighbouring doubles lie about 1.4e14 apart, far more than the 20 units in
    // view, yet the whole row must be filled.
    s.line(-1.234567e30f, 4, 9.87e29f, 4);  // clipping ends this far out loses much precision
    Pixels row;
    for (int x = 0; x < 20; ++x) row.emplace_back(x, 4);
    EXPECT_EQ(pixelsNotWhite(s.image()), row);
}

TEST(QImageSurface, ClearMakesThePictureWhiteAndTheNextLineStartsAtTheOrigin) {
    QImageSurface s(QSize(30, 30));
    s.setView(0, 0, 30, 30);
    s.line(0, 0, 29, 29);
    s.point(5, 20, kBlue);
    s.clear();
    EXPECT_TRUE(pixelsNotWhite(s.image()).empty());
    // No point is set first, so the line starts where clear put the position. It reaches pixel 3
    // because the view of one unit to a pixel outlived the clear; at 15 units to a pixel it would
    // stay in pixel 0.
    s.lineTo(0, 3);
    EXPECT_EQ(pixelsNotWhite(s.image()), (Pixels{{0, 0}, {0, 1}, {0, 2}, {0, 3}}));
}

TEST(QImageSurface, CopiesOfThePictureKeepWhatTheyShowed) {
    QImageSurface s(QSize(10, 10));
    s.setView(0, 0, 10, 10);
    // QImage copies share their pixels until one is written to, so later drawing must detach from
    // these copies instead of changing them.
    const QImage blank = s.image();
    s.point(1, 1);
    const QImage onePoint = s.image();
    s.clear();
    s.line(0, 5, 9, 5);
    EXPECT_EQ(pixelsNotWhite(blank), Pixels{});
    EXPECT_EQ(pixelsNotWhite(onePoint), (Pixels{{1, 1}}));
    EXPECT_EQ(pixelsNotWhite(s.image()).size(), 10u);
}

TEST(QImageSurface, PointsOnTheFarEdgeFallOutside) {
    QImageSurface s(QSize(10, 10));
    // 1040 units over 10 pixels make 104 units to a pixel. The far edge 1020 maps to 1040 / 104 =
    // 10, one past the last pixel, while the near edge -20 maps to 0 and is drawn.
    s.setView(-20, -20, 1020, 1020);
    s.point(1020, 500);
    s.point(500, 1020);
    EXPECT_TRUE(pixelsNotWhite(s.image()).empty());
    s.point(-20, -20);
    EXPECT_EQ(pixelsNotWhite(s.image()), (Pixels{{0, 0}}));
}

}  // namespace
}  // namespace quarlex
