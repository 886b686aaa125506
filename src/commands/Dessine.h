// "&Dessiner": the report "$.txt" and the outlines "_.txt" (when kept), the VRML file "2.wrl"
// (when asked), the map drawn, and the outlines returned for the viewer.
#pragma once

#include <functional>
#include <string>

#include "commands/CommandContext.h"
#include "commands/CommandPaths.h"
#include "commands/CommandResult.h"
#include "draw/MapRequests.h"

namespace quarlex {

struct DrawOptions {
    bool midnightForm = false;  // the file is read in the Midnight form
    bool writeVrml = false;     // the VRML file "2.wrl" is written too
    bool keepReports = false;   // the report "$.txt" and the outlines "_.txt" are written
    bool keepOutlines = true;   // the outline strings are kept for the polygon viewer
};

// An output that the caller makes once the drawing is done (the command line's picture): its file
// is opened and checked with the command's own before anything is read, and write fills it, with
// the outlines of the run, before any output replaces an older file. An exception from write
// leaves every file as it was.
struct AddedOutput {
    std::string path;
    std::function<void(ByteSink& file, const PolygonOutlines& outlines)> write;
};

// Returns the polygons read (their outlines when kept) and the view extents; throws Error, leaving
// the outputs as they were. Report files that are not kept are left as they are. alongside, when
// given, hears the same map requests as map, on a thread of its own.
CommandResult dessine(const CommandPaths& paths, const DrawOptions& options, MapRequests& map,
                      const CommandContext& context = {}, const AddedOutput* added = nullptr,
                      MapRequests* alongside = nullptr);

}  // namespace quarlex
