// The JSON form of a check, printed by quarlex-cli check --json:
// {"file", "form", "rooms", "findings": [{"severity", "code", "room", "offset", "message"}],
// "summary"}. Each value is written by the JSON library; the findings are printed as they come, so
// a file with many of them is never held in memory.
#pragma once

#include <iosfwd>

#include "check/CheckSink.h"

namespace quarlex {

class CheckJsonWriter final : public CheckSink {
  public:
    explicit CheckJsonWriter(std::ostream& out) : out_(out) {}

    void start(const CheckHead& head) override;
    void finding(const Finding& f) override;
    void finish(const CheckTotals& totals) override;

  private:
    std::ostream& out_;
    bool first_ = true;
};

}  // namespace quarlex
