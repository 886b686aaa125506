// Choosing a file without the chooser: named on the command line, or dropped onto the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>

#include "app/Form1.h"
#include "support/TempDir.h"
#include "support/WindowHelpers.h"

namespace quarlex {
namespace {

using test::TempDir;

using test::u;
QString q(const std::string& s) { return QString::fromStdString(s); }

TEST(OpenFile, FileNamedOnTheCommandLineIsChosenWithItsFolderShown) {
    TempDir dir;
    // One byte is enough here: the choice goes by the path, whatever the file holds.
    test::writeFile(dir.file("ville.psdl"), "x");
    Form1 w;
    // The list is laid out like argv, the program name first and then the path, which is why a
    // list of one entry counts as no argument.
    w.openFromCommandLine({u("quarlex"), q(dir.file("ville.psdl"))});
    EXPECT_EQ(w.commandPaths().inputPath, dir.file("ville.psdl"));
    EXPECT_EQ(w.findChild<QLabel*>(u("msg"))->text(), q(dir.file("ville.psdl")));
    auto* files = w.findChild<QListWidget*>(u("File1"));
    // Ends the test on null, because the next line dereferences the item.
    ASSERT_NE(files->currentItem(), nullptr);
    EXPECT_EQ(files->currentItem()->text(), u("ville.psdl"));
}

TEST(OpenFile, MissingFileOnTheCommandLineLeavesNothingChosenAndSaysSo) {
    TempDir dir;
    Form1 w;
    w.openFromCommandLine({u("quarlex"), q(dir.file("absent.psdl"))});
    EXPECT_TRUE(w.commandPaths().inputPath.empty());
    // Looks for the file name alone, so the wording around it can change.
    EXPECT_TRUE(w.findChild<QLabel*>(u("msg"))->text().contains(u("absent.psdl")));
    w.openFromCommandLine({u("quarlex")});  // no argument: nothing happens
    EXPECT_TRUE(w.commandPaths().inputPath.empty());
}

TEST(OpenFile, DroppedFileIsChosen) {
    TempDir dir;
    test::writeFile(dir.file("nuit.psdl"), "x");
    Form1 w;
    // Both events keep a pointer to this object without owning it, so it has to outlive them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(q(dir.file("nuit.psdl")))});
    w.show();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    // Qt builds drag and drop events as ignored, so true here means the window accepted it. In a
    // real drag, a widget that refuses the enter event gets no drop.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    EXPECT_EQ(w.commandPaths().inputPath, dir.file("nuit.psdl"));
    EXPECT_TRUE(drop.isAccepted());
}

}  // namespace
}  // namespace quarlex
