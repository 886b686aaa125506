// The JSON form of a check, printed by quarlex-cli check --json:
// {"file", "form", "rooms", "findings": [{"severity", "code", "room", "offset", "message"}],
// "summary"}. The findings are printed as they come, so a file with many of them is never held in
// memory; each item's text is made where its findings are found, straight from the project's
// number formatter and a JSON string escaper that writes what the JSON library writes.
#pragma once

#include <string>
#include <string_view>

#include "check/CheckSink.h"

namespace quarlex {

class CheckJsonWriter final : public CheckPrinter {
  public:
    explicit CheckJsonWriter(ByteSink& sink) : CheckPrinter(sink) {}

    void head(const CheckHead& head, TextBuffer& out) const override;
    void findings(const FindingBlock& block, TextBuffer& out) const override;
    void unparsed(const UnparsedBytes&, TextBuffer&) const override {}
    void summary(const CheckTotals& totals, TextBuffer& out) const override;
    // Each item opens with ",\n"; the first one with "\n" alone.
    size_t separatorLength() const override { return 1; }
};

// Appends s as a JSON string (quotes included), as the JSON library writes it without escaping
// what is not ASCII: bytes that are not UTF-8 are replaced.
void appendJsonString(TextBuffer& out, std::string_view s);

}  // namespace quarlex
