// The bounds of the vertices a pass writes, from the two passes of BoundsBuilder: the extent
// while the records are copied, the radius from the records read once more from the input, as
// the pass changed them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/ByteIo.h"
#include "common/Error.h"
#include "psdl/PsdlBounds.h"

namespace quarlex {

// Reads the count vertex records at offset of source again, in blocks; each block is handed to
// patch(records, n) (the pass's change, or nothing) and then to the radius pass of builder.
template <typename Patch>
void addRadiusFromSource(BoundsBuilder& builder, ByteSource& source, uint64_t offset, int64_t count,
                         Patch&& patch) {
    constexpr int64_t kBlock = 16384;
    std::string records(static_cast<size_t>(12 * std::min(count, kBlock)), '\0');
    for (int64_t done = 0; done < count;) {
        const int64_t n = std::min(count - done, kBlock);
        const size_t size = static_cast<size_t>(12 * n);
        size_t got = 0;
        while (got < size) {
            const size_t r = source.readAt(offset + got, records.data() + got, size - got);
            if (r == 0)
                throw Error("Le fichier « " + source.name() + " » a changé pendant sa lecture.");
            got += r;
        }
        patch(records.data(), n);
        builder.addRadius(records.data(), n);
        offset += size;
        done += n;
    }
}

}  // namespace quarlex
