#include "commands/Verifier.h"

#include <utility>
#include <vector>

#include "commands/CommandInput.h"
#include "common/AtomicOutputFile.h"
#include "psdl/CheckPass.h"
#include "psdl/CheckText.h"

namespace quarlex {

namespace {

// Passes everything on to the text file (and to the command line's printer, when there is one)
// and keeps the numbers of the rooms with findings, in increasing order (findings come in file
// order, so a room's come together).
class RoomsWithFindings final : public CheckSink {
  public:
    RoomsWithFindings(CheckSink& file, CheckSink* printer) : file_(file), printer_(printer) {}
    void start(const CheckHead& head) override {
        file_.start(head);
        if (printer_) printer_->start(head);
    }
    void finding(const Finding& f) override {
        if (f.room > 0 && (rooms.empty() || rooms.back() < f.room)) rooms.push_back(f.room);
        file_.finding(f);
        if (printer_) printer_->finding(f);
    }
    void unparsed(const UnparsedBytes& bytes) override {
        file_.unparsed(bytes);
        if (printer_) printer_->unparsed(bytes);
    }
    void finish(const CheckTotals& totals) override {
        file_.finish(totals);
        if (printer_) printer_->finish(totals);
    }

    std::vector<int64_t> rooms;

  private:
    CheckSink& file_;
    CheckSink* printer_;
};

}  // namespace

CheckTotals checkInput(const std::string& inputPath, bool midnightForm, CheckSink& sink,
                       ProgressListener* progress) {
    CommandInput input(inputPath, progress);
    CheckOptions options;
    options.midnightForm = midnightForm;
    return checkPsdl(input.unreported(), input.source(), options, sink);
}

std::string verifie(const CommandPaths& paths, bool midnightForm, WindowState& state, ProgressListener* progress,
                    CheckSink* printer, CheckTotals* totalsOut) {
    refuseOutputOverInput(paths.inputPath, paths.outputPath);
    AtomicOutputFile file(paths.outputPath);
    CheckTextWriter text(file, TextEncoding::windows1252CrLf);
    RoomsWithFindings rooms(text, printer);
    const CheckTotals totals = checkInput(paths.inputPath, midnightForm, rooms, progress);
    file.commit();
    if (totalsOut) *totalsOut = totals;

    state.checkedInputPath = paths.inputPath;
    state.roomsWithFindings = std::move(rooms.rooms);
    return checkSummaryText(totals);
}

}  // namespace quarlex
