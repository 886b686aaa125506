// quarlex-cli draw --png: the drawing area's picture written without the window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <filesystem>
#include <sstream>

#include "cli/Cli.h"
#include "support/CliRunner.h"
#include "support/PsdlBuilder.h"
#include "support/TempDir.h"

namespace quarlex {
namespace {

using test::TempDir;

using test::cli;
using test::CliRun;

// A square from (0, 0) to (400, 400) at height 0, with one mark in its middle: the view is
// -20..420 on both axes.
std::string squareCity() {
    test::PsdlBuilder b;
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

QImage load(const std::string& path) {
    QImage image(QString::fromStdString(path));
    return image.convertToFormat(QImage::Format_RGB32);
}

const QRgb kWhite = qRgb(255, 255, 255), kBlack = qRgb(0, 0, 0), kBlue = qRgb(0, 0, 255);

TEST(DrawPicture, PngShowsTheMapAtTheAreaSizeOrTheGivenSize) {
    TempDir dir;
    test::writeFile(dir.file("ville.psdl"), squareCity());
    const CliRun run = cli({"draw", dir.file("ville.psdl"), "--png", dir.file("carte.png")});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "Dessin généré.\nImage " + dir.file("carte.png") + " générée.\n");
    EXPECT_EQ(load(dir.file("carte.png")).size(), QSize(449, 417));

    ASSERT_EQ(
        cli({"draw", dir.file("ville.psdl"), "--png", dir.file("carte.png"), "--size", "440x440"})
            .code,
        0);
    const QImage image = load(dir.file("carte.png"));
    ASSERT_EQ(image.size(), QSize(440, 440));  // one unit to a pixel, from -20
    EXPECT_EQ(image.pixel(20 + 100, 20 + 0), kBlack);
    EXPECT_EQ(image.pixel(20 + 400, 20 + 300), kBlack);
    EXPECT_EQ(image.pixel(20 + 200, 20 + 200), kBlue);
    EXPECT_EQ(image.pixel(20 + 100, 20 + 100), kWhite);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"carte.png", "ville.psdl"}));
}

// A strip far from the origin: the command's framing shows it as a thin line in a corner; --fit
// gives it the picture's whole width, with one scale on both axes.
TEST(DrawPicture, FitGivesTheMapThePictureWithOneScale) {
    TempDir dir;
    test::PsdlBuilder b;
    b.vertex(0, 0, 5000).vertex(1000, 0, 5000).vertex(1000, 0, 5100).vertex(0, 0, 5100);
    b.texture("ROAD");
    b.polygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {});
    test::writeFile(dir.file("ville.psdl"), b.bytes());
    const auto blackBox = [](const QImage& image) {
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == kBlack) box |= QRect(x, y, 1, 1);
        return box;
    };
    ASSERT_EQ(cli({"draw", dir.file("ville.psdl"), "--png", dir.file("a.png")}).code, 0);
    const QRect framed = blackBox(load(dir.file("a.png")));
    ASSERT_EQ(cli({"draw", dir.file("ville.psdl"), "--png", dir.file("b.png"), "--fit"}).code, 0);
    const QRect fit = blackBox(load(dir.file("b.png")));
    EXPECT_LT(framed.width(), 100);
    // 1000 units across the 441 pixels inside the margins; 100 units are then 44 pixels high.
    EXPECT_NEAR(fit.left(), 4, 1);
    EXPECT_NEAR(fit.right(), 444, 1);
    EXPECT_NEAR(fit.height(), 1 + 100 * 440.0 / 1000, 2);
    EXPECT_NEAR(fit.center().y(), 208, 1);
    EXPECT_EQ(cli({"draw", dir.file("ville.psdl"), "--fit"}).code, 2);  // --fit goes with --png
}

TEST(DrawPicture, ThreeDimensionalViewAndOriginLines) {
    TempDir dir;
    test::writeFile(dir.file("ville.psdl"), squareCity());
    ASSERT_EQ(cli({"draw", dir.file("ville.psdl"), "--png", dir.file("c.png"), "--size", "440x440",
                   "--3d", "--origin"})
                  .code,
              0);
    const QImage image = load(dir.file("c.png"));
    // At height 0 the far edge (Y = 400) is drawn at 400 / 3.
    EXPECT_EQ(image.pixel(20 + 200, 20 + 133), kBlack);
    EXPECT_EQ(image.pixel(20 + 200, 20 + 400), kWhite);
    EXPECT_EQ(image.pixel(20 + 300, 20 + 100), kBlue);  // the line through 100
    EXPECT_EQ(image.pixel(20 + 0, 20 + 300), kBlack);   // the line through 0
}

TEST(DrawPicture, PolygonsOptionDrawsTheViewerPictureAfterTheMap) {
    TempDir dir;
    test::writeFile(dir.file("ville.psdl"), squareCity());
    ASSERT_EQ(cli({"draw", dir.file("ville.psdl"), "--png", dir.file("p.png"), "--size", "500x500",
                   "--polygons", "1"})
                  .code,
              0);
    const QImage image = load(dir.file("p.png"));
    // 0..400 with a margin of 50: one unit to a pixel, from -50.
    EXPECT_EQ(image.pixel(50 + 100, 50 + 0), kBlack);
    EXPECT_EQ(image.pixel(50 + 200, 50 + 200), kBlue);
    EXPECT_EQ(image.pixel(20 + 0, 20 + 100), kWhite);  // where the map had its edge
}

TEST(DrawPicture, RefusedPolygonsWriteNothingAtAll) {
    TempDir dir;
    test::writeFile(dir.file("ville.psdl"), squareCity());
    test::writeFile(dir.file("ville$.txt"), "keep");
    test::writeFile(dir.file("ville_.txt"), "keep");
    for (const char* polygons : {"2", "5-", "0"}) {
        const CliRun run = cli({"draw", "--keep-report", "--vrml", dir.file("ville.psdl"), "--png",
                                dir.file("p.png"), "--polygons", polygons});
        EXPECT_EQ(run.code, 1) << polygons;
        EXPECT_EQ(run.err, "Mauvaise valeur de polygone : rien n'a été écrit, ni l'image « " +
                               dir.file("p.png") + " » ni les autres fichiers.\n")
            << polygons;
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"ville$.txt", "ville.psdl", "ville_.txt"}))
            << polygons;
        EXPECT_EQ(test::readFile(dir.file("ville$.txt")), "keep");
        EXPECT_EQ(test::readFile(dir.file("ville_.txt")), "keep");
    }
}

TEST(DrawPicture, PictureThatCannotBeWrittenLeavesTheReportsAsTheyWere) {
    TempDir dir;
    test::writeFile(dir.file("ville.psdl"), squareCity());
    test::writeFile(dir.file("ville$.txt"), "keep");
    for (const std::string& png : {dir.file("nodir/p.png"), dir.file("ville.psdl")}) {
        const CliRun run = cli({"draw", "--keep-report", dir.file("ville.psdl"), "--png", png});
        EXPECT_EQ(run.code, 1) << png;
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"ville$.txt", "ville.psdl"})) << png;
        EXPECT_EQ(test::readFile(dir.file("ville$.txt")), "keep");
    }
}

// The picture onto another output of the run is a usage error, and onto a pipe or a link to a
// device it is refused: nothing is written, nothing replaced.
TEST(DrawPicture, PictureOverAnotherOutputOrNotARegularFileIsRefused) {
    TempDir dir;
    test::writeFile(dir.file("ville.psdl"), squareCity());
    test::writeFile(dir.file("ville$.txt"), "rapport");
    test::writeFile(dir.file("ville2.wrl"), "vrml");
    ASSERT_EQ(::mkfifo(dir.file("tube").c_str(), 0666), 0);
    std::filesystem::create_symlink("/dev/null", dir.file("nul"));
    const auto names = dir.names();
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    const Case cases[] = {
        {{"draw", "--keep-report", "--png", dir.file("ville$.txt")}, 2},
        {{"draw", "--vrml", "--png", dir.file("ville2.wrl")}, 2},
        {{"draw", "--png", dir.file("tube")}, 1},
        {{"draw", "--png", dir.file("nul")}, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(dir.file("ville.psdl"));
        const CliRun run = cli(args);
        EXPECT_EQ(run.code, c.code) << c.args.back();
        EXPECT_EQ(dir.names(), names);
        EXPECT_EQ(test::readFile(dir.file("ville$.txt")), "rapport");
        EXPECT_EQ(test::readFile(dir.file("ville2.wrl")), "vrml");
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file("nul")));
        EXPECT_TRUE(std::filesystem::is_fifo(dir.file("tube")));
    }
}

}  // namespace
}  // namespace quarlex
