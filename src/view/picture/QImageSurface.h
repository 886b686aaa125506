// A drawing surface kept as a picture (a QImage), used by the window's drawing area and by
// quarlex-cli draw --png. Before any view is set its units are twips, 15 to a pixel.
#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "view/DrawingSurface.h"

namespace quarlex {

class QImageSurface final : public DrawingSurface {
  public:
    explicit QImageSurface(QSize size);

    void setView(float left, float top, float right, float bottom) override;
    void clear() override;
    void point(float x, float y, std::optional<Rgb> colour = std::nullopt) override;
    void line(float x1, float y1, float x2, float y2,
              std::optional<Rgb> colour = std::nullopt) override;
    void lineTo(float x, float y, std::optional<Rgb> colour = std::nullopt) override;

    // A view the user moved (zoomed, panned): corners in double, and points mapped with the scales
    // worked out once, where setView's views keep the command's formula to the last bit.
    void setMovedView(double left, double top, double right, double bottom);
    QSize size() const { return image_.size(); }
    // The corners of the current view, in user units.
    double left() const { return left_; }
    double top() const { return top_; }
    double right() const { return right_; }
    double bottom() const { return bottom_; }

    const QImage& image() const { return image_; }
    // Drawing in pixels, for a renderer that maps its points itself: the pixel holding (x, y), and
    // the line between two pixel positions, as point and line draw them once mapped.
    void plotPixel(double x, double y, QRgb colour) {
        if (x >= 0 && x < width_ && y >= 0 && y < height_) {
            pixels()[static_cast<int>(y) * stride_ + static_cast<int>(x)] = colour;
        }
    }
    void linePixels(double x0, double y0, double x1, double y1, QRgb colour) {
        drawPixelLine(QPointF(x0, y0), QPointF(x1, y1), colour);
    }
    QRgb foreground() const { return qRgb(foreColour_.r, foreColour_.g, foreColour_.b); }
    // A picture of this one's size and view for drawing a part of the map apart, its pixels all
    // kUndrawn: a value no drawing writes, as every colour drawn is opaque.
    static constexpr QRgb kUndrawn = 0;
    QImageSurface layer() const;
    // Makes the pixels this picture's own, before several threads draw into it.
    void detach() { pixels(); }
    // Every pixel the layer drew, copied over this picture's, rows [firstRow, endRow) only.
    void drawLayer(const QImageSurface& layer, int firstRow, int endRow);
    // Tints the inside of a closed outline (user units) with colour at the given opacity (0-255),
    // so that a picked polygon stands out whatever its size.
    void tint(const std::vector<QPointF>& outline, Rgb colour, int opacity);

    // The user coordinates of a position in pixels.
    QPointF toUser(QPointF pixel) const;
    QPointF toPixel(double x, double y) const;
    // Where the next lineTo starts, in user units.
    QPointF currentPosition() const { return {currentX_, currentY_}; }

  private:
    struct Undrawn {};
    QImageSurface(QSize size, Undrawn);
    void drawPixelLine(QPointF from, QPointF to, QRgb colour);
    void drawClippedLine(double x0, double y0, double x1, double y1, QRgb colour);
    void drawInside(int ax, int ay, int bx, int by, QRgb colour);
    void drawWithin(int ax, int ay, int bx, int by, QRgb colour);
    // The picture's pixels for writing; detaches them once if a copy of the picture shares them.
    QRgb* pixels();

    QImage image_;
    int width_, height_;
    QRgb* pixels_ = nullptr;
    qsizetype stride_ = 0;  // in pixels
    double left_ = 0, top_ = 0, right_, bottom_;
    bool moved_ = false;  // set by setMovedView: pixels per unit in scaleX_, scaleY_
    double scaleX_ = 0, scaleY_ = 0;
    float currentX_ = 0, currentY_ = 0;
    // The current position in pixels, as toPixel gives it, while the view has not changed since:
    // a run of lineTo converts each point once.
    QPointF currentPixel_;
    bool currentPixelKnown_ = false;
    Rgb foreColour_{0, 0, 0};
};

// The drawing calls are defined here, so that a map drawn on a picture of this type (the window's
// redraws) runs them without a call each.
inline QRgb toQRgb(Rgb c) { return qRgb(c.r, c.g, c.b); }

inline QRgb* QImageSurface::pixels() {
    if (!pixels_ || !image_.isDetached()) {
        pixels_ = reinterpret_cast<QRgb*>(image_.bits());
        stride_ = image_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    }
    return pixels_;
}

inline QPointF QImageSurface::toPixel(double x, double y) const {
    if (moved_) return {(x - left_) * scaleX_, (y - top_) * scaleY_};
    const double sx = right_ - left_, sy = bottom_ - top_;
    return {sx == 0 ? 0.0 : (x - left_) * width_ / sx, sy == 0 ? 0.0 : (y - top_) * height_ / sy};
}

inline void QImageSurface::drawPixelLine(QPointF from, QPointF to, QRgb colour) {
    const double x0 = from.x(), y0 = from.y(), x1 = to.x(), y1 = to.y();
    // Most lines of a map lie inside the picture and need no clipping.
    if (x0 >= 0 && x0 < width_ && y0 >= 0 && y0 < height_ && x1 >= 0 && x1 < width_ && y1 >= 0 &&
        y1 < height_) {
        drawWithin(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
                   static_cast<int>(y1), colour);
        return;
    }
    // Both ends beyond the same edge: no pixel of it is in the picture.
    if ((x0 < 0 && x1 < 0) || (x0 >= width_ && x1 >= width_) || (y0 < 0 && y1 < 0) ||
        (y0 >= height_ && y1 >= height_)) {
        return;
    }
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    drawClippedLine(x0, y0, x1, y1, colour);
}

inline void QImageSurface::point(float x, float y, std::optional<Rgb> colour) {
    const QPointF p = toPixel(x, y);
    // Every comparison with NaN is false: a NaN point is never drawn.
    if (p.x() >= 0 && p.x() < width_ && p.y() >= 0 && p.y() < height_) {
        pixels()[static_cast<int>(p.y()) * stride_ + static_cast<int>(p.x())] =
            toQRgb(colour.value_or(foreColour_));
    }
    currentX_ = x, currentY_ = y;
    currentPixel_ = p, currentPixelKnown_ = true;
}

inline void QImageSurface::line(float x1, float y1, float x2, float y2, std::optional<Rgb> colour) {
    const QPointF to = toPixel(x2, y2);
    drawPixelLine(toPixel(x1, y1), to, toQRgb(colour.value_or(foreColour_)));
    currentX_ = x2, currentY_ = y2;
    currentPixel_ = to, currentPixelKnown_ = true;
}

inline void QImageSurface::lineTo(float x, float y, std::optional<Rgb> colour) {
    if (!currentPixelKnown_) {
        line(currentX_, currentY_, x, y, colour);
        return;
    }
    const QPointF to = toPixel(x, y);
    drawPixelLine(currentPixel_, to, toQRgb(colour.value_or(foreColour_)));
    currentX_ = x, currentY_ = y;
    currentPixel_ = to;
}

// The same line as drawInside for ends inside the picture, where no pixel needs a test.
inline void QImageSurface::drawWithin(int ax, int ay, int bx, int by, QRgb colour) {
    QRgb* const image = pixels();
    // Streets mostly run along the axes: such a line is a run of pixels, filled at once.
    if (ay == by) {
        QRgb* const row = image + ay * stride_;
        std::fill(row + std::min(ax, bx), row + std::max(ax, bx) + 1, colour);
        return;
    }
    if (ax == bx) {
        for (int y = std::min(ay, by), end = std::max(ay, by); y <= end; ++y)
            image[y * stride_ + ax] = colour;
        return;
    }
    const int ddx = std::abs(bx - ax), sx = ax < bx ? 1 : -1;
    const int ddy = -std::abs(by - ay), sy = ay < by ? 1 : -1;
    int err = ddx + ddy;
    for (;;) {
        image[ay * stride_ + ax] = colour;
        if (ax == bx && ay == by) break;
        const int e2 = 2 * err;
        if (e2 >= ddy) err += ddy, ax += sx;
        if (e2 <= ddx) err += ddx, ay += sy;
    }
}

// One pixel wide, both ends included (Bresenham); the ends lie at most one pixel outside.
inline void QImageSurface::drawInside(int ax, int ay, int bx, int by, QRgb colour) {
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
