// The check command's pass: a PSDL file in, what will break in the game out to a sink, one
// finding per fault, in file order. A first light read gathers the neighbours and the prop-path
// polygons; the second walks the file one polygon at a time and applies every rule.
#pragma once

#include <functional>
#include <memory>

#include "common/ByteIo.h"
#include "psdl/CheckSink.h"

namespace quarlex {

struct CheckOptions {
    bool midnightForm = false;  // the file is checked in the Midnight form
};

// Opens the file anew for each read.
using OpenSource = std::function<std::unique_ptr<ByteSource>()>;

// A file that ends early is a finding; a file that cannot be opened or read throws Error.
CheckTotals checkPsdl(const OpenSource& open, const CheckOptions& options, CheckSink& sink);

}  // namespace quarlex
