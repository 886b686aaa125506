// The drawing area sortt: shows its kept picture, reports the cursor's position in the picture's
// user units and, once a map is drawn, lets the user look around it: the wheel zooms at the
// cursor, a drag pans, + and - zoom at the centre, 0 or a double click fits the map, a click
// picks the polygon under it (once the double-click interval is over, so that a double click
// picks nothing; a new click on the same spot picks the next polygon stacked there; the click
// that gives the area the keyboard picks nothing). Each new view is drawn again from the map's
// kept geometry. The rooms with findings are outlined in their level's colour, with a legend.
#pragma once

#include <QPointF>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "view/MapGeometry.h"
#include "view/MapRenderer.h"
#include "view/MapView.h"
#include "view/PolygonGrid.h"
#include "view/picture/QImageSurface.h"

class QLabel;
class QTimer;

namespace quarlex {

class DrawingArea final : public QWidget {
    Q_OBJECT
  public:
    DrawingArea(QSize size, QWidget* parent);
    QImageSurface& surface() { return surface_; }

    // How a new map is first shown: as its command drew it, or fitted as 0 fits it.
    enum class Framing { command, fitted };
    // geometry is the map to show; with Framing::command the picture was just drawn at its
    // command's view. The view and the pick start again.
    void showMap(std::shared_ptr<const MapGeometry> geometry, Framing framing = Framing::command);
    // The rooms outlined in their levels' colours (by increasing number), or none.
    void setRoomMarks(std::vector<MarkedRoom> rooms);
    // The rooms outlined in red (polygon numbers, increasing), or none; redraws when they change.
    void setRoomsWithFindings(const std::vector<int64_t>* rooms);
    // Picks the polygon of that number and centres the view on it, zoomed so that it shows whole;
    // false when the map has no such polygon.
    bool showPolygon(int64_t number);
    bool hasMap() const { return geometry_ != nullptr; }
    const MapView& view() const { return view_; }
    std::optional<size_t> picked() const { return picked_; }

    void zoomAtCentre(double factor);
    void fitMap();

  signals:
    void cursorMoved(QPointF userPosition);
    // A click picked the polygon with this number, place of count stacked under the click.
    void polygonPicked(qint64 number, int place, int count);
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
    void focusInEvent(QFocusEvent* event) override;

  private:
    void setView(const MapView& view);
    // Draws the map for the current view and size, then the outlines over it.
    void redraw();
    // The picture from base_ with the red rooms and the picked polygon drawn over it.
    void drawMarks();
    void pick(QPointF at);
    UserPoint userAt(QPointF pixel) const;
    void placeLegend();

    QImageSurface surface_;
    QImageSurface base_;  // the picture without the outlines drawn over it
    std::shared_ptr<const MapGeometry> geometry_;
    std::optional<PolygonGrid>
        grid_;  // made at the first click: a map that is only looked at needs none
    MapView view_;
    bool moved_ = false;  // false while the view is the command's own
    // The part of the map the view was fitted to (the whole map, or a room shown by its number),
    // fitted again when the area is resized; none once the user moved the view.
    std::optional<UserBox> fittedTo_;
    std::optional<size_t> picked_;
    std::vector<MarkedRoom> rooms_;
    QLabel* legend_;

    // The polygons under the last click, and which of them it picked.
    QPointF stackAt_;
    std::vector<size_t> stack_;
    size_t stackPlace_ = 0;
    QTimer* clickTimer_;  // a click picks when no second click made it a double click
    QPointF clickAt_;
    bool focusClick_ = false;  // the press that gave the area the keyboard

    Qt::MouseButton pressed_ = Qt::NoButton;
    QPointF pressedAt_;
    bool dragging_ = false;
    QPointF dragged_;
};

}  // namespace quarlex
