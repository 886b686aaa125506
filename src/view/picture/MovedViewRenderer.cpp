#include "view/picture/MovedViewRenderer.h"

#include <algorithm>
#include <cmath>

#include "view/MapRenderer.h"

namespace quarlex {

void renderMovedView(const MapGeometry& geometry, const MapView& view, QImageSurface& surface) {
    const double kx = surface.size().width() / (view.right - view.left);
    const double ky = surface.size().height() / (view.bottom - view.top);
    const double w = surface.size().width(), h = surface.size().height();
    const QRgb outline = surface.foreground(), blue = qRgb(kBlue.r, kBlue.g, kBlue.b);
    // Where the command's surface had its current position when the first polygon came.
    double penX = (0 - view.left) * kx, penY = (0 - view.top) * ky;
    if (const auto& o = geometry.originLines()) {
        const float lo = static_cast<float>(o->viewMin), hi = static_cast<float>(o->viewMax);
        surface.line(lo, 0, hi, 0);
        surface.line(0, lo, 0, hi);
        surface.line(lo, 100, hi, 100, kBlue);
        surface.line(100, lo, 100, hi, kBlue);
        penX = (100 - view.left) * kx, penY = (hi - view.top) * ky;
    }
    // A run of polygons wholly outside the picture, the line from the pen to it included, is
    // stepped over: a zoomed view reads only the part of the map it shows.
    const auto keepBlock = [&](const MapGeometry::BlockExtent& e) {
        if (!e.any) return false;
        double x0 = (e.minX - view.left) * kx, x1 = (e.maxX - view.left) * kx;
        double y0 = (e.minY - view.top) * ky, y1 = (e.maxY - view.top) * ky;
        if (x0 > x1) std::swap(x0, x1);
        if (y0 > y1) std::swap(y0, y1);
        x0 = std::min(x0, penX), x1 = std::max(x1, penX), y0 = std::min(y0, penY), y1 = std::max(y1, penY);
        if (x1 < 0 || x0 >= w || y1 < 0 || y0 >= h) {
            penX = (e.endX - view.left) * kx, penY = (e.endY - view.top) * ky;
            return false;
        }
        return true;
    };
    // Each step is drawn as it comes. A polygon inside one pixel paints that pixel with each step,
    // so that it shows as a point in the colour of its last step, as renderMap draws it; one
    // outside the picture paints nothing.
    geometry.forEachPolygon(keepBlock, [](size_t) {},
                            [&](const GeometryStep& s) {
                                const double x = (s.x - view.left) * kx, y = (s.y - view.top) * ky;
                                const QRgb colour = s.colour == StepColour::blue ? blue : outline;
                                if (s.kind == StepKind::plot) surface.plotPixel(x, y, colour);
                                else if (s.kind == StepKind::lineTo) surface.linePixels(penX, penY, x, y, colour);
                                penX = x, penY = y;
                            });
}

}  // namespace quarlex
