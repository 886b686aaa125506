#include "commands/Dessine.h"

#include <optional>
#include <utility>

#include "commands/CommandInput.h"
#include "common/SpillBuffer.h"
#include "draw/DrawPass.h"
#include "vrml/VrmlLineFile.h"

namespace quarlex {

std::string dessine(const CommandPaths& paths, const DrawOptions& options, MapRequests& map,
                    WindowState& state, ProgressListener* progress,
                    const BeforeCommit& beforeCommit) {
    if (options.keepReports) {
        refuseOutputOverInput(paths.inputPath, paths.outputPath);
        refuseOutputOverInput(paths.inputPath, paths.polygonTextPath);
    }
    if (options.writeVrml) refuseOutputOverInput(paths.inputPath, paths.vrmlPath);

    CommandInput input(paths.inputPath, progress);
    // The face count heads the VRML file: a quick first read finds it, and where each block's
    // VRML points start.
    DrawPlan plan;
    if (options.writeVrml) {
        plan = planDrawing(input.unreported(), options.midnightForm);
        input.rewind();
    }
    OutputSet files;
    DrawOutputs outputs;
    if (options.keepReports) {
        outputs.report = &files.add(paths.outputPath);
        outputs.outlines = &files.add(paths.polygonTextPath);
    }
    std::optional<SpillBuffer> indexLines;
    std::optional<VrmlLineFile> vrmlFile;
    if (options.writeVrml) {
        ByteSink& file = files.add(paths.vrmlPath);
        indexLines.emplace(paths.vrmlPath);
        vrmlFile.emplace(file, plan.faceCount, *indexLines);
        outputs.vrml = &*vrmlFile;
        outputs.plan = &plan;
    }
    PolygonOutlines outlines;
    if (options.keepOutlines) outputs.keptOutlines = &outlines;

    const DrawResult result = drawPsdl(input.source(), options.midnightForm, map, outputs);
    if (vrmlFile) vrmlFile->finish();
    outlines.polygonCount = result.polygonCount;
    if (beforeCommit) beforeCommit(files, outlines);
    files.commitAll();

    state.polygonsKnown = true;
    state.polygonCount = result.polygonCount;
    // Without kept outlines every entry reads as empty.
    if (options.keepOutlines)
        state.polygonOutlines = std::move(outlines.polygonOutlines);
    else
        state.polygonOutlines.assign(1, std::string());
    state.viewMin = result.viewMin;
    state.viewMax = result.viewMax;
    static const std::string done = "Dessin généré.";
    return done;
}

}  // namespace quarlex
