#include "cli/CheckJson.h"

#include <nlohmann/json.hpp>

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

namespace {

// s as a JSON string at p, which has room for 6 bytes per byte of s and the quotes, s being
// well-formed UTF-8; returns the end.
char* putJsonString(char* p, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    *p++ = '"';
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != '"' && c != '\\') [[likely]] {
            *p++ = ch;
            continue;
        }
        *p++ = '\\';
        switch (c) {
            case '"':
                *p++ = '"';
                break;
            case '\\':
                *p++ = '\\';
                break;
            case '\b':
                *p++ = 'b';
                break;
            case '\f':
                *p++ = 'f';
                break;
            case '\n':
                *p++ = 'n';
                break;
            case '\r':
                *p++ = 'r';
                break;
            case '\t':
                *p++ = 't';
                break;
            default:
                p = line::text(p, "u00");
                *p++ = kHex[c >> 4];
                *p++ = kHex[c & 15];
        }
    }
    *p++ = '"';
    return p;
}

}  // namespace

void appendJsonString(TextBuffer& out, std::string_view s) {
    if (!wellFormedUtf8(s)) {
        out.append(dumped(nlohmann::json(std::string(s))));
        return;
    }
    out.advance(putJsonString(out.need(6 * s.size() + 2), s));
}

void CheckJsonWriter::head(const CheckHead& head, TextBuffer& out) const {
    out.append("{\"file\":" + dumped(nlohmann::json(head.file)) +
               ",\"form\":" + dumped(nlohmann::json(head.formText)) +
               ",\"rooms\":" + dumped(nlohmann::json(head.rooms)) + ",\"findings\":[");
}

void CheckJsonWriter::findings(const FindingBlock& block, TextBuffer& out) const {
    for (const Finding& f : block.findings()) {
        // The severity's name and the rule's code are ASCII without characters to escape.
        const std::string_view severity = severityName(f.severity), code = ruleInfo(f.rule).code;
        if (!wellFormedUtf8(f.message)) {
            out.append(",\n{\"severity\":");
            appendJsonString(out, severity);
            out.append(",\"code\":");
            appendJsonString(out, code);
            char number[line::kNumberMax + 8];
            out.append(",\"room\":");
            out.append({number, static_cast<size_t>(line::decimal(number, f.room) - number)});
            out.append(",\"offset\":");
            out.append(
                {number, static_cast<size_t>(line::unsignedDecimal(number, f.offset) - number)});
            out.append(",\"message\":");
            appendJsonString(out, f.message);
            out.append("}");
            continue;
        }
        char* p = out.need(96 + severity.size() + code.size() + 2 * line::kNumberMax +
                           6 * f.message.size());
        p = line::text(p, ",\n{\"severity\":\"");
        p = line::text(p, severity);
        p = line::text(p, "\",\"code\":\"");
        p = line::text(p, code);
        p = line::decimal(line::text(p, "\",\"room\":"), f.room);
        p = line::unsignedDecimal(line::text(p, ",\"offset\":"), f.offset);
        p = putJsonString(line::text(p, ",\"message\":"), f.message);
        *p++ = '}';
        out.advance(p);
    }
}

void CheckJsonWriter::summary(const CheckTotals& totals, TextBuffer& out) const {
    nlohmann::ordered_json summary;
    for (int i = 0; i < kSeverityCount; ++i) {
        const auto s = static_cast<Severity>(i);
        summary[std::string(severityName(s))] = totals.of(s);
    }
    if (totals.total() != 0) out.append("\n");
    out.append("],\"summary\":" + dumped(summary) + "}\n");
}

}  // namespace quarlex
