// The drawing area sortt: shows its kept picture on every repaint and reports the cursor's
// position in the picture's user units.
#pragma once

#include <QWidget>

#include "view/picture/QImageSurface.h"

namespace quarlex {

class DrawingArea final : public QWidget {
    Q_OBJECT
public:
    DrawingArea(QSize size, QWidget* parent);
    QImageSurface& surface() { return surface_; }

signals:
    void cursorMoved(QPointF userPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImageSurface surface_;
};

}  // namespace quarlex
