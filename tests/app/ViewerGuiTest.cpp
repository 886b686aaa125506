// The drawing area of the real window: the cursor readout and "Voir Polygone(s)".
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/DrawingArea.h"
#include "app/Form1.h"

namespace quarlex {
namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

template <typename W>
W* child(const Form1& w, const char* name) {
    W* found = w.findChild<W*>(u(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void moveMouse(QWidget* area, QPointF at, Qt::MouseButtons buttons = Qt::NoButton,
               Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QMouseEvent move(QEvent::MouseMove, at, area->mapToGlobal(at), Qt::NoButton, buttons, keys);
    QApplication::sendEvent(area, &move);
}

QImage whitePicture(QSize size) {
    QImage white(size, QImage::Format_RGB32);
    white.fill(Qt::white);
    return white;
}

TEST(ViewerWindow, MouseMoveOverTheAreaShowsTwipsBeforeAnyScale) {
    Form1 w;
    auto* sortt = child<DrawingArea>(w, "sortt");
    moveMouse(sortt, QPointF(30, 40));
    EXPECT_EQ(child<QLineEdit>(w, "xmouse")->text(), u("450"));
    EXPECT_EQ(child<QLineEdit>(w, "ymouse")->text(), u("600"));
    // Buttons and shift keys change nothing; fractions use the system's decimal point.
    moveMouse(sortt, QPointF(0.5, 2), Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier);
    EXPECT_EQ(child<QLineEdit>(w, "xmouse")->text(), u("7") + QLocale::system().decimalPoint() + u("5"));
    EXPECT_EQ(child<QLineEdit>(w, "ymouse")->text(), u("30"));
}

TEST(ViewerWindow, VoirpolBeforeAnyMapRefusesEveryNumber) {
    Form1 w;
    child<QLineEdit>(w, "getpoly")->setText(u("1"));
    child<QPushButton>(w, "voirpol")->click();
    EXPECT_EQ(child<QLabel>(w, "msg")->text(), u("Mauvaise valeur de polygone"));
    EXPECT_EQ(child<QLineEdit>(w, "getpoly")->text(), u("1"));  // the box keeps what was typed
    EXPECT_EQ(child<QLabel>(w, "nbpoly")->text(), u(""));
}

TEST(ViewerWindow, RefusedRangeKeepsTheReadoutUnits) {
    Form1 w;
    auto* sortt = child<DrawingArea>(w, "sortt");
    child<QLineEdit>(w, "getpoly")->setText(u("5-"));
    child<QPushButton>(w, "voirpol")->click();
    EXPECT_EQ(child<QLabel>(w, "msg")->text(), u("Mauvaise valeur de polygone"));
    moveMouse(sortt, QPointF(2, 1));
    EXPECT_EQ(child<QLineEdit>(w, "xmouse")->text(), u("30"));
    EXPECT_EQ(child<QLineEdit>(w, "ymouse")->text(), u("15"));
}

TEST(ViewerWindow, EmptyRangeClearsWithoutMessageAndTheReadoutFollowsTheViewerScale) {
    Form1 w;
    auto* sortt = child<DrawingArea>(w, "sortt");
    child<QLabel>(w, "msg")->setText(u("avant"));
    child<QLineEdit>(w, "getpoly")->setText(u("8-5"));
    child<QPushButton>(w, "voirpol")->click();
    EXPECT_EQ(child<QLabel>(w, "msg")->text(), u("avant"));
    EXPECT_EQ(sortt->surface().image(), whitePicture(sortt->size()));
    // No polygon widened the extents: the scale runs from 99999949 down to -99999949.
    moveMouse(sortt, QPointF(0, 0));
    const QString point = QLocale::system().decimalPoint();
    EXPECT_EQ(child<QLineEdit>(w, "xmouse")->text(), u("9") + point + u("999995E+07"));
    EXPECT_EQ(child<QLineEdit>(w, "ymouse")->text(), u("9") + point + u("999995E+07"));
}

}  // namespace
}  // namespace quarlex
