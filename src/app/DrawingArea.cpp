/*
 * Shows a map picture that can be zoomed, panned and picked from, working with two copies: base_
 * holds the bare map and surface_ the same map with the marks on top. A change of view runs
 * through redraw, which renders the geometry into base_, then drawMarks, which copies base_ to
 * surface_ and adds tint and outlines; paintEvent merely copies surface_ to the screen. A drag
 * shifts the finished picture, and the map is rendered again once the button is released. Clicks
 * wait on a timer before they pick, so a double click can cancel them.
 */
#include "app/DrawingArea.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

#include "view/MapRenderer.h"
#include "view/picture/MovedViewRenderer.h"

namespace quarlex {

namespace {

constexpr double kZoomStep = 1.25;     // one wheel notch, one + or -
constexpr double kPickRadius = 5;      // pixels, for the outlines of the oblique view
constexpr int kPickedOpacity = 110;    // of the tint inside the picked polygon, out of 255
constexpr double kSameSpot = 3;        // pixels: a click this close to the last one picks the next
constexpr double kShownRoomShare = 3;  // a room shown by its number spans a third of the area

// The legend of the outline colours, the worst level first.
QString legendHtml() {
    static const char* const kNames[kMarkLevels] = {"plantage", "hors ville", "erreur",
                                                    "avertissement"};
    QString h;
    for (int i = 0; i < kMarkLevels; ++i) {
        const Rgb c = kLevelColours[i];
        // The padding matters for colours with little red: r 0, g 128, b 0 packs to 0x8000, which
        // prints as "8000" and must become "008000" to be a valid HTML colour.
        h += QString::fromUtf8("<span style=\"color:#%1\">■</span>&nbsp;%2&nbsp;&nbsp;")
                 .arg(QString::number((c.r << 16) | (c.g << 8) | c.b, 16).rightJustified(6, u'0'))
                 .arg(QString::fromUtf8(kNames[i]));
    }
    return h;
}

// Takes the window and pixel size from a surface, so that view_ agrees with a picture that was
// drawn without going through redraw.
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
    // Without tracking, Qt sends moves only while a button is held, and cursorMoved would stay
    // silent for a plain hover.
    setMouseTracking(true);
    setFocusPolicy(Qt::WheelFocus);  // the keys act on the map once it was clicked or wheeled
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    view_ = viewOf(surface_);

    legend_ = new QLabel(this);
    legend_->setObjectName(QStringLiteral("legende"));
    legend_->setTextFormat(Qt::RichText);
    legend_->setText(legendHtml());
    legend_->setAutoFillBackground(true);
    legend_->setContentsMargins(3, 1, 3, 1);
    // Clicks and drags that start on the legend go through to the map beneath it.
    legend_->setAttribute(Qt::WA_TransparentForMouseEvents);
    legend_->hide();

    clickTimer_ = new QTimer(this);
    clickTimer_->setSingleShot(true);
    connect(clickTimer_, &QTimer::timeout, this, [this] { pick(clickAt_); });
}

// Starts over with another map, or with none when geometry is null. With Framing::command nothing
// is rendered here: surface_ is expected to hold the new picture already, and its window becomes
// the view.
void DrawingArea::showMap(std::shared_ptr<const MapGeometry> geometry, Framing framing) {
    geometry_ = std::move(geometry);
    // The grid was built from the former geometry, and picked_ and stack_ are indices into it, so
    // none of them may outlive it; a click still waiting on the timer is dropped for the same
    // reason.
    grid_.reset();
    picked_.reset();
    stack_.clear();
    clickTimer_->stop();
    if (framing == Framing::fitted && geometry_) {
        // The picture was not drawn by the command: only the fitted view is.
        view_ = fittedView(*geometry_, width(), height());
        // Has redraw use renderMovedView and resizeEvent leave the command's framing aside.
        moved_ = true;
        fittedTo_ = geometry_->extent();
        redraw();
        return;
    }
    view_ = viewOf(surface_);
    moved_ = false;
    fittedTo_.reset();
    // The bare picture must be kept before drawMarks runs, because drawMarks overwrites surface_
    // from base_.
    base_ = surface_;
    drawMarks();
}

// An unchanged list returns early, which saves copying the picture and drawing the outlines again.
// Only the marks are redone otherwise; the map itself is not rendered.
void DrawingArea::setRoomMarks(std::vector<MarkedRoom> rooms) {
    const auto same = [](const MarkedRoom& a, const MarkedRoom& b) {
        return a.number == b.number && a.level == b.level;
    };
    if (std::equal(rooms.begin(), rooms.end(), rooms_.begin(), rooms_.end(), same)) return;
    rooms_ = std::move(rooms);
    legend_->setVisible(!rooms_.empty());
    placeLegend();
    drawMarks();
}

void DrawingArea::setRoomsWithFindings(const std::vector<int64_t>* rooms) {
    std::vector<MarkedRoom> marks;
    if (rooms) {
        // Index 2 is "erreur" in the legend's table.
        for (int64_t r : *rooms) marks.push_back({r, static_cast<uint8_t>(2)});
    }
    setRoomMarks(std::move(marks));
}

void DrawingArea::placeLegend() {
    // The label needs its final height first, since the move counts up from the bottom: an area
    // 400 high with a legend 18 high puts it at y 380.
    legend_->adjustSize();
    legend_->move(2, height() - legend_->height() - 2);
}

bool DrawingArea::showPolygon(int64_t number) {
    if (!geometry_) return false;
    const std::optional<size_t> index = geometry_->indexOf(number);
    if (!index) return false;
    UserBox box;
    geometry_->forEachStep(*index, [&](const GeometryStep& s) {
        if (s.colour == StepColour::outline) box.widen(s.x, s.y);
    });
    // A polygon without outline steps is framed by all its steps instead; if there are none at
    // all, the view stays and the polygon is still picked.
    if (box.empty())
        geometry_->forEachStep(*index, [&](const GeometryStep& s) { box.widen(s.x, s.y); });
    if (!box.empty()) {
        // The room spans a third of the area, and at least a hundredth of the whole map shows.
        const UserBox& whole = geometry_->extent();
        const double least = std::max(whole.maxX - whole.minX, whole.maxY - whole.minY) / 100;
        const double cx = (box.minX + box.maxX) / 2, cy = (box.minY + box.maxY) / 2;
        // Half the side of a square window around the room. In a map 10000 wide, a room of 40 by
        // 20 gives max(60, 30, 50) = 60, a window of 120 units; a room of 10 by 10 gives 15
        // against 50, so the hundredth of the map wins. The 1e-6 keeps the window from having no
        // size when the map is a single point.
        const double half =
            std::max({(box.maxX - box.minX) * kShownRoomShare / 2,
                      (box.maxY - box.minY) * kShownRoomShare / 2, least / 2, 1e-6});
        UserBox around;
        around.widen(cx - half, cy - half);
        around.widen(cx + half, cy + half);
        view_ = fitted(around, width(), height(), kFitMargin, view_);
        moved_ = true;
        fittedTo_ = around;
    }
    // Set before redraw, which ends by drawing the pick. Emptying the stack makes the next click
    // start from the first polygon under it instead of continuing an older cycle.
    picked_ = index;
    stack_.clear();
    redraw();
    return true;
}

void DrawingArea::drawMarks() {
    if (geometry_) {
        // Starting from the bare picture each time removes the former marks, so changing a pick
        // needs no new rendering of the map.
        surface_ = base_;
        if (picked_) {
            std::vector<GeometryStep> steps;
            geometry_->steps(*picked_, steps);
            std::vector<QPointF> outline;
            for (const GeometryStep& s : steps) {
                if (s.colour == StepColour::outline) outline.emplace_back(s.x, s.y);
            }
            // The tint goes down before renderMarks, so the outlines are drawn over it.
            surface_.tint(outline, kPickedOrange, kPickedOpacity);
        }
        if (!rooms_.empty() || picked_) {
            MapMarks marks;
            marks.rooms = &rooms_;
            marks.picked = picked_;
            marks.view = &view_;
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
    // drawMarks then copies this picture, with its window, into surface_; from there userAt
    // converts pixels in the new view.
    base_ = std::move(s);
    drawMarks();
}

// The way in for views the user chose. It forgets fittedTo_, so a later resize keeps the scale
// instead of fitting again.
void DrawingArea::setView(const MapView& view) {
    view_ = view;
    moved_ = true;
    fittedTo_.reset();
    redraw();
}

void DrawingArea::zoomAtCentre(double factor) {
    if (geometry_) setView(zoomedAt(view_, width() / 2.0, height() / 2.0, factor));
}

void DrawingArea::fitMap() {
    if (!geometry_) return;
    setView(fitted(geometry_->extent(), width(), height(), kFitMargin, view_));
    // Has to follow setView, which clears fittedTo_.
    fittedTo_ = geometry_->extent();
}

UserPoint DrawingArea::userAt(QPointF pixel) const {
    // During a drag surface_ still has the window from before the drag, so the position is worked
    // out from the view as it would be if the button were released now.
    if (dragging_) return pannedBy(view_, dragged_.x(), dragged_.y()).toUser(pixel.x(), pixel.y());
    const QPointF p = surface_.toUser(pixel);
    return {p.x(), p.y()};
}

void DrawingArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (dragging_) {
        // The shifted picture leaves strips uncovered along the edges, which would otherwise show
        // stale pixels.
        painter.fillRect(rect(), Qt::white);
        painter.drawImage(dragged_, surface_.image());
        return;
    }
    painter.drawImage(0, 0, surface_.image());
}

void DrawingArea::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (pressed_ != Qt::NoButton && geometry_) {
        // Until the pointer has gone the platform's drag distance the press still counts as a
        // click, so a slightly unsteady hand does not pan the map.
        if (!dragging_ && (at - pressedAt_).manhattanLength() >= QApplication::startDragDistance())
            dragging_ = true;
        if (dragging_) {
            // Measured from the press, not from the last move, so the offsets do not add up.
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
    // Also drops the second release of a double click: Qt sends a double-click event in place of
    // the second press, so pressed_ is still NoButton and no new pick is timed.
    if (event->button() != pressed_) return;
    pressed_ = Qt::NoButton;
    // Read and cleared at once, so the flag is used up by this release even when it ends a drag.
    const bool focusClick = std::exchange(focusClick_, false);
    if (dragging_) {
        // Needs dragged_, so it is computed before the offset is reset.
        const MapView panned = pannedBy(view_, dragged_.x(), dragged_.y());
        dragging_ = false;
        dragged_ = {};
        setView(panned);
        return;
    }
    if (event->button() != Qt::LeftButton || focusClick) return;
    clickAt_ = event->position();
    clickTimer_->start(QApplication::doubleClickInterval());
}

void DrawingArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    clickTimer_->stop();  // the first click of the two picks nothing
    focusClick_ = false;
    fitMap();
}

void DrawingArea::focusInEvent(QFocusEvent* event) {
    // The press that gives the keyboard comes right after; its click only gives the keyboard.
    if (event->reason() == Qt::MouseFocusReason) focusClick_ = true;
    QWidget::focusInEvent(event);
}

void DrawingArea::wheelEvent(QWheelEvent* event) {
    // Without a map the wheel does nothing.
    if (!geometry_) return;
    const int delta = event->angleDelta().y();
    if (delta == 0) return;
    focusClick_ = false;  // the wheel may have given the keyboard: the next click picks
    const QPointF at = event->position();
    // Qt reports 120 for a usual wheel notch. One notch gives 1.25, two notches back give 1.25 to
    // the power -2, which is 0.64, and a touchpad's smaller deltas give proportionally finer
    // steps.
    setView(zoomedAt(view_, at.x(), at.y(), std::pow(kZoomStep, delta / 120.0)));
    const UserPoint u = userAt(at);
    emit cursorMoved(QPointF(u.x, u.y));
    event->accept();
}

void DrawingArea::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Plus:
        // On many keyboards + is the shifted = key, so = zooms in without Shift.
        case Qt::Key_Equal:
            zoomAtCentre(kZoomStep);
            break;
        case Qt::Key_Minus:
            // The exact inverse, 0.8, so + followed by - returns to the same scale.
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
    placeLegend();
    // A first resize to the size the picture already has must not replace the picture the command
    // drew.
    if (size() == surface_.size()) return;
    // The command's own view stretches to the new size, as the command would draw it there; a
    // moved view keeps its scale and shows more or less of the map.
    MapView v = view_;
    // The order of the cases matters: a fitted view also has moved_ set, and would only keep its
    // scale if moved_ were tested first.
    if (fittedTo_ && geometry_)
        v = fitted(*fittedTo_, width(), height(), kFitMargin, view_);
    else if (moved_)
        v = resized(view_, width(), height());
    else
        v.width = width(), v.height = height();
    view_ = v;
    redraw();
}

// Runs when the click timer ends. In the plan the candidates are the polygons that contain the
// point; in the other projection they are those whose outlines pass within kPickRadius pixels.
void DrawingArea::pick(QPointF at) {
    if (!geometry_) return;
    const UserPoint u = userAt(at);
    if (!grid_) grid_.emplace(*geometry_);
    std::vector<size_t> stack = geometry_->projection() == MapGeometry::Projection::plan
                                    ? grid_->stackInside(*geometry_, u)
                                    : grid_->stackNearest(*geometry_, u, view_, kPickRadius);
    // The same polygons under nearly the same pixel mean a repeated click: with three stacked,
    // successive clicks pick places 0, 1, 2 and 0 again. Any other click takes the first of its
    // own stack.
    if (!stack.empty() && stack == stack_ && (at - stackAt_).manhattanLength() <= kSameSpot) {
        stackPlace_ = (stackPlace_ + 1) % stack_.size();
    } else {
        stack_ = std::move(stack);
        stackPlace_ = 0;
    }
    // Updated by each pick, so the distance is measured from the last click, not from the first of
    // the cycle.
    stackAt_ = at;
    picked_.reset();
    if (!stack_.empty()) picked_ = stack_[stackPlace_];
    drawMarks();
    if (picked_)
        emit polygonPicked(geometry_->number(*picked_), static_cast<int>(stackPlace_) + 1,
                           static_cast<int>(stack_.size()));
    else
        emit nothingPicked();
}

}  // namespace quarlex
