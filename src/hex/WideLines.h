// Whole lines of the two forms learnt last, checked and decoded 32 bytes at a time with AVX2, on a
// processor that has it (asked once, at run time: the program itself is built for any x86-64).
#pragma once

#include <cstdint>

#include "hex/LineShape.h"

namespace quarlex::widelines {

#if defined(QUARLEX_LINE_SHAPES) && (defined(__GNUC__) || defined(__clang__))
#define QUARLEX_WIDE_LINES 1

// Whether the processor runs the 32-byte steps.
bool available();

// Decodes the whole lines from p that have one of the two forms (a form not laid out for the
// 32-byte steps is read by its 16-byte ones), while at least LineShape::kRoom bytes follow a
// line's start before end; writes their bytes at o and moves o past them, adds the lines to
// `lines` and returns where it stopped: at a line of neither form, or near the end.
const unsigned char* decodeLines(const LineShape (&shapes)[2], const unsigned char* p,
                                 const unsigned char* end, unsigned char*& o, uint64_t& lines);

#endif

}  // namespace quarlex::widelines
