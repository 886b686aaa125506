#include "view/picture/QImageSurface.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

namespace quarlex {

QImageSurface::QImageSurface(QSize size)
    : image_(size, QImage::Format_RGB32),
      width_(size.width()),
      height_(size.height()),
      right_(size.width() * kTwipsPerPixel),
      bottom_(size.height() * kTwipsPerPixel) {
    image_.fill(Qt::white);
}

void QImageSurface::setView(float left, float top, float right, float bottom) {
    left_ = left, top_ = top, right_ = right, bottom_ = bottom;
    moved_ = false;
    currentPixelKnown_ = false;
}

void QImageSurface::setMovedView(double left, double top, double right, double bottom) {
    left_ = left, top_ = top, right_ = right, bottom_ = bottom;
    const double sx = right - left, sy = bottom - top;
    scaleX_ = sx == 0 ? 0.0 : width_ / sx;
    scaleY_ = sy == 0 ? 0.0 : height_ / sy;
    moved_ = true;
    currentPixelKnown_ = false;
}

void QImageSurface::clear() {
    image_.fill(Qt::white);  // may detach the pixels from a copy: look them up again
    pixels_ = nullptr;
    currentX_ = currentY_ = 0;
    currentPixelKnown_ = false;
}

void QImageSurface::tint(const std::vector<QPointF>& outline, Rgb colour, int opacity) {
    if (outline.size() < 3) return;
    QPolygonF ring;
    for (const QPointF& p : outline) ring << toPixel(p.x(), p.y());
    QPainter painter(&image_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(colour.r, colour.g, colour.b, opacity));
    painter.drawPolygon(ring);
    pixels_ = nullptr;  // looked up again after the painter
}

QImageSurface::QImageSurface(QSize size, Undrawn)
    : width_(size.width()), height_(size.height()), right_(0), bottom_(0) {
    // Zeroed memory is kUndrawn already, and a large block comes as fresh pages without a pass
    // over it (QImage::fill would make the value opaque besides).
    const qsizetype stride = qsizetype{std::max(width_, 1)} * static_cast<qsizetype>(sizeof(QRgb));
    void* const bytes =
        std::calloc(static_cast<size_t>(stride) * static_cast<size_t>(std::max(height_, 1)), 1);
    if (!bytes) throw std::bad_alloc();
    image_ = QImage(static_cast<uchar*>(bytes), width_, height_, stride, QImage::Format_RGB32,
                    std::free, bytes);
}

QImageSurface QImageSurface::layer() const {
    QImageSurface layer(image_.size(), Undrawn{});
    layer.left_ = left_, layer.top_ = top_, layer.right_ = right_, layer.bottom_ = bottom_;
    layer.moved_ = moved_, layer.scaleX_ = scaleX_, layer.scaleY_ = scaleY_;
    layer.foreColour_ = foreColour_;
    return layer;
}

void QImageSurface::drawLayer(const QImageSurface& layer, int firstRow, int endRow) {
    QRgb* const to = pixels();
    const QRgb* const from = reinterpret_cast<const QRgb*>(layer.image_.constBits());
    const qsizetype fromStride = layer.image_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    for (int y = std::max(firstRow, 0); y < std::min(endRow, height_); ++y) {
        QRgb* const row = to + y * stride_;
        const QRgb* const drawn = from + y * fromStride;
        for (int x = 0; x < width_; ++x) row[x] = drawn[x] == kUndrawn ? row[x] : drawn[x];
    }
}

QPointF QImageSurface::toUser(QPointF pixel) const {
    return {left_ + pixel.x() * (right_ - left_) / width_,
            top_ + pixel.y() * (bottom_ - top_) / height_};
}

// Clips the segment (Liang-Barsky) to one pixel beyond each edge, so that the pixels on the
// edges are drawn as an unclipped line would draw them.
void QImageSurface::drawClippedLine(double x0, double y0, double x1, double y1, QRgb colour) {
    const double xmin = -1, ymin = -1, xmax = width_, ymax = height_;
    const double border[4] = {xmin, xmax, ymin, ymax};
    double t0 = 0, t1 = 1;
    int side0 = -1, side1 = -1;  // the border each clipped end lies on, if any
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - xmin, xmax - x0, y0 - ymin, ymax - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return;
        } else {
            const double t = q[i] / p[i];
            if (p[i] < 0 && t > t0) t0 = t, side0 = i;
            if (p[i] > 0 && t < t1) t1 = t, side1 = i;
        }
    }
    if (t0 > t1) return;
    // A clipped end takes the border's value exactly: far ends make x0 + t * dx lose its digits.
    // The other coordinate is held to the border too, which also bounds the line's length.
    const auto end = [&](double t, int side) {
        double x = x0 + t * dx, y = y0 + t * dy;
        if (side == 0 || side == 1) x = border[side];
        if (side == 2 || side == 3) y = border[side];
        return std::pair{static_cast<int>(std::floor(std::clamp(x, xmin, xmax))),
                         static_cast<int>(std::floor(std::clamp(y, ymin, ymax)))};
    };
    const auto [ax, ay] = end(t0, side0);
    const auto [bx, by] = end(t1, side1);
    drawInside(ax, ay, bx, by, colour);
}

}  // namespace quarlex
