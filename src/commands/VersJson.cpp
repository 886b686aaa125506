#include "commands/VersJson.h"

#include "commands/CommandInput.h"
#include "commands/OutputSet.h"
#include "json/PsdlToJson.h"

namespace quarlex {

std::string vers_json(const CommandPaths& paths, ProgressListener* progress, ByteSink* toSink) {
    CommandInput input(paths.inputPath, progress);
    if (toSink) {
        writePsdlJson(input.unreported(), input.source(), *toSink);
        return "";
    }
    refuseOutputOverInput(paths.inputPath, paths.outputPath);
    OutputSet outputs;
    AtomicOutputFile& file = outputs.add(paths.outputPath);
    writePsdlJson(input.unreported(), input.source(), file);
    outputs.commitAll();
    return "Fichier " + paths.outputPath + " généré.";
}

}  // namespace quarlex
