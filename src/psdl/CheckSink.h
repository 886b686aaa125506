// What the check pass hands out, in file order: the head of the file once its polygon count is
// read, each finding, the unparsed bytes of a Midnight trailer, and the totals at the end.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "psdl/CheckRules.h"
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
    std::string_view message;  // UTF-8, valid until the next call
};

struct CheckTotals {
    std::array<int64_t, kSeverityCount> bySeverity{};
    int64_t of(Severity s) const { return bySeverity[static_cast<size_t>(s)]; }
    int64_t total() const { return bySeverity[0] + bySeverity[1] + bySeverity[2] + bySeverity[3]; }
    // A finding of any level but "avertissement" fails the check.
    bool failed() const { return total() != of(Severity::avertissement); }
};

class CheckSink {
  public:
    virtual ~CheckSink() = default;
    virtual void start(const CheckHead& head) = 0;
    virtual void finding(const Finding& f) = 0;
    virtual void unparsed(const UnparsedBytes&) {}
    virtual void finish(const CheckTotals& totals) = 0;
};

// The closing text: "Vérification : aucun problème.", "Vérification : 1 problème.",
// "Vérification : 3 problèmes, dont 1 qui fait quitter le jeu."
std::string checkSummaryText(const CheckTotals& totals);

}  // namespace quarlex
