#include "app/DrawingArea.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "view/MapRenderer.h"
#include "view/picture/MovedViewRenderer.h"

namespace quarlex {

namespace {

constexpr double kZoomStep = 1.25;   // one wheel notch, one + or -
constexpr int kFitMargin = 4;        // pixels left clear around a fitted map
constexpr double kPickRadius = 5;    // pixels, for the outlines of the oblique view
constexpr int kPickedOpacity = 110;  // of the tint inside the picked polygon, out of 255

MapView viewOf(const QImageSurface& s) {
    MapView v;
    v.left = s.left(), v.top = s.top(), v.right = s.right(), v.bottom = s.bottom();
    v.width = s.size().width(), v.height = s.size().height();
    return v;
}

}  // namespace

DrawingArea::DrawingArea(QSize size, QWidget* parent)
    : QWidget(parent), surface_(size), base_(size) {
    resize(size);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::WheelFocus);  // the keys act on the map once it was clicked or wheeled
    setAttribute(Qt::WA_OpaquePaintEvent);
    view_ = viewOf(surface_);
}

void DrawingArea::showMap(std::shared_ptr<const MapGeometry> geometry) {
    geometry_ = std::move(geometry);
    grid_ = geometry_ ? PolygonGrid(*geometry_) : PolygonGrid();
    view_ = viewOf(surface_);
    moved_ = false;
    picked_.reset();
    base_ = surface_;
    drawMarks();
}

void DrawingArea::setRoomsWithFindings(const std::vector<int64_t>* rooms) {
    std::vector<int64_t> now = rooms ? *rooms : std::vector<int64_t>{};
    if (now == rooms_) return;
    rooms_ = std::move(now);
    drawMarks();
}

void DrawingArea::drawMarks() {
    if (geometry_) {
        surface_ = base_;
        if (picked_) {
            std::vector<GeometryStep> steps;
            geometry_->steps(*picked_, steps);
            std::vector<QPointF> outline;
            for (const GeometryStep& s : steps) {
                if (s.colour == StepColour::outline) outline.emplace_back(s.x, s.y);
            }
            surface_.tint(outline, kPickedOrange, kPickedOpacity);
        }
        if (!rooms_.empty() || picked_) {
            MapMarks marks;
            marks.roomsWithFindings = &rooms_;
            marks.picked = picked_;
            renderMarks(*geometry_, marks, surface_);
        }
    }
    update();
}

void DrawingArea::redraw() {
    if (!geometry_) {  // nothing drawn yet: a white area in twips
        surface_ = base_ = QImageSurface(size());
        view_ = viewOf(surface_);
        update();
        return;
    }
    QImageSurface s(size());
    // The command's own view, stretched to a new size, keeps the command's formula: drawn again
    // at its first size it is the command's picture.
    if (moved_) {
        s.setMovedView(view_.left, view_.top, view_.right, view_.bottom);
        renderMovedView(*geometry_, view_, s);
    } else {
        s.setView(static_cast<float>(view_.left), static_cast<float>(view_.top),
                  static_cast<float>(view_.right), static_cast<float>(view_.bottom));
        renderMapOn(*geometry_, view_, s);
    }
    base_ = std::move(s);
    drawMarks();
}

void DrawingArea::setView(const MapView& view) {
    view_ = view;
    moved_ = true;
    redraw();
}

void DrawingArea::zoomAtCentre(double factor) {
    if (geometry_) setView(zoomedAt(view_, width() / 2.0, height() / 2.0, factor));
}

void DrawingArea::fitMap() {
    if (geometry_) setView(fitted(geometry_->extent(), width(), height(), kFitMargin, view_));
}

UserPoint DrawingArea::userAt(QPointF pixel) const {
    if (dragging_) return pannedBy(view_, dragged_.x(), dragged_.y()).toUser(pixel.x(), pixel.y());
    const QPointF p = surface_.toUser(pixel);
    return {p.x(), p.y()};
}

void DrawingArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (dragging_) {
        painter.fillRect(rect(), Qt::white);
        painter.drawImage(dragged_, surface_.image());
        return;
    }
    painter.drawImage(0, 0, surface_.image());
}

void DrawingArea::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (pressed_ != Qt::NoButton && geometry_) {
        if (!dragging_ && (at - pressedAt_).manhattanLength() >= QApplication::startDragDistance())
            dragging_ = true;
        if (dragging_) {
            dragged_ = at - pressedAt_;
            update();
        }
    }
    const UserPoint u = userAt(at);
    emit cursorMoved(QPointF(u.x, u.y));
}

void DrawingArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
        pressed_ = event->button();
        pressedAt_ = event->position();
        dragging_ = false;
    }
}

void DrawingArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != pressed_) return;
    pressed_ = Qt::NoButton;
    if (dragging_) {
        const MapView panned = pannedBy(view_, dragged_.x(), dragged_.y());
        dragging_ = false;
        dragged_ = {};
        setView(panned);
        return;
    }
    if (event->button() == Qt::LeftButton) pick(event->position());
}

void DrawingArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) fitMap();
}

void DrawingArea::wheelEvent(QWheelEvent* event) {
    if (!geometry_) return;
    const int delta = event->angleDelta().y();
    if (delta == 0) return;
    const QPointF at = event->position();
    setView(zoomedAt(view_, at.x(), at.y(), std::pow(kZoomStep, delta / 120.0)));
    const UserPoint u = userAt(at);
    emit cursorMoved(QPointF(u.x, u.y));
    event->accept();
}

void DrawingArea::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            zoomAtCentre(kZoomStep);
            break;
        case Qt::Key_Minus:
            zoomAtCentre(1 / kZoomStep);
            break;
        case Qt::Key_0:
            fitMap();
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

void DrawingArea::resizeEvent(QResizeEvent*) {
    if (size() == surface_.size()) return;
    // The command's own view stretches to the new size, as the command would draw it there; a
    // moved view keeps its scale and shows more or less of the map.
    MapView v = view_;
    if (moved_)
        v = resized(view_, width(), height());
    else
        v.width = width(), v.height = height();
    view_ = v;
    redraw();
}

void DrawingArea::pick(QPointF at) {
    if (!geometry_) return;
    const UserPoint u = userAt(at);
    picked_ = geometry_->projection() == MapGeometry::Projection::plan
                  ? grid_.pickInside(*geometry_, u)
                  : grid_.pickNearest(*geometry_, u, view_, kPickRadius);
    drawMarks();
    if (picked_)
        emit polygonPicked(geometry_->number(*picked_));
    else
        emit nothingPicked();
}

}  // namespace quarlex
