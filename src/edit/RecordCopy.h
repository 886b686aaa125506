// Copying runs of fixed-size PSDL records from a PsdlReader to an AlignedWriter in large blocks:
// whole records are taken straight from the reader's buffer; a record split across two fills of
// the buffer, or missing at the end of the file, goes through the reader one at a time, so that a
// short file fails with the reader's message (offset and field).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "common/ByteIo.h"
#include "edit/AlignedWriter.h"
#include "psdl/PsdlReader.h"

namespace quarlex {

inline void writeLe16(AlignedWriter& out, uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(b, 2);
}

inline void putLe32(char* b, uint32_t v) {
    b[0] = static_cast<char>(v & 0xFF);
    b[1] = static_cast<char>((v >> 8) & 0xFF);
    b[2] = static_cast<char>((v >> 16) & 0xFF);
    b[3] = static_cast<char>(v >> 24);
}

inline void writeLe32(AlignedWriter& out, uint32_t v) {
    char b[4];
    putLe32(b, v);
    out.write(b, 4);
}

inline uint32_t floatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

// Records numbered first..last, recordSize bytes each. patch(char* records, int64_t number,
// int64_t n) may change n whole records in place once they sit in the output buffer (numbered
// from number); readOne(number) reads one record through the reader and writes it, changed as
// patch would.
template <typename Patch, typename ReadOne>
void copyRecords(PsdlReader& reader, AlignedWriter& out, int64_t first, int64_t last,
                 size_t recordSize, Patch&& patch, ReadOne&& readOne) {
    // Patched blocks are bounded so that they always fit the writer's buffer.
    const int64_t patchBlock = static_cast<int64_t>((size_t(64) << 10) / recordSize);
    BufferedReader& in = reader.input();
    int64_t number = first;
    while (number <= last) {
        const std::string_view bytes = in.available();
        int64_t whole = std::min<int64_t>(last - number + 1, static_cast<int64_t>(bytes.size() / recordSize));
        if (whole == 0) {
            readOne(number);
            ++number;
            continue;
        }
        if constexpr (std::is_same_v<std::decay_t<Patch>, std::nullptr_t>) {
            out.write(bytes.data(), static_cast<size_t>(whole) * recordSize);
        } else {
            whole = std::min(whole, patchBlock);
            const size_t n = static_cast<size_t>(whole) * recordSize;
            char* dst = out.reserve(n);
            std::memcpy(dst, bytes.data(), n);
            patch(dst, number, whole);
            out.commitReserved(dst + n);
        }
        in.consume(static_cast<size_t>(whole) * recordSize);
        number += whole;
    }
}

}  // namespace quarlex
