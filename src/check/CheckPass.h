// The check command's pass: a PSDL file in, what will break in the game out to a sink, one
// finding per fault, in file order. A first light read gathers the neighbours and the prop-path
// polygons; the second walks the file in blocks of polygons, each checked on a worker thread,
// and hands their findings out in order.
#pragma once

#include <cstddef>

#include "check/CheckSink.h"
#include "common/ByteIo.h"

namespace quarlex {

// The findings held at most before they go to the sink, however many one room has.
inline constexpr size_t kCheckFindingsHeld = 8192;

struct CheckOptions {
    bool midnightForm = false;  // the file is checked in the Midnight form
    // Every room checked on the calling thread, no worker started (small inputs, the fuzz target);
    // the findings are the same.
    bool callerOnly = false;
    // The bytes read from the file at a time (small in the fuzz target, whose inputs are small).
    size_t bufferSize = size_t(1) << 20;
};

// The file is read twice: quickRead first (neighbours and prop-path polygons), then rewound and
// read again through source, which may be the same source or one that reports progress on it.
// A file that ends early is a finding; a file that cannot be read throws Error.
CheckTotals checkPsdl(ByteSource& quickRead, ByteSource& source, const CheckOptions& options,
                      CheckSink& sink);

}  // namespace quarlex
