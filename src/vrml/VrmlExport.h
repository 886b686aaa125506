// The pass of "Sortie en &VRML": the street outlines and attribute runs of a PSDL file as a VRML
// 2.0 line set, streamed in one pass: the vertices are the point list, then each polygon gives
// one index line (its perimeter, then its attribute run).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/BlockPipeline.h"
#include "common/ByteIo.h"

namespace quarlex {

// Returns the number of polygons read. Throws Error (a short file, a failed write); the sink may
// then hold part of the file.
// bufferSize: that of the read buffer and of the text written. The index lines are made in blocks
// (common/BlockPipeline.h); threads: spread over threads or all on the calling thread.
int64_t exportVrml(ByteSource& input, ByteSink& output, bool midnightForm,
                   size_t bufferSize = size_t(1) << 20, PassThreads threads = PassThreads::spread);

}  // namespace quarlex
