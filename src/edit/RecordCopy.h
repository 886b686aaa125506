// Copying runs of fixed-size PSDL records from a PsdlReader to an AlignedWriter in large blocks,
// optionally changed in place once they sit in the output buffer; a short file fails with the
// reader's message (offset and field).
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/LittleEndian.h"
#include "edit/AlignedWriter.h"
#include "psdl/PsdlReader.h"

namespace quarlex {

inline void writeLe16(AlignedWriter& out, uint16_t v) {
    char b[2];
    le::store16(b, v);
    out.write(b, 2);
}

inline void writeLe32(AlignedWriter& out, uint32_t v) {
    char b[4];
    le::store32(b, v);
    out.write(b, 4);
}

// Records numbered first..last of the given kind (polygon: the polygon of points and words).
// patch(char* records, int64_t number, int64_t n) may change n whole records in place (numbered
// from number); nullptr copies them unchanged.
template <typename Patch>
void copyRecords(PsdlReader& reader, AlignedWriter& out, PsdlReader::RecordKind kind, int64_t polygon,
                 int64_t first, int64_t last, Patch&& patch) {
    const size_t recordSize = PsdlReader::recordSize(kind);
    constexpr bool unchanged = std::is_same_v<std::decay_t<Patch>, std::nullptr_t>;
    // Patched blocks are bounded so that they always fit the writer's buffer.
    const int64_t blockLimit = unchanged ? INT64_MAX : static_cast<int64_t>((size_t(64) << 10) / recordSize);
    reader.readRecordBlocks(
        kind, polygon, first, last,
        [&](const char* bytes, int64_t number, int64_t n) {
            const size_t size = static_cast<size_t>(n) * recordSize;
            if constexpr (unchanged) {
                out.write(bytes, size);
            } else {
                char* dst = out.reserve(size);
                std::memcpy(dst, bytes, size);
                patch(dst, number, n);
                out.commitReserved(dst + size);
            }
        },
        blockLimit);
}

}  // namespace quarlex
