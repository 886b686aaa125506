#include "commands/Verifier.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "check/CheckPass.h"
#include "check/CheckText.h"
#include "commands/CommandInput.h"
#include "common/AtomicOutputFile.h"

namespace quarlex {

namespace {

// Marks the rooms with findings, one bit each: a city can have findings in every room.
class RoomsWithFindings final : public CheckSink {
  public:
    void start(const CheckHead& head) override {
        marked_.assign(static_cast<size_t>(head.rooms) + 1, false);
    }
    void findings(const FindingBlock& block) override {
        for (const Finding& f : block.findings()) mark(f.room);
    }
    void finish(const CheckTotals&) override {}

    // The rooms with findings, in increasing order.
    std::vector<int64_t> rooms() const {
        std::vector<int64_t> list;
        list.reserve(static_cast<size_t>(std::count(marked_.begin(), marked_.end(), true)));
        for (size_t r = 1; r < marked_.size(); ++r) {
            if (marked_[r]) list.push_back(static_cast<int64_t>(r));
        }
        return list;
    }

  private:
    void mark(int64_t room) {
        if (room <= 0) return;
        if (static_cast<uint64_t>(room) >= marked_.size())
            marked_.resize(static_cast<size_t>(room) + 1, false);
        marked_[static_cast<size_t>(room)] = true;
    }

    std::vector<bool> marked_;
};

}  // namespace

CheckTotals checkInput(const std::string& inputPath, bool midnightForm, const CheckOutputs& outputs,
                       ProgressListener* progress) {
    CommandInput input(inputPath, progress);
    CheckOptions options;
    options.midnightForm = midnightForm;
    return checkPsdl(input.unreported(), input.source(), options, outputs);
}

std::string verifie(const CommandPaths& paths, bool midnightForm, WindowState& state,
                    ProgressListener* progress, CheckPrinter* printer, CheckTotals* totalsOut) {
    refuseOutputOverInput(paths.inputPath, paths.outputPath);
    AtomicOutputFile file(paths.outputPath);
    CheckTextWriter text(file, TextEncoding::windows1252CrLf);
    RoomsWithFindings rooms;
    CheckOutputs outputs(text);
    outputs.findings = &rooms;
    if (printer) outputs.printers.push_back(printer);
    const CheckTotals totals = checkInput(paths.inputPath, midnightForm, outputs, progress);
    file.commit();
    if (totalsOut) *totalsOut = totals;

    state.checkedInputPath = paths.inputPath;
    state.roomsWithFindings = rooms.rooms();
    return checkSummaryText(totals);
}

}  // namespace quarlex
