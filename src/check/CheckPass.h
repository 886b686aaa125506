// The check command's pass: a PSDL file in, what will break in the game out to a sink, one
// finding per fault, in file order. A first light read gathers the neighbours and the prop-path
// polygons; the second walks the file in blocks of polygons, each checked on a worker thread
// (common/BlockPipeline.h), and hands their findings out in order.
#pragma once

#include <vector>

#include "check/CheckSink.h"
#include "common/BlockPipeline.h"
#include "common/ByteIo.h"

namespace quarlex {

struct CheckOptions {
    bool midnightForm = false;                  // the file is checked in the Midnight form
    PassThreads threads = PassThreads::spread;  // the findings are the same either way
};

// Where the findings go: as findings, and as the bytes of each text form.
struct CheckOutputs {
    CheckOutputs() = default;
    CheckOutputs(CheckPrinter& printer) : printers{&printer} {}  // NOLINT: one text form alone
    CheckSink* findings = nullptr;
    std::vector<CheckPrinter*> printers;
};

// The file is read twice: quickRead first (neighbours and prop-path polygons), then rewound and
// read again through source, which may be the same source or one that reports progress on it.
// A file that ends early is a finding; a file that cannot be read throws Error.
CheckTotals checkPsdl(ByteSource& quickRead, ByteSource& source, const CheckOptions& options,
                      const CheckOutputs& outputs);

}  // namespace quarlex
