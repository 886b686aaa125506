// The pass of "&Dessiner": one read of a PSDL file that writes the report "$.txt" and the outline
// file "_.txt", sends the draw requests of the map and each polygon's VRML lines, and keeps the
// outline strings for the polygon viewer. Each output is optional.
//
// The report and the VRML lines are each made by a scan of their own of the same bytes, on a
// thread of its own: their sinks are written from that thread (one sink, one thread), the outline
// sink and the map from the calling thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/ByteIo.h"
#include "draw/MapRequests.h"
#include "draw/PolygonOutlines.h"

namespace quarlex {

// Where the drawing pass sends the VRML lines of each polygon, in file order.
class VrmlLineSink {
  public:
    virtual ~VrmlLineSink() = default;
    virtual void polygonLines(std::string_view pointLine, std::string_view indexLine) = 0;
    // After the last polygon's lines, on the thread that sent them: the file can be completed
    // there, while the other outputs are still being made.
    virtual void polygonsDone() {}
};

struct DrawOutputs {
    ByteSink* report = nullptr;               // the report lines
    ByteSink* outlines = nullptr;             // one outline line per polygon
    VrmlLineSink* vrml = nullptr;             // the point and index lines of "2.wrl"
    PolygonOutlines* keptOutlines = nullptr;  // filled with the outline strings
};

struct DrawResult {
    int64_t polygonCount = 0;
    int32_t viewMin = 0, viewMax = 0;  // the view extents of the map
};

// Where the scans run: the report and the VRML lines each on a thread of its own, or every output
// from the one scan on the calling thread (for inputs too small for threads to pay, as in fuzzing).
enum class DrawThreads { perLargeOutput, callerOnly };

// Throws Error (a short file, a failed write); the sinks may then hold part of their output.
// bufferSize: that of the read buffer and of each text written.
DrawResult drawPsdl(ByteSource& input, bool midnightForm, MapRequests& map,
                    const DrawOutputs& outputs, size_t bufferSize = size_t(1) << 20,
                    DrawThreads threads = DrawThreads::perLargeOutput);

// The face count of "2.wrl": how many polygons have attribute words, or 0 when none has.
// A first, quick read of the file, which must come before the VRML lines are written.
int64_t countVrmlFaces(ByteSource& input, bool midnightForm, size_t bufferSize = size_t(1) << 20);

}  // namespace quarlex
