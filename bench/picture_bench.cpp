// Times, in one process, "&Dessiner" without a picture, the same run drawing into the window's
// picture, and the polygon viewer redrawing one polygon and a range of 1,000 from the outlines the
// run left; prints each as a ratio.
// Usage: picture_bench CITY.psdl [--3d]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/Dessine.h"
#include "commands/OutputNaming.h"
#include "commands/WindowState.h"
#include "view/MapDrawing.h"
#include "view/PolygonViewer.h"
#include "view/picture/QImageSurface.h"

using namespace quarlex;

namespace {

// Shortest of three runs, each the mean time per call over repeats calls, in seconds. The minimum
// drops runs slowed by other work, and repeats lifts a very short call above the clock's
// resolution.
double seconds(const auto& what, int repeats = 1) {
    double best = 1e300;
    for (int r = 0; r < 3; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < repeats; ++i) what();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count() / repeats);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: picture_bench CITY.psdl [--3d]\n");
        return 2;
    }
    const bool view3d = argc > 2 && std::strcmp(argv[2], "--3d") == 0;
    CommandPaths paths;
    paths.inputPath = argv[1];
    assignOutputPaths(paths, Command::draw);
    const DrawOptions options;
    QImageSurface surface(QSize(449, 417));
    WindowState state;

    // The baseline: same paths and options as the run below, but NoMap takes the place of the
    // picture.
    const double plain = seconds([&] {
        NoMap none;
        dessine(paths, options, none);
    });
    const double drawn = seconds([&] {
        MapDrawing map(surface, {view3d, false});
        // The lambda runs three times, so each run starts from an empty state; the last run's
        // state is what the viewer calls below read.
        state = WindowState{};
        state.merge(dessine(paths, options, map));
    });
    // The range starts at half the count and spans 1,000 polygons: with 2000 it is "1000-1999",
    // still inside the city.
    if (state.polygonCount < 2000) {
        std::fprintf(stderr, "the city needs at least 2000 polygons\n");
        return 1;
    }
    const std::string one = std::to_string(state.polygonCount / 2);
    const std::string range =
        std::to_string(state.polygonCount / 2) + "-" + std::to_string(state.polygonCount / 2 + 999);
    // 200 calls a run for one polygon, 10 for the range, each reported per call.
    const double viewOne = seconds([&] { voirpol(one, state, view3d, surface); }, 200);
    const double viewRange = seconds([&] { voirpol(range, state, view3d, surface); }, 10);
    // Drawing alone is the difference of two separate timings, which noise can make zero or
    // negative; the floor of 1 ns keeps the divisions below finite and positive.
    const double mapShare = std::max(drawn - plain, 1e-9);

    std::printf("polygons %lld, view %s\n", static_cast<long long>(state.polygonCount),
                view3d ? "3D" : "plan");
    std::printf("draw with picture / draw without         = %.3f\n", drawn / plain);
    std::printf("viewer, 1 polygon      / draw with picture = %.2e\n", viewOne / drawn);
    std::printf("viewer, 1,000 polygons / draw with picture = %.2e\n", viewRange / drawn);
    std::printf("viewer, 1 polygon      / map drawing alone = %.2e\n", viewOne / mapShare);
    std::printf("viewer, 1,000 polygons / map drawing alone = %.2e\n", viewRange / mapShare);
    return 0;
}
