// The drawing area of the real window: the cursor readout and "Voir Polygone(s)".
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>

#include "app/DrawingArea.h"
#include "app/Form1.h"
#include "support/PsdlBuilder.h"
#include "support/TempDir.h"
#include "support/WindowHelpers.h"

namespace quarlex {
namespace {

using test::child;
using test::msgText;
using test::trigger;
using test::u;

// Delivers the move straight to the widget, so the readout can be checked as soon as this returns.
// The event's own button is NoButton because a move presses nothing; buttons held down go in the
// argument after it.
void moveMouse(QWidget* area, QPointF at, Qt::MouseButtons buttons = Qt::NoButton,
               Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QMouseEvent move(QEvent::MouseMove, at, area->mapToGlobal(at), Qt::NoButton, buttons, keys);
    QApplication::sendEvent(area, &move);
}

QImage whitePicture(QSize size) {
    // A QImage made from a size starts with undefined pixels, so the fill is required. The format
    // matters too: images of different formats never compare equal.
    QImage white(size, QImage::Format_RGB32);
    white.fill(Qt::white);
    return white;
}

TEST(ViewerWindow, MouseMoveOverTheAreaShowsTwipsBeforeAnyScale) {
    Form1 w;
    // Without a scale a pixel counts as 15 twips: 30 * 15 = 450 and 40 * 15 = 600. The half pixel
    // further down gives 7.5.
    auto* sortt = child<DrawingArea>(w, "sortt");
    moveMouse(sortt, QPointF(30, 40));
    EXPECT_EQ(child<QLineEdit>(w, "xmouse")->text(), u("450"));
    EXPECT_EQ(child<QLineEdit>(w, "ymouse")->text(), u("600"));
    // Buttons and shift keys change nothing; fractions use the system's decimal point.
    moveMouse(sortt, QPointF(0.5, 2), Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier);
    EXPECT_EQ(child<QLineEdit>(w, "xmouse")->text(),
              u("7") + QLocale::system().decimalPoint() + u("5"));
    EXPECT_EQ(child<QLineEdit>(w, "ymouse")->text(), u("30"));
}

TEST(ViewerWindow, VoirpolBeforeAnyMapRefusesEveryNumber) {
    Form1 w;
    // With no map there are no polygons, so even 1 is out of range.
    child<QLineEdit>(w, "getpoly")->setText(u("1"));
    child<QPushButton>(w, "voirpol")->click();
    EXPECT_EQ(child<QLabel>(w, "msg")->text(), u("Mauvaise valeur de polygone"));
    EXPECT_EQ(child<QLineEdit>(w, "getpoly")->text(), u("1"));  // the box keeps what was typed
    EXPECT_EQ(child<QLabel>(w, "nbpoly")->text(), u(""));
}

TEST(ViewerWindow, RefusedRangeKeepsTheReadoutUnits) {
    Form1 w;
    auto* sortt = child<DrawingArea>(w, "sortt");
    // A range without its upper end is refused. The readout still multiplies by 15 afterwards, 2
    // giving 30 and 1 giving 15.
    child<QLineEdit>(w, "getpoly")->setText(u("5-"));
    child<QPushButton>(w, "voirpol")->click();
    EXPECT_EQ(child<QLabel>(w, "msg")->text(), u("Mauvaise valeur de polygone"));
    moveMouse(sortt, QPointF(2, 1));
    EXPECT_EQ(child<QLineEdit>(w, "xmouse")->text(), u("30"));
    EXPECT_EQ(child<QLineEdit>(w, "ymouse")->text(), u("15"));
}

TEST(ViewerWindow, EmptyRangeClearsWithoutMessageAndTheReadoutFollowsTheViewerScale) {
    Form1 w;
    test::chooseCommandFraming(w);
    auto* sortt = child<DrawingArea>(w, "sortt");
    // A marker text: finding it again after the click proves that no message replaced it.
    child<QLabel>(w, "msg")->setText(u("avant"));
    // Both ends are given but run backwards, so the range holds no polygon; unlike "5-", it is
    // accepted.
    child<QLineEdit>(w, "getpoly")->setText(u("8-5"));
    child<QPushButton>(w, "voirpol")->click();
    EXPECT_EQ(child<QLabel>(w, "msg")->text(), u("avant"));
    EXPECT_EQ(sortt->surface().image(), whitePicture(sortt->size()));
    // No polygon widened the extents: the scale runs from 99999949 down to -99999949.
    moveMouse(sortt, QPointF(0, 0));
    const QString point = QLocale::system().decimalPoint();
    // Seven significant digits are shown, so 99999949 is rounded to 9.999995E+07.
    EXPECT_EQ(child<QLineEdit>(w, "xmouse")->text(), u("9") + point + u("999995E+07"));
    EXPECT_EQ(child<QLineEdit>(w, "ymouse")->text(), u("9") + point + u("999995E+07"));
}

// A square from (0, 0) to (400, 400) at height 0 with one mark in its middle; the map's view is
// -20..420 on both axes.
std::string squareCity() {
    test::PsdlBuilder b;
    // Indices 0 to 3 are the corners and 4 the middle. The last two vertices lie inside the
    // square, so the extents stay 0..400 and a margin of 20 gives the view.
    b.vertex(0, 0, 0)
        .vertex(400, 0, 0)
        .vertex(400, 0, 400)
        .vertex(0, 0, 400)
        .vertex(200, 0, 200)
        .vertex(9, 0, 9);
    b.texture("ROAD");
    b.polygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {80, 1, 5, 4, 3});
    return b.bytes();
}

struct DrawnWindow {
    // The file, the 3D box and the framing are settled before the command runs, so the first
    // picture already reflects them.
    DrawnWindow(bool view3d) {
        test::writeFile(dir.file("ville.psdl"), squareCity());
        // EXPECT and not ASSERT, because the fatal macros return from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(w.chooseFile(QString::fromStdString(dir.file("ville.psdl"))));
        child<QCheckBox>(w, "t3d")->setChecked(view3d);
        test::chooseCommandFraming(w);
        w.findChild<QAction*>(u("m2dessiner"))->trigger();
        sortt = child<DrawingArea>(w, "sortt");
    }
    // Declared before the window so that it is destroyed after it: the folder outlasts the window
    // using it.
    test::TempDir dir;
    Form1 w;
    DrawingArea* sortt;
};

int countPixels(const QImage& image, QRgb colour) {
    int n = 0;
    // pixel() gives an opaque colour for an RGB32 image, as qRgb does, so the two compare
    // directly; each match adds 1.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
}

TEST(ViewerWindow, DrawingShowsTheMapAndTheReadoutInMapUnits) {
    DrawnWindow d(false);
    EXPECT_EQ(child<QLabel>(d.w, "msg")->text(), u("Dessin généré."));
    EXPECT_EQ(child<QLabel>(d.w, "nbpoly")->text(), u("sur 1"));
    const QImage& image = d.sortt->surface().image();
    // At 449 / 440 and 417 / 440 pixels per unit, the sides are about 408 and 379 pixels long,
    // some 1570 in all; 1200 leaves slack.
    EXPECT_GT(countPixels(image, qRgb(0, 0, 0)), 4 * 300);
    EXPECT_GT(countPixels(image, qRgb(0, 0, 255)), 50);
    // The area is 449 x 417 pixels for 440 units each way.
    moveMouse(d.sortt, QPointF(449, 417));
    // One step past the last pixel is the far edge of the view: -20 + 449 * 440 / 449 = 420.
    EXPECT_EQ(child<QLineEdit>(d.w, "xmouse")->text(), u("420"));
    EXPECT_EQ(child<QLineEdit>(d.w, "ymouse")->text(), u("420"));
    moveMouse(d.sortt, QPointF(0, 0));
    EXPECT_EQ(child<QLineEdit>(d.w, "xmouse")->text(), u("-20"));
    // The kept picture is what a repaint shows.
    EXPECT_EQ(d.sortt->grab().toImage().convertToFormat(QImage::Format_RGB32), image);
}

TEST(ViewerWindow, VoirpolZoomsToThePolygonInPlanAndIn3D) {
    for (const bool view3d : {false, true}) {
        // A new window for each pass, so the zoom of the plan view does not carry over into 3D.
        DrawnWindow d(view3d);
        child<QLineEdit>(d.w, "getpoly")->setText(u("1"));
        child<QPushButton>(d.w, "voirpol")->click();
        EXPECT_EQ(child<QLabel>(d.w, "msg")->text(), u("Dessin généré.")) << view3d;
        // x from -50 to 450; y from -50 to 450 in plan, from -50 / 3 - 50 to 450 / 3 + 50 in 3D.
        moveMouse(d.sortt, QPointF(449, 417));
        EXPECT_EQ(child<QLineEdit>(d.w, "xmouse")->text(), u("450")) << view3d;
        EXPECT_EQ(child<QLineEdit>(d.w, "ymouse")->text(), view3d ? u("200") : u("450")) << view3d;
        moveMouse(d.sortt, QPointF(0, 0));
        // -50 / 3 - 50 is -66.666667, but the nearest single-precision number is about -66.666664,
        // which matches the final 6 expected here.
        EXPECT_EQ(child<QLineEdit>(d.w, "ymouse")->text(),
                  view3d ? u("-66") + QLocale::system().decimalPoint() + u("66666") : u("-50"))
            << view3d;
        // In plan the square fills 400 of 500 units each way, about 359 by 334 pixels, so its
        // outline is near 1390 pixels.
        EXPECT_GT(countPixels(d.sortt->surface().image(), qRgb(0, 0, 0)), 800) << view3d;

        child<QLineEdit>(d.w, "getpoly")->setText(u("2"));
        child<QPushButton>(d.w, "voirpol")->click();
        EXPECT_EQ(child<QLabel>(d.w, "msg")->text(), u("Mauvaise valeur de polygone"));
        // The refusal also wipes the polygon shown before: all pixels of the area are white.
        EXPECT_EQ(countPixels(d.sortt->surface().image(), qRgb(255, 255, 255)), 449 * 417);
    }
}

}  // namespace
}  // namespace quarlex
