// The PSDL file that a JSON form describes (the form PsdlToJson writes), written to a sink. Every
// count is derived from the lists; a kept count or encoding is written as kept. A JSON that is
// not valid is refused with its line and column, one that does not describe a PSDL file with the
// JSON path of the value and what was expected; nothing reaches the sink before the whole JSON
// has been read.
#pragma once

#include <cstddef>

#include "common/ByteIo.h"
#include "json/PsdlToJson.h"
#include "psdl/PsdlForm.h"

namespace quarlex {

// A text laid out as tojson writes it (one room a line) has its rooms read on worker threads
// with JsonThreads::workers: the same file, the same refusals.
// Returns the form of the file written (unknown for a file of no PSDL form). Throws Error.
PsdlForm writeJsonAsPsdl(ByteSource& json, ByteSink& sink, JsonThreads threads,
                         size_t bufferSize = size_t(1) << 20);

}  // namespace quarlex
