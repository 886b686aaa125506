// The two "&Trace" commands run from the window: their closing text and the polygon count label.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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

using test::PsdlBuilder;
using test::TempDir;

// The first number of each pair is a vertex index. Corners 0 to 3 make a 10 by 10 square at height
// 1, cut along the diagonal from 0 to 2 into triangles 0-1-2 and 0-2-3, hence the "sur 2" both
// tests expect.
std::string twoPolygonCity() {
    PsdlBuilder b;
    b.vertex(0, 1, 0).vertex(10, 1, 0).vertex(10, 1, 10).vertex(0, 1, 10);
    b.texture("ROAD");
    b.polygon({{0, 0}, {1, 0}, {2, 0}}, {80, 1, 0});
    b.polygon({{0, 0}, {2, 0}, {3, 0}}, {});
    return b.bytes();
}

TEST(TraceCommands, VrmlExportShowsThePolygonCountAndItsClosingText) {
    TempDir dir;
    test::writeFile(dir.file("ville.psdl"), twoPolygonCity());
    Form1 w;
    // Ends the test if the choice fails, since the command works on the chosen file.
    ASSERT_TRUE(w.chooseFile(QString::fromStdString(dir.file("ville.psdl"))));
    trigger(w, "m2vrml");
    EXPECT_EQ(w.findChild<QLabel*>(u("msg"))->text(), u("VRML généré."));
    EXPECT_EQ(w.findChild<QLabel*>(u("nbpoly"))->text(), u("sur 2"));
    // The export takes the input's folder and base name and replaces the extension.
    EXPECT_TRUE(test::fileExists(dir.file("ville.wrl")));
    // Override cursors form a stack shared by the whole application: null means that whatever the
    // command pushed was popped again, so nothing leaks into the next test.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(TraceCommands, DrawingShowsThePolygonCountAndItsClosingText) {
    TempDir dir;
    test::writeFile(dir.file("ville.psdl"), twoPolygonCity());
    Form1 w;
    ASSERT_TRUE(w.chooseFile(QString::fromStdString(dir.file("ville.psdl"))));
    trigger(w, "m2dessiner");
    EXPECT_EQ(w.findChild<QLabel*>(u("msg"))->text(), u("Dessin généré."));
    EXPECT_EQ(w.findChild<QLabel*>(u("nbpoly"))->text(), u("sur 2"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The viewer finds both polygons' outlines, kept by the window in its compact form.
    w.findChild<QLineEdit*>(u("getpoly"))->setText(u("1 2"));
    w.findChild<QPushButton*>(u("voirpol"))->click();
    EXPECT_EQ(w.findChild<QLabel*>(u("msg"))->text(), u("Dessin généré."));
    // Polygon numbers start at 1, so with two polygons 3 is the first past the end.
    w.findChild<QLineEdit*>(u("getpoly"))->setText(u("3"));
    w.findChild<QPushButton*>(u("voirpol"))->click();
    EXPECT_EQ(w.findChild<QLabel*>(u("msg"))->text(), u("Mauvaise valeur de polygone"));
}

}  // namespace
}  // namespace quarlex
