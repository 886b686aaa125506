// The PSDL file that a JSON form describes (the form PsdlToJson writes), written to a sink. Every
// count is derived from the lists; a kept count or encoding is written as kept. A JSON that is
// not valid is refused with its line and column, one that does not describe a PSDL file with the
// JSON path of the value and what was expected; nothing reaches the sink before the whole JSON
// has been read.
#pragma once

#include <cstddef>

#include "common/BlockPipeline.h"
#include "common/ByteIo.h"
#include "psdl/PsdlForm.h"

namespace quarlex {

// A large text laid out as tojson writes it (one room a line) has its rooms read on the block
// pipeline's workers unless threads says otherwise: the same file, the same refusals.
// Returns the form of the file written (unknown for a file of no PSDL form). Throws Error.
PsdlForm writeJsonAsPsdl(ByteSource& json, ByteSink& sink, PassThreads threads,
                         size_t bufferSize = size_t(1) << 20);

}  // namespace quarlex
