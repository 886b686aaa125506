/*
 * Runs the dump and its reader end to end on real files and checks that bytes survive the trip.
 * Input bytes are written to a temporary directory, eha dumps them, hae reads that dump, and the
 * result is compared with the input less its skipped header. Two further tests hold the dump to
 * outside references: the digit lines of the xxd tool, and the files and exit statuses of the
 * command-line program. Each case works in its own TempDir, and the dump has to exist before it
 * can be read back.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "commands/Eha.h"
#include "commands/Hae.h"
#include "support/TempDir.h"

namespace quarlex {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// The standard fixes the sequence mt19937 gives for a seed, so a failing input is the same on the
// next run.
std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = char(gen() & 0xFF);
    return s;
}

// Takes in the bytes that mean something in a dump, such as CR, LF, "*" and "@", as well as the
// zero byte.
std::string allByteValues() {
    std::string s;
    for (int b = 0; b < 256; ++b) s.push_back(char(b));
    return s;
}

CommandPaths pathsFor(const std::string& input, const std::string& output) {
    CommandPaths paths;
    paths.inputPath = input;
    paths.outputPath = output;
    return paths;
}

struct Inputs {
    const char* name;
    std::string bytes;
};

// skipped repeats as a number what boxes.headerSkip holds as text; the two must agree, since the
// expected bytes are cut with skipped.
struct OptionSet {
    const char* name;
    DumpTexts boxes;
    size_t skipped;
};

// Dumping then reading the dump gives back the input's bytes after the skipped header.
TEST(HexRoundTrip, DumpReadBackGivesTheBytesAfterTheHeader) {
    const Inputs inputs[] = {
        {"empty", ""},
        {"one byte", "\x0D"},
        {"all byte values", allByteValues()},
        {"random", randomBytes(5000, 7)},
    };
    // clang-format off
    const OptionSet options[] = {
        {"default", {}, 0},
        {"groups", {.bytesPerLine = "7", .groupSize = "3"}, 0},
        {"ascii beside", {.bytesPerLine = "16", .showAscii = true}, 0},
        {"ascii above in groups", {.bytesPerLine = "10", .groupSize = "4", .showAscii = true, .asciiAbove = true}, 0},
        {"addresses", {.showAddresses = true}, 0},
        {"everything", {.bytesPerLine = "9.5", .groupSize = "2", .showAscii = true, .asciiAbove = true, .showAddresses = true}, 0},
        {"ascii beside with addresses, one per line", {.bytesPerLine = "1", .showAscii = true, .showAddresses = true}, 0},
        {"header skipped", {.headerSkip = "5", .bytesPerLine = "64", .groupSize = "8", .showAscii = true, .showAddresses = true}, 5},
    };
    // clang-format on
    for (const Inputs& input : inputs) {
        for (const OptionSet& o : options) {
            TempDir dir;
            const CommandPaths dump = pathsFor(dir.file("f.exe"), dir.file("f.asc"));
            const CommandPaths back = pathsFor(dir.file("f.asc"), dir.file("f.bin"));
            writeFile(dump.inputPath, input.bytes);
            eha(dump, o.boxes);
            hae(back);
            // The size test comes first because substr throws when its start lies past the end:
            // with 5 bytes skipped, the one-byte input must give an empty file.
            const std::string expected =
                input.bytes.size() > o.skipped ? input.bytes.substr(o.skipped) : "";
            EXPECT_EQ(readFile(back.outputPath), expected) << input.name << ", " << o.name;
        }
    }
}

// getline yields no extra empty line after a final line feed, so a text with a last line end and
// one without it split alike. dropCr takes off one CR per line, for texts whose lines end in CR
// LF.
std::vector<std::string> splitLines(const std::string& text, bool dropCr) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (dropCr && !line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

int runShell(const std::string& command) {
    const int status = std::system(command.c_str());
    // system returns a wait status, not the exit code. WEXITSTATUS means something only after a
    // normal exit, so a shell ended by a signal gives -1, which equals no expected status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// With 32 per line and nothing else, the digit lines are those of xxd -p -u -c 32.
TEST(HexRoundTrip, DigitLinesEqualThoseOfXxd) {
    ASSERT_EQ(runShell("command -v xxd >/dev/null"), 0) << "xxd introuvable (paquet Debian xxd)";
    // No line at all, one short line, 128 full lines of 32 bytes (4096), and 156 full lines
    // followed by one of 11 bytes (5003).
    for (const size_t size : {size_t(0), size_t(1), size_t(4096), size_t(5003)}) {
        TempDir dir;
        const CommandPaths paths = pathsFor(dir.file("f.exe"), dir.file("f.asc"));
        writeFile(paths.inputPath, randomBytes(size, unsigned(size)));
        eha(paths, {});
        ASSERT_EQ(
            runShell("xxd -p -u -c 32 '" + paths.inputPath + "' > '" + dir.file("f.xxd") + "'"), 0);
        std::vector<std::string> digitLines;
        for (const std::string& line : splitLines(readFile(paths.outputPath), true)) {
            // The dump also holds blank lines and lines starting with "*", such as the total; xxd
            // writes neither, so they are dropped before comparing.
            if (!line.empty() && line[0] != '*') digitLines.push_back(line);
        }
        EXPECT_EQ(digitLines, splitLines(readFile(dir.file("f.xxd")), false)) << size << " bytes";
    }
}

// quarlex-cli runs the same procedures: exit status 0 with the dump, 1 with the reader's refusal.
TEST(HexCli, HexdumpAndUnhexRunFromTheCommandLine) {
    const std::string cli = test::cliPath();
    if (!test::fileExists(cli)) GTEST_SKIP() << "quarlex-cli introuvable : " << cli;
    TempDir dir;
    writeFile(dir.file("h.txt"), "Hello\r\n");
    const std::string q = "'" + cli + "' ";
    // No output path is given: the result is looked for beside the input, h.asc for h.txt, and
    // later h.bin for h.asc.
    EXPECT_EQ(runShell(q + "hexdump --per-line 4 --group 2 --ascii --addresses '" +
                       dir.file("h.txt") + "' > /dev/null"),
              0);
    // Seven bytes at four per line make two lines, the second at address 4. CR and LF show as byte
    // 02 in the text column, so they cannot break the line.
    EXPECT_EQ(readFile(dir.file("h.asc")),
              "@00000000| 4865 6C6C *Hell\r\n@00000004| 6F0D 0A *o\x02\x02\r\n"
              "* Nombre d'octets total : d\xE9"
              "cimal=7 - hexa=7\r\n");
    EXPECT_EQ(runShell(q + "unhex '" + dir.file("h.asc") + "' > /dev/null"), 0);
    EXPECT_EQ(readFile(dir.file("h.bin")), "Hello\r\n");

    writeFile(dir.file("bad.asc"), "41\r\n4g\r\n");
    EXPECT_EQ(runShell(q + "unhex '" + dir.file("bad.asc") + "' 2> '" + dir.file("err.txt") + "'"),
              1);
    EXPECT_NE(readFile(dir.file("err.txt")).find("ligne 2, colonne 2 : caractère « g »"),
              std::string::npos);
    // A refusal must leave no output file behind, not even one holding the good first line.
    EXPECT_FALSE(test::fileExists(dir.file("bad.bin")));
}

}  // namespace
}  // namespace quarlex
