// The JSON form of a check, printed by quarlex-cli check --json:
// {"file", "form", "rooms", "findings": [{"severity", "code", "room", "offset", "message"}],
// "summary"}; a file name that is not UTF-8 is shown escaped in "file" (\xHH), and its bytes are
// in "fileBytes" (hexadecimal). Each value is written by the JSON library; the findings are printed
// as they come, so a file with many of them is never held in memory.
#pragma once

#include <iosfwd>
#include <string>
#include <utility>

#include "check/CheckSink.h"

namespace quarlex {

class CheckJsonWriter final : public CheckSink {
  public:
    // path: the checked file's name as the system has it (any bytes).
    CheckJsonWriter(std::ostream& out, std::string path) : out_(out), path_(std::move(path)) {}

    void start(const CheckHead& head) override;
    void finding(const Finding& f) override;
    void finish(const CheckTotals& totals) override;

  private:
    std::ostream& out_;
    std::string path_;
    bool first_ = true;
};

}  // namespace quarlex
