// The PSDL file that a JSON form describes (the form PsdlToJson writes), written to a sink. Every
// count is derived from the lists; a kept count or encoding is written as kept. A JSON that is
// not valid is refused with its line and column, one that does not describe a PSDL file with the
// JSON path of the value and what was expected; nothing reaches the sink before the whole JSON
// has been read.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "common/BlockPipeline.h"
#include "common/ByteIo.h"
#include "psdl/PsdlForm.h"

namespace quarlex {

// A large text laid out as tojson writes it (one room a line) has its rooms read on the block
// pipeline's workers unless threads says otherwise: the same file, the same refusals.
// Returns the form of the file written (unknown for a file of no PSDL form). Throws Error.
PsdlForm writeJsonAsPsdl(ByteSource& json, ByteSink& sink, PassThreads threads,
                         size_t bufferSize = size_t(1) << 20);

// What reads the file's bytes while they are written, from memory: the runs of bytes that make
// the file, in order, valid until it returns, and the file's form. It is called once the JSON is
// read whole and every refusal is past, on a thread of its own beside the write unless threads
// keeps the pass on the calling thread (then after the write). A failure of the write is thrown
// first; then the reader's own.
using ReadAlongside = std::function<void(std::span<const std::string_view> file, PsdlForm form)>;
PsdlForm writeJsonAsPsdl(ByteSource& json, ByteSink& sink, PassThreads threads,
                         const ReadAlongside& readAlongside, size_t bufferSize = size_t(1) << 20);

}  // namespace quarlex
