#include "commands/Dessine.h"

#include <deque>
#include <optional>
#include <utility>

#include "commands/CommandInput.h"
#include "common/BackgroundSink.h"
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
    // The face count heads the VRML file: a quick first read finds it.
    int64_t faceCount = 0;
    if (options.writeVrml) {
        faceCount = countVrmlFaces(input.unreported(), options.midnightForm);
        input.rewind();
    }
    OutputSet files;
    // The large outputs are written out on threads of their own while the pass makes the next
    // lines.
    std::deque<BackgroundSink> writers;
    const auto writtenBehind = [&](const std::string& path) -> ByteSink& {
        return writers.emplace_back(files.add(path));
    };
    DrawOutputs outputs;
    if (options.keepReports) {
        outputs.report = &writtenBehind(paths.outputPath);
        outputs.outlines = &writtenBehind(paths.polygonTextPath);
    }
    std::optional<SpillBuffer> indexLines;
    std::optional<VrmlLineFile> vrmlFile;
    if (options.writeVrml) {
        ByteSink& file = writtenBehind(paths.vrmlPath);
        indexLines.emplace(paths.vrmlPath);
        vrmlFile.emplace(file, faceCount, *indexLines);
        outputs.vrml = &*vrmlFile;
    }
    PolygonOutlines outlines;
    if (options.keepOutlines) outputs.keptOutlines = &outlines;

    const DrawResult result = drawPsdl(input.source(), options.midnightForm, map, outputs);
    if (vrmlFile) vrmlFile->finish();
    for (BackgroundSink& writer : writers) writer.finish();
    outlines.polygonCount = result.polygonCount;
    if (beforeCommit) beforeCommit(files, outlines);
    files.commitAll();

    state.polygonsKnown = true;
    state.polygonCount = result.polygonCount;
    // Without kept outlines every entry reads as empty.
    if (options.keepOutlines) {
        outlines.polygonOutlines.shrink_to_fit();
        state.polygonOutlines = std::move(outlines.polygonOutlines);
    } else {
        state.polygonOutlines.assign(1, "");
    }
    state.viewMin = result.viewMin;
    state.viewMax = result.viewMax;
    static const std::string done = "Dessin généré.";
    return done;
}

}  // namespace quarlex
