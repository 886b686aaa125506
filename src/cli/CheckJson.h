// The JSON form of a check, printed by quarlex-cli check --json:
// {"file", "form", "rooms", "findings": [{"severity", "code", "room", "offset", "message"}],
// "summary"}; a file name that is not UTF-8 is shown escaped in "file" (\xHH), with its bytes in
// "fileBytes" (hexadecimal). The findings are printed as they come, so a file with many of them is
// never held in memory; each item's text is made where its findings are found, straight from the
// project's number formatter and a JSON string escaper that writes what the JSON library writes.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "check/CheckSink.h"

namespace quarlex {

class CheckJsonWriter final : public CheckPrinter {
  public:
    // path: the checked file's name as the system has it (any bytes); else the head's.
    explicit CheckJsonWriter(ByteSink& sink, std::string path = {})
        : CheckPrinter(sink), path_(std::move(path)) {}

    void head(const CheckHead& head, TextBuffer& out) const override;
    void findings(const FindingBlock& block, TextBuffer& out) const override;
    void unparsed(const UnparsedBytes&, TextBuffer&) const override {}
    void summary(const CheckTotals& totals, TextBuffer& out) const override;
    // Each item opens with ",\n"; the first one with "\n" alone.
    size_t separatorLength() const override { return 1; }

  private:
    std::string path_;
};

// Appends s as a JSON string (quotes included), as the JSON library writes it without escaping
// what is not ASCII: bytes that are not UTF-8 are replaced.
void appendJsonString(TextBuffer& out, std::string_view s);

}  // namespace quarlex
