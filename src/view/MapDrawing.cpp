/*
 * Turns the map's draw requests into surface calls, with coordinates narrowed to float. Heights
 * count only in the 3D view, where they shift y; in plan they are dropped. Most lineTo calls start
 * where the previous call left the pen, so the order of the requests shapes the picture.
 */
#include "view/MapDrawing.h"

#include "view/Oblique.h"

namespace quarlex {

namespace {

// Formed in double, drawn as a float.
float obliqueY(int32_t y, int64_t height) {
    // Taken as y / 3 less the height: y 300 at height 50 is drawn at 50.
    return static_cast<float>(
        quarlex::obliqueY(static_cast<double>(y), static_cast<double>(height)));
}

float f(int64_t v) { return static_cast<float>(v); }

}  // namespace

void MapDrawing::setUpView(int32_t viewMin, int32_t viewMax) {
    surface_.setView(f(viewMin), f(viewMin), f(viewMax), f(viewMax));
    surface_.clear();
    if (!options_.originLines) return;
    surface_.line(f(viewMin), 0, f(viewMax), 0);
    surface_.line(0, f(viewMin), 0, f(viewMax));
    surface_.line(f(viewMin), 100, f(viewMax), 100, kBlue);
    surface_.line(100, f(viewMin), 100, f(viewMax), kBlue);
}

void MapDrawing::outlineStart(int32_t x, int32_t y, int32_t z) {
    surface_.point(f(x), options_.view3d ? obliqueY(y, z) : f(y));
}

void MapDrawing::outlineTo(int32_t x, int32_t y, int32_t z) {
    surface_.lineTo(f(x), options_.view3d ? obliqueY(y, z) : f(y));
}

void MapDrawing::colourMark(int32_t x, int32_t y, int32_t z, int64_t topZ) {
    if (!options_.view3d) {
        surface_.point(f(x), f(y), kBlue);
        return;
    }
    surface_.line(f(x), obliqueY(y, z), f(x), obliqueY(y, topZ), kBlue);
}

void MapDrawing::vertexMark(int32_t x, int32_t y, int32_t z, int64_t topZ) {
    if (!options_.view3d) {
        surface_.lineTo(f(x), f(y), kBlue);
        return;
    }
    // Up to the top, down to the foot and back up: the pen ends at the top, so a following lineTo
    // joins this mark's top to the next.
    const float top = obliqueY(y, topZ);
    surface_.lineTo(f(x), top, kBlue);
    surface_.lineTo(f(x), obliqueY(y, z), kBlue);
    surface_.lineTo(f(x), top, kBlue);
}

}  // namespace quarlex
