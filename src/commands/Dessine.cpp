/*
 * Runs one drawing from input to committed files. The outputs are opened first, an optional
 * planning read serves the VRML file, then a single pass feeds the map and the outputs asked for.
 * The caller's added output is filled last, and commitAll puts the files in place together, so an
 * exception before it leaves the old ones untouched.
 */
#include "commands/Dessine.h"

#include <optional>
#include <utility>

#include "commands/CommandInput.h"
#include "commands/OutputSet.h"
#include "common/SpillBuffer.h"
#include "draw/DrawPass.h"
#include "vrml/VrmlLineFile.h"

namespace quarlex {

CommandResult dessine(const CommandPaths& paths, const DrawOptions& options, MapRequests& map,
                      const CommandContext& context, const AddedOutput* added,
                      MapRequests* alongside) {
    CommandInput input(paths.inputPath, context);
    // Every output is opened, and so checked, before anything is read.
    OutputSet files(paths.inputPath, context.outputs);
    DrawOutputs outputs;
    outputs.alongside = alongside;
    if (options.keepReports) {
        outputs.report = &files.add(paths.outputPath);
        outputs.outlines = &files.add(paths.polygonTextPath);
    }
    ByteSink* vrmlOut = options.writeVrml ? &files.add(paths.vrmlPath) : nullptr;
    AtomicOutputFile* addedFile = added ? &files.add(added->path) : nullptr;

    // The face count heads the VRML file: a quick first read finds it, and where each block's
    // VRML points start.
    DrawPlan plan;
    std::optional<SpillBuffer> indexLines;
    std::optional<VrmlLineFile> vrmlFile;
    if (vrmlOut) {
        plan = planDrawing(input.quickRead(), options.midnightForm);
        // The drawing pass below reads the same input from its start again.
        input.rewind();
        indexLines.emplace(paths.vrmlPath);
        vrmlFile.emplace(*vrmlOut, plan.faceCount, *indexLines);
        outputs.vrml = &*vrmlFile;
        outputs.plan = &plan;
    }
    PolygonOutlines outlines;
    if (options.keepOutlines) outputs.keptOutlines = &outlines;

    const DrawResult drawn = drawPsdl(input.source(), options.midnightForm, map, outputs);
    if (vrmlFile) vrmlFile->finish();
    // Set before the callback, which receives these outlines. Without keepOutlines it gets the
    // count but no strings.
    outlines.polygonCount = drawn.polygonCount;
    if (addedFile) added->write(*addedFile, outlines);
    files.commitAll();

    CommandResult result{"Dessin généré."};
    PolygonsRead& read = result.polygons.emplace();
    read.outlines.polygonCount = drawn.polygonCount;
    // Without kept outlines every entry reads as empty.
    if (options.keepOutlines) {
        outlines.polygonOutlines.shrink_to_fit();
        // Moved out only now, because the added output needed the strings above.
        read.outlines.polygonOutlines = std::move(outlines.polygonOutlines);
    } else {
        // One empty entry stands for outlines not kept, while polygonCount still gives the real
        // number.
        read.outlines.polygonOutlines.assign(1, std::string());
    }
    read.viewMin = drawn.viewMin;
    read.viewMax = drawn.viewMax;
    return result;
}

}  // namespace quarlex
