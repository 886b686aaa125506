// The JSON form of any file, PSDL or not: a PSDL city field by field in file order, one vertex,
// height, texture, room or prop path per line, with whatever does not follow the layout kept as
// hex in a field that says so; any other file as its magic and its bytes in hex. The form of a
// PSDL file comes from its magic. Written as it is read: the memory held does not grow with the
// city.
#pragma once

#include <cstddef>

#include "common/BlockPipeline.h"
#include "common/ByteIo.h"

namespace quarlex {

// The rooms' lines are made in blocks on the block pipeline's workers for a large city, or all
// on the calling thread (PassThreads): the same text. Reads the file twice: quickRead first (where
// its sections end, whether its trailer is whole), then rewound and read again through source,
// which may be the same source or one that reports progress on it; the room flags are read ahead
// from the trailer with source's readAt. Throws Error when the file cannot be read or the sink
// written.
void writePsdlJson(ByteSource& quickRead, ByteSource& source, ByteSink& sink,
                   PassThreads threads = PassThreads::spread, size_t bufferSize = size_t(1) << 20);

}  // namespace quarlex
