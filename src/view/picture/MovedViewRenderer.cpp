#include "view/picture/MovedViewRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "view/MapRenderer.h"

namespace quarlex {

namespace {

struct PixelStep {
    double x, y;  // in pixels
    StepKind kind;
    QRgb colour;
};

}  // namespace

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
    std::vector<PixelStep> steps;
    const auto drawPolygon = [&] {
        if (steps.empty()) return;
        double minX = steps[0].x, maxX = minX, minY = steps[0].y, maxY = minY;
        if (steps[0].kind == StepKind::lineTo) {  // its first line starts at the pen
            minX = std::min(minX, penX), maxX = std::max(maxX, penX);
            minY = std::min(minY, penY), maxY = std::max(maxY, penY);
        }
        for (const PixelStep& s : steps) {
            minX = std::min(minX, s.x), maxX = std::max(maxX, s.x);
            minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
        }
        if (maxX < 0 || minX >= w || maxY < 0 || minY >= h) {
            // no pixel of it is in the picture
        } else if (maxX - minX < 1 && maxY - minY < 1 && std::floor(minX) == std::floor(maxX) &&
                   std::floor(minY) == std::floor(maxY)) {
            // Inside one pixel: drawn as a point, in the colour of its last step that paints.
            for (auto s = steps.rbegin(); s != steps.rend(); ++s) {
                if (s->kind == StepKind::move) continue;
                surface.plotPixel(s->x, s->y, s->colour);
                break;
            }
        } else {
            for (const PixelStep& s : steps) {
                if (s.kind == StepKind::plot) surface.plotPixel(s.x, s.y, s.colour);
                else if (s.kind == StepKind::lineTo) surface.linePixels(penX, penY, s.x, s.y, s.colour);
                penX = s.x, penY = s.y;
            }
        }
        penX = steps.back().x, penY = steps.back().y;
        steps.clear();
    };
    // A run of polygons wholly outside the picture, the line from the pen to it included, is
    // stepped over: a zoomed view reads only the part of the map it shows.
    const auto keepBlock = [&](const MapGeometry::BlockExtent& e) {
        drawPolygon();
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
    geometry.forEachPolygon(keepBlock, [&](size_t) { drawPolygon(); },
                            [&](const GeometryStep& s) {
                                steps.push_back({(s.x - view.left) * kx, (s.y - view.top) * ky, s.kind,
                                                 s.colour == StepColour::blue ? blue : outline});
                            });
    drawPolygon();
}

}  // namespace quarlex
