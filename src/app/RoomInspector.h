// The room inspector: a panel beside the map (dockable, hidden until a room is picked) that shows
// one room: its number, flags and prop rule, its perimeter point by point with the neighbour
// across each edge (a click on a neighbour opens it), its attributes decoded by type, and its
// findings when the file has been checked.
#pragma once

#include <QDockWidget>
#include <string>
#include <vector>

#include "commands/RoomDetails.h"

class QTextBrowser;

namespace quarlex {

class RoomInspector final : public QDockWidget {
    Q_OBJECT
  public:
    explicit RoomInspector(QWidget* parent);
    // Shows the room; findings are its lines of the last check ("erreur : ..."), when it ran.
    void showRoom(const RoomDetails& room, const std::vector<std::string>& findings, bool checked);
    // A room that could not be read: the reason instead.
    void showRefusal(int64_t room, const std::string& reason);
    // The text shown, for the tests.
    QString plainText() const;

  signals:
    void roomChosen(qint64 room);

  private:
    QTextBrowser* text_;
};

// The room as the inspector's HTML shows it.
QString roomHtml(const RoomDetails& room, const std::vector<std::string>& findings, bool checked);

}  // namespace quarlex
