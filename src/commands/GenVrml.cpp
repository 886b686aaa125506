#include "commands/GenVrml.h"

#include "commands/CommandInput.h"
#include "common/AtomicOutputFile.h"
#include "vrml/VrmlExport.h"

namespace quarlex {

std::string genVRML(const CommandPaths& paths, bool midnightForm, WindowState& state,
                    ProgressListener* progress) {
    refuseOutputOverInput(paths.inputPath, paths.vrmlPath);
    CommandInput input(paths.inputPath, progress);
    AtomicOutputFile vrmlFile(paths.vrmlPath);
    const int64_t polygonCount = exportVrml(input.source(), vrmlFile, midnightForm);
    vrmlFile.commit();

    // The outlines of an earlier drawing are dropped: every entry now reads as empty.
    state.polygonsKnown = true;
    state.polygonCount = polygonCount;
    state.polygonOutlines.assign(1, "");
    static const std::string done = "VRML généré.";
    return done;
}

}  // namespace quarlex
