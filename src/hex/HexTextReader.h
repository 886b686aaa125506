// Reads a text of hexadecimal digit pairs (the dump text and any text in its form) back into
// bytes, streamed to a writer. On each line: an address field at its very start ("@", digits,
// "|") is passed over, spaces pass, "0"-"9" and "A"-"F" are digits taken in pairs, and "*" ends
// what is read of the line. Lines end with CR LF or LF alone.
#pragma once

#include <cstdint>

#include "common/ByteIo.h"

namespace quarlex {

// How whole lines of a repeated form are read: by the widest steps the processor has (32 bytes at a
// time where it can), or sixteen bytes at a time (the tests compare both).
enum class HexLineSteps { widest, sixteenBytes };

// Returns how many bytes were decoded. Throws Error naming the line (and the character) for a
// character that is not accepted, a malformed address field or a line with an odd number of
// digits; what was written to `out` by then must be discarded by the caller.
uint64_t readHexText(BufferedReader& in, BufferedWriter& out,
                     HexLineSteps steps = HexLineSteps::widest);

}  // namespace quarlex
