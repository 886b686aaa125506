#include "app/DrawingArea.h"

#include <QMouseEvent>
#include <QPainter>

namespace quarlex {

DrawingArea::DrawingArea(QSize size, QWidget* parent) : QWidget(parent), surface_(size) {
    setFixedSize(size);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DrawingArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, surface_.image());
}

void DrawingArea::mouseMoveEvent(QMouseEvent* event) {
    emit cursorMoved(surface_.toUser(event->position()));
}

}  // namespace quarlex
