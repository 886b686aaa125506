// What the check pass hands out, in file order: the head of the file once its polygon count is
// read, the findings in blocks, the unparsed bytes of a Midnight trailer, and the totals at the
// end; as findings (CheckSink) or as the bytes of a text form (CheckPrinter).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/CheckMessages.h"
#include "check/CheckRules.h"
#include "common/ByteIo.h"
#include "common/TextBuffer.h"
#include "psdl/PsdlForm.h"
#include "psdl/PsdlTrailer.h"

namespace quarlex {

struct CheckHead {
    std::string file;      // the source's name
    std::string formText;  // the first four bytes as shownMagic shows them; empty in a shorter file
    PsdlForm magicForm = PsdlForm::unknown;
    bool midnightChosen = false;  // the form the file is checked in
    int64_t rooms = 0;            // the polygon count, 0 when the file ends before it
};

struct Finding {
    Rule rule = Rule::form;
    Severity severity = Severity::erreur;
    int64_t room = 0;  // 0 for the file as a whole
    uint64_t offset = 0;
    // UTF-8, held by the block the finding comes in, with Message::kSlack readable bytes past it.
    std::string_view message;
    // The message in the interface's language, where the check makes one (else the message).
    std::string_view shownMessage;
};

struct CheckTotals {
    std::array<int64_t, kSeverityCount> bySeverity{};
    int64_t of(Severity s) const { return bySeverity[static_cast<size_t>(s)]; }
    int64_t total() const { return bySeverity[0] + bySeverity[1] + bySeverity[2] + bySeverity[3]; }
    // A finding of any level but "avertissement" fails the check.
    bool failed() const { return total() != of(Severity::avertissement); }
    void add(const CheckTotals& other) {
        for (size_t i = 0; i < bySeverity.size(); ++i) bySeverity[i] += other.bySeverity[i];
    }
};

// The findings of a run of rooms, in file order, their messages held in one buffer.
class FindingBlock {
  public:
    void clear() {
        findings_.clear();
        messages_.clear();
        ends_.clear();
        shownMessages_.clear();
        shownEnds_.clear();
        counted_ = {};
    }
    // Adds f with its message (f.message is not read); the views are set by seal().
    void add(const Finding& f, std::string_view message) {
        messages_ << message;
        added(f);
    }
    // The same with its message in the interface's language too.
    void add(const Finding& f, std::string_view message, std::string_view shownMessage) {
        messages_ << message;
        shownMessages_ << shownMessage;
        added(f, true);
    }
    // The buffers the next finding's messages are written into, before added() takes it: a
    // city's report has a finding or more in every room, and its messages are not copied twice.
    Message& messageText() { return messages_; }
    Message& shownMessageText() { return shownMessages_; }
    // Adds f, its message (and with shown its message in the interface's language) being the
    // text written since the finding before.
    void added(const Finding& f, bool shown = false) {
        added(f.rule, f.severity, f.room, f.offset, shown);
    }
    // The same, the finding's fields set in place: a finding made just before and copied whole
    // is read back before its stores are done.
    void added(Rule rule, Severity severity, int64_t room, uint64_t offset, bool shown = false) {
        Finding& f = findings_.emplace_back();
        f.rule = rule;
        f.severity = severity;
        f.room = room;
        f.offset = offset;
        ends_.push_back(messages_.size());
        if (shown) shownEnds_.push_back(shownMessages_.size());
        ++counted_.bySeverity[static_cast<size_t>(severity)];
    }
    // Points each finding's message into the buffer, once the block is complete.
    void seal() {
        size_t start = 0, shownStart = 0;
        const bool shown = !shownEnds_.empty();
        for (size_t i = 0; i < findings_.size(); ++i) {
            findings_[i].message = messages_.view().substr(start, ends_[i] - start);
            start = ends_[i];
            if (shown) {
                findings_[i].shownMessage =
                    shownMessages_.view().substr(shownStart, shownEnds_[i] - shownStart);
                shownStart = shownEnds_[i];
            } else {
                findings_[i].shownMessage = findings_[i].message;
            }
        }
    }
    const std::vector<Finding>& findings() const { return findings_; }
    bool empty() const { return findings_.empty(); }
    // The block's findings by severity.
    const CheckTotals& counted() const { return counted_; }

  private:
    std::vector<Finding> findings_;
    Message messages_;
    std::vector<size_t> ends_;
    Message shownMessages_;
    std::vector<size_t> shownEnds_;
    CheckTotals counted_;
};

// Takes the finished findings of a check, in file order, on one thread.
class CheckSink {
  public:
    virtual ~CheckSink() = default;
    virtual void start(const CheckHead& head) = 0;
    virtual void findings(const FindingBlock& block) = 0;
    virtual void unparsed(const UnparsedBytes&) {}
    virtual void finish(const CheckTotals& totals) = 0;
};

// A text form of the check (the report, the printed lines, JSON) and the sink its finished bytes
// go to. The bytes of a block of findings are made on the thread that found them (the text
// functions are const), and written to the sink in file order.
class CheckPrinter {
  public:
    explicit CheckPrinter(ByteSink& sink) : sink_(sink) {}
    virtual ~CheckPrinter() = default;
    ByteSink& sink() const { return sink_; }

    // Each appends its text to out.
    virtual void head(const CheckHead& head, TextBuffer& out) const = 0;
    virtual void findings(const FindingBlock& block, TextBuffer& out) const = 0;
    virtual void unparsed(const UnparsedBytes& bytes, TextBuffer& out) const = 0;
    virtual void summary(const CheckTotals& totals, TextBuffer& out) const = 0;
    // How many bytes open each finding's text but are left out before the file's first finding
    // (the comma between the items of a list).
    virtual size_t separatorLength() const { return 0; }

  private:
    ByteSink& sink_;
};

// The closing text: "Vérification : aucun problème.", "Vérification : 1 problème.",
// "Vérification : 3 problèmes, dont 1 qui fait quitter le jeu." in the report's French, or in the
// interface's language when shown.
std::string checkSummaryText(const CheckTotals& totals, bool shown = false);

}  // namespace quarlex
