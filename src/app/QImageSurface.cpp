/*
 * Draws points and lines given in user coordinates onto a white picture held in memory. The view
 * set last maps those coordinates to pixels, and toUser goes back the other way. Points and lines
 * share a current position, kept in user units, from which lineTo continues. Every pixel passes
 * through setPixel, which drops those outside the picture.
 */
#include "app/QImageSurface.h"

#include <algorithm>
#include <cmath>

namespace quarlex {

namespace {
constexpr double kTwipsPerPixel = 15.0;
}

// Until setView is called the right and bottom edges follow the size in twips: a picture 100
// pixels wide has its right edge at 1500.
QImageSurface::QImageSurface(QSize size)
    : image_(size, QImage::Format_RGB32),
      right_(size.width() * kTwipsPerPixel),
      bottom_(size.height() * kTwipsPerPixel) {
    image_.fill(Qt::white);
}

void QImageSurface::setView(float left, float top, float right, float bottom) {
    // The edges need not increase: a top greater than the bottom makes y grow upwards.
    left_ = left, top_ = top, right_ = right, bottom_ = bottom;
}

void QImageSurface::clear() {
    image_.fill(Qt::white);
    currentX_ = currentY_ = 0;
}

QPointF QImageSurface::toPixel(double x, double y) const {
    const double sx = right_ - left_, sy = bottom_ - top_;
    // A view without width or height would divide by zero, so that coordinate becomes 0. Across a
    // view from 0 to 1500 on 100 pixels, x = 750 falls on pixel 50.
    return {sx == 0 ? 0.0 : (x - left_) * image_.width() / sx,
            sy == 0 ? 0.0 : (y - top_) * image_.height() / sy};
}

QPointF QImageSurface::toUser(QPointF pixel) const {
    return {left_ + pixel.x() * (right_ - left_) / image_.width(),
            top_ + pixel.y() * (bottom_ - top_) / image_.height()};
}

void QImageSurface::setPixel(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    // The RGB32 format stores one QRgb per pixel, which is what allows the scan line to be indexed
    // this way.
    reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = qRgb(c.r, c.g, c.b);
}

void QImageSurface::point(float x, float y, std::optional<Rgb> colour) {
    const QPointF p = toPixel(x, y);
    // Converting a double beyond the range of int is undefined, so far or non-finite points are
    // left out before the cast.
    if (std::isfinite(p.x()) && std::isfinite(p.y()) && std::abs(p.x()) < 1e9 && std::abs(p.y()) < 1e9) {
        // floor sends -0.5 to -1, outside the picture, where a plain cast would draw it in column
        // 0.
        setPixel(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())),
                 colour.value_or(foreColour_));
    }
    // The position moves even when nothing was drawn, so a following lineTo starts from the right
    // place.
    currentX_ = x, currentY_ = y;
}

void QImageSurface::line(float x1, float y1, float x2, float y2, std::optional<Rgb> colour) {
    drawPixelLine(toPixel(x1, y1), toPixel(x2, y2), colour.value_or(foreColour_));
    currentX_ = x2, currentY_ = y2;
}

void QImageSurface::lineTo(float x, float y, std::optional<Rgb> colour) {
    line(currentX_, currentY_, x, y, colour);
}

// Clips the segment to the picture (Liang-Barsky) and draws it one pixel wide (Bresenham).
void QImageSurface::drawPixelLine(QPointF from, QPointF to, Rgb colour) {
    double x0 = from.x(), y0 = from.y(), x1 = to.x(), y1 = to.y();
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    // The clipping border lies one pixel outside the picture on each side, so a clipped end lands
    // where setPixel ignores it.
    const double xmin = -1, ymin = -1, xmax = image_.width(), ymax = image_.height();
    const double border[4] = {xmin, xmax, ymin, ymax};
    double t0 = 0, t1 = 1;
    int side0 = -1, side1 = -1;  // the border each clipped end lies on, if any
    const double dx = x1 - x0, dy = y1 - y0;
    // A negative p means the segment enters across that border, a positive one that it leaves. On
    // a picture 100 wide, a level line from x = -51 to 149 enters at 50/200 = 0.25 (x = -1) and
    // leaves at 151/200 = 0.755 (x = 100).
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - xmin, xmax - x0, y0 - ymin, ymax - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            // The segment runs parallel to this border and lies wholly beyond it.
            if (q[i] < 0) return;
        } else {
            const double t = q[i] / p[i];
            if (p[i] < 0 && t > t0) t0 = t, side0 = i;
            if (p[i] > 0 && t < t1) t1 = t, side1 = i;
        }
    }
    // It would leave before it enters, so it misses the picture.
    if (t0 > t1) return;
    // A clipped end takes the border's value exactly: far ends make x0 + t * dx lose its digits.
    // The other coordinate is held to the border too, which also bounds the loop below.
    const auto end = [&](double t, int side) {
        double x = x0 + t * dx, y = y0 + t * dy;
        if (side == 0 || side == 1) x = border[side];
        if (side == 2 || side == 3) y = border[side];
        return std::pair{static_cast<int>(std::floor(std::clamp(x, xmin, xmax))),
                         static_cast<int>(std::floor(std::clamp(y, ymin, ymax)))};
    };
    auto [ax, ay] = end(t0, side0);
    const auto [bx, by] = end(t1, side1);
    const int ddx = std::abs(bx - ax), sx = ax < bx ? 1 : -1;
    const int ddy = -std::abs(by - ay), sy = ay < by ? 1 : -1;
    int err = ddx + ddy;
    for (;;) {
        setPixel(ax, ay, colour);
        // The test follows the drawing, so the last pixel is included and a line of no length
        // still gives one pixel.
        if (ax == bx && ay == by) break;
        // Both tests use the error from before the step, so one turn can move in x and y together,
        // which makes the diagonal steps.
        const int e2 = 2 * err;
        if (e2 >= ddy) err += ddy, ax += sx;
        if (e2 <= ddx) err += ddx, ay += sy;
    }
}

}  // namespace quarlex
