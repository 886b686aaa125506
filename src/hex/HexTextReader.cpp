/*
 * Turns hex text into bytes in one forward pass, keeping its state from chunk to chunk so that a
 * line, a digit pair or an address field may be split anywhere. Lines of a learnt form are decoded
 * whole by LineShape or the wide steps. The rest goes through a state machine, which finds the
 * errors and names their place. Both paths advance the same input and output pointers and the same
 * line count, and the fast one is entered at a line start, where no digit is waiting for its
 * second.
 */
#include "hex/HexTextReader.h"

#include <cstring>
#include <string>
#include <string_view>

#include "common/Error.h"
#include "common/LineFormat.h"
#include "common/Translate.h"
#include "common/Windows1252.h"
#include "hex/D2h.h"
#include "hex/H2d.h"
#include "hex/HexBlocks.h"
#include "hex/LineShape.h"
#include "hex/WideLines.h"

namespace quarlex {

namespace {

// Classes of the text's bytes beyond the digit values 0 to 15 of kHexDigitValues.
enum : uint8_t { kSpace = 16, kStar, kLineFeed, kCarriageReturn, kOther = kNotAHexDigit };

// Built on the digit table so that one lookup gives a digit's value or the kind of another
// character. The kinds start at 16, so the general steps tell digits from the rest by comparing
// with 15.
constexpr std::array<uint8_t, 256> kClasses = [] {
    std::array<uint8_t, 256> t = kHexDigitValues;
    t[' '] = kSpace;
    t['*'] = kStar;
    t['\n'] = kLineFeed;
    t['\r'] = kCarriageReturn;
    return t;
}();

class Decoder {
  public:
    Decoder(BufferedReader& in, BufferedWriter& out, HexLineSteps steps) : in_(in), out_(out) {
#if defined(QUARLEX_WIDE_LINES)
        // Both conditions are needed: the wide steps use AVX2 instructions, which a processor
        // without them cannot run.
        wide_ = steps == HexLineSteps::widest && widelines::available();
#else
        (void)steps;
#endif
    }

    // An empty chunk ends the input. A chunk is consumed after it is decoded, since base_ and the
    // decoding pointers lie inside it until then.
    uint64_t run() {
        for (std::string_view chunk = in_.available(); !chunk.empty(); chunk = in_.available()) {
            decodeChunk(chunk);
            in_.consume(chunk.size());
        }
        // The last line may lack its line feed, but the text may not stop after a lone CR, inside
        // an address field or between the two digits of a pair. The refusing functions throw, so
        // their cases do not run into the next.
        switch (mode_) {
            case Mode::afterCarriageReturn:
                refuseCharacter('\r', crOffset_);
            case Mode::addressStart:
            case Mode::addressDigits:
                refuseAddress();
            case Mode::lineStart:
            case Mode::digits:
                if (pending_) refuseOddDigits(false);
                break;
            case Mode::restOfLine:
                break;
        }
        return decoded_;
    }

  private:
    // What the next byte may be, kept in a member because a chunk can end between any two
    // characters. An address field is accepted from lineStart alone; a later "@" falls to the
    // digits case, which refuses it.
    enum class Mode {
        lineStart,
        digits,
        restOfLine,
        afterCarriageReturn,
        addressStart,
        addressDigits
    };

    void decodeChunk(std::string_view chunk) {
        base_ = chunk.data();
        baseOffset_ = in_.offset();
        const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
        const auto* const end = p + chunk.size();
        // Two digits make a byte, and a digit waiting from the chunk before may add one: after it,
        // a chunk of 3 digits gives 3 / 2 + 1 = 2 bytes.
        auto* const first = reinterpret_cast<unsigned char*>(out_.reserve(chunk.size() / 2 + 1));
        unsigned char* o = first;
        while (p != end) {
            switch (mode_) {
                case Mode::restOfLine: {
                    // What follows "*" is not checked, so a CR there passes with the rest. Without
                    // a line feed in this chunk the mode stays, and the search goes on in the next
                    // one.
                    const void* lf = std::memchr(p, '\n', size_t(end - p));
                    if (!lf) {
                        p = end;
                        break;
                    }
                    p = static_cast<const unsigned char*>(lf) + 1;
                    newLine(p);
                    break;
                }
                case Mode::lineStart:
#if defined(QUARLEX_LINE_SHAPES)
                    // The bulk of any dump: whole lines of the form of an earlier one.
                    if (learnPause_ != 0) {
                        --learnPause_;
                    } else if (end - p >= ptrdiff_t(LineShape::kRoom)) {
                        // At least 32 bytes remain afterwards, since a line is decoded here with
                        // 144 bytes ahead and takes at most 112. Reading *p below therefore stays
                        // inside the chunk.
                        p = decodeShapedLines(p, end, o);
                    }
#endif
                    if (*p == '@') {
                        mode_ = Mode::addressStart;
                        ++p;
                        break;
                    }
                    // Nothing is consumed: the digits case reads this same byte, which may also be
                    // a space, "*" or the end of an empty line.
                    mode_ = Mode::digits;
                    [[fallthrough]];
                case Mode::digits: {
                    // A waiting digit pairs with the next one, so reading blocks now would shift
                    // each pair by one digit. The single steps below first complete the byte.
                    if (!pending_) {
                        // The bulk of any dump: runs of digits, 32 at a time, then pair by pair.
                        const size_t blockDigits = hexblocks::readDigitBlocks(p, end, o);
                        p += blockDigits;
                        o += blockDigits / 2;
                        while (end - p >= 2) {
                            const uint8_t hi = kClasses[p[0]];
                            const uint8_t lo = kClasses[p[1]];
                            // Neither character is consumed. If the first is a digit, the single
                            // step below takes it and leaves it waiting.
                            if ((hi | lo) > 15) break;
                            *o++ = uint8_t(hi << 4 | lo);
                            p += 2;
                        }
                        if (p == end) break;
                    }
                    const uint8_t c = kClasses[*p];
                    if (c <= 15) {
                        if (pending_)
                            *o++ = uint8_t(pendingValue_ << 4 | c);
                        else
                            pendingValue_ = c;
                        pending_ = !pending_;
                        ++p;
                    } else if (c == kSpace) {
                        // A waiting digit is kept across spaces, so "4 1" gives the byte 0x41 as
                        // "41" does.
                        ++p;
                    } else if (c == kStar) {
                        if (pending_) refuseOddDigits(true);
                        mode_ = Mode::restOfLine;
                        ++p;
                    } else if (c == kLineFeed) {
                        if (pending_) refuseOddDigits(false);
                        ++p;
                        newLine(p);
                    } else if (c == kCarriageReturn) {
                        // Kept now because the next byte may come in another chunk, from which
                        // offsetOf() cannot reach back to this one.
                        crOffset_ = offsetOf(p);
                        mode_ = Mode::afterCarriageReturn;
                        ++p;
                    } else {
                        refuseCharacter(*p, offsetOf(p));
                    }
                    break;
                }
                case Mode::afterCarriageReturn:
                    // A CR without its line feed is reported before an odd number of digits, which
                    // is judged once the line has really ended.
                    if (*p != '\n') refuseCharacter('\r', crOffset_);
                    if (pending_) refuseOddDigits(false);
                    ++p;
                    newLine(p);
                    break;
                case Mode::addressStart:
                    // At least one digit is required, so "@|" is refused. The count has no upper
                    // limit here, while LineShape learns at most fifteen.
                    if (kHexDigitValues[*p] == kNotAHexDigit) refuseAddress();
                    mode_ = Mode::addressDigits;
                    ++p;
                    break;
                case Mode::addressDigits:
                    while (p != end && kHexDigitValues[*p] != kNotAHexDigit) ++p;
                    if (p == end) break;
                    if (*p != '|') refuseAddress();
                    mode_ = Mode::digits;
                    ++p;
                    break;
            }
        }
        // Counting and committing stop at o, so the meaningless bytes that the fast steps may
        // write past it are left out.
        decoded_ += uint64_t(o - first);
        out_.commitReserved(reinterpret_cast<char*>(o));
    }

#if defined(QUARLEX_LINE_SHAPES)
    // Decodes the whole lines from p that have one of the two forms learnt last, learning the
    // form of a line that has neither; stops at a line of no form it can learn (for the general
    // steps) or near the end of the chunk. After a line it cannot learn, the general steps read
    // the next lines too, some of them, so that a text of no fixed form (or of digits alone, as
    // fast through the general steps as through the 16-byte ones) costs no more than them.
    const unsigned char* decodeShapedLines(const unsigned char* p, const unsigned char* end,
                                           unsigned char*& o) {
        uint64_t lines = 0;
        bool learnt = false;
        while (end - p >= ptrdiff_t(LineShape::kRoom)) {
            const unsigned char* const from = p;
            p = decodeLines(p, end, o, lines);
            if (end - p < ptrdiff_t(LineShape::kRoom)) break;
            // The form learnt longer ago gives way, so two forms that alternate end up side by
            // side. If learning fails, the older one stays usable.
            LineShape& older = shapes_[olderShape_];
            // A line just learnt is always read by its form: this only guards the loop.
            if ((learnt && p == from) || !older.learn(p, wide_)) {
                learnPause_ = kLearnPause;
                break;
            }
            olderShape_ ^= 1;
            learnt = true;
        }
        if (lines != 0) {
            // The fast steps do not call newLine(), so the line number and line start are brought
            // up to date here; otherwise a later error would name the wrong place. The mode is
            // still lineStart.
            line_ += lines;
            lineOffset_ = offsetOf(p);
        }
        return p;
    }

    const unsigned char* decodeLines(const unsigned char* p, const unsigned char* end,
                                     unsigned char*& o, uint64_t& lines) const {
#if defined(QUARLEX_WIDE_LINES)
        if (wide_) return widelines::decodeLines(shapes_, p, end, o, lines);
#endif
        while (end - p >= ptrdiff_t(LineShape::kRoom)) {
            // A slot with nothing learnt has length 0 and matches no line, so both can be tried
            // from the start.
            const LineShape* shape = &shapes_[0];
            if (!shape->matches(p)) {
                shape = &shapes_[1];
                if (!shape->matches(p)) break;
            }
            shape->decode(p, o);
            o += shape->bytes();
            p += shape->length();
            ++lines;
        }
        return p;
    }

    // The line that could not be learnt and the 64 after it go through the general steps before
    // learning is tried again.
    static constexpr unsigned kLearnPause = 64;
    LineShape shapes_[2];
    unsigned olderShape_ = 0;
    unsigned learnPause_ = 0;
    bool wide_ = false;
#endif

    // Holds for pointers into the current chunk, its end included.
    uint64_t offsetOf(const unsigned char* p) const {
        return baseOffset_ + uint64_t(reinterpret_cast<const char*>(p) - base_);
    }

    void newLine(const unsigned char* next) {
        ++line_;
        lineOffset_ = offsetOf(next);
        mode_ = Mode::lineStart;
    }

    std::string lineText() const { return decimalText(int64_t(line_)); }

    [[noreturn]] void refuseCharacter(unsigned char c, uint64_t offset) const {
        // Columns count bytes from 1: offset 20 in a line that starts at offset 16 is column 5.
        const std::string column = decimalText(int64_t(offset - lineOffset_ + 1));
        // Control characters, CR among them, and bytes 0x7F to 0x9F are given by their hex value
        // alone, as they may not show in a message.
        if ((c > ' ' && c < 0x7F) || c >= 0xA0) {
            throw Error(fill(
                translate(
                    "Hex",
                    "Texte hexadécimal « %1 » refusé, ligne %2, colonne %3 : caractère « %4 » "
                    "(octet %5) non accepté (seuls les chiffres 0 à 9 et A à F en "
                    "majuscules, l'espace et « * » le sont). Rien n'a été écrit."),
                {in_.name(), lineText(), column,
                 fromWindows1252(std::string_view(reinterpret_cast<const char*>(&c), 1)), d2h(c)}));
        }
        throw Error(
            fill(translate("Hex",
                           "Texte hexadécimal « %1 » refusé, ligne %2, colonne %3 : octet %4 non "
                           "accepté (seuls les chiffres 0 à 9 et A à F en majuscules, l'espace et "
                           "« * » le sont). Rien n'a été écrit."),
                 {in_.name(), lineText(), column, d2h(c)}));
    }

    // Called before newLine(), while line_ still numbers the line that holds the odd digit.
    [[noreturn]] void refuseOddDigits(bool beforeStar) const {
        throw Error(fill(beforeStar ? translate("Hex",
                                                "Texte hexadécimal « %1 » refusé, ligne %2 : "
                                                "nombre impair de chiffres avant « * ». Rien n'a "
                                                "été écrit.")
                                    : translate("Hex",
                                                "Texte hexadécimal « %1 » refusé, ligne %2 : "
                                                "nombre impair de chiffres avant la fin de la "
                                                "ligne. Rien n'a été écrit."),
                         {in_.name(), lineText()}));
    }

    [[noreturn]] void refuseAddress() const {
        throw Error(fill(translate("Hex",
                                   "Texte hexadécimal « %1 » refusé, ligne %2 : champ d'adresse "
                                   "mal formé (« @ », des chiffres hexadécimaux, « | » attendus). "
                                   "Rien n'a été écrit."),
                         {in_.name(), lineText()}));
    }

    BufferedReader& in_;
    BufferedWriter& out_;
    Mode mode_ = Mode::lineStart;
    bool pending_ = false;
    // Has a meaning only while pending_ is set, possibly since an earlier chunk.
    uint8_t pendingValue_ = 0;
    uint64_t decoded_ = 0;
    uint64_t line_ = 1;
    uint64_t lineOffset_ = 0;
    uint64_t crOffset_ = 0;
    // Set together with baseOffset_ for each chunk; it points into the reader's data and does not
    // outlast the chunk's consumption.
    const char* base_ = nullptr;
    uint64_t baseOffset_ = 0;
};

}  // namespace

// A new Decoder for each call, so line numbers and learnt forms do not carry over from one text to
// another.
uint64_t readHexText(BufferedReader& in, BufferedWriter& out, HexLineSteps steps) {
    return Decoder(in, out, steps).run();
}

}  // namespace quarlex
