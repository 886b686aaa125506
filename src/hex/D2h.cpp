/*
 * Copies one pair out of kHexPairs; masking to the low byte keeps the index at 510 or less.
 */
#include "hex/D2h.h"

namespace quarlex {

std::string d2h(uint64_t value) {
    const size_t b = size_t(value & 0xFF);
    return std::string(&kHexPairs[2 * b], 2);
}

}  // namespace quarlex
