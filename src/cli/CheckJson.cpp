#include "cli/CheckJson.h"

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "common/Error.h"

namespace quarlex {

namespace {

// File names need not be UTF-8: bytes that are not are replaced rather than refused.
template <class Json>
std::string dumped(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The name as a JSON string where it is UTF-8; else shown escaped, with its bytes beside it.
std::string fileFields(const std::string& path) {
    try {
        return "\"file\":" + nlohmann::json(path).dump();
    } catch (const nlohmann::json::exception&) {
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        for (const char c : path) {
            hex.push_back(digits[static_cast<unsigned char>(c) >> 4]);
            hex.push_back(digits[static_cast<unsigned char>(c) & 15]);
        }
        return "\"file\":" + nlohmann::json(shownName(path)).dump() + ",\"fileBytes\":\"" + hex +
               "\"";
    }
}

}  // namespace

void CheckJsonWriter::start(const CheckHead& head) {
    out_ << "{" << fileFields(path_.empty() ? head.file : path_)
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
