// Fixtures and helpers shared by the updater and converter tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "common/ByteIo.h"
#include "edit/ConvertPass.h"
#include "edit/UpdatePass.h"
#include "support/CommandSupport.h"
#include "support/PsdlBuilder.h"

namespace quarlex::test {

// Copies the bits with memcpy because reading a uint32_t through a float pointer is undefined
// behaviour. It lets tests write values that have no plain literal, such as a NaN with a chosen
// payload.
inline float fromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Reads four bytes as a little-endian word, whatever the host's byte order. There is no bounds
// check: offset + 3 must lie inside bytes. Two 16-bit words 2 and 5 in a row give 0x00050002, so a
// caller wanting only the first masks with 0xFFFF.
inline uint32_t bitsAt(const std::string& bytes, size_t offset) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[offset + size_t(i)]);
    return v;
}

// The default seed is fixed so that terrain draws repeat between runs. Errors from reading the
// boxes or from the pass itself reach the caller, and no output is returned then.
inline std::string runUpdate(const std::string& input, const UpdateTexts& boxes, uint64_t seed = 1,
                             size_t readBuffer = size_t(1) << 20) {
    MemoryByteSource source(input);
    StringSink sink;
    UnitRandom random(seed);
    updatePsdl(source, sink, readUpdateRequest(boxes), random, readBuffer);
    return sink.bytes;
}

inline std::string runConvert(const std::string& input, size_t readBuffer = size_t(1) << 20,
                              ConvertOptions options = {}) {
    MemoryByteSource source(input);
    StringSink sink;
    convertToMidtown(source, sink, options, readBuffer);
    return sink.bytes;
}

// The conversion that copies every byte after the polygons as it stands.
inline std::string runConvertKeepingTrailer(const std::string& input, size_t readBuffer = size_t(1)
                                                                                          << 20) {
    ConvertOptions options;
    options.keepTrailer = true;
    return runConvert(input, readBuffer, options);
}

}  // namespace quarlex::test
