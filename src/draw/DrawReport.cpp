/*
 * Formats the lines of the drawing report directly in the output buffer. Each method that builds a
 * line reserves room first, moves a pointer through the pieces, then ends the line and hands the
 * end pointer back through done. Headings and summaries are put together from these one-line
 * methods. The order of the lines is simply the order of the calls, since nothing here sorts or
 * checks them. The only state carried from line to line is the output span and the vertex text
 * cache.
 */
#include "draw/DrawReport.h"

#include <cstring>
#include <string>

#include "common/LineFormat.h"
#include "common/Windows1252.h"

namespace quarlex {

namespace {

constexpr std::string_view kLongDashes = "-------------------------------------------------";
constexpr std::string_view kShortDashes = "------------------------------------------";
static_assert(kLongDashes.size() == 49 && kShortDashes.size() == 42);

// A text with accents converted once to single bytes, of a length known when compiling, so that
// copying it into a line is a few moves.
template <size_t N>
struct SingleByteText {
    // N counts the converted bytes, not the UTF-8 ones: " Polygone lié : " is 17 bytes in UTF-8
    // but 16 here, as é shrinks to one. The copy is bounded by the shorter length, but put always
    // writes N bytes, so a text edited without changing N would be cut short or followed by zero
    // bytes.
    explicit SingleByteText(std::string_view utf8) {
        const std::string bytes = toWindows1252(utf8);
        std::memcpy(data, bytes.data(), N < bytes.size() ? N : bytes.size());
    }
    char* put(char* p) const {
        std::memcpy(p, data, N);
        return p + N;
    }
    char data[N] = {};
};

// Converted on the first call and shared afterwards; initialization of a function-local static is
// thread-safe, so reports on several threads may use it.
const SingleByteText<16>& linkedText() {
    static const SingleByteText<16> s(" Polygone lié : ");
    return s;
}
const SingleByteText<14>& textureNumberText() {
    static const SingleByteText<14> s(" : Texture n° ");
    return s;
}
const SingleByteText<18>& specialFlagText() {
    static const SingleByteText<18> s(" : flag spécial : ");
    return s;
}

// Room for a line of fixed parts and numbers.
constexpr size_t kLineRoom = 256;

}  // namespace

void DrawReport::longDashes() { text(kLongDashes); }
void DrawReport::shortDashes() { text(kShortDashes); }

// The two extra bytes hold the CR LF.
void DrawReport::text(std::string_view line) {
    char* p = room(line.size() + 2);
    done(line::endLine(line::text(p, line)));
}

void DrawReport::offset(uint64_t at) {
    char* p = room(kLineRoom);
    done(line::endLine(line::hex8(line::text(p, "@ "), at)));
}

// The label's length is added because kLineRoom covers only the fixed parts and the number.
void DrawReport::labelled(std::string_view label, int64_t value) {
    char* p = room(label.size() + kLineRoom);
    done(line::endLine(line::decimal(line::text(p, label), value)));
}

// Number 42 at (10, -5, 3) gives "000042 : X:10 Y:-5 Z:3".
void DrawReport::vertex(int64_t number, const RoundedPoint& v) {
    char* p = room(kLineRoom);
    p = line::zeroPadded(p, number, 6);
    p = line::decimal(line::text(p, " : X:"), v.x);
    p = line::decimal(line::text(p, " Y:"), v.y);
    p = line::decimal(line::text(p, " Z:"), v.z);
    done(line::endLine(p));
}

void DrawReport::extents(int32_t viewMin, int32_t viewMax) {
    longDashes();
    text("*");
    // Room is asked for only after the lines above are done, so that no pointer is held across
    // another line's reservation.
    char* p = room(kLineRoom);
    p = line::decimal(line::text(p, "* Minima : "), viewMin);
    p = line::decimal(line::text(p, " Maxima : "), viewMax);
    done(line::endLine(p));
    text("*");
}

void DrawReport::vertex2(int64_t number, int32_t rounded) {
    char* p = room(kLineRoom);
    p = line::zeroPadded(p, number, 6);
    done(line::endLine(line::decimal(line::text(p, " : "), rounded)));
}

void DrawReport::texture(int64_t number, std::string_view name) {
    char* p = room(name.size() + kLineRoom);
    p = line::text(line::text(line::decimal(p, number), " : "), name);
    done(line::endLine(p));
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

// The cache is given the number and a formatter but not the coordinates themselves, so within one
// report a number must keep standing for the same point.
char* DrawReport::coordinates(char* p, int32_t number, const RoundedPoint& v) {
    return coordinates_.put(p, number, [&](char* q) {
        q = line::rightAligned(q, v.x, 6);
        q = line::rightAligned(line::text(q, " "), v.y, 6);
        return line::rightAligned(line::text(q, " "), v.z, 6);
    });
}

// Position 3 and vertex 12 start the line as "   3 :   12 : ", before the coordinates and the
// linked polygon.
void DrawReport::point(int64_t position, int32_t number, const RoundedPoint& v,
                       int16_t linkedPolygon) {
    char* p = room(kLineRoom);
    p = line::rightAligned(p, position, 4);
    p = line::rightAligned(line::text(p, " : "), number, 4);
    p = coordinates(line::text(p, " : "), number, v);
    p = line::decimal(linkedText().put(p), linkedPolygon);
    done(line::endLine(p));
}

void DrawReport::attributeHead(int32_t attributeCount) { labelled("Reste : ", attributeCount); }

void DrawReport::headerWord(char prefix, int64_t k, int16_t w) {
    char* p = room(kLineRoom);
    *p++ = prefix;
    p = line::rightAligned(p, k, 4);
    p = line::decimal(line::text(p, " : Flag_80 : "), w);
    done(line::endLine(p));
}

// The name comes from the input and has no bound here, so its size is added to the room.
void DrawReport::textureWord(char prefix, int64_t k, int16_t w, std::string_view name) {
    char* p = room(name.size() + kLineRoom);
    *p++ = prefix;
    p = line::rightAligned(p, k, 4);
    p = line::decimal(textureNumberText().put(p), w);
    p = line::text(line::text(p, " : "), name);
    done(line::endLine(p));
}

void DrawReport::invalidTexture(char prefix, int64_t k) {
    char* p = room(kLineRoom);
    *p++ = prefix;
    p = line::rightAligned(p, k, 4);
    done(line::endLine(line::text(p, " : Texture invalide")));
}

void DrawReport::specialFlag(char prefix, int64_t k, int16_t w) {
    char* p = room(kLineRoom);
    *p++ = prefix;
    p = line::rightAligned(p, k, 4);
    p = line::rightAligned(specialFlagText().put(p), w, 4);
    done(line::endLine(p));
}

void DrawReport::vertex2Reference(char prefix, int64_t k, int32_t h, bool valueSet, int32_t value) {
    char* p = room(kLineRoom);
    *p++ = prefix;
    p = line::rightAligned(p, k, 4);
    p = line::rightAligned(line::text(p, " : Vertex 2 : "), h, 4);
    p = line::text(p, " = ");
    // When valueSet is false, value is ignored and the blanks keep the column's width.
    p = valueSet ? line::rightAligned(p, value, 4) : line::blank(p, 4);
    done(line::endLine(p));
}

void DrawReport::vertexWord(char prefix, int64_t k, int32_t h, const RoundedPoint* decoded,
                            int32_t decodedNumber) {
    char* p = room(kLineRoom);
    *p++ = prefix;
    p = line::rightAligned(p, k, 4);
    p = line::rightAligned(line::text(p, " : "), h, 4);
    p = line::text(p, " : ");
    if (decoded) {
        p = coordinates(p, decodedNumber, *decoded);
    } else {
        // Three blank fields of 6 and two separating spaces make 20 characters, the width of
        // coordinates that fit their fields; decodedNumber is not read.
        p = line::blank(line::text(line::blank(line::text(line::blank(p, 6), " "), 6), " "), 6);
    }
    done(line::endLine(p));
}

}  // namespace quarlex
