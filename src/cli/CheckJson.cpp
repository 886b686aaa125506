#include "cli/CheckJson.h"

#include <nlohmann/json.hpp>

#include "common/Error.h"
#include "common/LineFormat.h"

namespace quarlex {

namespace {

// File names need not be UTF-8: bytes that are not are replaced rather than refused.
template <class Json>
std::string dumped(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Whether s is well-formed UTF-8 (no overlong form, no surrogate, nothing past U+10FFFF).
bool wellFormedUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p != end) {
        const unsigned c = *p++;
        if (c < 0x80) continue;
        int more;
        unsigned low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        for (int i = 0; i < more; ++i, low = 0x80, high = 0xBF) {
            if (p == end || *p < low || *p > high) return false;
            ++p;
        }
    }
    return true;
}

}  // namespace

void appendJsonString(std::string& out, std::string_view s) {
    if (!wellFormedUtf8(s)) {
        out += dumped(nlohmann::json(std::string(s)));
        return;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    size_t plain = 0;  // the start of the run not yet appended
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(s.data() + plain, i - plain);
        plain = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
        }
    }
    out.append(s.data() + plain, s.size() - plain);
    out += '"';
}

void CheckJsonWriter::head(const CheckHead& head, std::string& out) const {
    // The name as a JSON string where it is UTF-8; else shown escaped, with its bytes beside it.
    const std::string& file = path_.empty() ? head.file : path_;
    out += "{\"file\":";
    appendJsonString(out, wellFormedUtf8(file) ? file : shownName(file));
    if (!wellFormedUtf8(file)) {
        static constexpr char kHex[] = "0123456789abcdef";
        out += ",\"fileBytes\":\"";
        for (const char c : file) {
            out += kHex[static_cast<unsigned char>(c) >> 4];
            out += kHex[static_cast<unsigned char>(c) & 15];
        }
        out += '"';
    }
    out += ",\"form\":" + dumped(nlohmann::json(head.formText)) +
           ",\"rooms\":" + dumped(nlohmann::json(head.rooms)) + ",\"findings\":[";
}

void CheckJsonWriter::findings(const FindingBlock& block, std::string& out) const {
    for (const Finding& f : block.findings()) {
        out += ",\n{\"severity\":";
        appendJsonString(out, severityName(f.severity));
        out += ",\"code\":";
        appendJsonString(out, ruleInfo(f.rule).code);
        char number[line::kNumberMax + 1];
        out += ",\"room\":";
        out.append(number, static_cast<size_t>(line::decimal(number, f.room) - number));
        out += ",\"offset\":";
        out.append(number, static_cast<size_t>(line::unsignedDecimal(number, f.offset) - number));
        out += ",\"message\":";
        appendJsonString(out, f.message);
        out += '}';
    }
}

void CheckJsonWriter::summary(const CheckTotals& totals, std::string& out) const {
    nlohmann::ordered_json summary;
    for (int i = 0; i < kSeverityCount; ++i) {
        const auto s = static_cast<Severity>(i);
        summary[std::string(severityName(s))] = totals.of(s);
    }
    out += totals.total() == 0 ? "" : "\n";
    out += "],\"summary\":" + dumped(summary) + "}\n";
}

}  // namespace quarlex
