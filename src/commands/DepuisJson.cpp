#include "commands/DepuisJson.h"

#include <sys/stat.h>

#include <exception>
#include <functional>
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

// The check of the file written, read from memory beside the parse and the write: its summary,
// or what the check throws (a file of no PSDL magic), for once the file is in place.
class CheckAlongside {
  public:
    void operator()(ByteSource& file, PsdlForm form) {
        summary_.clear();
        failure_ = nullptr;
        CheckOptions options;
        options.midnightForm = form == PsdlForm::midnight;
        try {
            // The totals only: the summary is all that the command shows of the check.
            summary_ = checkSummaryText(checkPsdl(file, file, options, CheckOutputs{}));
        } catch (const Error&) {
            failure_ = std::current_exception();
        }
    }
    // The summary; throws what the check threw.
    const std::string& summary() const {
        if (failure_) std::rethrow_exception(failure_);
        return summary_;
    }

  private:
    std::string summary_;
    std::exception_ptr failure_;
};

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
    CheckAlongside check;
    writeJsonAsPsdl(source, file, PassThreads::spread,
                    ReadAlongside{shownName(paths.outputPath), std::ref(check)});
    // A file that appeared meanwhile is not replaced either.
    if (!options.replaceExisting && outputExists(paths.outputPath))
        refuseExisting(paths.outputPath);
    outputs.commitAll();
    return {"Fichier " + shownName(paths.outputPath) + " généré. " + check.summary()};
}

}  // namespace quarlex
