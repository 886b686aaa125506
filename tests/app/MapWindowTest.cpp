// The map in the real window, driven by real events: the area that grows with the window, zoom
// and pan, fit, a click that names a polygon, the rooms with findings, the chosen file always the
// one shown, the readouts and the progress bar.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <filesystem>

#include "app/DrawingArea.h"
#include "app/FileChooser.h"
#include "app/Form1.h"
#include "app/WindowProgress.h"
#include "support/PsdlBuilder.h"
#include "support/TempDir.h"
#include "support/WindowHelpers.h"

namespace quarlex {
namespace {

using test::child;
using test::msgText;
using test::trigger;
using test::u;

// Nine 100-unit squares, polygons 1 to 9 row by row over (0, 0)..(300, 300), and polygon 10, a
// triangle at (500, 0), (600, 0), (500, 100). The map's view is -20..620 on both axes.
std::string nineSquaresAndATriangle() {
    test::PsdlBuilder b;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) b.vertex(i * 100.0f, 0, j * 100.0f);
    b.vertex(500, 0, 0).vertex(600, 0, 0).vertex(500, 0, 100);  // 16, 17, 18
    b.texture("ROAD");
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const int16_t a = int16_t(j * 4 + i);
            b.polygon({{a, 0}, {int16_t(a + 1), 0}, {int16_t(a + 5), 0}, {int16_t(a + 4), 0}}, {});
        }
    }
    b.polygon({{16, 0}, {17, 0}, {18, 0}}, {});
    return b.bytes();
}

// The pixel of a map point in the command's own view of the fixture, on the 449 x 417 area.
QPointF pixelOf(double x, double y) { return {(x + 20) * 449 / 640, (y + 20) * 417 / 640}; }

struct MapWindow {
    // The map as its command framed it (the pixels of pixelOf), or fitted.
    explicit MapWindow(bool view3d = false, bool commandFraming = true) {
        test::writeFile(dir.file("ville.psdl"), nineSquaresAndATriangle());
        EXPECT_TRUE(w.chooseFile(QString::fromStdString(dir.file("ville.psdl"))));
        child<QCheckBox>(w, "t3d")->setChecked(view3d);
        if (commandFraming) test::chooseCommandFraming(w);
        w.show();
        draw();
        sortt = child<DrawingArea>(w, "sortt");
    }
    void draw() { w.findChild<QAction*>(u("m2dessiner"))->trigger(); }
    UserPoint mapPointAt(QPointF pixel) const { return sortt->view().toUser(pixel.x(), pixel.y()); }
    QString text(const char* name) const { return child<QLineEdit>(w, name)->text(); }
    QString msg() const { return child<QLabel>(w, "msg")->text(); }
    void wheel(QPointF at, int notches) {
        QWheelEvent e(at, sortt->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(sortt, &e);
    }
    test::TempDir dir;
    Form1 w;
    DrawingArea* sortt = nullptr;
};

int countPixels(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
}

const QRgb kOrange = qRgb(255, 140, 0), kRed = qRgb(255, 0, 0), kBlack = qRgb(0, 0, 0);

TEST(MapWindow, DrawingAreaGrowsWithTheWindowAndItsRowStaysUnderIt) {
    MapWindow m;
    auto* sortt = m.sortt;
    auto* xmouse = child<QLineEdit>(m.w, "xmouse");
    auto* voirpol = child<QWidget>(m.w, "voirpol");
    const QRect dir1 = child<QWidget>(m.w, "Dir1")->geometry(),
                file1 = child<QWidget>(m.w, "File1")->geometry(),
                msg = child<QWidget>(m.w, "msg")->geometry(),
                frame5 = child<QWidget>(m.w, "Frame5")->geometry();
    const QRect box = xmouse->geometry(), button = voirpol->geometry();
    EXPECT_EQ(sortt->geometry(), QRect(416, 16, 449, 417));
    const QImage first = sortt->surface().image();

    m.w.resize(m.w.size() + QSize(300, 200));
    QApplication::processEvents();
    EXPECT_EQ(sortt->geometry(), QRect(416, 16, 749, 617));
    EXPECT_EQ(xmouse->geometry(), box.translated(0, 200));
    EXPECT_EQ(voirpol->geometry(), button.translated(0, 200));
    // The folder and file lists share the new height; what is under them moves down.
    EXPECT_EQ(child<QWidget>(m.w, "Dir1")->geometry(), dir1.adjusted(0, 0, 0, 100));
    EXPECT_EQ(child<QWidget>(m.w, "File1")->geometry(), file1.adjusted(0, 100, 0, 200));
    EXPECT_EQ(child<QWidget>(m.w, "msg")->geometry(), msg.translated(0, 200));
    EXPECT_EQ(child<QWidget>(m.w, "Frame5")->geometry(), frame5);
    // Redrawn for the new size, not stretched: the lines stay one pixel wide.
    EXPECT_EQ(sortt->surface().image().size(), QSize(749, 617));
    EXPECT_LT(countPixels(sortt->surface().image(), kBlack), 2 * countPixels(first, kBlack));

    m.w.resize(m.w.size() - QSize(300, 200));
    QApplication::processEvents();
    EXPECT_EQ(sortt->geometry(), QRect(416, 16, 449, 417));
    EXPECT_EQ(xmouse->geometry(), box);
    EXPECT_EQ(child<QWidget>(m.w, "File1")->geometry(), file1);
    EXPECT_EQ(sortt->surface().image(), first);  // the command's own view, drawn again
}

TEST(MapWindow, WheelZoomsAtTheCursorAndTheReadoutFollows) {
    MapWindow m;
    const QPointF at(120, 90);
    const UserPoint before = m.mapPointAt(at);
    const double unitsBefore = m.sortt->view().unitsPerPixelX();
    m.wheel(at, 1);
    const UserPoint after = m.mapPointAt(at);
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    EXPECT_LT(m.sortt->view().unitsPerPixelX(), unitsBefore);
    QMouseEvent move(QEvent::MouseMove, QPointF(0, 0), m.sortt->mapToGlobal(QPointF(0, 0)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m.sortt, &move);
    const UserPoint corner = m.mapPointAt(QPointF(0, 0));
    EXPECT_NEAR(m.text("xmouse").toDouble(), corner.x, 1e-6 * std::max(1.0, std::fabs(corner.x)));
    EXPECT_NEAR(m.text("ymouse").toDouble(), corner.y, 1e-6 * std::max(1.0, std::fabs(corner.y)));
    m.wheel(at, -1);
    EXPECT_NEAR(m.sortt->view().unitsPerPixelX(), unitsBefore, 1e-9);
}

TEST(MapWindow, DragWithTheLeftOrMiddleButtonMovesTheViewByTheDrag) {
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton}) {
        MapWindow m;
        const QPoint from(100, 100), to(160, 140);
        const UserPoint grabbed = m.mapPointAt(from);
        QTest::mousePress(m.sortt, button, {}, from);
        QTest::mouseMove(m.sortt, QPoint(130, 120));
        QTest::mouseMove(m.sortt, to);
        QTest::mouseRelease(m.sortt, button, {}, to);
        const UserPoint now = m.mapPointAt(to);
        EXPECT_NEAR(now.x, grabbed.x, 1e-9) << button;
        EXPECT_NEAR(now.y, grabbed.y, 1e-9) << button;
        EXPECT_FALSE(m.sortt->picked());  // a drag picks nothing
    }
}

// Every outline inside the area and one scale on both axes, after 0 or a double click; + and -
// zoom at the centre.
TEST(MapWindow, FitShowsEveryOutlineWithOneScale) {
    for (const bool doubleClick : {false, true}) {
        MapWindow m;
        m.wheel(QPointF(30, 30), 3);  // somewhere else first
        if (doubleClick)
            QTest::mouseDClick(m.sortt, Qt::LeftButton, {}, QPoint(200, 300));
        else
            QTest::keyClick(m.sortt, Qt::Key_0);
        const MapView& v = m.sortt->view();
        EXPECT_NEAR(std::fabs(v.unitsPerPixelX()), std::fabs(v.unitsPerPixelY()), 1e-9)
            << doubleClick;
        for (const auto& [x, y] :
             {std::pair{0.0, 0.0}, {600.0, 0.0}, {0.0, 300.0}, {600.0, 300.0}}) {
            const UserPoint p = v.toPixel(x, y);
            EXPECT_TRUE(p.x >= 0 && p.x < 449 && p.y >= 0 && p.y < 417) << x << " " << y;
        }
        EXPECT_NEAR(v.toPixel(0, 0).x + v.toPixel(600, 0).x, 449, 1e-6);  // centred
        EXPECT_GT(countPixels(m.sortt->surface().image(), kBlack), 1000);
    }
    MapWindow m;
    const UserPoint centre = m.mapPointAt(QPointF(224.5, 208.5));
    const double units = m.sortt->view().unitsPerPixelX();
    QTest::keyClick(m.sortt, Qt::Key_Plus);
    EXPECT_LT(m.sortt->view().unitsPerPixelX(), units);
    QTest::keyClick(m.sortt, Qt::Key_Minus);
    EXPECT_NEAR(m.sortt->view().unitsPerPixelX(), units, 1e-9);
    EXPECT_NEAR(m.mapPointAt(QPointF(224.5, 208.5)).x, centre.x, 1e-9);
}

TEST(MapWindow, ClickNamesThePolygonUnderItAndHighlightsIt) {
    for (const bool view3d : {false, true}) {
        MapWindow m(view3d);
        // Plan: inside square 5; 3D (drawn at y / 3): on the left edge of the triangle.
        const QPoint at =
            view3d ? QPointF((500 + 20) * 449.0 / 640, (20.0 / 3 + 20) * 417 / 640).toPoint()
                   : pixelOf(150, 150).toPoint();
        test::clickMap(m.sortt, at);
        EXPECT_EQ(m.text("getpoly"), view3d ? u("10") : u("5")) << view3d;
        EXPECT_EQ(m.msg(), view3d ? u("Polygone 10 : 3 points") : u("Polygone 5 : 4 points"))
            << view3d;
        EXPECT_GT(countPixels(m.sortt->surface().image(), kOrange), 50) << view3d;
        // Zoomed, the polygon stays highlighted.
        m.wheel(QPointF(at), 2);
        EXPECT_GT(countPixels(m.sortt->surface().image(), kOrange), 100) << view3d;

        QTest::keyClick(m.sortt, Qt::Key_0);
        // Between the squares and the triangle, far from every outline.
        const UserPoint empty = m.sortt->view().toPixel(450, view3d ? 200.0 / 3 : 200);
        const QPoint nowhere = QPointF(empty.x, empty.y).toPoint();
        test::clickMap(m.sortt, nowhere);
        EXPECT_EQ(m.msg(), u("Aucun polygone sous le curseur.")) << view3d;
        EXPECT_EQ(countPixels(m.sortt->surface().image(), kOrange), 0) << view3d;
    }
}

TEST(MapWindow, NewDrawingStartsAgainFromTheCommandView) {
    MapWindow m;
    const QImage first = m.sortt->surface().image();
    const MapView firstView = m.sortt->view();
    m.wheel(QPointF(50, 60), 4);
    test::clickMap(m.sortt, QPoint(200, 200));
    ASSERT_NE(m.sortt->surface().image(), first);
    m.draw();
    EXPECT_EQ(m.sortt->surface().image(), first);
    EXPECT_EQ(m.sortt->view().left, firstView.left);
    EXPECT_EQ(m.sortt->view().right, firstView.right);
    EXPECT_FALSE(m.sortt->picked());
}

TEST(MapWindow, RoomsWithFindingsAreOutlinedInRedInEveryView) {
    MapWindow m;
    const std::vector<int64_t> rooms{2, 9};
    m.sortt->setRoomsWithFindings(&rooms);
    const int red = countPixels(m.sortt->surface().image(), kRed);
    EXPECT_GT(red, 100);
    m.wheel(pixelOf(150, 150), 1);  // both rooms stay in view, larger
    EXPECT_GT(countPixels(m.sortt->surface().image(), kRed), red);
    m.sortt->setRoomsWithFindings(nullptr);
    EXPECT_EQ(countPixels(m.sortt->surface().image(), kRed), 0);
}

TEST(MapWindow, ChosenFileIsTheOneShownAndInTheTitle) {
    test::TempDir dir;
    for (const char* name : {"a.psdl", "b.psdl", "c.psdl"}) test::writeFile(dir.file(name), "x");
    std::filesystem::create_directory(dir.file("sous"));
    test::writeFile(dir.file("sous/d.psdl"), "y");
    Form1 w;
    w.show();
    ASSERT_TRUE(w.chooseFile(QString::fromStdString(dir.file("a.psdl"))));
    auto* files = child<FileList>(w, "File1");
    files->setFocus();
    // The keyboard chooses as a click does: arrows, then a typed name.
    QTest::keyClick(files, Qt::Key_Down);
    EXPECT_EQ(w.commandPaths().inputPath, dir.file("b.psdl"));
    EXPECT_EQ(w.windowTitle(), u("Quarlex — ") + QString::fromStdString(dir.file("b.psdl")));
    EXPECT_EQ(child<QLabel>(w, "msg")->text(), QString::fromStdString(dir.file("b.psdl")));
    QTest::keyClicks(files, u("c"));
    EXPECT_EQ(w.commandPaths().inputPath, dir.file("c.psdl"));
    // Another folder shows no file as chosen; back in the chosen file's folder, it is highlighted.
    files->setDirectory(QString::fromStdString(dir.file("sous")));
    EXPECT_TRUE(files->selectedItems().isEmpty());
    EXPECT_EQ(w.commandPaths().inputPath, dir.file("c.psdl"));
    files->setDirectory(QString::fromStdString(dir.path()));
    ASSERT_EQ(files->selectedItems().size(), 1);
    EXPECT_EQ(files->selectedItems().first()->text(), u("c.psdl"));
}

TEST(MapWindow, FileListShowsTheOutputsOfADrawingAtOnce) {
    MapWindow m;
    child<QLineEdit>(m.w, "sethauteur")->setText(u("$"));
    m.draw();
    auto* files = child<FileList>(m.w, "File1");
    EXPECT_EQ(files->findItems(u("ville$.txt"), Qt::MatchExactly).size(), 1);
    EXPECT_EQ(files->findItems(u("ville_.txt"), Qt::MatchExactly).size(), 1);
    ASSERT_EQ(files->selectedItems().size(), 1);
    EXPECT_EQ(files->selectedItems().first()->text(), u("ville.psdl"));
}

// A readout shows whole, from its sign to its last digit: the box does not scroll it to bring its
// end into view.
QRect cursorAt(QLineEdit* box, int position) {
    box->setCursorPosition(position);
    return box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
}

bool showsWhole(QLineEdit* box, const QString& text) {
    box->setText(text);
    const QRect start = cursorAt(box, 0), end = cursorAt(box, static_cast<int>(text.size()));
    return cursorAt(box, 0) == start &&
           end.x() - start.x() == box->fontMetrics().horizontalAdvance(text) &&
           end.right() < box->width();
}

TEST(MapWindow, ReadoutsShowTheirLongestValuesWhole) {
    MapWindow m;
    for (const char* name : {"xmouse", "ymouse"}) {
        auto* box = child<QLineEdit>(m.w, name);
        for (const char* text : {"-297.4101", "-0.8888888", "-8.888888E-08", "-8.888888E+08"}) {
            EXPECT_TRUE(showsWhole(box, u(text))) << name << " " << text;
        }
    }
    // The boxes keep their places.
    EXPECT_EQ(child<QWidget>(m.w, "xmouse")->x(), 6480 / 15);
    EXPECT_EQ(child<QWidget>(m.w, "Label12")->x(), 7440 / 15);
    EXPECT_EQ(child<QWidget>(m.w, "ymouse")->x(), 7680 / 15);
    EXPECT_EQ(child<QWidget>(m.w, "Label14")->x(), 8520 / 15);
}

TEST(MapWindow, ProgressBarShowsForALongCommandAndHidesAtItsEnd) {
    QWidget status;
    auto* bar = new QProgressBar(&status);
    status.show();
    bar->hide();
    {
        WindowProgress early(bar, 60000);
        early.progressed(10, 100);
        EXPECT_FALSE(bar->isVisible());  // a short command shows nothing
    }
    {
        WindowProgress progress(bar, 0);
        progress.progressed(250, 1000);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->value() * 4, bar->maximum());
    }
    EXPECT_FALSE(bar->isVisible());
}

// While a command runs, a pass over the window's events at each repaint takes Échap or a click on
// "Annuler" and stops the command (CommandCancelled); any other input is dropped, not handled.
TEST(MapWindow, EscapeOrAnnulerStopsTheCommandAndNothingElseIsHandled) {
    QWidget status;
    auto* bar = new QProgressBar(&status);
    auto* other = new QPushButton(u("Autre"), &status);
    other->setGeometry(0, 40, 80, 24);
    int otherClicks = 0;
    QObject::connect(other, &QPushButton::clicked, [&] { ++otherClicks; });
    status.show();
    const auto click = [](QWidget* w) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QCoreApplication::postEvent(
                w, new QMouseEvent(type, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                                   Qt::NoModifier));
        }
    };
    {
        WindowProgress progress(bar, 0, 0);  // a repaint and an event pass at every call
        click(other);
        EXPECT_NO_THROW(progress.progressed(1, 10));
        EXPECT_EQ(otherClicks, 0);
        EXPECT_TRUE(progress.cancelButton()->isVisible());
        QCoreApplication::postEvent(
            other, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        EXPECT_THROW(progress.progressed(2, 10), CommandCancelled);
    }
    {
        WindowProgress progress(bar, 0, 0);
        progress.progressed(1, 10);
        click(progress.cancelButton());
        EXPECT_THROW(progress.progressed(2, 10), CommandCancelled);
    }
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(status.findChildren<QPushButton*>().size(), 1);  // "Annuler" goes with the command
}

}  // namespace
}  // namespace quarlex
