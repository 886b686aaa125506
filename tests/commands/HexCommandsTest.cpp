// "&Hexa Dump" and "&Hexa UnDump" as commands: the status text, the boxes refused before
// anything is written, the output of a text without digits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/Eha.h"
#include "commands/Hae.h"
#include "common/Error.h"
#include "support/TempDir.h"

namespace quarlex {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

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
    EXPECT_EQ(eha(paths, {}), "Fichier " + dir.file("a.asc") + " généré.");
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
        EXPECT_EQ(dir.names(), std::vector<std::string>{"a.exe"});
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
    writeFile(paths.inputPath, "* rien\r\n  \r\n");
    writeFile(paths.outputPath, "older output");
    hae(paths);
    EXPECT_EQ(readFile(paths.outputPath), "");
}

}  // namespace
}  // namespace quarlex
