// A drawing surface kept as a picture (a QImage), used by the window's drawing area and by
// quarlex-cli draw --png. Before any view is set its units are twips, 15 to a pixel.
#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>

#include "view/DrawingSurface.h"

namespace quarlex {

class QImageSurface final : public DrawingSurface {
public:
    explicit QImageSurface(QSize size);

    void setView(float left, float top, float right, float bottom) override;
    void clear() override;
    void point(float x, float y, std::optional<Rgb> colour = std::nullopt) override;
    void line(float x1, float y1, float x2, float y2, std::optional<Rgb> colour = std::nullopt) override;
    void lineTo(float x, float y, std::optional<Rgb> colour = std::nullopt) override;

    // The same as setView with corners kept in double, for a view that was zoomed and moved.
    void setViewExact(double left, double top, double right, double bottom) {
        left_ = left, top_ = top, right_ = right, bottom_ = bottom;
    }
    QSize size() const { return image_.size(); }
    // The corners of the current view, in user units.
    double left() const { return left_; }
    double top() const { return top_; }
    double right() const { return right_; }
    double bottom() const { return bottom_; }

    const QImage& image() const { return image_; }
    // The user coordinates of a position in pixels.
    QPointF toUser(QPointF pixel) const;
    QPointF toPixel(double x, double y) const;
    // Where the next lineTo starts, in user units.
    QPointF currentPosition() const { return {currentX_, currentY_}; }

private:
    void drawPixelLine(QPointF from, QPointF to, QRgb colour);
    void drawClippedLine(double x0, double y0, double x1, double y1, QRgb colour);
    void drawInside(int ax, int ay, int bx, int by, QRgb colour);
    // The picture's pixels for writing; detaches them once if a copy of the picture shares them.
    QRgb* pixels();

    QImage image_;
    int width_, height_;
    QRgb* pixels_ = nullptr;
    qsizetype stride_ = 0;  // in pixels
    double left_ = 0, top_ = 0, right_, bottom_;
    float currentX_ = 0, currentY_ = 0;
    Rgb foreColour_{0, 0, 0};
};

}  // namespace quarlex
