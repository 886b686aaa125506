/*
 * Drives the main window as a user would, through its file list, boxes and menu actions, and
 * judges each command by the message shown, the files left in a temporary folder and the cursor.
 * Tests that need the file list start the window inside that folder, click a file, then trigger an
 * action; others build the window directly. The working folder is shared by the whole process, so
 * the helper that changes it also puts it back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>

#include "app/Form1.h"
#include "commands/CommandRules.h"
#include "support/CheckCity.h"
#include "support/TempDir.h"
#include "support/WindowHelpers.h"

namespace quarlex {
namespace {

using test::child;
using test::msgText;
using test::trigger;
using test::u;

using test::TempDir;

// Runs the window from the folder of dir, so that its file list shows dir's files.
struct WindowInFolder {
    // The old folder is saved first, and the window is made only after the change, because its
    // file list takes the current folder when it is built.
    explicit WindowInFolder(const std::string& dir) : old(QDir::currentPath()) {
        QDir::setCurrent(QString::fromStdString(dir));
        window = std::make_unique<Form1>();
    }
    // Tests declare the TempDir before this helper, so the process is back in its old folder by
    // the time the temporary one is destroyed.
    ~WindowInFolder() { QDir::setCurrent(old); }
    void click(const char* fileName) {
        auto* list = child<QListWidget>(*window, "File1");
        const QList<QListWidgetItem*> items = list->findItems(u(fileName), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << fileName;
        // The click goes to a position in the viewport, so the item must be scrolled into view
        // first; otherwise its rectangle could lie outside the visible rows and the click would
        // miss it.
        list->scrollToItem(items.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(items.first()).center());
    }
    QString old;
    std::unique_ptr<Form1> window;
};

TEST(Form1, HasEveryControlWithItsCaptionOrDefault) {
    Form1 w;
    EXPECT_EQ(w.windowTitle(), u("Quarlex"));
    // clang-format off
    const std::pair<const char*, const char*> frames[] = {
        {"frame9", "Dessiner"}, {"Frame10", "Hexa"}, {"Frame1", "Header"}, {"Frame4", "Ascii"},
        {"Frame3", "Découpage"}, {"Frame2", "Sous découpage"}, {"Frame5", "Update PSDL"},
        {"Frame7", "Hauteur Constante"}, {"Frame8", "Générateur de Terrain"}, {"Frame6", "Affectations"},
    };
    const std::pair<const char*, const char*> checks[] = {
        {"tstart", "Départ (0,0)"}, {"t3d", "3D Display"}, {"midnight", "Midnight PSDL"},
        {"setvrml", "Sortie 2.VRML"}, {"affasc", "Affichage"}, {"affup", "Au dessus"}, {"adresse", "Adresses"},
        {"fixbounds", "Recalculer les limites"},
    };
    const std::pair<const char*, const char*> labels[] = {
        {"Label1", "à Passer :"}, {"Label3", "Valeur par ligne :"}, {"Label2", "Valeur :"},
        {"Label4", "Zones vides : Pas d'effet"}, {"Label7", "* du sol"}, {"Label10", "* des Immeubles"},
        {"Label5", "* Minimum"}, {"Label11", "* Maximum"}, {"Label8", "Mettre la Texture n°"},
        {"Label9", "Sur le polygone n°"}, {"Label13", "X"}, {"Label12", "Y"}, {"Label14", "Polygone"},
        {"nbpoly", ""}, {"msg", ""},
    };
    const std::pair<const char*, const char*> boxes[] = {
        {"tbheader", "0"}, {"htrunc", "32"}, {"soudec", "0"}, {"sethauteur", ""}, {"setimm", ""},
        {"minalea", ""}, {"maxalea", ""}, {"settexture", ""}, {"surpolygone", ""}, {"xmouse", ""},
        {"ymouse", ""}, {"getpoly", ""},
    };
    // clang-format on
    for (auto [name, caption] : frames)
        EXPECT_EQ(child<QGroupBox>(w, name)->title(), u(caption)) << name;
    for (auto [name, caption] : checks) {
        QCheckBox* c = child<QCheckBox>(w, name);
        EXPECT_EQ(c->text(), u(caption)) << name;
        EXPECT_FALSE(c->isChecked()) << name;
    }
    for (auto [name, caption] : labels)
        EXPECT_EQ(child<QLabel>(w, name)->text(), u(caption)) << name;
    for (auto [name, text] : boxes) EXPECT_EQ(child<QLineEdit>(w, name)->text(), u(text)) << name;
    EXPECT_EQ(child<QPushButton>(w, "voirpol")->text(), u("Voir Polygone(s)"));
    const QString credit = child<QLabel>(w, "Label6")->text();
    EXPECT_TRUE(credit.contains(u("Quarlex")) && credit.contains(u("v3.00")))
        << credit.toStdString();
    // These four are looked up as plain QWidget since their classes differ and only their presence
    // under the name matters here.
    for (const char* name : {"Drive1", "Dir1", "File1", "sortt"})
        EXPECT_NE(w.findChild<QWidget*>(u(name)), nullptr) << name;
    EXPECT_EQ(w.findChild<QWidget*>(u("sortt"))->cursor().shape(), Qt::CrossCursor);
    // Controls keep the places of the layout (twips at 15 per pixel).
    EXPECT_EQ(w.findChild<QWidget*>(u("sortt"))->geometry(), QRect(416, 16, 449, 417));
    // The file list leaves its lowest rows to the file-type choice, under it.
    EXPECT_EQ(w.findChild<QWidget*>(u("File1"))->geometry(), QRect(8, 152, 121, 49));
    // The list covers rows 152 to 200 (152 + 49 = 201), so the choice starting at 202 leaves one
    // pixel free between them.
    EXPECT_EQ(w.findChild<QWidget*>(u("typeFichiers"))->geometry(), QRect(8, 202, 121, 21));
}

TEST(Form1, MenusCarryTheirCaptionsAndAccessKeys) {
    Form1 w;
    // clang-format off
    const std::pair<const char*, const char*> items[] = {
        {"m1fichier", "&Fichier"}, {"m2quitter", "&Quitter"}, {"m1hexdec", "&HexDec"},
        {"m2exe", "E&xe --> Hexa-Ascii"}, {"m2ascii", "&Hexa-Ascii --> Exe"}, {"m1update", "&Update"},
        {"m2executer", "&Exécuter"}, {"m2reparer", "&Réparer"}, {"m1trace", "&Trace"}, {"m2dessiner", "&Dessiner"},
        {"m2vrml", "Sortie en &VRML"}, {"m1midnight", "&Midnight"}, {"m2versmidtown", "&Vers Midtown"},
    };
    // clang-format on
    for (auto [name, caption] : items) {
        QAction* a = w.findChild<QAction*>(u(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->text(), u(caption)) << name;
    }
}

TEST(Form1, AsciiAboveShowsOnlyWhileAsciiIsTicked) {
    Form1 w;
    // isVisible is false for every child of a window that is not shown, so without show() the
    // first check would prove nothing and the second would fail.
    w.show();
    auto* affup = child<QCheckBox>(w, "affup");
    EXPECT_FALSE(affup->isVisible());
    child<QCheckBox>(w, "affasc")->click();
    EXPECT_TRUE(affup->isVisible());
    child<QCheckBox>(w, "affasc")->click();
    EXPECT_FALSE(affup->isVisible());
}

TEST(Form1, FileListClickChoosesTheFile) {
    TempDir dir;
    // A single byte is enough here: choosing a file must not depend on its being a valid PSDL.
    test::writeFile(dir.file("ville.psdl"), "x");
    WindowInFolder f(dir.path());
    f.window->show();
    f.click("ville.psdl");
    const std::string expected = dir.path() + "/ville.psdl";
    EXPECT_EQ(f.window->commandPaths().inputPath, expected);
    EXPECT_EQ(msgText(*f.window).toStdString(), expected);
}

TEST(Form1, CommandsWithoutAFileStopAndOnlyTheDumpSaysSo) {
    Form1 w;
    for (const char* action : {"m2ascii", "m2executer", "m2dessiner", "m2vrml", "m2versmidtown"}) {
        trigger(w, action);
        EXPECT_EQ(msgText(w), QString()) << action;
    }
    // Run after the loop, because its message would spoil the empty-text checks if it stayed in
    // the label.
    trigger(w, "m2exe");
    EXPECT_EQ(msgText(w), u("Vous devez choisir un fichier de départ."));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A setting given in part, or none, is refused with its message and writes nothing; a whole one
// runs.
TEST(Form1, UpdateRefusesASettingGivenInPartAndWritesNothing) {
    TempDir dir;
    test::writeFile(dir.file("ville.psdl"), "x");
    WindowInFolder f(dir.path());
    f.window->show();
    f.click("ville.psdl");
    // A null box stands for the case where no setting is given at all; each other row fills
    // exactly one box of a pair and expects the message naming the empty one.
    const struct {
        const char* box;
        const char* text;
        const char* refusal;
    } cases[] = {
        {nullptr, nullptr, "Aucune modification demandée."},
        {"minalea", "10",
         "« * Maximum » est vide : le générateur de terrain demande un minimum et un maximum."},
        {"maxalea", "20",
         "« * Minimum » est vide : le générateur de terrain demande un minimum et un maximum."},
        {"settexture", "2",
         "« Sur le polygone n° » est vide : l'affectation demande une texture et un polygone."},
        {"surpolygone", "3",
         "« Mettre la Texture n° » est vide : l'affectation demande une texture et un polygone."},
    };
    for (const auto& c : cases) {
        // Clears what the case before typed, so that only the current row's box is filled and two
        // halves never add up to a whole setting.
        for (const char* b : {"minalea", "maxalea", "settexture", "surpolygone"})
            child<QLineEdit>(*f.window, b)->clear();
        if (c.box) {
            auto* box = child<QLineEdit>(*f.window, c.box);
            box->setFocus();
            // Key events reach the box as typing does, whereas setText would bypass any validator
            // or input mask.
            QTest::keyClicks(box, u(c.text));
        }
        trigger(*f.window, "m2executer");
        EXPECT_EQ(msgText(*f.window), u(c.refusal)) << (c.box ? c.box : "-");
        // The folder still holding just the input shows that the refusal came before any output
        // file was created.
        EXPECT_EQ(dir.names(), std::vector<std::string>{"ville.psdl"}) << (c.box ? c.box : "-");
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // Both bounds: the command runs (and fails on this file with its own message).
    child<QLineEdit>(*f.window, "surpolygone")->clear();
    child<QLineEdit>(*f.window, "minalea")->setText(u("10"));
    child<QLineEdit>(*f.window, "maxalea")->setText(u("20"));
    trigger(*f.window, "m2executer");
    // The input is one byte and no PSDL, so success cannot be expected. It is enough that neither
    // refusal appears, which shows the command got past the check of its settings.
    EXPECT_NE(msgText(*f.window), u("Aucune modification demandée."));
    EXPECT_FALSE(msgText(*f.window).contains(u("est vide")));
}

TEST(Form1, RecalculerLesLimitesAloneRunsTheUpdateWithNewBounds) {
    test::CheckCity city, expected;
    // These read as minimum (0, 1, 0), maximum (20, 1, 10), centre (10, 1, 5) and radius: from the
    // centre to the maximum is 10, 0, 5, and the square root of 125 is about 11.18.
    expected.trailer.bounds = {0, 1, 0, 20, 1, 10, 10, 1, 5, 11.180340766906738f};
    // The update also adds its mark after the existing trailing bytes, so the expected file needs
    // it for the byte comparison to hold.
    expected.after += "Updated by Quarlex";
    TempDir dir;
    test::writeFile(dir.file("ville.psdl"), city.bytes());
    WindowInFolder f(dir.path());
    f.window->show();
    f.click("ville.psdl");
    child<QCheckBox>(*f.window, "fixbounds")->setChecked(true);
    trigger(*f.window, "m2executer");
    EXPECT_EQ(msgText(*f.window), u("PSDL Midtown Madness 2 modifié."));
    // Comparing the whole file shows that nothing but the bounds and the mark has changed.
    EXPECT_EQ(test::readFile(dir.file("ville2.psdl")), expected.bytes());
}

TEST(Form1, ReparerWritesTheRepairedFileAndItsList) {
    test::CheckCity city;
    // The only damage made to the city, which is why the message must count exactly one
    // modification.
    city.rooms[0].points[1].second = 0;
    TempDir dir;
    test::writeFile(dir.file("ville.psdl"), city.bytes());
    WindowInFolder f(dir.path());
    f.window->show();
    f.click("ville.psdl");
    trigger(*f.window, "m2reparer");
    EXPECT_EQ(msgText(*f.window), u("Réparation : 1 modification. Vérification : aucun problème."));
    // The repair has to give back the undamaged city byte for byte, not merely a file that passes
    // the check.
    EXPECT_EQ(test::readFile(dir.file("ville-repare.psdl")), test::CheckCity().bytes());
    // The input stays under its own name; the repaired copy and the list of changes are added
    // beside it.
    EXPECT_EQ(dir.names(),
              (std::vector<std::string>{"ville-repare.psdl", "ville-repare.txt", "ville.psdl"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Form1, FailedCommandShowsItsErrorAndRestoresTheCursor) {
    TempDir dir;
    test::writeFile(dir.file("court.psdl"), "abc");  // too short for any PSDL command
    WindowInFolder f(dir.path());
    f.window->show();
    f.click("court.psdl");
    for (const char* action : {"m2dessiner", "m2vrml", "m2versmidtown"}) {
        trigger(*f.window, action);
        // An override cursor left in place after a failure would keep the wait shape over the
        // whole application.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << action;
        EXPECT_FALSE(msgText(*f.window).startsWith(u("-->"))) << action;
        EXPECT_FALSE(msgText(*f.window).isEmpty()) << action;
    }
    // Without a setting the update would be refused before it looked at the file; a height makes
    // it go on and fail on the short input instead.
    child<QLineEdit>(*f.window, "sethauteur")->setText(u("5"));
    trigger(*f.window, "m2executer");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"court.psdl"});  // nothing written
    // A window left disabled after the failure would accept no further command.
    EXPECT_TRUE(f.window->isEnabled());
}

}  // namespace
}  // namespace quarlex

#include "app/DrawingArea.h"
#include "support/PsdlBuilder.h"

namespace quarlex {
namespace {

TEST(Form1, DrawingRefusedHalfWayKeepsThePreviousPictureAndScale) {
    TempDir dir;
    test::PsdlBuilder good;
    good.vertex(0, 1, 0)
        .vertex(100, 1, 0)
        .vertex(100, 1, 100)
        .polygon({{0, 0}, {1, 0}, {2, 0}}, {});
    test::writeFile(dir.file("bon.psdl"), good.bytes());
    test::PsdlBuilder other;
    // These extents, -500 to 900, differ widely from the first file's 0 to 100, so a scale taken
    // over too early would show in the corner compared below.
    other.vertex(-500, 1, -500)
        .vertex(900, 1, 900)
        .polygon({{0, 0}, {1, 0}}, {})
        .polygon({{1, 0}, {0, 0}}, {80, 1});
    // The cut falls in the second polygon, so the points and the first polygon can still be read
    // and the failure comes once the reading is well under way.
    const std::string bytes = other.bytes();
    test::writeFile(dir.file("coupe.psdl"),
                    bytes.substr(0, bytes.size() - 3));  // cut in the last polygon

    Form1 w;
    auto* area = w.findChild<DrawingArea*>(u("sortt"));
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(w.chooseFile(QString::fromStdString(dir.file("bon.psdl"))));
    trigger(w, "m2dessiner");
    // An assertion, since comparing with the previous picture means nothing unless the first
    // drawing succeeded.
    ASSERT_EQ(msgText(w), u("Dessin généré."));
    // copy() takes its own pixels, so later painting on the surface cannot alter the picture
    // compared against.
    const QImage before = area->surface().image().copy();
    // Where pixel (0, 0) falls in drawing coordinates reveals a change of origin or scale that an
    // unchanged image would not show.
    const QPointF corner = area->surface().toUser(QPointF(0, 0));

    ASSERT_TRUE(w.chooseFile(QString::fromStdString(dir.file("coupe.psdl"))));
    trigger(w, "m2dessiner");
    EXPECT_TRUE(msgText(w).startsWith(u("Fichier PSDL tronqué"))) << msgText(w).toStdString();
    EXPECT_EQ(area->surface().image(), before);
    EXPECT_EQ(area->surface().toUser(QPointF(0, 0)), corner);
    // The count still belongs to the first file, which has one polygon; the refused one has two.
    EXPECT_EQ(w.windowState().polygonCount, 1);
}

}  // namespace
}  // namespace quarlex

#include "app/FileChooser.h"

namespace quarlex {
namespace {

TEST(Form1, ChooserListsFollowEachOtherAndKeepTheChosenFile) {
    TempDir dir;
    test::writeFile(dir.file("ville.psdl"), "x");
    std::filesystem::create_directory(dir.file("nuit"));
    test::writeFile(dir.file("nuit/nuit.psdl"), "y");
    WindowInFolder f(dir.path());
    f.window->show();
    f.click("ville.psdl");
    auto* dirs = child<DirectoryList>(*f.window, "Dir1");
    auto* files = child<FileList>(*f.window, "File1");
    // Matching on the end of the text finds the folder whether or not something stands before its
    // name in the list.
    const QList<QListWidgetItem*> sub = dirs->findItems(u("nuit"), Qt::MatchEndsWith);
    ASSERT_EQ(sub.size(), 1);
    // Emitting the signal runs the connected slots directly, so the test does not depend on which
    // mouse or key gesture activates an item on the platform.
    emit dirs->itemActivated(sub.first());
    EXPECT_EQ(files->directory(), QString::fromStdString(dir.file("nuit")));
    // ville.psdl has gone from the list and only the subfolder's file is there, so the list was
    // read again and not just given a new path.
    ASSERT_EQ(files->count(), 1);
    EXPECT_EQ(files->item(0)->text(), u("nuit.psdl"));
    // Changing folder alone keeps the file chosen before.
    EXPECT_EQ(f.window->commandPaths().inputPath, dir.file("ville.psdl"));

    auto* drives = child<DriveList>(*f.window, "Drive1");
    EXPECT_EQ(drives->itemText(0), QDir::rootPath());
    // Setting the index from code would not emit activated, which Qt reserves for the user's
    // choice, so the signal is sent by hand.
    emit drives->activated(0);
    EXPECT_EQ(dirs->directory(), QDir::rootPath());
    // The file list is never addressed itself: choosing a drive has to reach it as well as the
    // folder list.
    EXPECT_EQ(files->directory(), QDir::rootPath());
}

}  // namespace
}  // namespace quarlex

namespace quarlex {
namespace {

TEST(Form1, HexCommandsListTheirNewFileAndSayItIsWritten) {
    TempDir dir;
    // The CR LF at the end matters: a conversion made in text mode could change these two bytes,
    // and the comparison at the end would catch it.
    test::writeFile(dir.file("jeu.dat"), "Hello\r\n");
    WindowInFolder f(dir.path());
    f.window->show();
    f.click("jeu.dat");
    trigger(*f.window, "m2exe");
    EXPECT_EQ(msgText(*f.window).toStdString(), "Fichier " + dir.file("jeu.asc") + " généré.");
    auto* files = child<QListWidget>(*f.window, "File1");
    // The new file must be listed without a change of folder; the next click also relies on it,
    // since it looks the name up in the list.
    EXPECT_EQ(files->findItems(u("jeu.asc"), Qt::MatchExactly).size(), 1);
    f.click("jeu.asc");
    trigger(*f.window, "m2ascii");
    EXPECT_EQ(msgText(*f.window).toStdString(), "Fichier " + dir.file("jeu.bin") + " généré.");
    EXPECT_EQ(files->findItems(u("jeu.bin"), Qt::MatchExactly).size(), 1);
    // The dump converted back must give the seven starting bytes. It goes to a .bin file, so
    // jeu.dat is not overwritten and cannot make the comparison pass by itself.
    EXPECT_EQ(test::readFile(dir.file("jeu.bin")), "Hello\r\n");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace quarlex
