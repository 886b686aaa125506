#include "commands/Verifier.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "check/CheckPass.h"
#include "check/CheckText.h"
#include "commands/CommandInput.h"
#include "commands/OutputSet.h"

namespace quarlex {

namespace {

// Marks the rooms with findings, one bit each: a city can have findings in every room. The marks
// grow as rooms with findings come: the stored room count is not trusted to size anything before
// the rooms it counts have been read. Hands the findings on to also, when there is one (the
// window's list).
class RoomsWithFindings final : public CheckSink {
  public:
    explicit RoomsWithFindings(CheckSink* also) : also_(also) {}
    void start(const CheckHead& head) override {
        psdlMagic_ = head.magicForm != PsdlForm::unknown;
        if (also_) also_->start(head);
    }
    void findings(const FindingBlock& block) override {
        for (const Finding& f : block.findings()) mark(f.room);
        if (also_) also_->findings(block);
    }
    void unparsed(const UnparsedBytes& bytes) override {
        if (also_) also_->unparsed(bytes);
    }
    void finish(const CheckTotals& totals) override {
        if (also_) also_->finish(totals);
    }

    // Whether the file began with a PSDL magic: the check of anything else does not count as run.
    bool psdlMagic() const { return psdlMagic_; }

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

    CheckSink* also_;
    std::vector<bool> marked_;
    bool psdlMagic_ = false;
};

}  // namespace

CheckTotals checkInput(const std::string& inputPath, bool midnightForm, const CheckOutputs& outputs,
                       const CommandContext& context) {
    CommandInput input(inputPath, context);
    CheckOptions options;
    options.midnightForm = midnightForm;
    return checkPsdl(input.quickRead(), input.source(), options, outputs);
}

CommandResult verifie(const CommandPaths& paths, bool midnightForm, const CommandContext& context,
                      CheckPrinter* printer, CheckSink* findingsOut) {
    OutputSet files(paths.inputPath, context.outputs);
    AtomicOutputFile& file = files.add(paths.outputPath);
    CheckTextWriter text(file, TextEncoding::windows1252CrLf);
    RoomsWithFindings rooms(findingsOut);
    CheckOutputs outputs(text);
    outputs.findings = &rooms;
    if (printer) outputs.printers.push_back(printer);
    const CheckTotals totals = checkInput(paths.inputPath, midnightForm, outputs, context);
    files.commitAll();

    CommandResult result(checkSummaryText(totals), !rooms.psdlMagic() ? 3
                                                   : totals.failed()  ? 1
                                                                      : 0);
    result.checked = RoomsChecked{paths.inputPath, rooms.rooms()};
    return result;
}

}  // namespace quarlex
