#include "view/picture/QImageSurface.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quarlex {

namespace {


QRgb toQRgb(Rgb c) { return qRgb(c.r, c.g, c.b); }

}  // namespace

QImageSurface::QImageSurface(QSize size)
    : image_(size, QImage::Format_RGB32),
      width_(size.width()),
      height_(size.height()),
      right_(size.width() * kTwipsPerPixel),
      bottom_(size.height() * kTwipsPerPixel) {
    image_.fill(Qt::white);
}

QRgb* QImageSurface::pixels() {
    if (!pixels_ || !image_.isDetached()) {
        pixels_ = reinterpret_cast<QRgb*>(image_.bits());
        stride_ = image_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    }
    return pixels_;
}

void QImageSurface::setView(float left, float top, float right, float bottom) {
    left_ = left, top_ = top, right_ = right, bottom_ = bottom;
}

void QImageSurface::clear() {
    image_.fill(Qt::white);  // may detach the pixels from a copy: look them up again
    pixels_ = nullptr;
    currentX_ = currentY_ = 0;
}

QPointF QImageSurface::toPixel(double x, double y) const {
    const double sx = right_ - left_, sy = bottom_ - top_;
    return {sx == 0 ? 0.0 : (x - left_) * width_ / sx, sy == 0 ? 0.0 : (y - top_) * height_ / sy};
}

QPointF QImageSurface::toUser(QPointF pixel) const {
    return {left_ + pixel.x() * (right_ - left_) / width_, top_ + pixel.y() * (bottom_ - top_) / height_};
}

void QImageSurface::point(float x, float y, std::optional<Rgb> colour) {
    const QPointF p = toPixel(x, y);
    // Every comparison with NaN is false: a NaN point is never drawn.
    if (p.x() >= 0 && p.x() < width_ && p.y() >= 0 && p.y() < height_) {
        pixels()[static_cast<int>(p.y()) * stride_ + static_cast<int>(p.x())] = toQRgb(colour.value_or(foreColour_));
    }
    currentX_ = x, currentY_ = y;
}

void QImageSurface::line(float x1, float y1, float x2, float y2, std::optional<Rgb> colour) {
    drawPixelLine(toPixel(x1, y1), toPixel(x2, y2), toQRgb(colour.value_or(foreColour_)));
    currentX_ = x2, currentY_ = y2;
}

void QImageSurface::lineTo(float x, float y, std::optional<Rgb> colour) {
    line(currentX_, currentY_, x, y, colour);
}

void QImageSurface::drawPixelLine(QPointF from, QPointF to, QRgb colour) {
    const double x0 = from.x(), y0 = from.y(), x1 = to.x(), y1 = to.y();
    // Most lines of a map lie inside the picture and need no clipping.
    if (x0 >= 0 && x0 < width_ && y0 >= 0 && y0 < height_ && x1 >= 0 && x1 < width_ && y1 >= 0 && y1 < height_) {
        drawInside(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1), colour);
        return;
    }
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    drawClippedLine(x0, y0, x1, y1, colour);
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

// One pixel wide, both ends included (Bresenham); the ends lie at most one pixel outside.
void QImageSurface::drawInside(int ax, int ay, int bx, int by, QRgb colour) {
    QRgb* const image = pixels();
    const int ddx = std::abs(bx - ax), sx = ax < bx ? 1 : -1;
    const int ddy = -std::abs(by - ay), sy = ay < by ? 1 : -1;
    int err = ddx + ddy;
    for (;;) {
        if (static_cast<unsigned>(ax) < static_cast<unsigned>(width_) &&
            static_cast<unsigned>(ay) < static_cast<unsigned>(height_)) {
            image[ay * stride_ + ax] = colour;
        }
        if (ax == bx && ay == by) break;
        const int e2 = 2 * err;
        if (e2 >= ddy) err += ddy, ax += sx;
        if (e2 <= ddx) err += ddx, ay += sy;
    }
}

}  // namespace quarlex
