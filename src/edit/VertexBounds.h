// The bounds of the vertices a pass writes, from the two passes of BoundsBuilder: the extent while
// the records are copied, the radius from the blocks of records that may hold the farthest
// vertex, read once more from the input and changed as the pass changed them.
#pragma once

#include <cstdint>
#include <string>

#include "common/ByteIo.h"
#include "common/Error.h"
#include "psdl/PsdlBounds.h"

namespace quarlex {

// The vertex records start at offset of source; patch(records, first, n) changes the n records
// from vertex first (counted from 0) as the pass did, or leaves them.
template <typename Patch>
void addRadiusFromSource(BoundsBuilder& builder, ByteSource& source, uint64_t offset,
                         Patch&& patch) {
    std::string records;
    builder.addRadius([&](int64_t first, int64_t n) -> const char* {
        const size_t size = static_cast<size_t>(12 * n);
        records.resize(size);
        const uint64_t at = offset + 12 * static_cast<uint64_t>(first);
        for (size_t got = 0; got < size;) {
            const size_t r = source.readAt(at + got, records.data() + got, size - got);
            if (r == 0)
                throw Error("Le fichier « " + source.name() + " » a changé pendant sa lecture.");
            got += r;
        }
        patch(records.data(), first, n);
        return records.data();
    });
}

}  // namespace quarlex
