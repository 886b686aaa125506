// The PSDL file that a JSON form describes (the form PsdlToJson writes), written to a sink. Every
// count is derived from the lists; a kept count or encoding is written as kept. A JSON that is
// not valid is refused with its line and column, one that does not describe a PSDL file with the
// JSON path of the value and what was expected; nothing reaches the sink before the whole JSON
// has been read.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "common/BlockPipeline.h"
#include "common/ByteIo.h"
#include "psdl/PsdlForm.h"

namespace quarlex {

// A large text laid out as tojson writes it (one room a line) has its rooms read on the block
// pipeline's workers unless threads says otherwise: the same file, the same refusals.
// Returns the form of the file written (unknown for a file of no PSDL form). Throws Error.
PsdlForm writeJsonAsPsdl(ByteSource& json, ByteSink& sink, PassThreads threads,
                         size_t bufferSize = size_t(1) << 20);

// What reads the file's bytes from memory, beside the parse and the write: a source of the
// file's bytes named fileName, and the file's form. Where the rooms are read on workers, it is
// called on the bytes made while they are read, before the JSON is read whole; when those turn
// out otherwise than the file (or the JSON is refused), the source throws an exception of its own,
// which the reader must let through, and the reader is called again on the file laid out, beside
// the write. Otherwise it is called on the file laid out, once every refusal is past: beside the
// write, or after it when threads keeps the pass on the calling thread. A reader only ever
// completes on the file's own bytes. A failure of the write is thrown first; then the reader's.
struct ReadAlongside {
    std::string fileName;
    std::function<void(ByteSource& file, PsdlForm form)> read;
};
PsdlForm writeJsonAsPsdl(ByteSource& json, ByteSink& sink, PassThreads threads,
                         const ReadAlongside& readAlongside, size_t bufferSize = size_t(1) << 20);

}  // namespace quarlex
