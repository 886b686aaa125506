#include "commands/GenVrml.h"

#include "commands/CommandInput.h"
#include "commands/OutputSet.h"
#include "vrml/VrmlExport.h"

namespace quarlex {

CommandResult genVRML(const CommandPaths& paths, bool midnightForm, const CommandContext& context) {
    CommandInput input(paths.inputPath, context);
    OutputSet files(paths.inputPath, context.outputs);
    AtomicOutputFile& vrmlFile = files.add(paths.vrmlPath);
    const int64_t polygonCount = exportVrml(input.source(), vrmlFile, midnightForm);
    files.commitAll();

    // The outlines of an earlier drawing are dropped: every entry now reads as empty.
    CommandResult result{"VRML généré."};
    result.polygons.emplace();
    result.polygons->outlines.polygonCount = polygonCount;
    result.polygons->outlines.polygonOutlines.assign(1, std::string());
    return result;
}

}  // namespace quarlex
