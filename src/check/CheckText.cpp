#include "check/CheckText.h"

#include <cstdint>
#include <cstring>

#include "common/LineFormat.h"
#include "common/Translate.h"
#include "common/Windows1252.h"

namespace quarlex {

namespace {

// The ids of the text form's sentences among the messages' words.
enum : int {
    kRoomLine = 30,
    kFileLine,
    kHead,
    kFormLine,
    kUnparsed,
    kCountItem,
    kFirstSeverity,
};

// Eight bytes at a time: a city's report has a message or more in every room.
bool ascii(std::string_view s) {
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        if (word & 0x8080808080808080u) return false;
    }
    for (; i < s.size(); ++i) {
        if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
    }
    return true;
}

size_t literalLength(const MessageWords::Pattern& p) {
    size_t n = 0;
    for (const auto& run : p.runs) n += run.length;
    return n;
}

// A finding's message, at p with room for it and Message::kSlack more: a message has that many
// readable bytes past its end, and is copied in blocks.
char* putMessage(char* p, std::string_view utf8, TextEncoding encoding) {
    if (encoding == TextEncoding::utf8Lf) {
        for (size_t i = 0; i < utf8.size(); i += Message::kSlack)
            std::memcpy(p + i, utf8.data() + i, Message::kSlack);
        return p + utf8.size();
    }
    // Windows-1252 is never longer than the UTF-8 it comes from.
    return putWindows1252(p, utf8);
}

}  // namespace

CheckTextWriter::Padded::Padded(std::string_view s) : length(s.size()) {
    if (s.size() <= kBlock)
        std::memcpy(block, s.data(), s.size());
    else
        text = std::string(s);
}

CheckTextWriter::CheckTextWriter(ByteSink& sink, TextEncoding encoding, const MessageWords* shown)
    : CheckPrinter(sink),
      encoding_(encoding),
      words_(shown ? *shown : MessageWords::french()),
      shown_(shown != nullptr) {
    const auto encoded = [this](std::string_view utf8) {
        return encoding_ == TextEncoding::utf8Lf || ascii(utf8) ? std::string(utf8)
                                                                : toWindows1252(utf8);
    };
    // The file's line has no room: its places are one lower.
    const auto cut = [&](const MessageWords::Pattern& p, int shift) {
        std::vector<LineRun> runs;
        for (const MessageWords::Pattern::Run& run : p.runs) {
            runs.push_back({encoded(std::string_view(p.text).substr(run.start, run.length)),
                            run.place < 0 ? -1 : run.place + shift});
        }
        return runs;
    };
    const std::vector<LineRun> roomLine = cut(words_.sentence(kRoomLine), 0);
    const std::vector<LineRun> fileLine = cut(words_.sentence(kFileLine), 1);
    lineWords_ = std::max(literalLength(words_.sentence(kRoomLine)),
                          literalLength(words_.sentence(kFileLine)));
    for (int i = 0; i < kSeverityCount; ++i)
        severityNames_[i] = encoded(words_.sentence(kFirstSeverity + i).text);
    for (const bool file : {false, true}) {
        for (int r = 0; r < kRuleCount; ++r) {
            for (int l = 0; l < kSeverityCount; ++l) {
                partsStart_[(file ? kRuleCount : 0) + size_t(r)][size_t(l)] =
                    static_cast<uint32_t>(parts_.size());
                addLineParts(file ? fileLine : roomLine, Rule(r), Severity(l));
            }
        }
    }
}

void CheckTextWriter::addLineParts(const std::vector<LineRun>& runs, Rule rule, Severity severity) {
    std::string text;
    for (const LineRun& run : runs) {
        text += run.text;
        switch (run.place) {
            case 2:
                text += severityNames_[static_cast<size_t>(severity)];
                break;
            case 3:
                text += ruleInfo(rule).code;
                break;
            case 0:
            case 1:
            case 4:
                parts_.push_back({Padded(text), run.place});
                text.clear();
                break;
            default:
                break;
        }
    }
    text += encoding_ == TextEncoding::utf8Lf ? "\n" : "\r\n";
    parts_.push_back({Padded(text), -1});
}

void CheckTextWriter::line(std::string_view utf8, TextBuffer& out) const {
    if (encoding_ == TextEncoding::utf8Lf || ascii(utf8))
        out.append(utf8);
    else
        out.append(toWindows1252(utf8));
    out.append(encoding_ == TextEncoding::utf8Lf ? std::string_view("\n")
                                                 : std::string_view("\r\n"));
}

std::string CheckTextWriter::sentence(int id, std::initializer_list<std::string_view> values,
                                      int64_t count) const {
    return fill(words_.sentence(id, count, !(count > -2 && count < 2)).text, values);
}

void CheckTextWriter::head(const CheckHead& head, TextBuffer& out) const {
    // The file's name without its folder: the report lies beside it, and two checks of the same
    // file in two folders give the same report. A backslash is a character of the name.
    const size_t slash = head.file.rfind('/');
    line(sentence(kHead,
                  {slash == std::string::npos ? std::string_view(head.file)
                                              : std::string_view(head.file).substr(slash + 1)}),
         out);
    line(sentence(
             kFormLine,
             {head.midnightChosen ? "Midnight" : "Midtown", head.formText, decimalText(head.rooms)},
             head.rooms),
         out);
}

char* CheckTextWriter::findingLine(char* p, const Finding& f) const {
    for (const LinePart* part = lineParts(f.room == 0, f.rule, f.severity);; ++part) {
        p = part->text.put(p);
        switch (part->place) {
            case 0:
                p = line::decimal(p, f.room);
                break;
            case 1:
                p = line::unsignedDecimal(p, f.offset);
                break;
            case 4:
                p = putMessage(p, shown_ ? f.shownMessage : f.message, encoding_);
                break;
            default:
                return p;
        }
    }
}

void CheckTextWriter::findings(const FindingBlock& block, TextBuffer& out) const {
    // The room of a number or of a block past the last line's end, and each line's length at most
    // (Windows-1252 is never longer than the UTF-8 it comes from): a city can have a finding in
    // every room.
    size_t room = line::kNumberMax + Padded::kBlock;
    for (const Finding& f : block.findings()) {
        room += lineWords_ + 2 * line::kNumberMax + severityNames_[size_t(f.severity)].size() +
                ruleInfo(f.rule).code.size() + (shown_ ? f.shownMessage : f.message).size() + 2;
    }
    char* p = out.need(room);
    for (const Finding& f : block.findings()) p = findingLine(p, f);
    out.advance(p);
}

void CheckTextWriter::unparsed(const UnparsedBytes& bytes, TextBuffer& out) const {
    line(sentence(kUnparsed,
                  {decimalText(static_cast<int64_t>(bytes.offset)),
                   decimalText(static_cast<int64_t>(bytes.length))},
                  static_cast<int64_t>(bytes.length)),
         out);
}

void CheckTextWriter::summary(const CheckTotals& totals, TextBuffer& out) const {
    line(checkSummaryText(totals, shown_), out);
    std::string counts;
    for (int i = 0; i < kSeverityCount; ++i) {
        const auto s = static_cast<Severity>(i);
        if (i != 0) counts += ", ";
        counts += sentence(kCountItem,
                           {words_.sentence(kFirstSeverity + i).text, decimalText(totals.of(s))});
    }
    line(counts, out);
}

}  // namespace quarlex
