#include "cli/CheckJson.h"

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

namespace quarlex {

namespace {

// File names need not be UTF-8: bytes that are not are replaced rather than refused.
template <class Json>
std::string dumped(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

void CheckJsonWriter::start(const CheckHead& head) {
    out_ << "{\"file\":" << dumped(nlohmann::json(head.file))
         << ",\"form\":" << dumped(nlohmann::json(head.formText))
         << ",\"rooms\":" << dumped(nlohmann::json(head.rooms)) << ",\"findings\":[";
}

void CheckJsonWriter::finding(const Finding& f) {
    nlohmann::ordered_json item;
    item["severity"] = severityName(f.severity);
    item["code"] = ruleInfo(f.rule).code;
    item["room"] = f.room;
    item["offset"] = f.offset;
    item["message"] = f.message;
    out_ << (first_ ? "\n" : ",\n") << dumped(item);
    first_ = false;
}

void CheckJsonWriter::finish(const CheckTotals& totals) {
    nlohmann::ordered_json summary;
    for (int i = 0; i < kSeverityCount; ++i) {
        const auto s = static_cast<Severity>(i);
        summary[std::string(severityName(s))] = totals.of(s);
    }
    out_ << (first_ ? "" : "\n") << "],\"summary\":" << dumped(summary) << "}\n";
}

}  // namespace quarlex
