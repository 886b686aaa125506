/*
 * Formats the drawing report line by line, straight into the output buffer. Each method reserves
 * enough room for its longest line, lets the line helpers write and advance a pointer, then
 * commits the position after the line end, so nothing counts as written before the commit.
 * Accented texts are converted to Windows-1252 beforehand, since the helpers copy bytes as they
 * are. Numbers in fixed columns lose their leading characters when they are too long, which keeps
 * the columns aligned.
 */
#include "psdl/DrawReport.h"

#include <string>

#include "common/Windows1252.h"
#include "psdl/LineFormat.h"

namespace quarlex {

namespace {

constexpr std::string_view kLongDashes = "-------------------------------------------------";
constexpr std::string_view kShortDashes = "------------------------------------------";
// Guards the rule widths, 49 and 42, against an accidental edit of the literals.
static_assert(kLongDashes.size() == 49 && kShortDashes.size() == 42);

// The report's texts with accents, as single bytes.
const std::string& linkedText() {
    // Converted on first use and kept for the rest of the run, so the returned reference stays
    // valid and later lines pay nothing.
    static const std::string s = toWindows1252(" Polygone lié : ");
    return s;
}
const std::string& textureNumberText() {
    static const std::string s = toWindows1252(" : Texture n° ");
    return s;
}
const std::string& specialFlagText() {
    static const std::string s = toWindows1252(" : flag spécial : ");
    return s;
}

// Room for a line of fixed parts and numbers.
constexpr size_t kLineRoom = 256;

}  // namespace

void DrawReport::longDashes() { text(kLongDashes); }
void DrawReport::shortDashes() { text(kShortDashes); }

void DrawReport::text(std::string_view line) {
    // The two extra bytes are for the CR LF that endLine() adds.
    char* p = out_.reserve(line.size() + 2);
    out_.commitReserved(line::endLine(line::text(p, line)));
}

void DrawReport::offset(uint64_t at) {
    char* p = out_.reserve(kLineRoom);
    // Read from the inside out: "@ ", the offset, the line end. Offset 0x1A2B gives "@ 00001A2B";
    // one above 32 bits takes more digits instead of being cut.
    out_.commitReserved(line::endLine(line::hex8(line::text(p, "@ "), at)));
}

void DrawReport::labelled(std::string_view label, int64_t value) {
    // The label can have any length, so its size is added to the room for the number and the line
    // end.
    char* p = out_.reserve(label.size() + kLineRoom);
    out_.commitReserved(line::endLine(line::decimal(line::text(p, label), value)));
}

void DrawReport::vertex(int64_t number, const RoundedPoint& v) {
    char* p = out_.reserve(kLineRoom);
    // Six digits: vertex 42 is shown as "000042", while 1234567 keeps only its last six, "234567".
    p = line::zeroPadded(p, number, 6);
    p = line::decimal(line::text(p, " : X:"), v.x);
    p = line::decimal(line::text(p, " Y:"), v.y);
    p = line::decimal(line::text(p, " Z:"), v.z);
    out_.commitReserved(line::endLine(p));
}

void DrawReport::extents(int32_t viewMin, int32_t viewMax) {
    // text() and longDashes() reserve and commit for themselves, so they must not be called
    // between a reserve() and its commit here.
    longDashes();
    text("*");
    char* p = out_.reserve(kLineRoom);
    p = line::decimal(line::text(p, "* Minima : "), viewMin);
    p = line::decimal(line::text(p, " Maxima : "), viewMax);
    out_.commitReserved(line::endLine(p));
    text("*");
}

void DrawReport::vertex2(int64_t number, int32_t rounded) {
    char* p = out_.reserve(kLineRoom);
    p = line::zeroPadded(p, number, 6);
    out_.commitReserved(line::endLine(line::decimal(line::text(p, " : "), rounded)));
}

void DrawReport::texture(int64_t number, std::string_view name) {
    // The name comes from the file and is copied whole, so the reservation grows with it.
    char* p = out_.reserve(name.size() + kLineRoom);
    p = line::text(line::text(line::decimal(p, number), " : "), name);
    out_.commitReserved(line::endLine(p));
}

void DrawReport::closing(uint64_t trailingOffset, uint64_t trailingCount) {
    longDashes();
    text(" max int = 0");
    longDashes();
    offset(trailingOffset);
    labelled("Nombre d'octets inconnus restants : ", static_cast<int64_t>(trailingCount));
    longDashes();
}

void DrawReport::polygonHead(int64_t polygon, int32_t pointCount) {
    labelled("Polygone ", polygon);
    labelled("Nombre de points : ", pointCount);
}

void DrawReport::point(int64_t position, int32_t number, const RoundedPoint& v, int16_t linkedPolygon) {
    char* p = out_.reserve(kLineRoom);
    // Columns of 4 and 6 characters keep the end of a longer number: 12345 is shown as "2345", and
    // -1234567 as "234567", without its sign.
    p = line::rightAligned(p, position, 4);
    p = line::rightAligned(line::text(p, " : "), number, 4);
    p = line::rightAligned(line::text(p, " : "), v.x, 6);
    p = line::rightAligned(line::text(p, " "), v.y, 6);
    p = line::rightAligned(line::text(p, " "), v.z, 6);
    // The linked polygon comes last and is not padded, so its full value is shown whatever its
    // length.
    p = line::decimal(line::text(p, linkedText()), linkedPolygon);
    out_.commitReserved(line::endLine(p));
}

void DrawReport::attributeHead(int32_t attributeCount) { labelled("Reste : ", attributeCount); }

void DrawReport::headerWord(char prefix, int64_t k, int16_t w) {
    char* p = out_.reserve(kLineRoom);
    *p++ = prefix;
    p = line::rightAligned(p, k, 4);
    // The word is signed: bits 0x8080 are shown as -32640.
    p = line::decimal(line::text(p, " : Flag_80 : "), w);
    out_.commitReserved(line::endLine(p));
}

void DrawReport::textureWord(char prefix, int64_t k, int16_t w, std::string_view name) {
    char* p = out_.reserve(name.size() + kLineRoom);
    *p++ = prefix;
    p = line::rightAligned(p, k, 4);
    // Unlike the position before it, the texture number is neither padded nor cut.
    p = line::decimal(line::text(p, textureNumberText()), w);
    p = line::text(line::text(p, " : "), name);
    out_.commitReserved(line::endLine(p));
}

void DrawReport::invalidTexture(char prefix, int64_t k) {
    char* p = out_.reserve(kLineRoom);
    *p++ = prefix;
    p = line::rightAligned(p, k, 4);
    out_.commitReserved(line::endLine(line::text(p, " : Texture invalide")));
}

void DrawReport::specialFlag(char prefix, int64_t k, int16_t w) {
    char* p = out_.reserve(kLineRoom);
    *p++ = prefix;
    p = line::rightAligned(p, k, 4);
    // Four characters, sign included: -1234 is shown as "1234".
    p = line::rightAligned(line::text(p, specialFlagText()), w, 4);
    out_.commitReserved(line::endLine(p));
}

void DrawReport::vertex2Reference(char prefix, int64_t k, int32_t h, bool valueSet, int32_t value) {
    char* p = out_.reserve(kLineRoom);
    *p++ = prefix;
    p = line::rightAligned(p, k, 4);
    p = line::rightAligned(line::text(p, " : Vertex 2 : "), h, 4);
    p = line::text(p, " = ");
    // A value that was never set leaves four spaces, so the line is as long as one with a value
    // and cannot be mistaken for 0.
    p = valueSet ? line::rightAligned(p, value, 4) : line::blank(p, 4);
    out_.commitReserved(line::endLine(p));
}

void DrawReport::vertexWord(char prefix, int64_t k, int32_t h, const RoundedPoint* decoded) {
    char* p = out_.reserve(kLineRoom);
    *p++ = prefix;
    p = line::rightAligned(p, k, 4);
    p = line::rightAligned(line::text(p, " : "), h, 4);
    p = line::text(p, " : ");
    // A null pointer means that no vertex was decoded for this word; the number h is still shown.
    if (decoded) {
        p = line::rightAligned(p, decoded->x, 6);
        p = line::rightAligned(line::text(p, " "), decoded->y, 6);
        p = line::rightAligned(line::text(p, " "), decoded->z, 6);
    } else {
        // Three blank columns of 6 with two separators make 20 characters, the same width as the
        // coordinates they replace.
        p = line::blank(line::text(line::blank(line::text(line::blank(p, 6), " "), 6), " "), 6);
    }
    out_.commitReserved(line::endLine(p));
}

}  // namespace quarlex
