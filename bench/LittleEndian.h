// Appends little-endian PSDL fields to a byte string, for the benchmark input generators: the
// program's own helper under the short names the generators use.
#pragma once

#include "common/LittleEndian.h"

namespace bench {

inline void u16(std::string& o, uint16_t v) { quarlex::le::append16(o, v); }
inline void u32(std::string& o, uint32_t v) { quarlex::le::append32(o, v); }
inline void f32(std::string& o, float f) { quarlex::le::appendFloat(o, f); }

}  // namespace bench
