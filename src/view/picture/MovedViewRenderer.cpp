#include "view/picture/MovedViewRenderer.h"

#include <algorithm>
#include <barrier>
#include <cmath>
#include <thread>
#include <vector>

#include "common/BlockPipeline.h"
#include "view/MapRenderer.h"

namespace quarlex {

namespace {

// The view's mapping from drawing units to pixels, and the two colours of the steps.
struct PixelMapping {
    double left, top, kx, ky, width, height;
    QRgb outline, blue;
    double x(float ux) const { return (ux - left) * kx; }
    double y(float uy) const { return (uy - top) * ky; }
};

struct Pen {
    double x, y;  // in pixels
};

// The runs [firstBlock, endBlock) drawn from the pen where the runs before them left it.
void drawBlocks(const MapGeometry& geometry, const PixelMapping& m, size_t firstBlock,
                size_t endBlock, Pen pen, QImageSurface& surface) {
    // A run of polygons wholly outside the picture, the line from the pen to it included, is
    // stepped over: a zoomed view reads only the part of the map it shows.
    const auto keepBlock = [&](const MapGeometry::BlockExtent& e) {
        if (!e.any) return false;
        double x0 = m.x(e.minX), x1 = m.x(e.maxX), y0 = m.y(e.minY), y1 = m.y(e.maxY);
        if (x0 > x1) std::swap(x0, x1);
        if (y0 > y1) std::swap(y0, y1);
        x0 = std::min(x0, pen.x), x1 = std::max(x1, pen.x), y0 = std::min(y0, pen.y),
        y1 = std::max(y1, pen.y);
        if (x1 < 0 || x0 >= m.width || y1 < 0 || y0 >= m.height) {
            pen = {m.x(e.endX), m.y(e.endY)};
            return false;
        }
        return true;
    };
    // Each step is drawn as it comes. A polygon inside one pixel paints that pixel with each step,
    // so that it shows as a point in the colour of its last step, as renderMap draws it; one
    // outside the picture paints nothing.
    geometry.forEachPolygon(
        firstBlock, endBlock, keepBlock, [](size_t) {},
        [&](const GeometryStep& s) {
            const double x = m.x(s.x), y = m.y(s.y);
            const QRgb colour = s.colour == StepColour::blue ? m.blue : m.outline;
            if (s.kind == StepKind::plot)
                surface.plotPixel(x, y, colour);
            else if (s.kind == StepKind::lineTo)
                surface.linePixels(pen.x, pen.y, x, y, colour);
            pen = {x, y};
        });
}

// Where the pen is once the runs before block are drawn: at the last step of the last run with
// any, else where it was before the first.
Pen penBefore(const MapGeometry& geometry, const PixelMapping& m, size_t block, Pen start) {
    while (block-- > 0) {
        const MapGeometry::BlockExtent& e = geometry.blockExtent(block);
        if (e.any) return {m.x(e.endX), m.y(e.endY)};
    }
    return start;
}

// The runs cut into parts of about the same work for that many threads, as parts + 1 run
// numbers: a run the picture shows costs its bytes, one outside it next to nothing. Below
// kBytesPerThread of work a thread costs more than it saves.
constexpr size_t kBytesPerThread = size_t(1) << 18;

std::vector<size_t> cutIntoParts(const MapGeometry& geometry, const PixelMapping& m,
                                 unsigned threads) {
    std::vector<size_t> work(geometry.blockCount());
    size_t total = 0;
    for (size_t b = 0; b < work.size(); ++b) {
        const MapGeometry::BlockExtent& e = geometry.blockExtent(b);
        const double x0 = m.x(e.minX), x1 = m.x(e.maxX), y0 = m.y(e.minY), y1 = m.y(e.maxY);
        const bool shown = e.any && std::max(x0, x1) >= 0 && std::min(x0, x1) < m.width &&
                           std::max(y0, y1) >= 0 && std::min(y0, y1) < m.height;
        work[b] = shown ? geometry.blockBytes(b) : 1;
        total += work[b];
    }
    if (threads == 0) {
        // No more threads than the processors the process may run on: one more would finish
        // its part after the others.
        const unsigned most = std::clamp(processorsAllowed(), 1u, 4u);
        threads = static_cast<unsigned>(std::clamp<size_t>(total / kBytesPerThread, 1, most));
    }
    std::vector<size_t> cuts{0};
    size_t done = 0;
    for (size_t b = 0; b < work.size() && cuts.size() < threads; ++b) {
        done += work[b];
        if (done * threads >= total * cuts.size()) cuts.push_back(b + 1);
    }
    while (cuts.size() < threads) cuts.push_back(work.size());
    cuts.push_back(work.size());
    return cuts;
}

}  // namespace

void renderMovedView(const MapGeometry& geometry, const MapView& view, QImageSurface& surface,
                     unsigned threads) {
    const double w = surface.size().width(), h = surface.size().height();
    const PixelMapping m{
        view.left, view.top, w / (view.right - view.left), h / (view.bottom - view.top),
        w,         h,        surface.foreground(),         qRgb(kBlue.r, kBlue.g, kBlue.b)};
    // Where the command's surface had its current position when the first polygon came.
    Pen start{m.x(0), m.y(0)};
    if (const auto& o = geometry.originLines()) {
        const float lo = static_cast<float>(o->viewMin), hi = static_cast<float>(o->viewMax);
        surface.line(lo, 0, hi, 0);
        surface.line(0, lo, 0, hi);
        surface.line(lo, 100, hi, 100, kBlue);
        surface.line(100, lo, 100, hi, kBlue);
        start = {m.x(100), m.y(hi)};
    }
    const std::vector<size_t> cuts = cutIntoParts(geometry, m, threads);
    const unsigned parts = static_cast<unsigned>(cuts.size() - 1);
    if (parts <= 1) {
        drawBlocks(geometry, m, 0, geometry.blockCount(), start, surface);
        return;
    }
    // The first part is drawn on the picture itself, each later one on its own layer. Once all
    // are drawn, each thread lays the layers in order over its band of rows.
    // Made here, so that a picture too large to copy fails before any thread starts; their pages
    // come zeroed when first drawn on, on the part's own thread.
    std::vector<QImageSurface> layers;
    layers.reserve(parts - 1);
    for (unsigned k = 1; k < parts; ++k) layers.push_back(surface.layer());
    surface.detach();
    std::barrier allDrawn(static_cast<std::ptrdiff_t>(parts));
    const int rows = surface.size().height();
    const auto part = [&](unsigned k) {
        drawBlocks(geometry, m, cuts[k], cuts[k + 1], penBefore(geometry, m, cuts[k], start),
                   k == 0 ? surface : layers[k - 1]);
        allDrawn.arrive_and_wait();
        const int firstRow = static_cast<int>(int64_t{rows} * k / parts);
        const int endRow = static_cast<int>(int64_t{rows} * (k + 1) / parts);
        for (const QImageSurface& layer : layers) surface.drawLayer(layer, firstRow, endRow);
    };
    std::vector<std::jthread> workers;
    for (unsigned k = 1; k < parts; ++k) workers.emplace_back(part, k);
    part(0);
}

MapView fittedView(const MapGeometry& geometry, int width, int height) {
    return fitted(geometry.extent(), width, height, kFitMargin, geometry.framing(width, height));
}

QImageSurface fittedPicture(const MapGeometry& geometry, QSize size) {
    QImageSurface s(size);
    const MapView view = fittedView(geometry, size.width(), size.height());
    s.setMovedView(view.left, view.top, view.right, view.bottom);
    renderMovedView(geometry, view, s);
    return s;
}

}  // namespace quarlex
