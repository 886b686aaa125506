#include "cli/CheckJson.h"

#include <bit>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__SSE2__) && !defined(QUARLEX_NO_SIMD)
#include <emmintrin.h>
#endif

#include "common/Error.h"
#include "common/LineFormat.h"

namespace quarlex {

namespace {

// File names need not be UTF-8: bytes that are not are replaced rather than refused.
template <class Json>
std::string dumped(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The length of the well-formed UTF-8 sequence of two bytes or more at the start of s, n bytes
// long (no overlong form, no surrogate, nothing past U+10FFFF), or 0.
size_t utf8SequenceLength(const unsigned char* s, size_t n) {
    const unsigned c = s[0];
    size_t more;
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
        return 0;
    }
    if (n <= more) return 0;
    for (size_t i = 1; i <= more; ++i, low = 0x80, high = 0xBF) {
        if (s[i] < low || s[i] > high) return 0;
    }
    return more + 1;
}

// The high bit of each byte of the word x (eight bytes) that is not ASCII, a control, '"' or
// '\\', and maybe of some bytes after the first such: the first marked is always one.
uint64_t specialBytes(uint64_t x) {
    constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    const uint64_t quote = x ^ (ones * '"'), backslash = x ^ (ones * '\\');
    return (x & highs) | ((x - ones * 0x20) & ~x & highs) | ((quote - ones) & ~quote & highs) |
           ((backslash - ones) & ~backslash & highs);
}

// s as a JSON string at p, which has room for 6 bytes per byte of s and the quotes, escaped as
// the JSON library escapes it without escaping what is not ASCII; returns the end, or nullptr
// when s is not well-formed UTF-8 (nothing is then taken from p).
char* putJsonString(char* p, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto* d = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    *p++ = '"';
    for (size_t i = 0; i < n;) {
        // Sixteen bytes at a time (else eight), as most of a message is plain: stored whole (p
        // has room for them), and kept up to the first that is not plain.
#if defined(__SSE2__) && !defined(QUARLEX_NO_SIMD)
        if (n - i >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
            // Below 0x20 as signed bytes: the controls, and every byte that is not ASCII.
            const __m128i special =
                _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)),
                             _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                          _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))));
            const auto mask = static_cast<unsigned>(_mm_movemask_epi8(special));
            if (mask == 0) {
                p += 16;
                i += 16;
                continue;
            }
            const auto plain = static_cast<size_t>(std::countr_zero(mask));
            p += plain;
            i += plain;
        }
#endif
        if (n - i >= 8) {
            uint64_t x;
            std::memcpy(&x, d + i, 8);
            std::memcpy(p, &x, 8);
            const uint64_t special = specialBytes(x);
            if (special == 0) {
                p += 8;
                i += 8;
                continue;
            }
            if constexpr (std::endian::native == std::endian::little) {
                const auto plain = static_cast<size_t>(std::countr_zero(special) / 8);
                p += plain;
                i += plain;
            }
        }
        const unsigned c = d[i];
        if (c >= 0x80) {
            const size_t length = utf8SequenceLength(d + i, n - i);
            if (length == 0) return nullptr;
            std::memcpy(p, d + i, length);
            p += length;
            i += length;
            continue;
        }
        ++i;
        if (c >= 0x20 && c != '"' && c != '\\') {
            *p++ = static_cast<char>(c);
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

// The opening of an item up to its room, by rule and level, kept in a block of kItemStart bytes
// that is copied whole. The severity's name and the rule's code are ASCII with nothing to escape.
inline constexpr size_t kItemStart = 64;
struct ItemStart {
    char block[kItemStart] = {};
    size_t length = 0;
};
const ItemStart& itemStart(Rule rule, Severity severity) {
    static const std::vector<ItemStart> starts = [] {
        std::vector<ItemStart> all(size_t(kRuleCount) * kSeverityCount);
        for (int r = 0; r < kRuleCount; ++r) {
            for (int l = 0; l < kSeverityCount; ++l) {
                const std::string text = ",\n{\"severity\":\"" +
                                         std::string(severityName(Severity(l))) + "\",\"code\":\"" +
                                         std::string(checkRules()[size_t(r)].code) + "\",\"room\":";
                ItemStart& s = all[size_t(r) * kSeverityCount + size_t(l)];
                if (text.size() > kItemStart) throw std::logic_error("item start too long");
                std::memcpy(s.block, text.data(), text.size());
                s.length = text.size();
            }
        }
        return all;
    }();
    return starts[static_cast<size_t>(rule) * kSeverityCount + static_cast<size_t>(severity)];
}

// The item of finding f made in place; false when its message is not well-formed UTF-8 (nothing
// is then taken from out).
bool putItem(TextBuffer& out, const Finding& f) {
    char* p = out.need(kItemStart + 32 + 2 * line::kNumberMax + 6 * f.shownMessage.size());
    const ItemStart& start = itemStart(f.rule, f.severity);
    std::memcpy(p, start.block, kItemStart);
    p = line::decimal(p + start.length, f.room);
    p = line::unsignedDecimal(line::text(p, ",\"offset\":"), f.offset);
    // The message in the interface language.
    p = putJsonString(line::text(p, ",\"message\":"), f.shownMessage);
    if (!p) return false;
    *p++ = '}';
    out.advance(p);
    return true;
}

}  // namespace

void appendJsonString(TextBuffer& out, std::string_view s) {
    if (char* end = putJsonString(out.need(6 * s.size() + 2), s)) {
        out.advance(end);
        return;
    }
    out.append(dumped(nlohmann::json(std::string(s))));
}

void CheckJsonWriter::head(const CheckHead& head, TextBuffer& out) const {
    // The name as a JSON string where it is UTF-8; else shown escaped, with its bytes beside it.
    const std::string& file = path_.empty() ? head.file : path_;
    out.append("{\"file\":");
    if (char* end = putJsonString(out.need(6 * file.size() + 2), file)) {
        out.advance(end);
    } else {
        appendJsonString(out, shownName(file));
        static constexpr char kHex[] = "0123456789abcdef";
        out.append(",\"fileBytes\":\"");
        for (const char c : file) {
            out.put(kHex[static_cast<unsigned char>(c) >> 4]);
            out.put(kHex[static_cast<unsigned char>(c) & 15]);
        }
        out.put('"');
    }
    out.append(",\"form\":" + dumped(nlohmann::json(head.formText)) +
               ",\"rooms\":" + dumped(nlohmann::json(head.rooms)) + ",\"findings\":[");
}

void CheckJsonWriter::findings(const FindingBlock& block, TextBuffer& out) const {
    for (const Finding& f : block.findings()) {
        if (putItem(out, f)) continue;
        // A message that is not UTF-8: its bytes replaced as the JSON library replaces them.
        nlohmann::ordered_json item;
        item["severity"] = severityName(f.severity);
        item["code"] = ruleInfo(f.rule).code;
        item["room"] = f.room;
        item["offset"] = f.offset;
        item["message"] = f.shownMessage;
        out.append(",\n" + dumped(item));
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
