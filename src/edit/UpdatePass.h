// The streaming update pass of "&Exécuter", on any source and sink: the Midtown-form file copied
// record by record with the request's fields changed (and, when asked, the trailer's bounds
// computed again from the vertices as written), then the signature "Updated by Quarlex".
#pragma once

#include <cstddef>

#include "common/ByteIo.h"
#include "edit/UnitRandom.h"
#include "edit/UpdateRequest.h"

namespace quarlex {

// Throws Error (no Midtown-form file, texture setting that the file refuses, truncated input,
// failed write); the sink may then hold part of the output. With request.fixBounds the input's
// vertices are read once more, and a file that ends before its bounds is refused.
// bufferSize: that of the read buffer and of the write buffer.
void updatePsdl(ByteSource& input, ByteSink& output, const UpdateRequest& request,
                UnitRandom& random, size_t bufferSize = size_t(1) << 20);

}  // namespace quarlex
