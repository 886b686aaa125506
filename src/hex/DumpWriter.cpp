#include "hex/DumpWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/BoxNumber.h"
#include "common/Error.h"
#include "common/LineFormat.h"
#include "common/TextBuffer.h"
#include "common/Windows1252.h"
#include "common/WriterSpan.h"
#include "hex/D2h.h"
#include "hex/HexBlocks.h"

namespace quarlex {

namespace {

using hexblocks::putAscii;
using hexblocks::putAsciiSpaced;
using hexblocks::putHexDigits;

constexpr double kTwoTo64 = 18446744073709551616.0;
constexpr uint64_t kNever = UINT64_MAX;

// The next whole number of a value above 0, or kNever when no 64-bit count reaches it.
uint64_t ceilingCount(double v) {
    const double c = std::ceil(v);
    return c >= kTwoTo64 ? kNever : uint64_t(c);
}

// Bytes taken at a time: bounds the room reserved for one piece of a line.
constexpr size_t kPiece = 4096;
// Room for "@", sixteen digits, "| ".
constexpr size_t kAddressRoom = 20;

// "@", the offset in at least eight upper-case hexadecimal digits, "| ".
char* putAddress(char* d, uint64_t offset) {
    *d++ = '@';
    return line::text(line::hex8(d, offset), "| ");
}

// The part of a line written after the streamed part, up to a fixed size; reused across lines.
class HeldText {
  public:
    explicit HeldText(size_t limit) : limit_(limit) {}
    void clear() { text_.clear(); }
    bool fits(size_t n) const { return n <= limit_ - text_.size(); }
    // Room for n more characters; the caller has checked that they fit.
    char* need(size_t n) { return text_.need(n); }
    void advance(char* to) { text_.advance(to); }
    std::string_view text() const { return text_.view(); }

  private:
    const size_t limit_;
    TextBuffer text_;
};

class Dumper {
  public:
    Dumper(BufferedWriter& out, const DumpOptions& o, size_t heldLimit)
        : room_(out),
          held_(std::max(heldLimit, kLeastHeld)),
          o_(o),
          ascii_(o.showAscii ? (o.asciiAbove ? Ascii::above : Ascii::beside) : Ascii::none),
          wholeLines_(wholeLinesFit(heldLimit)) {}

    uint64_t run(BufferedReader& in) {
        in_ = &in;
        uint64_t byteCount = o_.headerSkip;
        in.skip(o_.headerSkip);
        const uint64_t perLine = o_.bytesPerLine;
        uint64_t lineStart = 0;
        for (std::string_view chunk = in.available(); !chunk.empty(); chunk = in.available()) {
            const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
            size_t left = chunk.size();
            while (left != 0) {
                if (!lineOpen_ && wholeLines_ && left >= perLine) {
                    const size_t lines = wholeLinesAt(byteCount, left);
                    if (lines != 0) {
                        writeWholeLines(p, lines, byteCount);
                        const size_t n = lines * size_t(perLine);
                        lineStart = byteCount + n - perLine;
                        p += n;
                        left -= n;
                        byteCount += n;
                        continue;
                    }
                }
                if (!lineOpen_) {
                    lineStart = byteCount;
                    lineSourceStart_ =
                        in.offset() +
                        uint64_t(p - reinterpret_cast<const unsigned char*>(chunk.data()));
                    beginLine(lineStart);
                }
                const size_t n = size_t(std::min<uint64_t>({left, perLine - lineBytes_, kPiece}));
                putBytes(p, n);
                p += n;
                left -= n;
                byteCount += n;
                if (lineBytes_ == perLine) endLine();
            }
            in.consume(chunk.size());
        }
        // The pending line, written even when empty; its address is that of the last line begun.
        if (!lineOpen_) beginLine(lineStart);
        endLine();
        writeTotal(byteCount);
        room_.finish();
        return byteCount;
    }

  private:
    enum class Ascii { none, beside, above };

    // Whole lines are made straight from the input, with no held part, when a line is short: its
    // held part fits the room anyway (so a line read again stays on the general steps).
    static constexpr uint64_t kWholeLineLimit = 1024;
    bool wholeLinesFit(size_t heldLimit) const {
        return o_.bytesPerLine <= kWholeLineLimit &&
               3 * o_.bytesPerLine + kSlack <= std::max(heldLimit, kLeastHeld);
    }

    // How many whole lines of the `left` bytes to make at once from the offset `at`: as many as
    // make a piece of output of moderate size, and only while their addresses have eight digits.
    size_t wholeLinesAt(uint64_t at, size_t left) const {
        const size_t atOnce = std::max<size_t>(1, kWholeLinesPiece / wholeLineRoom());
        size_t lines = std::min<size_t>(left / o_.bytesPerLine, atOnce);
        if (o_.showAddresses) {
            if (at >= kEightDigits) return 0;
            lines = size_t(std::min<uint64_t>(lines, (kEightDigits - at) / o_.bytesPerLine));
        }
        return lines;
    }
    static constexpr uint64_t kEightDigits = uint64_t(1) << 32;
    static constexpr size_t kWholeLinesPiece = size_t(16) << 10;
    // The most one whole line takes: the ASCII line above (a character and a space a byte, a
    // space a group, "*", CR LF), the address, the digits (two a byte, a space a group), the
    // ASCII column beside (" *", a character a byte), CR LF, and the slack of the copies.
    size_t wholeLineRoom() const { return 7 * size_t(o_.bytesPerLine) + 32 + kSlack; }

    // "@", the eight digits of an offset below 2^32, "| ".
    static char* putAddress8(char* d, uint64_t offset) {
        d[0] = '@';
        std::memcpy(d + 1, &kHexPairs[2 * ((offset >> 24) & 0xFF)], 2);
        std::memcpy(d + 3, &kHexPairs[2 * ((offset >> 16) & 0xFF)], 2);
        std::memcpy(d + 5, &kHexPairs[2 * ((offset >> 8) & 0xFF)], 2);
        std::memcpy(d + 7, &kHexPairs[2 * (offset & 0xFF)], 2);
        std::memcpy(d + 9, "| ", 2);
        return d + 11;
    }

    // The n characters of each byte (width characters a byte, made at once in scratch) copied
    // group by group, a space after each group but the one ending the line.
    char* putGrouped(char* d, const char* scratch, size_t n, size_t width) const {
        const size_t g = size_t(o_.groupSize);
        size_t done = 0;
        for (; n - done > g; done += g) {
            d = copyRun(d, scratch + width * done, width * g);
            *d++ = ' ';
        }
        return copyRun(d, scratch + width * done, width * (n - done));
    }

    // `lines` complete lines of the bytes at s, the first at the offset `at`.
    void writeWholeLines(const unsigned char* s, size_t lines, uint64_t at) {
        const size_t n = size_t(o_.bytesPerLine);
        const bool grouped = o_.groupSize != 0 && o_.groupSize < o_.bytesPerLine;
        char* d = room_.need(lines * wholeLineRoom());
        for (size_t l = 0; l < lines; ++l, s += n, at += n) {
            if (ascii_ == Ascii::above) {
                *d++ = '*';
                if (grouped) {
                    putAsciiSpaced(asciiScratch_, s, n);
                    d = putGrouped(d, asciiScratch_, n, 2);
                } else {
                    d = putAsciiSpaced(d, s, n);
                }
                d = line::endLine(d);
            }
            if (o_.showAddresses) d = putAddress8(d, at);
            if (grouped) {
                putHexDigits(digitScratch_, s, n);
                d = putGrouped(d, digitScratch_, n, 2);
            } else {
                d = putHexDigits(d, s, n);
            }
            if (ascii_ == Ascii::beside) {
                std::memcpy(d, " *", 2);
                d = putAscii(d + 2, s, n);
            }
            d = line::endLine(d);
        }
        room_.advance(d);
    }

    void beginLine(uint64_t offset) {
        lineOpen_ = true;
        holding_ = true;
        lineAddress_ = offset;
        held_.clear();
        if (ascii_ == Ascii::above) {
            room_.put('*');
            if (o_.showAddresses) held_.advance(putAddress(held_.need(kAddressRoom), offset));
        } else if (o_.showAddresses) {
            room_.advance(putAddress(room_.need(kAddressRoom), offset));
        }
    }

    // n bytes of the current line, n no more than the line has room for. Once the held part would
    // outgrow its room, the line's bytes are read again for it at the line's end.
    void putBytes(const unsigned char* s, size_t n) {
        if (holding_ && ascii_ != Ascii::none && !held_.fits(3 * n + kSlack)) {
            holding_ = false;
            held_.clear();
        }
        switch (ascii_) {
            case Ascii::none:
                putBytesAs<Ascii::none, false>(s, n);
                break;
            case Ascii::beside:
                if (holding_)
                    putBytesAs<Ascii::beside, true>(s, n);
                else
                    putBytesAs<Ascii::beside, false>(s, n);
                break;
            case Ascii::above:
                if (holding_)
                    putBytesAs<Ascii::above, true>(s, n);
                else
                    putBytesAs<Ascii::above, false>(s, n);
                break;
        }
    }

    // The digits go to the streamed part, or under the ASCII line above; a group space goes after
    // the digits, and after the ASCII characters too on the line above. At most 3n characters each.
    // Without `hold` only the streamed part is written.
    template <Ascii mode, bool hold>
    void putBytesAs(const unsigned char* s, size_t n) {
        constexpr bool held = mode != Ascii::none && hold;
        constexpr bool digitsOn = mode != Ascii::above || hold;
        constexpr bool asciiOn = mode == Ascii::above || (mode == Ascii::beside && hold);
        char* const streamed = room_.need(3 * n + kSlack);
        char* const heldPart = held ? held_.need(3 * n + kSlack) : nullptr;
        char* digits = mode == Ascii::above ? heldPart : streamed;
        char* ascii = mode == Ascii::above ? streamed : heldPart;
        const uint64_t g = o_.groupSize;
        if (g == 0) {
            if constexpr (digitsOn) digits = putHexDigits(digits, s, n);
            if constexpr (asciiOn && mode == Ascii::beside) ascii = putAscii(ascii, s, n);
            if constexpr (asciiOn && mode == Ascii::above) ascii = putAsciiSpaced(ascii, s, n);
            lineBytes_ += n;
        } else {
            // The whole piece encoded at once, then copied group by group with the spaces.
            constexpr size_t asciiWidth = mode == Ascii::above ? 2 : 1;
            if constexpr (digitsOn) putHexDigits(digitScratch_, s, n);
            if constexpr (asciiOn && mode == Ascii::beside) putAscii(asciiScratch_, s, n);
            if constexpr (asciiOn && mode == Ascii::above) putAsciiSpaced(asciiScratch_, s, n);
            uint64_t lineBytes = lineBytes_;
            uint64_t groupBytes = groupBytes_;
            for (size_t done = 0; done != n;) {
                const size_t run = size_t(std::min<uint64_t>(n - done, g - groupBytes));
                if constexpr (digitsOn) digits = copyRun(digits, digitScratch_ + 2 * done, 2 * run);
                if constexpr (asciiOn)
                    ascii = copyRun(ascii, asciiScratch_ + asciiWidth * done, asciiWidth * run);
                done += run;
                lineBytes += run;
                groupBytes += run;
                // A group ending the line gets no space: the line end comes first.
                if (groupBytes == g) {
                    groupBytes = 0;
                    if (lineBytes != o_.bytesPerLine) {
                        if constexpr (digitsOn) *digits++ = ' ';
                        if constexpr (asciiOn && mode == Ascii::above) *ascii++ = ' ';
                    }
                }
            }
            lineBytes_ = lineBytes;
            groupBytes_ = groupBytes;
        }
        room_.advance(mode == Ascii::above ? ascii : digits);
        if constexpr (held) held_.advance(mode == Ascii::above ? digits : ascii);
    }

    // The held part of a line that outgrew its room, made again from the line's bytes read back
    // from the source: the ASCII column beside, or the address and digits under the line above.
    void writeHeldAgain() {
        if (ascii_ == Ascii::above && o_.showAddresses)
            room_.advance(putAddress(room_.need(kAddressRoom), lineAddress_));
        uint64_t left = lineBytes_;
        uint64_t at = lineSourceStart_;
        lineBytes_ = 0;
        groupBytes_ = 0;
        while (left != 0) {
            const size_t n = size_t(std::min<uint64_t>(left, kPiece));
            if (in_->source().readAt(at, reinterpret_cast<char*>(reread_), n) != n) {
                throw Error("Impossible de relire « " + in_->name() +
                            " » : le fichier a raccourci pendant la lecture");
            }
            if (ascii_ == Ascii::above) {
                putBytesAs<Ascii::none, false>(reread_, n);
            } else {
                room_.advance(putAscii(room_.need(n), reread_, n));
                lineBytes_ += n;
            }
            at += n;
            left -= n;
        }
    }

    // Short runs are copied eight or sixteen bytes at a time (the room reserved has kSlack to
    // spare); eight up to eight, as a copy that reads across two stores of digits just made waits
    // for both to land.
    static char* copyRun(char* d, const char* s, size_t n) {
        if (n <= 8) {
            std::memcpy(d, s, 8);
        } else if (n <= 16) {
            std::memcpy(d, s, 16);
        } else {
            std::memcpy(d, s, n);
        }
        return d + n;
    }

    void endLine() {
        switch (ascii_) {
            case Ascii::none:
                room_.write("\r\n", 2);
                break;
            case Ascii::beside:
                room_.write(" *", 2);
                writeHeld();
                room_.write("\r\n", 2);
                break;
            case Ascii::above:
                room_.write("\r\n", 2);
                writeHeld();
                room_.write("\r\n", 2);
                break;
        }
        lineOpen_ = false;
        lineBytes_ = 0;
        groupBytes_ = 0;
    }

    void writeHeld() {
        if (holding_) {
            room_.write(held_.text().data(), held_.text().size());
        } else {
            writeHeldAgain();
        }
    }

    void writeTotal(uint64_t byteCount) {
        static const std::string decimalLabel = toWindows1252("* Nombre d'octets total : décimal=");
        room_.write(decimalLabel.data(), decimalLabel.size());
        char line[64];
        char* p = line::unsignedDecimal(line, byteCount);
        p = line::hex(line::text(p, " - hexa="), byteCount);
        p = line::endLine(p);
        room_.write(line, size_t(p - line));
    }

    static constexpr size_t kSlack = 16;
    // Room for the address and one short piece: a smaller limit would re-read every line.
    static constexpr size_t kLeastHeld = 256;
    char digitScratch_[2 * kPiece + kSlack];
    char asciiScratch_[2 * kPiece + kSlack];
    unsigned char reread_[kPiece];
    WriterSpan room_;
    HeldText held_;
    const DumpOptions& o_;
    const Ascii ascii_;
    const bool wholeLines_;
    BufferedReader* in_ = nullptr;
    uint64_t lineSourceStart_ = 0;  // where the current line's bytes are in the source
    uint64_t lineAddress_ = 0;
    bool holding_ = true;  // the held part of the current line is all in held_
    bool lineOpen_ = false;
    uint64_t lineBytes_ = 0;
    uint64_t groupBytes_ = 0;
};

}  // namespace

DumpOptions dumpOptionsFromTexts(const DumpTexts& texts) {
    const double skip = boxDouble(texts.headerSkip, "à Passer");
    const double perLine = boxDouble(texts.bytesPerLine, "Valeur par ligne");
    const double group = boxDouble(texts.groupSize, "Sous découpage");
    DumpOptions o;
    if (skip >= kTwoTo64) throw Error("« à Passer » est trop grand : " + texts.headerSkip);
    o.headerSkip = skip >= 1 ? uint64_t(std::floor(skip)) : 0;
    o.bytesPerLine = perLine > 1 ? ceilingCount(perLine) : 1;
    o.groupSize = group > 0 ? ceilingCount(group) : 0;
    o.showAscii = texts.showAscii;
    o.asciiAbove = texts.asciiAbove;
    o.showAddresses = texts.showAddresses;
    return o;
}

uint64_t writeDump(BufferedReader& in, BufferedWriter& out, const DumpOptions& options,
                   size_t heldLimit) {
    return Dumper(out, options, heldLimit).run(in);
}

}  // namespace quarlex
