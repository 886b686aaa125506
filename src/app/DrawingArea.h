// The drawing area sortt: shows its kept picture, reports the cursor's position in the picture's
// user units and, once a map is drawn, lets the user look around it: the wheel zooms at the
// cursor, a drag pans, + and - zoom at the centre, 0 or a double click fits the map, a click
// picks the polygon under it. Each new view is drawn again from the map's kept geometry.
#pragma once

#include <QPointF>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "view/MapGeometry.h"
#include "view/MapView.h"
#include "view/PolygonGrid.h"
#include "view/picture/QImageSurface.h"

namespace quarlex {

class DrawingArea final : public QWidget {
    Q_OBJECT
  public:
    DrawingArea(QSize size, QWidget* parent);
    QImageSurface& surface() { return surface_; }

    // The picture was just drawn at its command's view: geometry is what it shows, to draw any
    // other view of it. The view and the pick start again.
    void showMap(std::shared_ptr<const MapGeometry> geometry);
    // The rooms outlined in red (polygon numbers, increasing), or none; redraws when they change.
    void setRoomsWithFindings(const std::vector<int64_t>* rooms);
    bool hasMap() const { return geometry_ != nullptr; }
    const MapView& view() const { return view_; }
    std::optional<size_t> picked() const { return picked_; }

    void zoomAtCentre(double factor);
    void fitMap();

  signals:
    void cursorMoved(QPointF userPosition);
    // A click picked the polygon with this number.
    void polygonPicked(qint64 number);
    // A click found no polygon under it.
    void nothingPicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void setView(const MapView& view);
    // Draws the map for the current view and size, then the outlines over it.
    void redraw();
    // The picture from base_ with the red rooms and the picked polygon drawn over it.
    void drawMarks();
    void pick(QPointF at);
    UserPoint userAt(QPointF pixel) const;

    QImageSurface surface_;
    QImageSurface base_;  // the picture without the outlines drawn over it
    std::shared_ptr<const MapGeometry> geometry_;
    PolygonGrid grid_;
    MapView view_;
    bool moved_ = false;  // false while the view is the command's own
    std::optional<size_t> picked_;
    std::vector<int64_t> rooms_;

    Qt::MouseButton pressed_ = Qt::NoButton;
    QPointF pressedAt_;
    bool dragging_ = false;
    QPointF dragged_;
};

}  // namespace quarlex
