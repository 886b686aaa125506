#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/Hae.h"
#include "common/AtomicOutputFile.h"
#include "common/Error.h"
#include "hex/H2d.h"
#include "hex/HexTextReader.h"
#include "support/TempDir.h"

namespace quarlex {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

const std::string kTotal7 =
    "* Nombre d'octets total : d\xE9"
    "cimal=7 - hexa=7\r\n";

struct ReadCase {
    const char* name;
    std::string text;
    std::string bytes;
};
// Named in test listings by its name, not by its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class HexTextRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(HexTextRead, GivesTheBytes) {
    const ReadCase& c = GetParam();
    TempDir dir;
    CommandPaths paths;
    paths.inputPath = dir.file("t.asc");
    paths.outputPath = dir.file("t.bin");
    writeFile(paths.inputPath, c.text);
    EXPECT_EQ(hae(paths).status, "Fichier " + paths.outputPath + " généré.");
    EXPECT_EQ(readFile(paths.outputPath), c.bytes);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"t.asc", "t.bin"}));
}

// clang-format off
const ReadCase kReadCases[] = {
    {"SpacePassesInsideAPair", "4 1", "A"},
    {"StarEndsTheLine", "41*42", "A"},
    {"LineBeginningWithStarGivesNothing", "*41", ""},
    {"ZeroByte", "00", std::string(1, '\0')},
    {"ControlBytesAreRebuilt", "0D0A", "\r\n"},
    {"LinesEndedByCrLf", "4142\r\n4344\r\n", "ABCD"},
    {"LinesEndedByLineFeedAlone", "4142\n4344\n", "ABCD"},
    {"EmptyAndBlankLinesAndLastLineWithoutEnd", "41\r\n\r\n   \r\n42", "AB"},
    {"AnythingAfterStarIsIgnored", "* x\r@|\xE9 y\r\n41", "A"},
    {"AddressFieldsArePassedOver", "@00000000| 4142\r\n@00000002| 43\r\n", "ABC"},
    {"LongAddressFieldsArePassedOver", "@100000001| 5A5A\r\n", "ZZ"},
    {"DumpWithAsciiBesideAndAddresses",
     "@00000000| 4865 6C6C *Hell\r\n@00000004| 6F0D 0A *o\x02\x02\r\n" + kTotal7, "Hello\r\n"},
    {"DumpWithAsciiAboveInGroups",
     "*H e  l l \r\n4865 6C6C\r\n*o \x02  \x02 \r\n6F0D 0A\r\n" + kTotal7, "Hello\r\n"},
    {"EmptyTextGivesEmptyFile", "", ""},
    {"TotalLineAloneGivesEmptyFile", "\r\n" + kTotal7, ""},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, HexTextRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::string text;
    std::string reason;  // the message after "Texte hexadécimal « path » refusé, ligne "
};
// Named in test listings by its name, not by its bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

const std::string kOnlyDigits =
    " non accepté (seuls les chiffres 0 à 9 et A à F en majuscules, l'espace et « * » le sont). "
    "Rien n'a été écrit.";
const std::string kOdd =
    " : nombre impair de chiffres avant la fin de la ligne. Rien n'a été écrit.";
const std::string kBadAddress =
    " : champ d'adresse mal formé (« @ », des chiffres hexadécimaux, « | » attendus). Rien n'a été "
    "écrit.";

class HexTextRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(HexTextRefused, NamesTheLineAndWritesNothing) {
    const RefusedCase& c = GetParam();
    TempDir dir;
    CommandPaths paths;
    paths.inputPath = dir.file("t.asc");
    paths.outputPath = dir.file("t.bin");
    writeFile(paths.inputPath, c.text);
    try {
        hae(paths);
        ADD_FAILURE() << "text accepted";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Texte hexadécimal « " + paths.inputPath + " » refusé, ligne " + c.reason);
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{"t.asc"});

    writeFile(paths.outputPath, "older output");
    EXPECT_THROW(hae(paths), Error);
    EXPECT_EQ(readFile(paths.outputPath), "older output");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"t.asc", "t.bin"}));
}

// clang-format off
const RefusedCase kRefusedCases[] = {
    {"LowerCaseDigit", "0a", "1, colonne 2 : caractère « a » (octet 61)" + kOnlyDigits},
    {"StrayLetterOnALaterLine", "4142\r\n41 x2", "2, colonne 4 : caractère « x » (octet 78)" + kOnlyDigits},
    {"Tab", "41\t42", "1, colonne 3 : octet 09" + kOnlyDigits},
    {"CarriageReturnWithoutLineFeed", "41\r42", "1, colonne 3 : octet 0D" + kOnlyDigits},
    {"CarriageReturnAtTheEnd", "41\r", "1, colonne 3 : octet 0D" + kOnlyDigits},
    {"AccentedLetter", "\xE9", "1, colonne 1 : caractère « é » (octet E9)" + kOnlyDigits},
    {"AtSignAfterTheLineStart", "41 @00", "1, colonne 4 : caractère « @ » (octet 40)" + kOnlyDigits},
    {"OddDigitsBeforeLineEnd", "414\r\n42", "1" + kOdd},
    {"OddDigitsOnTheLastLine", "41\n424", "2" + kOdd},
    {"OddDigitsBeforeStar", "4142 4*43",
     "1 : nombre impair de chiffres avant « * ». Rien n'a été écrit."},
    {"AddressWithoutDigits", "@| 41", "1" + kBadAddress},
    {"AddressWithoutBar", "41\r\n@00000000 41", "2" + kBadAddress},
    {"AddressCutByTheEnd", "@0000", "1" + kBadAddress},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, HexTextRefused, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pairs, line ends, address fields and refusals cut by every read-buffer end come out the same.
TEST(HexTextReader, ResultDoesNotDependOnTheReadBufferSize) {
    const std::string text =
        "@00000000| 4865 6C6C *Hell\r\n@00000004| 6F0D 0A *o\x02\x02\r\n*H e\r\n4 8\n\r\n" +
        kTotal7 + "@1234ABCD| 0102030405060708090A0B0C0D0E0F10\r\n";
    const std::string expected =
        "Hello\r\nH\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10";
    for (size_t capacity = 16; capacity <= 40; ++capacity) {
        MemoryByteSource source(text);
        BufferedReader in(source, capacity);
        StringSink sink;
        BufferedWriter out(sink, 64);
        EXPECT_EQ(readHexText(in, out), expected.size());
        out.flush();
        EXPECT_EQ(sink.bytes, expected) << "capacity " << capacity;
    }
    const std::string bad = text + "0102\r\n01 02 0304 05x6\r\n";
    for (size_t capacity = 16; capacity <= 40; ++capacity) {
        MemoryByteSource source(bad, "bad.asc");
        BufferedReader in(source, capacity);
        StringSink sink;
        BufferedWriter out(sink, 64);
        try {
            readHexText(in, out);
            ADD_FAILURE() << "accepted with capacity " << capacity;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Texte hexadécimal « bad.asc » refusé, ligne 9, colonne 14 : caractère « x » "
                      "(octet 78)" +
                          kOnlyDigits)
                << "capacity " << capacity;
        }
    }
}

// Inside a long run of digits (read many at a time), every byte that is not accepted is still
// found at its own column.
TEST(HexTextReader, EveryRefusedByteIsFoundInsideALongRunOfDigits) {
    for (int c = 0; c < 256; ++c) {
        if (kHexDigitValues[size_t(c)] != kNotAHexDigit || c == ' ' || c == '*' || c == '\n')
            continue;
        const std::string text =
            "0011223344556677" + std::string(1, char(c)) + "8899AABBCCDDEEFF0011223344556677";
        MemoryByteSource source(text, "t.asc");
        BufferedReader in(source);
        StringSink sink;
        BufferedWriter out(sink);
        try {
            readHexText(in, out);
            ADD_FAILURE() << "byte " << c << " accepted";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("ligne 1, colonne 17 : "), std::string::npos)
                << e.what();
        }
    }
}

}  // namespace
}  // namespace quarlex

namespace quarlex {
namespace {

// What the reader makes of a text read through a buffer of the given size: the bytes, or the
// message.
std::string readThrough(const std::string& text, size_t capacity,
                        HexLineSteps steps = HexLineSteps::widest) {
    MemoryByteSource source(text, "t.asc");
    BufferedReader in(source, capacity);
    StringSink sink;
    BufferedWriter out(sink, 64);
    try {
        const uint64_t n = readHexText(in, out, steps);
        out.flush();
        if (n != sink.bytes.size()) return "count " + std::to_string(n);
        return "OK " + sink.bytes;
    } catch (const Error& e) {
        return std::string("ERREUR ") + e.what();
    }
}

// Long texts repeat the form of a line, and are read a whole line at a time once its form is
// known, by the widest steps the processor has and sixteen bytes at a time; a line that breaks
// the form anywhere (one byte changed into each kind of byte that matters, the neighbours of the
// digits' ranges among them) is read as the general steps read it through a buffer too small for
// whole lines: the same bytes, or the same message with the same line and column.
TEST(HexTextReader, LinesOfARepeatedFormReadAsByTheGeneralSteps) {
    const std::vector<std::string> forms = {
        "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\r\n",
        "@00000010| 2021 2223 2425 *abcdef\r\n",
        "@00000000| 30313233 34353637 38393A3B 3C3D3E3F *0123456789:;<=>?\r\n",
        "*A B C D \r\n4142 4344\r\n",
        "4142\n",
        "\r\n",
        "* free text \r with a CR\r\n",
        std::string(100, 'F') + "\r\n",  // longer than the longest form learnt
        // Sixteen digits over more than 32 bytes, and digits cut into runs of every length.
        "41    42    43    44    45    46    47    48    49\r\n",
        "@0123456789ABCDE| 41 4243 444546 47484950 5152535455 565758595A5B\n",
        "0102030405060708090A0B0C0D0E0F1011121314151617181920212223242526272829303132*\r\n",
    };
    const std::string changes =
        std::string("0A9F a@|*\r\n\x02/:G`") + char(0xE9) + char(0xB0) + char(0xC1) + char(0xFF);
    for (const HexLineSteps steps : {HexLineSteps::widest, HexLineSteps::sixteenBytes}) {
        for (const std::string& form : forms) {
            std::string text;
            while (text.size() < 2000) text += form;
            text += "* Nombre d'octets total\r\n";
            const std::string plain = readThrough(text, 16);
            ASSERT_EQ(readThrough(text, 1 << 20, steps), plain) << form;
            for (size_t at = 700; at < 700 + 2 * form.size(); ++at) {
                for (const char c : changes) {
                    std::string changed = text;
                    changed[at] = c;
                    ASSERT_EQ(readThrough(changed, 1 << 20, steps), readThrough(changed, 16))
                        << "form " << form << " byte " << at << " made " << int(c);
                }
            }
        }
    }
}

}  // namespace
}  // namespace quarlex
