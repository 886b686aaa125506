#include "commands/Verifier.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "check/CheckPass.h"
#include "check/CheckText.h"
#include "commands/CommandInput.h"
#include "common/AtomicOutputFile.h"
#include "common/BackgroundSink.h"

namespace quarlex {

namespace {

// Passes everything on to the text file (and to the command line's printer, when there is one)
// and marks the rooms with findings, one bit each: a city can have findings in every room. The
// marks grow with the rooms found, never from the stored count, which a short file can set
// to billions.
class RoomsWithFindings final : public CheckSink {
  public:
    RoomsWithFindings(CheckSink& file, CheckSink* printer)
        : file_(file), printer_(printer), fileTexts_(file.blockTexts()) {}
    void start(const CheckHead& head) override {
        marked_.clear();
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
};

}  // namespace

CheckTotals checkInput(const std::string& inputPath, bool midnightForm, CheckSink& sink,
                       ProgressListener* progress) {
    CommandInput input(inputPath, progress);
    CheckOptions options;
    options.midnightForm = midnightForm;
    return checkPsdl(input.unreported(), input.source(), options, sink);
}

std::string verifie(const CommandPaths& paths, bool midnightForm, WindowState& state,
                    ProgressListener* progress, CheckSink* printer, CheckTotals* totalsOut) {
    refuseOutputOverInput(paths.inputPath, paths.outputPath);
    AtomicOutputFile file(paths.outputPath);
    // The file is written out on a thread of its own while the next findings are made.
    BackgroundSink behind(file, 2);
    CheckTextWriter text(behind, TextEncoding::windows1252CrLf);
    RoomsWithFindings rooms(text, printer);
    const CheckTotals totals = checkInput(paths.inputPath, midnightForm, rooms, progress);
    behind.finish();
    file.commit();
    if (totalsOut) *totalsOut = totals;

    state.checkedInputPath = paths.inputPath;
    state.roomsWithFindings = rooms.rooms();
    return checkSummaryText(totals);
}

}  // namespace quarlex
