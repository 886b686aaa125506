// "Vé&rifier" run from the window: the file beside the input, the summary in msg and the rooms
// with findings left in the window state.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>

#include "app/DrawingArea.h"
#include "app/Form1.h"
#include "support/CheckCity.h"
#include "support/TempDir.h"
#include "support/WindowHelpers.h"

namespace quarlex {
namespace {

using test::child;
using test::msgText;
using test::trigger;
using test::u;

using test::CheckCity;
using test::TempDir;

// The ASSERT only leaves this helper, not the test that called it, so a missing action shows up
// there as further failures.
void runCheck(Form1& w) {
    QAction* a = w.findChild<QAction*>(u("m2verifier"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), u("Vé&rifier"));
    a->trigger();
}

TEST(CheckCommand, WritesTheFindingsBesideTheInputAndShowsTheSummary) {
    TempDir dir;
    CheckCity city;
    // The file has 11 vertices, so 0 to 10 are valid and 11 is the first index out of range. The
    // report counts from 1: rooms[0] is "polygone 1" and points[1] is "point 2".
    city.rooms[0].points[1].first = 11;  // room 1: vertex-range
    city.rooms[1].attributeWords[0] =
        test::textureAttribute(255)[0];  // room 2: texture-ref, prop-texture
    city.rooms[1].attributeWords[1] = test::textureAttribute(255)[1];
    test::writeFile(dir.file("ville.psdl"), city.bytes());
    Form1 w;
    ASSERT_TRUE(w.chooseFile(QString::fromStdString(dir.file("ville.psdl"))));
    runCheck(w);

    // One finding in room 1 and two in room 2 make the 3; only the vertex-range one is counted as
    // making the game quit.
    EXPECT_EQ(w.findChild<QLabel*>(u("msg"))->text(),
              u("Vérification : 3 problèmes, dont 1 qui fait quitter le jeu."));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const std::string text = test::readFile(dir.file("ville-verif.txt"));
    // Windows-1252 and CR LF: "Vérification" with the byte E9.
    EXPECT_EQ(text.substr(0, 18), "V\xE9rification de \xAB ");
    EXPECT_NE(text.find("polygone 1, octet 186 : erreur (vertex-range) : point 2 : index de vertex "
                        "11, le fichier a 11 "
                        "vertex\r\n"),
              std::string::npos);
    EXPECT_NE(
        text.find("\r\nV\xE9rification : 3 probl\xE8mes, dont 1 qui fait quitter le jeu.\r\n"),
        std::string::npos);
    // With CR LF line ends, even an empty line puts a CR between two LFs, so two adjacent LFs
    // would mean a bare line end.
    EXPECT_EQ(text.find("\n\n"), std::string::npos);
    EXPECT_EQ(w.windowState().checkedInputPath, dir.file("ville.psdl"));
    // Room 2 has two findings but is listed once, and the numbers start at 1.
    EXPECT_EQ(w.windowState().roomsWithFindings, (std::vector<int64_t>{1, 2}));
}

TEST(CheckCommand, ACleanCitySaysSoAndLeavesNoRoom) {
    TempDir dir;
    test::writeFile(dir.file("ville.psdl"), CheckCity().bytes());
    Form1 w;
    ASSERT_TRUE(w.chooseFile(QString::fromStdString(dir.file("ville.psdl"))));
    runCheck(w);
    EXPECT_EQ(w.findChild<QLabel*>(u("msg"))->text(), u("Vérification : aucun problème."));
    // The report is written even when there is nothing to list.
    EXPECT_TRUE(test::fileExists(dir.file("ville-verif.txt")));
    EXPECT_TRUE(w.windowState().roomsWithFindings.empty());
}

TEST(CheckCommand, AFileGoneBeforeTheCheckLeavesTheOlderReportAndTheState) {
    TempDir dir;
    CheckCity city;
    city.rooms[0].points[1].first = 11;
    test::writeFile(dir.file("ville.psdl"), city.bytes());
    Form1 w;
    ASSERT_TRUE(w.chooseFile(QString::fromStdString(dir.file("ville.psdl"))));
    runCheck(w);
    const std::string before = test::readFile(dir.file("ville-verif.txt"));
    // The first run left a report and a room list; with the input gone, the second run must fail
    // without touching either.
    std::remove(dir.file("ville.psdl").c_str());
    runCheck(w);
    EXPECT_TRUE(w.findChild<QLabel*>(u("msg"))->text().startsWith(u("Impossible")));
    EXPECT_EQ(test::readFile(dir.file("ville-verif.txt")), before);
    EXPECT_EQ(w.windowState().roomsWithFindings, (std::vector<int64_t>{1}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The mask drops the alpha byte, so only pure red counts, whatever the pixel's opacity.
int redPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    return n;
}

TEST(CheckCommand, RoomsWithFindingsOfTheDrawnFileAreOutlinedInRed) {
    TempDir dir;
    CheckCity city;
    city.rooms[0].points[1].first = 11;  // room 1: vertex-range
    test::writeFile(dir.file("ville.psdl"), city.bytes());
    Form1 w;
    ASSERT_TRUE(w.chooseFile(QString::fromStdString(dir.file("ville.psdl"))));
    auto* map = w.findChild<DrawingArea*>(u("sortt"));
    ASSERT_NE(map, nullptr);
    QAction* draw = w.findChild<QAction*>(u("m2dessiner"));
    ASSERT_NE(draw, nullptr);
    draw->trigger();
    // No red before the check proves that the red counted afterwards comes from the findings and
    // not from the drawing itself.
    EXPECT_EQ(redPixels(map->surface().image()), 0);
    runCheck(w);
    // The check alone must repaint the map, as no second draw is triggered. A lower limit is
    // enough, since the exact count depends on how the outline is rasterised.
    EXPECT_GT(redPixels(map->surface().image()), 10);
}

}  // namespace
}  // namespace quarlex
