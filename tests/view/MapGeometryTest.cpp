// The kept geometry of a map: drawn again at the command's own view it gives the command's
// picture to the pixel, in plan and in 3D, for "&Dessiner" and for "Voir Polygone(s)".
#include <gtest/gtest.h>

#include <QImage>

#include "commands/Dessine.h"
#include "support/CommandSupport.h"
#include "support/PsdlBuilder.h"
#include "support/TempDir.h"
#include "view/FlatBuffer.h"
#include "view/KeptOutlines.h"
#include "view/MapDrawing.h"
#include "view/MapGeometry.h"
#include "view/MapRenderer.h"
#include "view/PolygonViewer.h"
#include "view/picture/MovedViewRenderer.h"
#include "view/picture/QImageSurface.h"

namespace quarlex {
namespace {

using test::TempDir;

// Large and tiny polygons (under a pixel, across a pixel edge, off the first vertex numbers),
// marks of every kind, a polygon whose first point names no vertex, heights for the 3D view.
std::string mixedCity() {
    test::PsdlBuilder b;
    b.vertex(0, 0, 0).vertex(4000, 5, 0).vertex(4000, 30, 3000).vertex(0, 2, 3000);  // 1-4
    b.vertex(1000, 1, 1000).vertex(1003, 1, 1000).vertex(1003, 1, 1002);             // 5-7: tiny
    b.vertex(2003, 7, 1003).vertex(2010, 7, 1003).vertex(2010, 7, 1010);  // 8-10: tiny, on an edge
    b.vertex(-500, 40, 3500).vertex2(12.0f).vertex2(80.4f).texture("ROAD");
    b.polygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {80, 1, 8, 4, 0, 1, 2, 0, 2});
    b.polygon({{4, 0}, {5, 0}, {6, 0}}, {80, 1, 4, 5});
    b.polygon({{7, 0}, {8, 0}, {9, 0}}, {80, 1, 8, 1, 0, 8});
    b.polygon({{90, 0}, {10, 0}, {0, 0}}, {});  // the first point names no vertex
    b.polygon({{10, 0}, {3, 0}, {2, 0}}, {80, 2, 8, 6, 0, 1, 7, 6});
    return b.bytes();
}

struct Drawn {
    QImage live;
    MapGeometry geometry;
};

Drawn drawBoth(bool view3d, bool originLines, QSize size) {
    TempDir dir;
    test::writeFile(dir.file("ville.psdl"), mixedCity());
    CommandPaths paths;
    paths.inputPath = dir.file("ville.psdl");
    paths.outputPath = dir.file("ville$.txt");
    paths.polygonTextPath = dir.file("ville_.txt");
    QImageSurface surface(size);
    MapDrawing drawing(surface, {view3d, originLines});
    Drawn d{QImage(),
            MapGeometry(view3d ? MapGeometry::Projection::oblique : MapGeometry::Projection::plan)};
    MapGeometryRecorder recorder(d.geometry, originLines);
    MapRequestsPair both(drawing, recorder);
    WindowState state;
    EXPECT_EQ(test::intoState(state, dessine(paths, DrawOptions{}, both)), "Dessin généré.");
    d.geometry.finish();
    d.live = surface.image();
    return d;
}

QImage replay(const MapGeometry& g, const MapView& view) {
    QImageSurface surface(QSize(view.width, view.height));
    surface.setView(static_cast<float>(view.left), static_cast<float>(view.top),
                    static_cast<float>(view.right), static_cast<float>(view.bottom));
    renderMap(g, view, surface);
    return surface.image();
}

TEST(MapGeometry, ReplayAtTheCommandViewIsTheCommandPicture) {
    for (const bool view3d : {false, true}) {
        for (const bool origin : {false, true}) {
            for (const QSize size : {QSize(449, 417), QSize(60, 40), QSize(3000, 2000)}) {
                const Drawn d = drawBoth(view3d, origin, size);
                EXPECT_EQ(replay(d.geometry, d.geometry.framing(size.width(), size.height())),
                          d.live)
                    << view3d << origin << size.width();
            }
        }
    }
}

// A moved view is drawn in pixels by the fast renderer: the same picture as the steps drawn one
// by one through a surface mapped with the same scales.
TEST(MapGeometry, MovedViewDrawsAsTheStepsThroughTheSurface) {
    for (const bool view3d : {false, true}) {
        const Drawn d = drawBoth(view3d, true, QSize(300, 200));
        const MapView framing = d.geometry.framing(300, 200);
        for (const MapView& view :
             {zoomedAt(framing, 100, 50, 3.7), pannedBy(zoomedAt(framing, 0, 0, 0.6), 40, -25),
              zoomedAt(framing, 150, 100, 900)}) {
            QImageSurface fast(QSize(300, 200)), slow(QSize(300, 200));
            fast.setMovedView(view.left, view.top, view.right, view.bottom);
            slow.setMovedView(view.left, view.top, view.right, view.bottom);
            renderMovedView(d.geometry, view, fast);
            renderMap(d.geometry, view, slow);
            EXPECT_EQ(fast.image(), slow.image()) << view3d << " " << view.left;
        }
    }
}

// Runs of polygons outside a zoomed view are stepped over: the picture is still the one drawn
// step by step, the lines from one run into the next included.
TEST(MapGeometry, MovedViewSkipsRunsOutsideThePictureWithoutChangingIt) {
    MapGeometry g;
    for (int n = 0; n < 200; ++n) {
        const int64_t x = (n * 37) % 1000, y = (n * 53) % 700;
        g.beginPolygon(n + 1, 3);
        // Every fifth polygon starts with a line from where the one before it ended.
        g.step(n % 5 ? StepKind::plot : StepKind::lineTo, StepColour::outline, x, y, 0);
        g.step(StepKind::lineTo, StepColour::outline, x + 30, y, 0);
        g.step(StepKind::lineTo, StepColour::outline, x, y + 20, 0);
        g.step(StepKind::plot, StepColour::blue, x + 5, y + 5, 0);
    }
    g.finish();
    MapView whole;
    whole.left = -10, whole.top = -10, whole.right = 1040, whole.bottom = 730, whole.width = 300,
    whole.height = 200;
    for (const MapView& view :
         {zoomedAt(whole, 40, 30, 6), zoomedAt(whole, 260, 170, 11), pannedBy(whole, 250, 0)}) {
        QImageSurface fast(QSize(300, 200)), slow(QSize(300, 200));
        fast.setMovedView(view.left, view.top, view.right, view.bottom);
        slow.setMovedView(view.left, view.top, view.right, view.bottom);
        renderMovedView(g, view, fast);
        renderMap(g, view, slow);
        EXPECT_EQ(fast.image(), slow.image()) << view.left << " " << view.top;
    }
}

// A city drawn in parts on several threads is the picture drawn in order on one: later polygons
// over earlier ones, lines from the pen across the cuts, runs with no step, moves, both colours.
TEST(MapGeometry, MovedViewOnThreadsIsTheViewDrawnInOrder) {
    MapGeometry g;
    uint32_t seed = 12345;
    const auto next = [&](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int64_t>((seed >> 8) % static_cast<uint32_t>(range));
    };
    for (int n = 0; n < 3000; ++n) {
        g.beginPolygon(n + 1, 4);
        if (n % 97 < 9) continue;  // a run of polygons with no step at all
        const int64_t x = next(2000) - 200, y = next(1400) - 150,
                      size = n % 11 == 0 ? 900 : next(40);
        g.step(n % 7 ? StepKind::plot : StepKind::lineTo, StepColour::outline, x, y, next(50));
        for (int k = 0, steps = 1 + static_cast<int>(next(6)); k < steps; ++k) {
            const StepKind kind = next(9) == 0 ? StepKind::move : StepKind::lineTo;
            g.step(kind, next(3) ? StepColour::outline : StepColour::blue, x + next(size + 1),
                   y + next(size + 1), next(50));
        }
    }
    g.finish();
    MapView whole;
    whole.left = -250, whole.top = -200, whole.right = 1900, whole.bottom = 1350, whole.width = 300,
    whole.height = 200;
    for (const MapView& view :
         {whole, zoomedAt(whole, 40, 30, 6), pannedBy(zoomedAt(whole, 150, 100, 1.7), 90, -60)}) {
        QImageSurface inOrder(QSize(300, 200));
        inOrder.setMovedView(view.left, view.top, view.right, view.bottom);
        renderMovedView(g, view, inOrder, 1);
        for (const unsigned threads : {2u, 3u, 4u, 7u}) {
            QImageSurface inParts(QSize(300, 200));
            inParts.setMovedView(view.left, view.top, view.right, view.bottom);
            renderMovedView(g, view, inParts, threads);
            EXPECT_EQ(inParts.image(), inOrder.image())
                << threads << " threads, view at " << view.left;
        }
    }
}

TEST(MapGeometry, KeepsEachPolygonsNumberAndPointCount) {
    const Drawn d = drawBoth(false, false, QSize(100, 100));
    ASSERT_EQ(d.geometry.polygonCount(), 5u);
    EXPECT_EQ(d.geometry.number(0), 1);
    EXPECT_EQ(d.geometry.number(4), 5);
    EXPECT_EQ(d.geometry.pointCount(0), 4);
    EXPECT_EQ(d.geometry.pointCount(1), 3);
    EXPECT_EQ(d.geometry.indexOf(3), std::optional<size_t>(2));
    EXPECT_EQ(d.geometry.indexOf(6), std::nullopt);
    std::vector<GeometryStep> steps;
    d.geometry.steps(0, steps);
    ASSERT_GE(steps.size(), 5u);
    EXPECT_EQ(steps[0].kind, StepKind::plot);
    EXPECT_EQ(steps[2].x, 4000.0f);
    EXPECT_EQ(steps[2].y, 3000.0f);
    EXPECT_EQ(steps[4].kind, StepKind::lineTo);  // the closing step
}

TEST(MapGeometry, ViewerDrawingReplaysToThePixelWithTheShownNumbers) {
    for (const bool view3d : {false, true}) {
        TempDir dir;
        test::writeFile(dir.file("ville.psdl"), mixedCity());
        CommandPaths paths;
        paths.inputPath = dir.file("ville.psdl");
        paths.outputPath = dir.file("ville$.txt");
        paths.polygonTextPath = dir.file("ville_.txt");
        NoMap none;
        WindowState state;
        test::intoState(state, dessine(paths, DrawOptions{}, none));
        QImageSurface surface(QSize(449, 417));
        std::optional<MapGeometry> kept;
        ASSERT_EQ(voirpol("5 1 5", state, view3d, surface, &kept), std::nullopt);
        ASSERT_TRUE(kept);
        ASSERT_EQ(kept->polygonCount(), 3u);
        EXPECT_EQ(kept->number(0), 5);
        EXPECT_EQ(kept->number(1), 1);
        EXPECT_EQ(kept->number(2), 5);
        EXPECT_EQ(replay(*kept, kept->framing(449, 417)), surface.image()) << view3d;
    }
}

TEST(MapGeometry, ViewerRefusalBeforeClearingKeepsNothingNew) {
    WindowState state;
    QImageSurface surface(QSize(20, 20));
    std::optional<MapGeometry> kept;
    EXPECT_TRUE(voirpol("a-b", state, false, surface, &kept));
    EXPECT_FALSE(kept);
    EXPECT_TRUE(voirpol("3", state, false, surface, &kept));  // cleared, then refused
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->polygonCount(), 0u);
}

// Memory: a step of a neighbouring vertex takes a byte or two, far less than the file spends.
TEST(MapGeometry, KeptStepsAreSmallerThanTheFile) {
    test::PsdlBuilder b;
    for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 30; ++i) b.vertex(i * 40.0f, float(i % 5), j * 40.0f);
    b.texture("ROAD");
    for (int j = 0; j < 29; ++j) {
        for (int i = 0; i < 29; ++i) {
            const int16_t a = int16_t(j * 30 + i);
            b.polygon({{a, 0}, {int16_t(a + 1), 0}, {int16_t(a + 31), 0}, {int16_t(a + 30), 0}},
                      {80, 1, 0, a});
        }
    }
    const std::string bytes = b.bytes();
    MapGeometry g(MapGeometry::Projection::oblique);
    MapGeometryRecorder recorder(g, false);
    TempDir dir;
    test::writeFile(dir.file("grille.psdl"), bytes);
    CommandPaths paths;
    paths.inputPath = dir.file("grille.psdl");
    paths.outputPath = dir.file("grille$.txt");
    paths.polygonTextPath = dir.file("grille_.txt");
    WindowState state;
    test::intoState(state, dessine(paths, DrawOptions{}, recorder));
    g.finish();
    EXPECT_EQ(g.polygonCount(), 29u * 29u);
    EXPECT_LT(g.bytes(), bytes.size());
}

// Enough polygons for several of the drawing's blocks, with marks of both kinds, and now and then
// a polygon whose first point names no vertex: the drawing's blocks then end at polygons that
// are not a multiple of the geometry's runs.
std::string manyBlocksCity() {
    test::PsdlBuilder b;
    for (int j = 0; j < 60; ++j)
        for (int i = 0; i < 60; ++i) b.vertex(i * 40.0f - 900, float((i * j) % 7), j * 35.0f);
    b.vertex2(12.0f).vertex2(80.4f).texture("ROAD");
    for (int k = 0; k < 2600; ++k) {
        const int16_t a = int16_t(k % 3500);
        const int16_t first = k % 5 == 4 ? int16_t(4000) : a;
        if (k % 3) {
            b.polygon({{first, 0}, {int16_t(a + 1), 0}, {int16_t(a + 61), 0}, {int16_t(a + 60), 0}},
                      {80, 1, 8, 4, 0, 1, 2, 0, 2});
        } else {
            b.polygon({{first, 0}, {int16_t(a + 1), 0}, {int16_t(a + 61), 0}},
                      {80, 2, 8, 6, 0, 1, 7, 6});
        }
    }
    return b.bytes();
}

// The geometry and outlines coded block by block on the drawing's workers are those the same
// requests give one by one.
TEST(MapGeometry, CodedInBlocksAsRequestByRequest) {
    TempDir dir;
    test::writeFile(dir.file("ville.psdl"), manyBlocksCity());
    const CommandPaths paths = test::pathsFor(dir.file("ville.psdl"), Command::draw);
    for (const auto projection :
         {MapGeometry::Projection::plan, MapGeometry::Projection::oblique}) {
        MapGeometry inBlocks(projection), oneByOne(projection);
        KeptOutlines outlinesInBlocks, outlinesOneByOne;
        MapGeometryRecorder blocksRecorder(inBlocks, true), oneRecorder(oneByOne, true);
        KeptOutlinesRecorder blocksOutlines(outlinesInBlocks), oneOutlines(outlinesOneByOne);
        WindowState state;
        test::intoState(
            state, dessine(paths, DrawOptions{}, blocksRecorder, {}, nullptr, &blocksOutlines));
        // A pair of maps takes the requests one by one.
        MapRequestsPair both(oneRecorder, oneOutlines);
        test::intoState(state, dessine(paths, DrawOptions{}, both));
        inBlocks.finish(), oneByOne.finish();
        blocksOutlines.finish(), oneOutlines.finish();

        ASSERT_EQ(inBlocks.polygonCount(), 2600u);
        ASSERT_EQ(inBlocks.polygonCount(), oneByOne.polygonCount());
        ASSERT_EQ(inBlocks.blockCount(), oneByOne.blockCount());
        EXPECT_EQ(inBlocks.extent().minX, oneByOne.extent().minX);
        EXPECT_EQ(inBlocks.extent().minY, oneByOne.extent().minY);
        EXPECT_EQ(inBlocks.extent().maxX, oneByOne.extent().maxX);
        EXPECT_EQ(inBlocks.extent().maxY, oneByOne.extent().maxY);
        for (size_t k = 0; k < inBlocks.blockCount(); ++k) {
            const MapGeometry::BlockExtent &a = inBlocks.blockExtent(k),
                                           &b = oneByOne.blockExtent(k);
            EXPECT_TRUE(a.any == b.any && a.minX == b.minX && a.minY == b.minY &&
                        a.maxX == b.maxX && a.maxY == b.maxY && a.endX == b.endX &&
                        a.endY == b.endY)
                << k;
            EXPECT_EQ(inBlocks.blockBytes(k), oneByOne.blockBytes(k)) << k;
        }
        std::vector<GeometryStep> a, b;
        for (size_t i = 0; i < inBlocks.polygonCount(); ++i) {
            ASSERT_EQ(inBlocks.number(i), oneByOne.number(i));
            ASSERT_EQ(inBlocks.pointCount(i), oneByOne.pointCount(i));
            inBlocks.steps(i, a), oneByOne.steps(i, b);
            ASSERT_EQ(a.size(), b.size()) << i;
            for (size_t k = 0; k < a.size(); ++k) {
                ASSERT_TRUE(a[k].kind == b[k].kind && a[k].colour == b[k].colour &&
                            a[k].x == b[k].x && a[k].y == b[k].y)
                    << i << " step " << k;
            }
        }
        std::string textInBlocks, textOneByOne;
        bool colonMarks = false;
        for (int64_t p = 0; p <= 2601; ++p) {
            outlinesInBlocks.outline(p, textInBlocks);
            outlinesOneByOne.outline(p, textOneByOne);
            ASSERT_EQ(textInBlocks, textOneByOne) << p;
            colonMarks |= textInBlocks.find(':') != std::string::npos;
        }
        EXPECT_TRUE(colonMarks);
    }
}

// The buffer keeps its values through growth, a copy and giving back its spare room.
TEST(FlatBuffer, KeepsItsValuesAsItGrowsAndShrinks) {
    FlatBuffer<uint32_t> b;
    for (uint32_t i = 0; i < 100000; ++i) b.push_back(i * 3);
    const uint32_t more[] = {7, 8, 9};
    b.append(more, 3);
    b.truncate(100002);
    const FlatBuffer<uint32_t> copy = b;
    b.shrink();
    b[0] = 1;
    ASSERT_EQ(b.size(), 100002u);
    EXPECT_EQ(b.capacity(), b.size());
    EXPECT_EQ(copy[0], 0u);
    EXPECT_EQ(copy.size(), 100002u);
    for (uint32_t i = 1; i < 100000; ++i) ASSERT_EQ(b[i], i * 3);
    EXPECT_EQ(b[100000], 7u);
    EXPECT_EQ(b.back(), 8u);
}

}  // namespace
}  // namespace quarlex
