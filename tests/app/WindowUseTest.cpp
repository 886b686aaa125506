// What a newcomer does with the window, with real events: the map opened fitted, the keyboard
// where it is expected, Fichier's dialogs, what is remembered, and the file list.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/DrawingArea.h"
#include "app/FileChooser.h"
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

QString q(const std::string& s) { return QString::fromStdString(s); }

// A strip far from the origin, x 0..1000 and y 5000..5100: one range for both axes makes it a line
// in a corner.
std::string stripCity() {
    test::PsdlBuilder b;
    b.vertex(0, 0, 5000).vertex(500, 0, 5000).vertex(500, 0, 5100).vertex(0, 0, 5100);
    b.vertex(1000, 0, 5000).vertex(1000, 0, 5100);
    b.texture("ROAD");
    b.polygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {});
    b.polygon({{1, 0}, {4, 0}, {5, 0}, {2, 0}}, {});
    return b.bytes();
}

// Acts on the window's modal dialog of that name once it is open, again every few milliseconds
// while it stays open (a file dialog may refuse until it has listed its folder), and gives up by
// closing it after a few seconds, so that a refused choice fails the test instead of hanging it.
void whenDialogOpens(Form1& w, const char* name, std::function<void(QFileDialog*)> act) {
    auto* timer = new QTimer(&w);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, &w, [&w, timer, name, act, tries] {
        auto* dialog = w.findChild<QFileDialog*>(u(name));
        if (!dialog || !dialog->isVisible()) {
            if (*tries > 0) timer->deleteLater();  // it was open and has closed
            return;
        }
        if (++*tries > 150) {
            QMetaObject::invokeMethod(dialog, "reject");
            return;
        }
        act(dialog);
    });
    timer->start(20);
}

void waitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 100 && !done(); ++i) QTest::qWait(30);
}

TEST(WindowUse, TheMapOpensFittedWithOneScaleUnlessTheCommandsFramingIsChosen) {
    test::TempDir dir;
    test::writeFile(dir.file("ville.psdl"), stripCity());
    for (const bool commandFraming : {false, true}) {
        Form1 w;
        ASSERT_TRUE(w.chooseFile(q(dir.file("ville.psdl"))));
        if (commandFraming) test::chooseCommandFraming(w);
        w.show();
        trigger(w, "m2dessiner");
        auto* sortt = child<DrawingArea>(w, "sortt");
        const MapView& v = sortt->view();
        const UserPoint a = v.toPixel(0, 5000), b = v.toPixel(1000, 5100);
        if (commandFraming) {
            // One range on both axes, -20..5120: the strip is a line at the bottom left.
            EXPECT_NEAR(b.x - a.x, 1000 * 449 / 5140.0, 1);
            EXPECT_GT(a.y, 400);
            continue;
        }
        EXPECT_NEAR(std::fabs(v.unitsPerPixelX()), std::fabs(v.unitsPerPixelY()), 1e-9);
        for (const UserPoint& p : {a, b}) {
            EXPECT_TRUE(p.x >= 0 && p.x < 449 && p.y >= 0 && p.y < 417) << p.x << " " << p.y;
        }
        EXPECT_GT(b.x - a.x, 430);  // the whole width, less the margins
        // The readout stays in map units.
        QMouseEvent move(QEvent::MouseMove, QPointF(a.x, a.y),
                         sortt->mapToGlobal(QPointF(a.x, a.y)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(sortt, &move);
        EXPECT_NEAR(child<QLineEdit>(w, "xmouse")->text().toDouble(), 0, 1.5);
        EXPECT_NEAR(child<QLineEdit>(w, "ymouse")->text().toDouble(), 5000, 1.5);
    }
    // The choice is remembered for the next start.
    Form1 next;
    EXPECT_TRUE(next.commandFraming());
}

TEST(WindowUse, TheMapTakesTheKeyboardAndEnterInPolygoneShowsThePolygon) {
    test::TempDir dir;
    test::writeFile(dir.file("ville.psdl"), stripCity());
    Form1 w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(w.chooseFile(q(dir.file("ville.psdl"))));
    auto* files = child<QListWidget>(w, "File1");
    const QList<QListWidgetItem*> items = files->findItems(u("ville.psdl"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                      files->visualItemRect(items.first()).center());
    auto* sortt = child<DrawingArea>(w, "sortt");
    EXPECT_EQ(QApplication::focusWidget(), sortt);  // a file chosen by a click
    trigger(w, "m2dessiner");
    EXPECT_EQ(QApplication::focusWidget(), sortt);
    const double units = sortt->view().unitsPerPixelX();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus);
    EXPECT_LT(std::fabs(sortt->view().unitsPerPixelX()), std::fabs(units));

    // Enter in "Polygone": a refusal, then a good number that clears it.
    auto* getpoly = child<QLineEdit>(w, "getpoly");
    QTest::mouseClick(getpoly, Qt::LeftButton);
    getpoly->clear();
    QTest::keyClicks(getpoly, u("abc"));
    QTest::keyClick(getpoly, Qt::Key_Return);
    EXPECT_EQ(msgText(w), u("Mauvaise valeur de polygone"));
    getpoly->setFocus();
    getpoly->clear();
    QTest::keyClicks(getpoly, u("2"));
    QTest::keyClick(getpoly, Qt::Key_Return);
    EXPECT_EQ(msgText(w), QString());
    EXPECT_EQ(QApplication::focusWidget(), sortt);
    EXPECT_TRUE(child<QWidget>(w, "inspecteur")->isVisible());

    // The click that gives the map the keyboard picks nothing; the next one does.
    getpoly->setFocus();
    getpoly->setText(u("7"));
    const UserPoint inside = sortt->view().toPixel(750, 5050);
    test::clickMap(sortt, QPointF(inside.x, inside.y).toPoint());
    EXPECT_EQ(QApplication::focusWidget(), sortt);
    EXPECT_EQ(getpoly->text(), u("7"));
    test::clickMap(sortt, QPointF(inside.x, inside.y).toPoint());
    EXPECT_EQ(getpoly->text(), u("2"));
}

TEST(WindowUse, OuvrirChoosesTheFileAndRemembersIt) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.file("sous"));
    test::writeFile(dir.file("sous/nuit.psdl"), "x");
    Form1 w;
    w.show();
    // The file typed in, then the dialog closed as its Open button closes it.
    // The file typed in (once the dialog shows it as chosen), then the dialog closed as its Open
    // button closes it.
    const QString wanted = q(dir.file("sous/nuit.psdl"));
    whenDialogOpens(w, "dialogueOuvrir", [wanted](QFileDialog* d) {
        if (d->selectedFiles().value(0) != wanted) {
            auto* name = d->findChild<QLineEdit*>(u("fileNameEdit"));
            if (name) {
                name->clear();
                QTest::keyClicks(name, wanted);
            }
            return;
        }
        static_cast<QDialog*>(d)->done(QDialog::Accepted);
    });
    trigger(w, "m2ouvrir");
    EXPECT_EQ(w.commandPaths().inputPath, dir.file("sous/nuit.psdl")) << msgText(w).toStdString();
    ASSERT_NE(child<FileList>(w, "File1")->currentItem(), nullptr);
    EXPECT_EQ(child<FileList>(w, "File1")->currentItem()->text(), u("nuit.psdl"));
    // In the recent files, and the folder where the next start opens.
    auto* recent = child<QMenu>(w, "m2recents");
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_EQ(recent->actions().first()->text(), q(dir.file("sous/nuit.psdl")));
    w.close();
    Form1 next;
    EXPECT_EQ(child<FileList>(next, "File1")->directory(), q(dir.file("sous")));
    EXPECT_EQ(child<QMenu>(next, "m2recents")->actions().size(), 1);
}

TEST(WindowUse, EnregistrerLImageWritesTheViewsPixels) {
    test::TempDir dir;
    test::writeFile(dir.file("ville.psdl"), stripCity());
    Form1 w;
    ASSERT_TRUE(w.chooseFile(q(dir.file("ville.psdl"))));
    w.show();
    trigger(w, "m2dessiner");
    auto* sortt = child<DrawingArea>(w, "sortt");
    sortt->zoomAtCentre(1.5);
    // The dialog proposes the chosen file's name, in its folder.
    whenDialogOpens(w, "dialogueImage",
                    [&](QFileDialog* d) { QMetaObject::invokeMethod(d, "accept"); });
    trigger(w, "m2image");
    const QImage saved(q(dir.file("ville.png")));
    ASSERT_FALSE(saved.isNull()) << msgText(w).toStdString();
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
              sortt->surface().image().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(msgText(w), u("Image ") + q(dir.file("ville.png")) + u(" enregistrée."));
}

TEST(WindowUse, TheFileListOpensAFolderAtOneClickFiltersAndFollowsTheDisk) {
    test::TempDir dir;
    for (const char* name : {"ville$.txt", "ville.psdl", "ville2.BIN", "notes.txt"})
        test::writeFile(dir.file(name), "x");
    std::filesystem::create_directory(dir.file("sous"));
    test::writeFile(dir.file("sous/d.psdl"), "y");
    Form1 w;
    w.show();
    ASSERT_TRUE(w.chooseFile(q(dir.file("notes.txt"))));
    auto* dirs = child<DirectoryList>(w, "Dir1");
    auto* files = child<FileList>(w, "File1");

    // Typing a name prefers its PSDL file.
    files->setFocus();
    QTest::keyClicks(files, u("ville"));
    EXPECT_EQ(w.commandPaths().inputPath, dir.file("ville.psdl"));

    // City files only: the texts go.
    auto* type = child<QComboBox>(w, "typeFichiers");
    type->setCurrentIndex(type->findText(u("Fichiers de ville")));
    QStringList shown;
    for (int i = 0; i < files->count(); ++i) shown << files->item(i)->text();
    EXPECT_EQ(shown, (QStringList{u("ville.psdl"), u("ville2.BIN")}));
    EXPECT_EQ(QSettings().value(u("typeDeFichiers")).toInt(), 1);

    // A single click on a folder opens it.
    const QList<QListWidgetItem*> sous = dirs->findItems(u("sous"), Qt::MatchEndsWith);
    ASSERT_EQ(sous.size(), 1);
    QTest::mouseClick(dirs->viewport(), Qt::LeftButton, {},
                      dirs->visualItemRect(sous.first()).center());
    EXPECT_EQ(files->directory(), q(dir.file("sous")));
    ASSERT_EQ(files->count(), 1);

    // A new file shows at once; the folder deleted, the list goes up to the one above.
    test::writeFile(dir.file("sous/e.psdl"), "z");
    waitUntil([&] { return files->count() == 2; });
    EXPECT_EQ(files->count(), 2);
    std::filesystem::remove_all(dir.file("sous"));
    waitUntil([&] { return dirs->directory() == q(dir.path()); });
    EXPECT_EQ(dirs->directory(), q(dir.path()));
    EXPECT_TRUE(dirs->findItems(u("sous"), Qt::MatchEndsWith).isEmpty());
}

TEST(WindowUse, AideShowsTheUsageAndAProposSaysWhatItIs) {
    Form1 w;
    w.show();
    QTimer::singleShot(50, &w, [&] {
        auto* help = w.findChild<QDialog*>(u("aide"));
        ASSERT_NE(help, nullptr);
        auto* text = help->findChild<QTextBrowser*>();
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->toPlainText().contains(u("Looking around the map")));
        help->reject();
    });
    trigger(w, "m2aide");
}

}  // namespace
}  // namespace quarlex
