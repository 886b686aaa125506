// Which boxes start "&Exécuter", which boxes are read, and how their texts become settings.
#include <gtest/gtest.h>

#include <cstring>

#include "commands/CommandRules.h"
#include "common/Error.h"
#include "edit/UpdateRequest.h"

namespace quarlex {
namespace {

// Compares floats by bit pattern, so a failure shows which neighbouring float came out.
uint32_t bitsOf(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Returns the message of the Error thrown while the boxes are read, or a fixed text when none is
// thrown, so a missing error shows up as a plain mismatch. Any other exception type passes through
// and fails the test. Only readUpdateRequest is called: the start check, updateRefusal, plays no
// part here.
std::string errorOf(const UpdateTexts& b) {
    try {
        readUpdateRequest(b);
    } catch (const Error& e) {
        return e.what();
    }
    return "(pas d'erreur)";
}

// The boxes stand in the order ground height, building height, terrain minimum, terrain maximum,
// texture number, target polygon. Terrain and texture each need both of their boxes, and the
// message names the one left empty.
TEST(UpdateStart, RunsOnlyOnWholeSettingsAndNamesTheEmptyBox) {
    const std::string terrain =
        " est vide : le générateur de terrain demande un minimum et un maximum.";
    const std::string texture = " est vide : l'affectation demande une texture et un polygone.";
    // clang-format off
    const struct { UpdateTexts boxes; std::string refusal; } cases[] = {
        {{"",  "",  "",  "",  "",  ""},  "Aucune modification demandée."},
        {{"",  "",  "5", "",  "",  ""},  "« * Maximum »" + terrain},
        {{"",  "",  "",  "5", "",  ""},  "« * Minimum »" + terrain},
        {{"1", "",  "5", "",  "",  ""},  "« * Maximum »" + terrain},  // even beside a whole one
        {{"",  "",  "",  "",  "1", ""},  "« Sur le polygone n° »" + texture},
        {{"",  "",  "",  "",  "",  "3"}, "« Mettre la Texture n° »" + texture},
        {{"1", "",  "",  "",  "",  ""},  ""},
        {{"",  "1", "",  "",  "",  ""},  ""},
        {{"",  "",  "5", "9", "",  ""},  ""},
        {{"",  "",  "",  "",  "1", "3"}, ""},
        {{" ", "",  "",  "",  "",  ""},  ""},  // a blank is text
    };
    // clang-format on
    for (const auto& c : cases) {
        // An absent refusal is turned into an empty string so that one table holds both the
        // accepted and the refused rows.
        EXPECT_EQ(updateRefusal(c.boxes).value_or(""), c.refusal)
            << "[" << c.boxes.groundHeight << "|" << c.boxes.buildingHeight << "|"
            << c.boxes.terrainMinimum << "|" << c.boxes.terrainMaximum << "|"
            << c.boxes.textureNumber << "|" << c.boxes.targetPolygon << "]";
    }
    // A setting of no box (a check box) is whole by itself; it does not make a part whole.
    EXPECT_EQ(updateRefusal({"", "", "", "", "", ""}, true), std::nullopt);
    // The check box lifts the refusal for asking nothing, but a terrain minimum without its
    // maximum is still refused.
    EXPECT_EQ(updateRefusal({"", "", "5", "", "", ""}, true).value_or(""),
              "« * Maximum »" + terrain);
}

TEST(UpdateRequest, SettingsArePresentOnlyWhenTheirBoxesAreFilled) {
    // Only one box of each pair is filled here, the minimum 4 and the texture 7, so both pairs
    // count as off.
    const UpdateRequest none = readUpdateRequest({"", "", "4", "", "7", ""});
    EXPECT_FALSE(none.groundHeight);
    EXPECT_FALSE(none.buildingHeight);
    EXPECT_FALSE(none.terrainOn());
    EXPECT_FALSE(none.textureOn());

    // The first box uses a decimal comma, which reads like a point. Every value here is exact in
    // binary, so the comparisons can be exact.
    const UpdateRequest all = readUpdateRequest({"1,5", "-2", "10", "20", "3", "2"});
    EXPECT_EQ(*all.groundHeight, 1.5f);
    EXPECT_EQ(*all.buildingHeight, -2.0f);
    EXPECT_EQ(*all.terrainMinimum, 10.0);
    EXPECT_EQ(*all.terrainMaximum, 20.0);
    EXPECT_EQ(*all.textureNumber, 3.0);
    EXPECT_EQ(*all.targetPolygon, 2.0);
}

// The start check would refuse these half-filled pairs, but the reader accepts them and never
// parses the lone text, so even "abc" raises nothing. Once its partner is filled, a bad text in
// the same box is an error.
TEST(UpdateRequest, BoxOfASettingThatIsOffIsNotRead) {
    EXPECT_NO_THROW(readUpdateRequest({"", "", "", "", "abc", ""}));   // texture without polygon
    EXPECT_NO_THROW(readUpdateRequest({"", "", "", "", "", "abc"}));   // polygon without texture
    EXPECT_NO_THROW(readUpdateRequest({"1", "", "abc", "", "", ""}));  // minimum without maximum
    EXPECT_NO_THROW(readUpdateRequest({"1", "", "", "abc", "", ""}));
}

// The text is echoed as typed. A single blank gets past the start check as text but fails here,
// and its message ends in two spaces: one from the wording, one from the box.
TEST(UpdateRequest, TextThatIsNotANumberNamesItsBox) {
    // clang-format off
    const struct { UpdateTexts boxes; const char* message; } cases[] = {
        {{"$",  "",  "",   "",   "",   ""},   "« * du sol » n'est pas un nombre : $"},
        {{"",   "x", "",   "",   "",   ""},   "« * des Immeubles » n'est pas un nombre : x"},
        {{"",   "",  "a",  "1",  "",   ""},   "« * Minimum » n'est pas un nombre : a"},
        {{"",   "",  "1",  "b",  "",   ""},   "« * Maximum » n'est pas un nombre : b"},
        {{"",   "",  "",   "",   "t",  "1"},  "« Mettre la Texture n° » n'est pas un nombre : t"},
        {{"",   "",  "",   "",   "1",  "p"},  "« Sur le polygone n° » n'est pas un nombre : p"},
        {{" ",  "",  "",   "",   "",   ""},   "« * du sol » n'est pas un nombre :  "},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.boxes), c.message);
}

// The last refused row has two terrain values that each fit a float, but their sum, 4e38, exceeds
// the largest float, about 3.4028235e38. The range of heights is therefore checked as well as each
// box.
TEST(UpdateRequest, HeightBeyondTheRangeOfAFloatIsRefused) {
    // clang-format off
    const struct { UpdateTexts boxes; const char* message; } cases[] = {
        {{"1e39", "",     "",     "",    "", ""}, "« * du sol » est hors des limites d'un nombre : 1e39"},
        {{"",     "1e39", "",     "",    "", ""}, "« * des Immeubles » est hors des limites d'un nombre : 1e39"},
        {{"",     "-4e38","",     "",    "", ""}, "« * des Immeubles » est hors des limites d'un nombre : -4e38"},
        {{"",     "",     "1e39", "1",   "", ""}, "« * Minimum » est hors des limites d'un nombre : 1e39"},
        {{"",     "",     "3e38", "1e38","", ""},
         "Le générateur de terrain donnerait des hauteurs hors des limites d'un nombre : "
         "« * Minimum » 3e38, « * Maximum » 1e38"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.boxes), c.message);
    // The largest float itself is a height.
    EXPECT_EQ(*readUpdateRequest({"", "3.4028235e38", "", "", "", ""}).buildingHeight,
              3.4028235e38f);
}

TEST(UpdateRequest, GroundHeightIsReadStraightIntoAFloatBuildingHeightThroughADouble) {
    // Just above the midpoint between 1 and the next float: a float read rounds up, while the
    // double it gives is the midpoint itself, which then rounds to even, 1.
    const UpdateRequest r =
        readUpdateRequest({"1.0000000596046448", "1.0000000596046448", "", "", "", ""});
    // One step above 1, that is 1 + 2^-23. The midpoint is 1 + 2^-24, or 1.000000059604644775...,
    // just under the typed text.
    EXPECT_EQ(bitsOf(*r.groundHeight), 0x3F800001u);
    EXPECT_EQ(bitsOf(*r.buildingHeight), 0x3F800000u);
}

// The replacement depends on the parsed value, not the spelling, so "-0" and "0,0" count as zero
// too, while a negative maximum is kept. The comparison is with the double 0.1; a value passed
// through a float would not be equal to it.
TEST(UpdateRequest, TerrainMaximumOfZeroBecomesOneTenth) {
    EXPECT_EQ(*readUpdateRequest({"", "", "5", "0", "", ""}).terrainMaximum, 0.1);
    EXPECT_EQ(*readUpdateRequest({"", "", "5", "-0", "", ""}).terrainMaximum, 0.1);
    EXPECT_EQ(*readUpdateRequest({"", "", "5", "0,0", "", ""}).terrainMaximum, 0.1);
    EXPECT_EQ(*readUpdateRequest({"", "", "5", "-1", "", ""}).terrainMaximum, -1.0);
}

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, which is 0xFFFE. The
// range applies after rounding, so -32768.5 becomes -32768 and is accepted. A negative number is
// also accepted at this stage; whether the texture exists is settled later against the file's
// count.
TEST(UpdateRequest, TextureNumberIsRoundedHalfToEvenIntoASigned16BitWord) {
    // clang-format off
    const struct { const char* text; uint16_t word; } cases[] = {
        {"2.5", 0x0002}, {"3.5", 0x0004}, {"-1", 0xFFFF}, {"2,4", 0x0002}, {"-2.5", 0xFFFE},
        {"32767.4", 0x7FFF}, {"-32768.5", 0x8000}, {"0", 0x0000},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The polygon box must be filled too, or the texture box would not be read.
        const UpdateRequest r = readUpdateRequest({"", "", "", "", c.text, "1"});
        // The cast to unsigned lets negative results be compared with their two's complement
        // pattern, -1 with 0xFFFF.
        EXPECT_EQ(static_cast<uint16_t>(r.textureWord()), c.word) << c.text;
    }
}

// 32767.5 is a tie that rounds to the even 32768, one past the limit, whereas 32767.4 still fits.
// The refusal comes while the boxes are read, before textureWord() is called.
TEST(UpdateRequest, TextureNumberOutsideASigned16BitWordIsRefused) {
    for (const char* text : {"32767.5", "-32769", "1e10"}) {
        EXPECT_EQ(
            errorOf({"", "", "", "", text, "1"}),
            std::string(
                "« Mettre la Texture n° » n'est pas un numéro de texture (de -32768 à 32767) : ") +
                text);
    }
}

// A number that can match no polygon is not an error here: the request is read and
// targetPolygonNumber() is empty, leaving the update pass to report it. The value matters, not the
// spelling, so "1e1" is 10 and "2,0" is 2. 4294967296 is 2^32, which would turn into 0 if cut to
// 32 bits.
TEST(UpdateRequest, TargetPolygonMatchesOnlyWholeNumbersFromOne) {
    // clang-format off
    const struct { const char* text; std::optional<int64_t> number; } cases[] = {
        {"1", 1}, {"3", 3}, {"1e1", 10}, {"2,0", 2}, {"2147483647", 2147483647},
        {"0", std::nullopt}, {"-1", std::nullopt}, {"2.5", std::nullopt}, {"4294967296", std::nullopt},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(readUpdateRequest({"", "", "", "", "1", c.text}).targetPolygonNumber(), c.number)
            << c.text;
    }
}

}  // namespace
}  // namespace quarlex
