// The pass of "&Dessiner": one read of a PSDL file that writes the report "$.txt" and the outline
// file "_.txt", sends the draw requests of the map and each polygon's VRML lines, and keeps the
// outline strings for the polygon viewer. Each output is optional.
//
// The polygons are read in blocks (common/BlockPipeline.h), each block's outputs made on a worker
// thread, and each output written in file order by a writer of its own: the sinks, the map and
// the kept outlines are each called from one thread at a time. A block starts with a polygon
// whose first point names a vertex, so that it inherits nothing from the polygons before it but
// the VRML index of its first point, which the quick first read records (planDrawing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/BlockPipeline.h"
#include "common/ByteIo.h"
#include "draw/MapRequests.h"
#include "draw/PolygonOutlines.h"
#include "draw/VrmlLineSink.h"

namespace quarlex {

// What the quick first read of a drawing with the VRML file learns.
struct DrawPlan {
    int64_t faceCount = 0;  // the polygons that have attribute words
    // By block of polygons, in file order: the VRML index of the block's first point.
    std::vector<int64_t> vrmlStarts;
};

struct DrawOutputs {
    ByteSink* report = nullptr;               // the report lines
    ByteSink* outlines = nullptr;             // one outline line per polygon
    VrmlLineSink* vrml = nullptr;             // the point and index lines of "2.wrl"
    PolygonOutlines* keptOutlines = nullptr;  // filled with the outline strings
    // From planDrawing on the same bytes; without it the VRML lines are made on the calling
    // thread.
    const DrawPlan* plan = nullptr;
    // A second listener of the map requests, fed the same requests as the map as an output of
    // its own (written by one worker while another writes the map), so that two slow listeners
    // (the window's geometry and its kept outlines) take no longer than one.
    MapRequests* alongside = nullptr;
};

struct DrawResult {
    int64_t polygonCount = 0;
    int32_t viewMin = 0, viewMax = 0;  // the view extents of the map
};

// Throws Error (a short file, a failed write); the sinks may then hold part of their output.
// bufferSize: that of the read buffer and of each text written.
DrawResult drawPsdl(ByteSource& input, bool midnightForm, MapRequests& map,
                    const DrawOutputs& outputs, size_t bufferSize = size_t(1) << 20,
                    PassThreads threads = PassThreads::spread);

// The quick first read, which must come before the VRML lines are written: the face count of
// "2.wrl" (0 when no polygon has attribute words) and where each block's VRML points start.
DrawPlan planDrawing(ByteSource& input, bool midnightForm, size_t bufferSize = size_t(1) << 20,
                     PassThreads threads = PassThreads::spread);

}  // namespace quarlex
