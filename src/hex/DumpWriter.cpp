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
#include "common/Windows1252.h"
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

// The writer's buffer, filled through a raw pointer between reservations.
class Room {
public:
    explicit Room(BufferedWriter& w) : w_(w) { take(kMinBatch); }
    char* need(size_t n) {
        if (size_t(end_ - d_) < n) {
            w_.commitReserved(d_);
            take(std::max(n, kMinBatch));
        }
        return d_;
    }
    void advance(char* to) { d_ = to; }
    void put(char c) {
        char* d = need(1);
        *d = c;
        d_ = d + 1;
    }
    void write(const char* s, size_t n) {
        if (n == 0) return;  // an empty held text has no buffer: memcpy must not see its null data
        if (n <= kMinBatch) {
            char* d = need(n);
            std::memcpy(d, s, n);
            d_ = d + n;
        } else {
            w_.commitReserved(d_);
            w_.write(s, n);
            take(kMinBatch);
        }
    }
    void finish() { w_.commitReserved(d_); }

private:
    static constexpr size_t kMinBatch = size_t(64) << 10;
    void take(size_t n) {
        d_ = w_.reserve(n);
        end_ = d_ + n;
    }
    BufferedWriter& w_;
    char* d_ = nullptr;
    char* end_ = nullptr;
};

// The part of a line written after the streamed part; grows with the line, reused across lines.
class HeldText {
public:
    void clear() { used_ = 0; }
    char* need(size_t n) {
        if (buf_.size() - used_ < n) buf_.resize(std::max(buf_.size() * 2, used_ + n));
        return buf_.data() + used_;
    }
    void advance(char* to) { used_ = size_t(to - buf_.data()); }
    void put(char c) {
        *need(1) = c;
        ++used_;
    }
    std::string_view text() const { return {buf_.data(), used_}; }

private:
    std::vector<char> buf_;
    size_t used_ = 0;
};

class Dumper {
public:
    Dumper(BufferedWriter& out, const DumpOptions& o)
        : room_(out),
          o_(o),
          ascii_(o.showAscii ? (o.asciiAbove ? Ascii::above : Ascii::beside) : Ascii::none) {}

    uint64_t run(BufferedReader& in) {
        uint64_t byteCount = o_.headerSkip;
        in.skip(o_.headerSkip);
        const uint64_t perLine = o_.bytesPerLine;
        uint64_t lineStart = 0;
        for (std::string_view chunk = in.available(); !chunk.empty(); chunk = in.available()) {
            const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
            size_t left = chunk.size();
            while (left != 0) {
                if (!lineOpen_) {
                    lineStart = byteCount;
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

    void beginLine(uint64_t offset) {
        lineOpen_ = true;
        held_.clear();
        if (ascii_ == Ascii::above) {
            room_.put('*');
            if (o_.showAddresses) held_.advance(putAddress(held_.need(kAddressRoom), offset));
        } else if (o_.showAddresses) {
            room_.advance(putAddress(room_.need(kAddressRoom), offset));
        }
    }

    // n bytes of the current line, n no more than the line has room for.
    void putBytes(const unsigned char* s, size_t n) {
        switch (ascii_) {
            case Ascii::none:
                putBytesAs<Ascii::none>(s, n);
                break;
            case Ascii::beside:
                putBytesAs<Ascii::beside>(s, n);
                break;
            case Ascii::above:
                putBytesAs<Ascii::above>(s, n);
                break;
        }
    }

    // The digits go to the streamed part, or under the ASCII line above; a group space goes after
    // the digits, and after the ASCII characters too on the line above. At most 3n characters each.
    template <Ascii mode>
    void putBytesAs(const unsigned char* s, size_t n) {
        char* const streamed = room_.need(3 * n + kSlack);
        char* const held = mode == Ascii::none ? nullptr : held_.need(3 * n + kSlack);
        char* digits = mode == Ascii::above ? held : streamed;
        char* ascii = mode == Ascii::above ? streamed : held;
        const uint64_t g = o_.groupSize;
        if (g == 0) {
            digits = putHexDigits(digits, s, n);
            if constexpr (mode == Ascii::beside) ascii = putAscii(ascii, s, n);
            if constexpr (mode == Ascii::above) ascii = putAsciiSpaced(ascii, s, n);
            lineBytes_ += n;
        } else {
            // The whole piece encoded at once, then copied group by group with the spaces.
            constexpr size_t asciiWidth = mode == Ascii::above ? 2 : 1;
            putHexDigits(digitScratch_, s, n);
            if constexpr (mode == Ascii::beside) putAscii(asciiScratch_, s, n);
            if constexpr (mode == Ascii::above) putAsciiSpaced(asciiScratch_, s, n);
            uint64_t lineBytes = lineBytes_;
            uint64_t groupBytes = groupBytes_;
            for (size_t done = 0; done != n;) {
                const size_t run = size_t(std::min<uint64_t>(n - done, g - groupBytes));
                digits = copyRun(digits, digitScratch_ + 2 * done, 2 * run);
                if constexpr (mode != Ascii::none) {
                    ascii = copyRun(ascii, asciiScratch_ + asciiWidth * done, asciiWidth * run);
                }
                done += run;
                lineBytes += run;
                groupBytes += run;
                // A group ending the line gets no space: the line end comes first.
                if (groupBytes == g) {
                    groupBytes = 0;
                    if (lineBytes != o_.bytesPerLine) {
                        *digits++ = ' ';
                        if constexpr (mode == Ascii::above) *ascii++ = ' ';
                    }
                }
            }
            lineBytes_ = lineBytes;
            groupBytes_ = groupBytes;
        }
        room_.advance(mode == Ascii::above ? ascii : digits);
        if constexpr (mode != Ascii::none) held_.advance(mode == Ascii::above ? digits : ascii);
    }

    // Short runs are copied sixteen bytes at a time (the room reserved has kSlack to spare).
    static char* copyRun(char* d, const char* s, size_t n) {
        if (n <= 16) {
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
                room_.write(held_.text().data(), held_.text().size());
                room_.write("\r\n", 2);
                break;
            case Ascii::above:
                room_.write("\r\n", 2);
                room_.write(held_.text().data(), held_.text().size());
                room_.write("\r\n", 2);
                break;
        }
        lineOpen_ = false;
        lineBytes_ = 0;
        groupBytes_ = 0;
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
    char digitScratch_[2 * kPiece + kSlack];
    char asciiScratch_[2 * kPiece + kSlack];
    Room room_;
    HeldText held_;
    const DumpOptions& o_;
    const Ascii ascii_;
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

uint64_t writeDump(BufferedReader& in, BufferedWriter& out, const DumpOptions& options) {
    return Dumper(out, options).run(in);
}

}  // namespace quarlex
