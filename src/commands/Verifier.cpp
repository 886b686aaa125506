#include "commands/Verifier.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "check/CheckPass.h"
#include "check/CheckText.h"
#include "commands/CommandInput.h"
#include "commands/OutputSet.h"
#include "common/BackgroundSink.h"

namespace quarlex {

namespace {

// Passes everything on to the text file (and to the command line's printer, when there is one)
// and marks the rooms with findings, one bit each: a city can have findings in every room.
class RoomsWithFindings final : public CheckSink {
  public:
    RoomsWithFindings(CheckSink& file, CheckSink* printer)
        : file_(file), printer_(printer), fileTexts_(file.blockTexts()) {}
    // The marks grow as rooms with findings come: the stored room count is not trusted to size
    // anything before the rooms it counts have been read.
    void start(const CheckHead& head) override {
        psdlMagic_ = head.magicForm != PsdlForm::unknown;
        file_.start(head);
        if (printer_) printer_->start(head);
    }
    void finding(const Finding& f) override {
        mark(f.room);
        file_.finding(f);
        if (printer_) printer_->finding(f);
    }
    size_t blockTexts() const override {
        return fileTexts_ + (printer_ ? printer_->blockTexts() : 0);
    }
    void formatBlock(size_t text, const FindingBlock& block, std::string& out) const override {
        if (text < fileTexts_)
            file_.formatBlock(text, block, out);
        else
            printer_->formatBlock(text - fileTexts_, block, out);
    }
    void findings(const FindingBlock& block, std::string* texts) override {
        for (const Finding& f : block.findings()) mark(f.room);
        file_.findings(block, texts);
        if (printer_) printer_->findings(block, texts + fileTexts_);
    }
    void unparsed(const UnparsedBytes& bytes) override {
        file_.unparsed(bytes);
        if (printer_) printer_->unparsed(bytes);
    }
    void finish(const CheckTotals& totals) override {
        file_.finish(totals);
        if (printer_) printer_->finish(totals);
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

    CheckSink& file_;
    CheckSink* printer_;
    size_t fileTexts_;
    std::vector<bool> marked_;
    bool psdlMagic_ = false;
};

}  // namespace

CheckTotals checkInput(const std::string& inputPath, bool midnightForm, CheckSink& sink,
                       const CommandContext& context) {
    CommandInput input(inputPath, context);
    CheckOptions options;
    options.midnightForm = midnightForm;
    return checkPsdl(input.quickRead(), input.source(), options, sink);
}

CommandResult verifie(const CommandPaths& paths, bool midnightForm, const CommandContext& context,
                      CheckSink* printer) {
    OutputSet files(paths.inputPath, context.outputs);
    AtomicOutputFile& file = files.add(paths.outputPath);
    // The file is written out on a thread of its own while the next findings are made.
    BackgroundSink behind(file, 2);
    CheckTextWriter text(behind, TextEncoding::windows1252CrLf);
    RoomsWithFindings rooms(text, printer);
    const CheckTotals totals = checkInput(paths.inputPath, midnightForm, rooms, context);
    behind.finish();
    files.commitAll();

    CommandResult result{checkSummaryText(totals), !rooms.psdlMagic() ? 3
                                                   : totals.failed()  ? 1
                                                                      : 0};
    result.checked = RoomsChecked{paths.inputPath, rooms.rooms()};
    return result;
}

}  // namespace quarlex
