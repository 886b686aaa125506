// Copying runs of fixed-size PSDL records from a PsdlReader to a BufferedWriter in large blocks,
// optionally changed in place once they sit in the output buffer; a short file fails with the
// reader's message (offset and field).
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/ByteIo.h"
#include "common/LittleEndian.h"
#include "psdl/PsdlReader.h"

namespace quarlex {

inline void writeLe16(BufferedWriter& out, uint16_t v) {
    char b[2];
    le::store16(b, v);
    out.write(b, 2);
}

inline void writeLe32(BufferedWriter& out, uint32_t v) {
    char b[4];
    le::store32(b, v);
    out.write(b, 4);
}

// Records numbered first..last of the given kind (polygon: the polygon of points and words).
// patch(char* records, int64_t number, int64_t n) may change n whole records in place (numbered
// from number); nullptr copies them unchanged.
template <typename Patch>
void copyRecords(PsdlReader& reader, BufferedWriter& out, PsdlReader::RecordKind kind,
                 int64_t polygon, int64_t first, int64_t last, Patch&& patch) {
    const size_t recordSize = PsdlReader::recordSize(kind);
    constexpr bool unchanged = std::is_same_v<std::decay_t<Patch>, std::nullptr_t>;
    // Patched blocks are bounded so that they always fit the writer's buffer.
    const int64_t blockLimit =
        unchanged ? INT64_MAX : static_cast<int64_t>((size_t(64) << 10) / recordSize);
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

// Copies polygon p as it stands, field by field: a short file fails with the reader's message.
inline void copyPolygon(PsdlReader& reader, BufferedWriter& out, int64_t p) {
    const PolygonHead head = reader.readPolygonHead(p);
    writeLe32(out, static_cast<uint32_t>(head.pointCount));
    writeLe32(out, static_cast<uint32_t>(head.attributeCount));
    copyRecords(reader, out, PsdlReader::RecordKind::point, p, 1, entryCount(head.pointCount),
                nullptr);
    copyRecords(reader, out, PsdlReader::RecordKind::attributeWord, p, 1,
                entryCount(head.attributeCount), nullptr);
}

// Copies polygons 1..count. Runs of polygons that lie whole in the reader's buffer are copied as
// one block, having been walked only for their sizes; a polygon split across two fills of the
// buffer, or cut short by the end of the file, is copied field by field; polygon `special`
// (0: none) is handed to copySpecial(p), which reads and writes it.
template <typename CopySpecial>
void copyPolygons(PsdlReader& reader, BufferedWriter& out, int64_t count, int64_t special,
                  CopySpecial&& copySpecial) {
    int64_t p = 1;
    while (p <= count) {
        const std::string_view run = reader.wholePolygons(&p, count, special);
        if (!run.empty()) {
            out.write(run.data(), run.size());
        } else if (p == special) {
            copySpecial(p++);
        } else {
            copyPolygon(reader, out, p++);
        }
    }
}

}  // namespace quarlex
