#include "commands/DepuisJson.h"

#include <sys/stat.h>

#include <optional>

#include "check/CheckPass.h"
#include "commands/CommandInput.h"
#include "commands/OutputSet.h"
#include "common/Error.h"
#include "json/JsonToPsdl.h"

namespace quarlex {

namespace {

std::string fileName(const std::string& path) {
    const size_t sep = path.rfind('/');
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

void refuseExisting(const std::string& path) {
    throw Error(
        "« " + shownName(fileName(path)) +
        " » existe déjà : il n'est remplacé qu'à la demande (--force), rien n'a été écrit.");
}

std::string checkSummary(const std::string& path, PsdlForm form) {
    FileByteSource file(path);
    CheckOptions options;
    options.midnightForm = form == PsdlForm::midnight;
    // The totals only: the summary is all that the command shows of the check.
    return checkSummaryText(checkPsdl(file, file, options, CheckOutputs{}));
}

}  // namespace

bool outputExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

CommandResult depuis_json(const CommandPaths& paths, const FromJsonOptions& options,
                          const CommandContext& context, ByteSource* fromSource) {
    if (!options.replaceExisting && outputExists(paths.outputPath))
        refuseExisting(paths.outputPath);
    std::optional<CommandInput> input;
    if (!fromSource) input.emplace(paths.inputPath, context);
    ByteSource& source = fromSource ? *fromSource : input->source();
    OutputSet outputs(fromSource ? std::string() : paths.inputPath, context.outputs);
    AtomicOutputFile& file = outputs.add(paths.outputPath);
    const PsdlForm form = writeJsonAsPsdl(source, file, PassThreads::spread);
    // A file that appeared meanwhile is not replaced either.
    if (!options.replaceExisting && outputExists(paths.outputPath))
        refuseExisting(paths.outputPath);
    outputs.commitAll();
    return {"Fichier " + shownName(paths.outputPath) + " généré. " +
            checkSummary(paths.outputPath, form)};
}

}  // namespace quarlex
