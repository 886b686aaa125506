#include "commands/Dessine.h"

#include <deque>
#include <optional>
#include <utility>

#include "commands/CommandInput.h"
#include "commands/OutputSet.h"
#include "common/BackgroundSink.h"
#include "common/SpillBuffer.h"
#include "draw/DrawPass.h"
#include "vrml/VrmlLineFile.h"

namespace quarlex {

CommandResult dessine(const CommandPaths& paths, const DrawOptions& options, MapRequests& map,
                      const CommandContext& context, const AddedOutput* added) {
    CommandInput input(paths.inputPath, context);
    // Every output is opened, and so checked, before anything is read.
    OutputSet files(paths.inputPath, context.outputs);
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
    ByteSink* vrmlOut = options.writeVrml ? &writtenBehind(paths.vrmlPath) : nullptr;
    AtomicOutputFile* addedFile = added ? &files.add(added->path) : nullptr;

    // The face count heads the VRML file: a quick first read finds it.
    std::optional<SpillBuffer> indexLines;
    std::optional<VrmlLineFile> vrmlFile;
    if (vrmlOut) {
        const int64_t faceCount = countVrmlFaces(input.quickRead(), options.midnightForm);
        input.rewind();
        indexLines.emplace(paths.vrmlPath);
        vrmlFile.emplace(*vrmlOut, faceCount, *indexLines);
        outputs.vrml = &*vrmlFile;
    }
    PolygonOutlines outlines;
    if (options.keepOutlines) outputs.keptOutlines = &outlines;

    const DrawResult drawn = drawPsdl(input.source(), options.midnightForm, map, outputs);
    if (vrmlFile) vrmlFile->finish();
    for (BackgroundSink& writer : writers) writer.finish();
    outlines.polygonCount = drawn.polygonCount;
    if (addedFile) added->write(*addedFile, outlines);
    files.commitAll();

    CommandResult result{"Dessin généré."};
    PolygonsRead& read = result.polygons.emplace();
    read.outlines.polygonCount = drawn.polygonCount;
    // Without kept outlines every entry reads as empty.
    if (options.keepOutlines)
        read.outlines.polygonOutlines = std::move(outlines.polygonOutlines);
    else
        read.outlines.polygonOutlines.assign(1, std::string());
    read.viewMin = drawn.viewMin;
    read.viewMax = drawn.viewMax;
    return result;
}

}  // namespace quarlex
