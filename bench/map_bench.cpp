// Times, in one process and side by side, the drawing command as `quarlex-cli draw` runs it (no
// report, no picture), the window's "&Dessiner" (kept geometry and outlines, the fitted view drawn
// from the geometry), its view
// moves redrawn from the kept geometry (one zoom step on the whole map and on a zoomed part of it,
// the first also on one thread), and a click finding its polygon through the grid; prints each as
// a ratio to the drawing command, with the absolute times and the kept geometry's memory.
// With --cli-draw-ms T (the time of the `quarlex-cli draw` process on the same file), the zoom
// and the click are also given as ratios to it; with --cli-png-ms T (the `quarlex-cli draw --png`
// process of the same view and size), the window's draw is.
// Usage: map_bench CITY.psdl [--3d] [WIDTHxHEIGHT] [--cli-draw-ms T] [--cli-png-ms T]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "commands/Dessine.h"
#include "commands/OutputNaming.h"
#include "view/KeptOutlines.h"
#include "view/MapGeometry.h"
#include "view/MapRenderer.h"
#include "view/MapView.h"
#include "view/PolygonGrid.h"
#include "view/picture/MovedViewRenderer.h"
#include "view/picture/QImageSurface.h"

using namespace quarlex;

namespace {

// The shortest of three runs of repeats calls, per call, in seconds.
double seconds(const auto& what, int repeats = 1) {
    double best = 1e300;
    for (int r = 0; r < 3; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < repeats; ++i) what(i);
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count() / repeats);
    }
    return best;
}

// What the window does for a new view: a fresh picture at the view, the map drawn from the steps.
// threads 0: as many as the window's redraw takes.
void redraw(const MapGeometry& g, const MapView& view, unsigned threads = 0) {
    QImageSurface s(QSize(view.width, view.height));
    s.setMovedView(view.left, view.top, view.right, view.bottom);
    renderMovedView(g, view, s, threads);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: map_bench CITY.psdl [--3d] [WIDTHxHEIGHT] [--cli-draw-ms T]\n");
        return 2;
    }
    bool view3d = false;
    int width = 449, height = 417;  // the drawing area at the window's first size
    double cliDraw = 0;             // seconds
    double cliPng = 0;              // seconds
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--3d") == 0)
            view3d = true;
        else if (std::strcmp(argv[i], "--cli-draw-ms") == 0 && i + 1 < argc)
            cliDraw = std::atof(argv[++i]) / 1e3;
        else if (std::strcmp(argv[i], "--cli-png-ms") == 0 && i + 1 < argc)
            cliPng = std::atof(argv[++i]) / 1e3;
        else
            std::sscanf(argv[i], "%dx%d", &width, &height);
    }
    CommandPaths paths;
    paths.inputPath = argv[1];
    assignOutputPaths(paths, Command::draw);

    // What `quarlex-cli draw` runs: no report, no picture, no outlines kept.
    DrawOptions cliDrawOptions;
    cliDrawOptions.keepOutlines = false;
    const double draw = seconds([&](int) {
        NoMap none;
        dessine(paths, cliDrawOptions, none);
    });
    // The window's "&Dessiner" as it opens a map: the geometry and the viewer's outlines kept
    // (no picture drawn while the file is read), then the fitted view drawn from the geometry.
    // The grid for the clicks is made at the first click (timed below).
    std::unique_ptr<MapGeometry> geometry;
    size_t outlineBytes = 0;
    const double drawKept = seconds([&](int) {
        geometry = std::make_unique<MapGeometry>(view3d ? MapGeometry::Projection::oblique
                                                        : MapGeometry::Projection::plan);
        KeptOutlines outlines;
        MapGeometryRecorder recorder(*geometry, false);
        KeptOutlinesRecorder kept(outlines);
        DrawOptions options;
        options.keepOutlines = false;
        dessine(paths, options, recorder, {}, nullptr, &kept);
        geometry->finish();
        kept.finish();
        outlineBytes = outlines.bytes();
        redraw(*geometry, fittedView(*geometry, width, height));
    });
    std::unique_ptr<PolygonGrid> grid;
    const double gridBuild = seconds([&](int) { grid = std::make_unique<PolygonGrid>(*geometry); });

    const MapView whole = geometry->framing(width, height);
    const MapView zoomed = zoomedAt(whole, width / 2.0, height / 2.0, 8);
    const double zoomWhole =
        seconds([&](int) { redraw(*geometry, zoomedAt(whole, width / 2.0, height / 2.0, 1.25)); });
    const double zoomOneThread = seconds(
        [&](int) { redraw(*geometry, zoomedAt(whole, width / 2.0, height / 2.0, 1.25), 1); });
    const double zoomPart =
        seconds([&](int) { redraw(*geometry, zoomedAt(zoomed, width / 2.0, height / 2.0, 1.25)); });

    // Clicks spread over the map's extent, on a 97 x 89 lattice of points.
    const UserBox e = geometry->extent();
    int found = 0;
    const int clicks = 97 * 89;
    const auto at = [&](int i) {
        return UserPoint{e.minX + (e.maxX - e.minX) * ((i % 97) + 0.5) / 97,
                         e.minY + (e.maxY - e.minY) * ((i / 97 % 89) + 0.5) / 89};
    };
    const double pick = seconds(
        [&](int i) {
            const auto hit = view3d ? grid->pickNearest(*geometry, at(i), whole, 5)
                                    : grid->pickInside(*geometry, at(i));
            found += hit.has_value();
        },
        clicks);
    const double kept = static_cast<double>(geometry->bytes() + grid->bytes());
    const double input = static_cast<double>(std::filesystem::file_size(paths.inputPath));

    std::printf("polygons %zu, view %s, area %dx%d\n", geometry->polygonCount(),
                view3d ? "3D" : "plan", width, height);
    std::printf("draw (no report), in process        %8.1f ms\n", draw * 1e3);
    std::printf("the window's draw, fitted           %8.1f ms  (%.2f x draw)\n", drawKept * 1e3,
                drawKept / draw);
    std::printf("grid built                          %8.1f ms  (%.2f x draw)\n", gridBuild * 1e3,
                gridBuild / draw);
    std::printf("zoom step, whole map        / draw = %.3f  (%.1f ms; target: 0.333 or less)\n",
                zoomWhole / draw, zoomWhole * 1e3);
    std::printf("zoom step, whole map, 1 thread / draw = %.3f  (%.1f ms)\n", zoomOneThread / draw,
                zoomOneThread * 1e3);
    std::printf("zoom step, zoomed x8        / draw = %.3f  (%.1f ms)\n", zoomPart / draw,
                zoomPart * 1e3);
    std::printf(
        "click pick                  / draw = %.2e  (%.1f us; target: 1e-2 or less; %d of %d "
        "clicks hit)\n",
        pick / draw, pick * 1e6, found / 3, clicks);
    if (cliPng > 0) {
        std::printf(
            "the window's draw / quarlex-cli draw --png = %.2f  (the process: %.1f ms; target: 1.5 "
            "or less)\n",
            drawKept / cliPng, cliPng * 1e3);
    }
    if (cliDraw > 0) {
        std::printf("zoom step, whole map / quarlex-cli draw = %.3f  (the process: %.1f ms)\n",
                    zoomWhole / cliDraw, cliDraw * 1e3);
        std::printf("click pick           / quarlex-cli draw = %.2e\n", pick / cliDraw);
    }
    std::printf(
        "kept geometry + grid / input size  = %.2f  (%.1f MB of %.1f MB; target: 1 or less)\n",
        kept / input, kept / 1e6, input / 1e6);
    std::printf(
        "the viewer's outlines / input size = %.2f  (%.1f MB; kept geometry + grid + outlines: "
        "%.2f x input)\n",
        double(outlineBytes) / input, double(outlineBytes) / 1e6,
        (kept + double(outlineBytes)) / input);
    return 0;
}
