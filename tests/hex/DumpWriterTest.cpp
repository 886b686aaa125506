/*
 * Checks the hexadecimal dump byte for byte, at two levels. The table cases run the whole command
 * on a temporary file, with the options given as text, and compare the output file with a string
 * written out in full. The later tests call writeDump on sources made in memory, which lets them
 * choose the read buffer size and the room held aside for a line. They chain source, reader,
 * writer and sink, and must flush the writer before looking at the sink. Several compare two runs
 * with each other, so that different paths through the writer have to agree.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/Eha.h"
#include "common/AtomicOutputFile.h"
#include "common/Error.h"
#include "hex/DumpWriter.h"
#include "support/TempDir.h"

namespace quarlex {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// The total line, written out: "é" is the byte E9.
std::string total(const std::string& decimal, const std::string& hexa) {
    // The literal is cut after \xE9 because a hexadecimal escape takes every hex digit that
    // follows: the "c" of "cimal" would otherwise become part of it.
    return "* Nombre d'octets total : d\xE9"
           "cimal=" +
           decimal + " - hexa=" + hexa + "\r\n";
}

// The output is read as soon as eha returns, so the command must have completed its file by then.
std::string dumpOf(const std::string& input, const DumpTexts& boxes) {
    TempDir dir;
    CommandPaths paths;
    paths.inputPath = dir.file("in.dat");
    paths.outputPath = dir.file("in.asc");
    writeFile(paths.inputPath, input);
    eha(paths, boxes);
    return readFile(paths.outputPath);
}

struct DumpCase {
    const char* name;
    std::string input;
    // Options stay as text because their conversion is tested too: "2.5" bytes per line must act
    // as 3, and "-5" as 1. Boxes that a case does not name keep the defaults of DumpTexts.
    DumpTexts boxes;
    std::string expected;
};
// Named in test listings by its name, not by its bytes.
void PrintTo(const DumpCase& c, std::ostream* os) { *os << c.name; }

class DumpText : public ::testing::TestWithParam<DumpCase> {};

// Compares the whole output, line ends and total line included, so a change to a single space
// fails the case.
TEST_P(DumpText, IsWrittenExactly) {
    const DumpCase& c = GetParam();
    EXPECT_EQ(dumpOf(c.input, c.boxes), c.expected);
}

// These strings must be defined before kDumpCases, which copies them while it is initialised:
// within one source file, such objects are initialised in the order of their definitions.
const std::string kHello = "Hello\r\n";
// The length is given because the first byte is zero: built from the pointer alone, the string
// would be empty. The values sit on both sides of the limits of the ASCII column, where 13 is
// shown as byte 02 but 14 as itself.
const std::string kThreshold("\x00\x09\x0A\x0D\x13\x14\x1A\x1F\x20\x7F\x80\xFF", 12);
// Holds 33 bytes, one more than the default line of 32, so the dump has to start a second line
// holding only "20".
const std::string kBytes00To20 = [] {
    std::string s;
    for (int b = 0; b <= 0x20; ++b) s.push_back(char(b));
    return s;
}();

// clang-format off
const DumpCase kDumpCases[] = {
    {"HelloInGroupsOfTwoWithAsciiBesideAndAddresses", kHello,
     {.bytesPerLine = "4", .groupSize = "2", .showAscii = true, .showAddresses = true},
     "@00000000| 4865 6C6C *Hell\r\n"
     "@00000004| 6F0D 0A *o\x02\x02\r\n" + total("7", "7")},
    {"HelloWithAsciiAbove", kHello,
     {.bytesPerLine = "4", .showAscii = true, .asciiAbove = true},
     "*H e l l \r\n48656C6C\r\n*o \x02 \x02 \r\n6F0D0A\r\n" + total("7", "7")},
    {"AsciiAboveWithGroupsAndAddresses", "ABCDE",
     {.bytesPerLine = "4", .groupSize = "2", .showAscii = true, .asciiAbove = true, .showAddresses = true},
     "*A B  C D \r\n@00000000| 4142 4344\r\n*E \r\n@00000004| 45\r\n" + total("5", "5")},
    {"EmptyInputGivesOneEmptyLine", "", {}, "\r\n" + total("0", "0")},
    {"EmptyInputWithAsciiBeside", "", {.showAscii = true}, " *\r\n" + total("0", "0")},
    {"EmptyInputWithAsciiAbove", "", {.showAscii = true, .asciiAbove = true}, "*\r\n\r\n" + total("0", "0")},
    {"EmptyInputWithAddresses", "", {.showAddresses = true}, "@00000000| \r\n" + total("0", "0")},
    {"ThirtyTwoBytesPerLineByDefault", kBytes00To20, {},
     "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\r\n20\r\n" + total("33", "21")},
    {"TwiceBytesPerLineEndsWithEmptyLineRepeatingLastAddress", "ABCD", {.bytesPerLine = "2", .showAddresses = true},
     "@00000000| 4142\r\n@00000002| 4344\r\n@00000002| \r\n" + total("4", "4")},
    {"ZeroPerLineGivesOneBytePerLine", "ABC", {.bytesPerLine = "0"}, "41\r\n42\r\n43\r\n\r\n" + total("3", "3")},
    {"OnePerLineGivesOneBytePerLine", "ABC", {.bytesPerLine = "1"}, "41\r\n42\r\n43\r\n\r\n" + total("3", "3")},
    {"NegativePerLineGivesOneBytePerLine", "AB", {.bytesPerLine = "-5"}, "41\r\n42\r\n\r\n" + total("2", "2")},
    {"FractionalPerLineActsAsNextWholeNumber", "ABCDEFG", {.bytesPerLine = "2.5"},
     "414243\r\n444546\r\n47\r\n" + total("7", "7")},
    {"GroupOfOneKeepsTrailingSpaceOnLastLine", "ABC", {.groupSize = "1"}, "41 42 43 \r\n" + total("3", "3")},
    {"NoGroupSpaceAtTheEndOfACompleteLine", "ABCDEF", {.bytesPerLine = "4", .groupSize = "2"},
     "4142 4344\r\n4546 \r\n" + total("6", "6")},
    {"FractionalGroupActsAsNextWholeNumber", "ABCDE", {.groupSize = "1.5"}, "4142 4344 45\r\n" + total("5", "5")},
    {"NegativeGroupMeansNoGroups", "ABC", {.groupSize = "-2"}, "414243\r\n" + total("3", "3")},
    {"GroupLongerThanLineAddsNoSpace", "ABCD", {.bytesPerLine = "2", .groupSize = "3"},
     "4142\r\n4344\r\n\r\n" + total("4", "4")},
    {"BytesBelowTwentyAreByteTwoInAsciiColumn", kThreshold, {.showAscii = true},
     "00090A0D13141A1F207F80FF *\x02\x02\x02\x02\x02\x14\x1A\x1F \x7F\x80\xFF\r\n" + total("12", "C")},
    {"LongerRunsOfThresholdBytesBeside", kThreshold + kThreshold, {.showAscii = true},
     "00090A0D13141A1F207F80FF00090A0D13141A1F207F80FF *"
     "\x02\x02\x02\x02\x02\x14\x1A\x1F \x7F\x80\xFF\x02\x02\x02\x02\x02\x14\x1A\x1F \x7F\x80\xFF\r\n" +
     total("24", "18")},
    {"LongerRunsOfThresholdBytesAbove", kThreshold + kThreshold, {.showAscii = true, .asciiAbove = true},
     "*\x02 \x02 \x02 \x02 \x02 \x14 \x1A \x1F   \x7F \x80 \xFF \x02 \x02 \x02 \x02 \x02 \x14 \x1A \x1F   \x7F \x80 \xFF \r\n"
     "00090A0D13141A1F207F80FF00090A0D13141A1F207F80FF\r\n" + total("24", "18")},
    {"AsciiAboveWithoutAsciiChangesNothing", "AB", {.asciiAbove = true}, "4142\r\n" + total("2", "2")},
    {"HeaderSkipCountsInAddressAndTotal", "0123456789", {.headerSkip = "3", .showAddresses = true},
     "@00000003| 33343536373839\r\n" + total("10", "A")},
    {"HeaderSkipKeepsWholePart", "ABCD", {.headerSkip = "2.9"}, "4344\r\n" + total("4", "4")},
    {"HeaderSkipBelowOneSkipsNothing", "A", {.headerSkip = "0.5"}, "41\r\n" + total("1", "1")},
    {"HeaderSkipLargerThanInputIsCountedWhole", "0123456789", {.headerSkip = "20.7", .showAddresses = true},
     "@00000000| \r\n" + total("20", "14")},
    {"HeaderSkipEqualToInputLeavesAddressZero", "ABC", {.headerSkip = "3", .showAddresses = true},
     "@00000000| \r\n" + total("3", "3")},
    {"HugeHeaderSkipIsCountedArithmetically", "AB", {.headerSkip = "1e12"},
     "\r\n" + total("1000000000000", "E8D4A51000")},
    {"HeaderSkipAboveSignedRangeIsCountedWhole", "", {.headerSkip = "1e19"},
     "\r\n" + total("10000000000000000000", "8A63887826B6587B")},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, DumpText, ::testing::ValuesIn(kDumpCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Offsets past FFFFFFFF without a 4 GB file: the source reports its bytes without filling them,
// except the last ones, which are "Z".
class LongSource final : public ByteSource {
  public:
    // size is the full length reported to the reader; filledFrom is the offset from which the
    // bytes are really written.
    LongSource(uint64_t size, uint64_t filledFrom) : size_(size), filledFrom_(filledFrom) {}
    size_t readSome(char* buf, size_t n) override {
        // The minimum is taken in 64 bits and only then narrowed, as the remaining size can exceed
        // 32 bits. At the end it is 0, which signals the end of the source.
        const size_t k = size_t(std::min<uint64_t>(n, size_ - pos_));
        if (pos_ + k > filledFrom_) {
            // Turns the source offset into a place in this buffer. If a read of 12 bytes starts 10
            // before filledFrom_, from is 10 and only the last two bytes are set; the first ten
            // keep what the buffer held.
            const size_t from = pos_ >= filledFrom_ ? 0 : size_t(filledFrom_ - pos_);
            std::memset(buf + from, 'Z', k - from);
        }
        pos_ += k;
        return k;
    }
    const std::string& name() const override { return name_; }

  private:
    uint64_t size_;
    uint64_t filledFrom_;
    uint64_t pos_ = 0;
    std::string name_ = "long";
};

TEST(DumpWriter, AddressesAboveEightDigitsKeepAllTheirDigits) {
    // The skip is 4294967297, or 100000001 in hexadecimal. An address cut to 32 bits would print
    // as 00000001, and a total cut the same way as 3.
    const uint64_t skip = (uint64_t(1) << 32) + 1;
    LongSource source(skip + 2, skip);
    BufferedReader in(source);
    StringSink sink;
    BufferedWriter out(sink);
    DumpOptions options;
    options.headerSkip = skip;
    options.showAddresses = true;
    EXPECT_EQ(writeDump(in, out, options), skip + 2);
    out.flush();
    EXPECT_EQ(sink.bytes, "@100000001| 5A5A\r\n" + total("4294967299", "100000003"));
}

// The same dump whatever the size of the read buffer: lines and groups cross buffer ends.
TEST(DumpWriter, DumpDoesNotDependOnTheReadBufferSize) {
    std::string input;
    // As 37 is odd, 256 successive bytes take every value once. At 13 per line, the 700 bytes make
    // 53 full lines and a last one of 11.
    for (int i = 0; i < 700; ++i) input.push_back(char(i * 37 % 256));
    DumpOptions options;
    options.bytesPerLine = 13;
    options.groupSize = 4;
    options.showAscii = true;
    options.showAddresses = true;
    for (const bool above : {false, true}) {
        options.asciiAbove = above;
        std::string reference;
        // The first capacity takes in the whole input and makes the reference. The others are not
        // multiples of 13, so the buffer ends fall at shifting places within lines and groups.
        for (const size_t capacity : {size_t(1) << 20, size_t(16), size_t(17), size_t(50)}) {
            MemoryByteSource source(input);
            BufferedReader in(source, capacity);
            StringSink sink;
            BufferedWriter out(sink, 64);
            writeDump(in, out, options);
            out.flush();
            if (reference.empty()) reference = sink.bytes;
            EXPECT_EQ(sink.bytes, reference) << "capacity " << capacity;
        }
        if (!above) {
            // Ties the reference to a known text; otherwise the runs could agree on the same wrong
            // dump. The 47 characters are 11 for the address, 29 for the grouped bytes, 2 for " *"
            // and the first 5 of the ASCII column.
            EXPECT_EQ(reference.substr(0, 47),
                      "@00000000| 00254A6F 94B9DE03 284D7297 BC *\x02%Jo\x94");
        }
    }
}

// Counts the bytes read again; without `again` it cannot read them again, as a pipe could not.
class CountingSource final : public ByteSource {
  public:
    CountingSource(std::string bytes, bool again) : bytes_(std::move(bytes)), again_(again) {}
    size_t readSome(char* buf, size_t n) override { return bytes_.readSome(buf, n); }
    // Without again_ the call goes to the base class, which is expected to throw for a source that
    // cannot be read at an offset.
    size_t readAt(uint64_t offset, char* buf, size_t n) override {
        if (!again_) return ByteSource::readAt(offset, buf, n);
        // Adds the size asked for, not the size obtained: the tests only need to know whether it
        // is zero.
        readAgain += n;
        return bytes_.readAt(offset, buf, n);
    }
    const std::string& name() const override { return bytes_.name(); }
    uint64_t readAgain = 0;

  private:
    MemoryByteSource bytes_;
    bool again_;
};

// A line too long for the room held aside is made from its bytes read again: the same dump.
TEST(DumpWriter, LongLinesReadTheirBytesAgainForTheirLaterPart) {
    std::string input;
    for (int i = 0; i < 30000; ++i) input.push_back(char(i * 37 % 251));
    for (const bool above : {false, true}) {
        for (const bool addresses : {false, true}) {
            for (const uint64_t group : {uint64_t(0), uint64_t(7)}) {
                // After the skip 29997 bytes remain: lines of 5000 give five full ones and one of
                // 4997, while 1 << 62 puts everything on a single line that the end of the input
                // cuts short.
                for (const uint64_t perLine : {uint64_t(50), uint64_t(5000), uint64_t(1) << 62}) {
                    SCOPED_TRACE(std::string(above ? "dessus" : "à côté") +
                                 (addresses ? ", adresses" : "") + ", groupe " +
                                 std::to_string(group) + ", ligne " + std::to_string(perLine));
                    DumpOptions options;
                    // With a skip, a byte's offset in the source differs from its place in the
                    // dump, so reading again from the wrong one of the two would show other bytes.
                    options.headerSkip = 3;
                    options.bytesPerLine = perLine;
                    options.groupSize = group;
                    options.showAscii = true;
                    options.asciiAbove = above;
                    options.showAddresses = addresses;
                    std::string reference;
                    // kDumpHeldLimit must stay first, as its run makes the reference. It is also
                    // expected to hold even the longest line here without reading anything again.
                    for (const size_t held : {kDumpHeldLimit, size_t(1000), size_t(0)}) {
                        CountingSource source(input, true);
                        BufferedReader in(source, 4096);
                        StringSink sink;
                        BufferedWriter out(sink, 4096);
                        writeDump(in, out, options, held);
                        out.flush();
                        if (held == kDumpHeldLimit) {
                            reference = sink.bytes;
                            EXPECT_EQ(source.readAgain, 0u);
                        } else {
                            EXPECT_EQ(sink.bytes, reference) << "place " << held;
                            // Lines longer than the room are read again, and nothing else is.
                            EXPECT_EQ(source.readAgain > 0, perLine > 50) << "place " << held;
                        }
                    }
                }
            }
        }
    }
}

TEST(DumpWriter, ALongLineOfASourceThatCannotBeReadAgainIsAnError) {
    CountingSource source(std::string(5000, 'a'), false);
    BufferedReader in(source);
    StringSink sink;
    BufferedWriter out(sink);
    DumpOptions options;
    options.bytesPerLine = 5000;
    // Gives the line a second part after its hexadecimal digits. That part needs the 5000 bytes
    // once more, but the room is only 1000, so the dump must fail rather than be written
    // incomplete.
    options.showAscii = true;
    EXPECT_THROW(writeDump(in, out, options, 1000), Error);
}

}  // namespace
}  // namespace quarlex

namespace quarlex {
namespace {

// Short lines that lie whole in the read buffer are made in one go; the same lines cut by the
// ends of a small buffer go through the general steps: both give the same dump, whatever the
// options, the header skip and the line cut short at the end.
TEST(DumpWriter, WholeLinesGiveTheDumpOfTheGeneralSteps) {
    std::string input(3001, '\0');
    // The i / 7 term keeps the bytes from repeating every 256, so a line made from the wrong place
    // is likely to show. For i = 7 the sum is 918, which gives byte 96.
    for (size_t i = 0; i < input.size(); ++i) input[i] = char((i * 131 + i / 7) & 0xFF);
    const auto dump = [&](const DumpOptions& options, size_t capacity) {
        MemoryByteSource source(input);
        BufferedReader in(source, capacity);
        StringSink sink;
        BufferedWriter out(sink, 64);
        writeDump(in, out, options);
        out.flush();
        return sink.bytes;
    };
    // Every length is above 16, the small capacity used below, so no line can lie whole in that
    // buffer. Adding a length of 16 or less would weaken the comparison. Each of these lengths
    // also leaves a short last line: 9 bytes for 17, for instance.
    for (const uint64_t perLine : {17, 20, 32, 33, 64}) {
        // 0 means no groups, 3 divides only the length 33, and 32 is longer than the lines of 17
        // and 20, so group ends fall inside, at the end of and beyond a line.
        for (const uint64_t group : {0, 1, 3, 4, 8, 32}) {
            for (const int ascii : {0, 1, 2}) {
                for (const bool addresses : {false, true}) {
                    DumpOptions o;
                    o.bytesPerLine = perLine;
                    o.groupSize = group;
                    o.showAscii = ascii != 0;
                    o.asciiAbove = ascii == 2;
                    o.showAddresses = addresses;
                    // Only the length 33 gets a skip, which moves its line starts to offsets 5,
                    // 38, 71 and so on in the source.
                    o.headerSkip = perLine == 33 ? 5 : 0;
                    EXPECT_EQ(dump(o, 1 << 20), dump(o, 16))
                        << perLine << " " << group << " " << ascii << " " << addresses;
                }
            }
        }
    }
}

}  // namespace
}  // namespace quarlex
