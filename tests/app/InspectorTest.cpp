// Looking inside rooms in the real window, with real events: the inspector beside the map, the
// rooms stacked under one spot, the findings list under the map and its rooms on the map.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>

#include "app/DrawingArea.h"
#include "app/FindingsList.h"
#include "app/Form1.h"
#include "app/RoomInspector.h"
#include "support/CheckCity.h"
#include "support/PsdlBuilder.h"
#include "support/TempDir.h"
#include "support/WindowHelpers.h"

namespace quarlex {
namespace {

using test::child;
using test::msgText;
using test::trigger;
using test::u;

struct CityWindow {
    explicit CityWindow(const std::string& bytes) {
        test::writeFile(dir.file("ville.psdl"), bytes);
        EXPECT_TRUE(w.chooseFile(QString::fromStdString(dir.file("ville.psdl"))));
        w.show();
        trigger(w, "m2dessiner");
        sortt = child<DrawingArea>(w, "sortt");
        inspector = child<RoomInspector>(w, "inspecteur");
    }
    QPoint pixelOf(double x, double y) const {
        const UserPoint p = sortt->view().toPixel(x, y);
        return QPointF(p.x, p.y).toPoint();
    }
    QString getpoly() const { return child<QLineEdit>(w, "getpoly")->text(); }
    test::TempDir dir;
    Form1 w;
    DrawingArea* sortt = nullptr;
    RoomInspector* inspector = nullptr;
};

// The check's clean city: room 2 is the square 10..20 x 0..10 with texture 1 ("T2") and a facade,
// the flag of an intersection, room 1 across its edge.
TEST(Inspector, AClickShowsTheRoomsFlagsPerimeterAttributesAndTextureName) {
    CityWindow c(test::CheckCity().bytes());
    EXPECT_FALSE(c.inspector->isVisible());  // hidden until used
    test::clickMap(c.sortt, c.pixelOf(15, 5));
    EXPECT_EQ(c.getpoly(), u("2"));
    ASSERT_TRUE(c.inspector->isVisible());
    const QString text = c.inspector->plainText();
    for (const char* part :
         {"Polygone 2", "Drapeaux : 0x10 (carrefour)", "Règle d'objets : 0 (aucune)",
          "type 10 (référence de texture)", "texture n° 1 « T2 »", "type 11 (façade)",
          "répétitions u 1", "sommet 5", "dernier"}) {
        EXPECT_TRUE(text.contains(u(part))) << part << "\n" << text.toStdString();
    }
    // The perimeter: point 4 is vertex 3 (10, 1, 10), across its edge room 1.
    EXPECT_TRUE(text.contains(u("\n4\n3\n10\n1\n10\n1\n"))) << text.toStdString();
    // The neighbour across an edge is a link: reached with Tab and followed with Enter, it opens
    // that room and shows it on the map.
    auto* browser = c.inspector->findChild<QTextBrowser*>(u("inspecteurTexte"));
    ASSERT_NE(browser, nullptr);
    browser->setFocus();
    QTest::keyClick(browser, Qt::Key_Tab);
    QTest::keyClick(browser, Qt::Key_Return);
    EXPECT_TRUE(c.inspector->plainText().contains(u("Polygone 1 sur 2")));
    EXPECT_EQ(c.getpoly(), u("1"));
    // Enter on a number in "Polygone" opens that room.
    auto* getpoly = child<QLineEdit>(c.w, "getpoly");
    getpoly->setFocus();
    getpoly->setText(u("2"));
    QTest::keyClick(getpoly, Qt::Key_Return);
    EXPECT_TRUE(c.inspector->plainText().contains(u("« T2 »")));
    getpoly->setText(u("1"));
    QTest::keyClick(getpoly, Qt::Key_Return);
    EXPECT_TRUE(c.inspector->plainText().contains(u("Drapeaux : 0x08 (route)")));
    EXPECT_TRUE(c.inspector->plainText().contains(u("« T1 »")));
}

// A large square (room 1) with a small one over its middle (room 2).
std::string stackedRooms() {
    test::PsdlBuilder b;
    b.vertex(0, 0, 0).vertex(100, 0, 0).vertex(100, 0, 100).vertex(0, 0, 100);
    b.vertex(40, 0, 40).vertex(60, 0, 40).vertex(60, 0, 60).vertex(40, 0, 60);
    b.texture("ROAD");
    b.polygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {});
    b.polygon({{4, 0}, {5, 0}, {6, 0}, {7, 0}}, {});
    return b.bytes();
}

TEST(Inspector, ANewClickOnTheSameSpotPicksTheNextRoomStackedThere) {
    CityWindow c(stackedRooms());
    const QPoint middle = c.pixelOf(50, 50);
    test::clickMap(c.sortt, middle);
    EXPECT_EQ(msgText(c.w), u("Polygone 2 (1 sur 2 ici)"));
    test::clickMap(c.sortt, middle);
    EXPECT_EQ(msgText(c.w), u("Polygone 1 (2 sur 2 ici)"));
    EXPECT_EQ(c.getpoly(), u("1"));
    EXPECT_TRUE(c.inspector->plainText().contains(u("Polygone 1")));
    test::clickMap(c.sortt, middle);
    EXPECT_EQ(msgText(c.w), u("Polygone 2 (1 sur 2 ici)"));
    // Elsewhere, one room only: its point count, as before.
    test::clickMap(c.sortt, c.pixelOf(10, 10));
    EXPECT_EQ(msgText(c.w), u("Polygone 1 : 4 points"));
    // A double click fits and picks nothing: "Polygone" keeps its text.
    c.sortt->zoomAtCentre(3);
    QTest::mouseDClick(c.sortt, Qt::LeftButton, {}, c.pixelOf(50, 50));
    QTest::qWait(QApplication::doubleClickInterval() + 60);
    EXPECT_EQ(c.getpoly(), u("1"));
    EXPECT_EQ(msgText(c.w), u("Polygone 1 : 4 points"));
}

TEST(Inspector, SelectingAFindingSelectsAndCentresItsRoom) {
    test::CheckCity city;
    city.rooms[0].points[1].first = 11;  // room 1: vertex-range (erreur)
    city.rooms[1].attributeWords[0] = test::textureAttribute(255)[0];  // room 2: prop-texture
    city.rooms[1].attributeWords[1] = test::textureAttribute(255)[1];
    CityWindow c(city.bytes());
    auto* panel = child<FindingsPanel>(c.w, "constats");
    EXPECT_FALSE(panel->isVisible());  // until a check has run
    trigger(c.w, "m2verifier");
    ASSERT_TRUE(panel->isVisible());
    QTableView* table = panel->table();
    ASSERT_EQ(table->model()->rowCount(), 3);
    // The list lies under the map and its row.
    EXPECT_GE(panel->y(), child<QWidget>(c.w, "getpoly")->geometry().bottom());
    EXPECT_LE(c.sortt->geometry().bottom(), child<QWidget>(c.w, "getpoly")->y());

    c.sortt->zoomAtCentre(0.2);  // far out first
    // The row of room 2's crash (plantage), chosen by a click.
    int row = -1;
    for (int r = 0; r < 3; ++r) {
        if (table->model()->index(r, FindingsModel::room).data().toInt() == 2 &&
            table->model()->index(r, FindingsModel::level).data().toString() == u("plantage"))
            row = r;
    }
    ASSERT_GE(row, 0);
    const QRect cell = table->visualRect(table->model()->index(row, FindingsModel::message));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(c.sortt->picked().has_value());
    EXPECT_EQ(c.getpoly(), u("2"));
    // Room 2 (10..20 x 0..10) in the middle of the area, a third of it wide.
    const UserPoint centre = c.sortt->view().toPixel(15, 5);
    EXPECT_NEAR(centre.x, c.sortt->width() / 2.0, 1);
    EXPECT_NEAR(centre.y, c.sortt->height() / 2.0, 1);
    const double roomPixels = 10 / std::fabs(c.sortt->view().unitsPerPixelX());
    EXPECT_GT(roomPixels, 40);
    EXPECT_LT(roomPixels, c.sortt->width());
    const QString text = c.inspector->plainText();
    EXPECT_TRUE(text.contains(u("Constats (2)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("plantage : "))) << text.toStdString();

    // The level filter and a sort by a column's header.
    auto* level = child<QComboBox>(c.w, "niveauConstats");
    level->setCurrentIndex(level->findText(u("plantage")));
    EXPECT_EQ(table->model()->rowCount(), 1);
    EXPECT_EQ(table->model()->index(0, FindingsModel::room).data().toInt(), 2);
    level->setCurrentIndex(level->findText(u("erreur")));
    EXPECT_EQ(table->model()->rowCount(), 2);
    EXPECT_EQ(child<QLabel>(c.w, "nombreConstats")->text(), u("2 constat(s) sur 3"));
    level->setCurrentIndex(0);
    table->sortByColumn(FindingsModel::room, Qt::DescendingOrder);
    EXPECT_EQ(table->model()->index(0, FindingsModel::room).data().toInt(), 2);
    EXPECT_EQ(table->model()->index(2, FindingsModel::room).data().toInt(), 1);
}

TEST(Inspector, RoomsAreOutlinedByTheirWorstLevelAndTheLegendShows) {
    test::CheckCity city;
    city.rooms[0].points[1].first = 11;                                // room 1: erreur
    city.rooms[1].attributeWords[0] = test::textureAttribute(255)[0];  // room 2: plantage
    city.rooms[1].attributeWords[1] = test::textureAttribute(255)[1];
    CityWindow c(city.bytes());
    trigger(c.w, "m2verifier");
    const QImage image = c.sortt->surface().image();
    const auto count = [&](Rgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) ==
                     qRgb(colour.r, colour.g, colour.b) - 0xFF000000u;
        return n;
    };
    EXPECT_GT(count(kLevelColours[0]), 10);  // plantage: room 2
    EXPECT_GT(count(kLevelColours[2]), 10);  // erreur: room 1
    auto* legend = child<QLabel>(c.w, "legende");
    EXPECT_TRUE(legend->isVisible());
    for (const char* level : {"plantage", "hors ville", "erreur", "avertissement"})
        EXPECT_TRUE(legend->text().contains(u(level))) << level;
    // Far out, a room smaller than a few pixels gets a ring in its colour.
    for (int i = 0; i < 12; ++i) c.sortt->zoomAtCentre(0.5);
    const QImage far = c.sortt->surface().image();
    int ring = 0;
    const QRgb crash = qRgb(kLevelColours[0].r, kLevelColours[0].g, kLevelColours[0].b);
    for (int y = 0; y < far.height(); ++y)
        for (int x = 0; x < far.width(); ++x) ring += far.pixel(x, y) == crash;
    EXPECT_GT(ring, 12);
}

}  // namespace
}  // namespace quarlex
