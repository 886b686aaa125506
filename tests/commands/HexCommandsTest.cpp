// "&Hexa Dump" and "&Hexa UnDump" as commands: the status text, the boxes refused before
// anything is written, the output of a text without digits, a line longer than the dump holds
// with progress shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/Eha.h"
#include "commands/Hae.h"
#include "common/Error.h"
#include "common/Progress.h"
#include "hex/DumpWriter.h"
#include "support/TempDir.h"

namespace quarlex {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// Only the box named in a case is set; the others keep their defaults, so the message can come
// from that box alone. The message is compared whole, with the refused text at its end.
struct BoxErrorCase {
    DumpTexts boxes;
    const char* message;
};

TEST(Eha, StatusNamesTheOutputPath) {
    TempDir dir;
    CommandPaths paths;
    paths.inputPath = dir.file("a.exe");
    paths.outputPath = dir.file("a.asc");
    writeFile(paths.inputPath, "x");
    EXPECT_EQ(eha(paths, {}).status, "Fichier " + dir.file("a.asc") + " généré.");
}

TEST(Eha, BoxThatIsNotANumberNamesTheBoxAndWritesNothing) {
    // clang-format off
    const BoxErrorCase cases[] = {
        {{.headerSkip = "abc"}, "« à Passer » n'est pas un nombre : abc"},
        {{.bytesPerLine = ""}, "« Valeur par ligne » n'est pas un nombre : "},
        {{.groupSize = "1 2"}, "« Sous découpage » n'est pas un nombre : 1 2"},
        {{.headerSkip = "1e30"}, "« à Passer » est trop grand : 1e30"},
    };
    // clang-format on
    for (const BoxErrorCase& c : cases) {
        TempDir dir;
        CommandPaths paths;
        paths.inputPath = dir.file("a.exe");
        paths.outputPath = dir.file("a.asc");
        writeFile(paths.inputPath, "AB");
        try {
            eha(paths, c.boxes);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // The listing must hold the input alone, so an output left empty or half written fails the
        // test too.
        EXPECT_EQ(dir.names(), std::vector<std::string>{"a.exe"});
        // The second run finds an older output. The boxes must be refused before that file is
        // opened for writing, or "old" would already be lost.
        writeFile(paths.outputPath, "old");
        EXPECT_THROW(eha(paths, c.boxes), Error);
        EXPECT_EQ(readFile(paths.outputPath), "old");
    }
}

TEST(Hae, TextWithoutDigitsWritesAnEmptyFileOverAnOlderOne) {
    TempDir dir;
    CommandPaths paths;
    paths.inputPath = dir.file("t.asc");
    paths.outputPath = dir.file("t.bin");
    // The e of "rien" is itself a hexadecimal digit, so the empty result also shows that the text
    // after the star yields no byte.
    writeFile(paths.inputPath, "* rien\r\n  \r\n");
    writeFile(paths.outputPath, "older output");
    hae(paths);
    EXPECT_EQ(readFile(paths.outputPath), "");
}

// The window shows progress: the bytes read again go through the same source, and are not progress.
TEST(Eha, ALineLongerThanTheHeldRoomIsDumpedWithProgressShown) {
    struct LastProgress final : ProgressListener {
        void progressed(uint64_t d, uint64_t t) override { done = d, total = t; }
        uint64_t done = 0, total = 0;
    } progress;
    // Three times the limit cannot be held at once. The total expected below, 3145728, ties this
    // test to a limit of 1048576: changing the constant means changing both numbers of that last
    // line.
    const std::string input(3 * kDumpHeldLimit, 'q');
    TempDir dir;
    CommandPaths paths;
    paths.inputPath = dir.file("in.dat");
    paths.outputPath = dir.file("in.asc");
    writeFile(paths.inputPath, input);
    DumpTexts boxes;
    // Far more bytes per line than the input has, so the whole file falls on one line.
    boxes.bytesPerLine = "1e18";
    boxes.showAscii = true;
    eha(paths, boxes, &progress);
    std::string digits;
    for (size_t i = 0; i < input.size(); ++i) digits += "71";
    // The literal is cut after \xE9 because a hexadecimal escape takes every digit that follows,
    // and the c of "cimal" is one.
    EXPECT_EQ(readFile(paths.outputPath), digits + " *" + input + "\r\n" +
                                              "* Nombre d'octets total : d\xE9"
                                              "cimal=3145728 - hexa=300000\r\n");
    // Bytes counted again on the second pass would push the last value past the input size.
    EXPECT_EQ(progress.done, input.size());
    EXPECT_EQ(progress.total, input.size());
}

}  // namespace
}  // namespace quarlex
