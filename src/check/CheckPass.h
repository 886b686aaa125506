// The check command's pass: a PSDL file in, what will break in the game out to a sink, one
// finding per fault, in file order. A first light read gathers the neighbours and the prop-path
// polygons; the second walks the file in blocks of polygons, each checked on a worker thread
// (common/BlockPipeline.h), and hands their findings out in order.
#pragma once

#include <cstddef>
#include <vector>

#include "check/CheckSink.h"
#include "common/BlockPipeline.h"
#include "common/ByteIo.h"

namespace quarlex {

// The findings a block holds at most before they go out, however many one room has.
inline constexpr size_t kCheckFindingsHeld = 2048;

struct CheckOptions {
    // The form chosen: the file is read in the form of its magic, and a different choice is a
    // finding.
    bool midnightForm = false;
    PassThreads threads = PassThreads::spread;  // the findings are the same either way
    // The bytes read from the file at a time (small in the fuzz target, whose inputs are small).
    size_t bufferSize = size_t(1) << 20;
};

// Where the findings go: as findings, and as the bytes of each text form.
struct CheckOutputs {
    CheckOutputs() = default;
    CheckOutputs(CheckPrinter& printer) : printers{&printer} {}  // NOLINT: one text form alone
    CheckSink* findings = nullptr;
    std::vector<CheckPrinter*> printers;
};

// The file is read twice: quickRead first (neighbours and prop-path polygons), then rewound and
// read again through source, which may be the same source or one that reports progress on it;
// quickRead also reads the magic and, for the bounds, the vertices past those a room can name.
// A file that ends early is a finding; a file that cannot be read, or whose first four bytes are
// no PSDL magic, throws Error before any output.
CheckTotals checkPsdl(ByteSource& quickRead, ByteSource& source, const CheckOptions& options,
                      const CheckOutputs& outputs);

}  // namespace quarlex
