// The dump text: the bytes of any file as upper-case hexadecimal pairs, a given number per line,
// optionally in groups, after an address field and beside or above an ASCII column, closed by the
// total line. Streams from a reader into a writer. The part of a line written after the rest (the
// ASCII column beside, or the digits under the ASCII line above) is held up to a fixed size; the
// bytes of a longer line are read again from the source for it, so memory stays flat whatever the
// line length.
#pragma once

#include <cstdint>
#include <string>

#include "common/ByteIo.h"

namespace quarlex {

// The texts and ticks of a dump's settings, as typed.
struct DumpTexts {
    std::string headerSkip = "0";     // "à Passer :"
    std::string bytesPerLine = "32";  // "Valeur par ligne :"
    std::string groupSize = "0";      // "Valeur :" of "Sous découpage"
    bool showAscii = false;           // "Affichage"
    bool asciiAbove = false;          // "Au dessus"
    bool showAddresses = false;       // "Adresses"
};

// The dump options as whole numbers, after the box rules.
struct DumpOptions {
    uint64_t headerSkip = 0;     // leading bytes not dumped, counted in the addresses and total
    uint64_t bytesPerLine = 32;  // at least 1
    uint64_t groupSize = 0;      // 0: no groups
    bool showAscii = false;
    bool asciiAbove = false;  // only when showAscii
    bool showAddresses = false;
};

// Reads the three number boxes (Error naming the box when one is not a number) and the ticks.
// "à Passer" keeps the whole part of its value (nothing below 1); "Valeur par ligne" and
// "Sous découpage" act as the next whole number, a line holding at least one byte and a group
// size of 0 or less meaning no groups.
DumpOptions dumpOptionsFromTexts(const DumpTexts& texts);

// The room for the held part of a line, in characters.
inline constexpr size_t kDumpHeldLimit = size_t(1) << 20;

// Writes the dump of everything in `in` and the total line; returns the byte count of the total.
// A line whose held part exceeds heldLimit reads its bytes again through in.source().readAt.
uint64_t writeDump(BufferedReader& in, BufferedWriter& out, const DumpOptions& options,
                   size_t heldLimit = kDumpHeldLimit);

}  // namespace quarlex
