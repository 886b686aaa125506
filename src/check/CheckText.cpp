#include "check/CheckText.h"

#include "common/LineFormat.h"
#include "common/Windows1252.h"

namespace quarlex {

namespace {

bool ascii(std::string_view s) {
    for (const char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace

void CheckTextWriter::line(std::string_view utf8, TextBuffer& out) const {
    if (encoding_ == TextEncoding::utf8Lf || ascii(utf8))
        out.append(utf8);
    else
        out.append(toWindows1252(utf8));
    out.append(encoding_ == TextEncoding::utf8Lf ? std::string_view("\n")
                                                 : std::string_view("\r\n"));
}

void CheckTextWriter::head(const CheckHead& head, TextBuffer& out) const {
    // The file's name without its folder: the report lies beside it, and two checks of the same
    // file in two folders give the same report. A backslash is a character of the name.
    const size_t slash = head.file.rfind('/');
    line("Vérification de « " +
             (slash == std::string::npos ? head.file : head.file.substr(slash + 1)) + " »",
         out);
    std::string form = "Vérifié en forme ";
    form += head.midnightChosen ? "Midnight" : "Midtown";
    form += ", signature « " + head.formText + " », " + decimalText(head.rooms) +
            (head.rooms < 2 ? " polygone" : " polygones");
    line(form, out);
}

namespace {

// The length of the line of one finding, at most (Windows-1252 is never longer than the UTF-8
// it comes from): a city can have a finding or more in every room.
size_t findingLineLength(const Finding& f) {
    const size_t room =
        f.room == 0 ? 7 : 9 + line::detail::digitCount(line::detail::magnitude(f.room)) + 1;
    return room + 8 + line::detail::digitCount(f.offset) + 3 + severityName(f.severity).size() + 2 +
           ruleInfo(f.rule).code.size() + 4 + f.message.size() + 2;
}

char* putText(char* p, std::string_view utf8, TextEncoding encoding) {
    if (encoding == TextEncoding::utf8Lf) return line::text(p, utf8);
    // Windows-1252 is never longer than the UTF-8 it comes from.
    return putWindows1252(p, utf8);
}

char* findingLine(char* p, const Finding& f, TextEncoding encoding) {
    if (f.room == 0) {
        p = line::text(p, "fichier");
    } else {
        p = line::decimal(line::text(p, "polygone "), f.room);
    }
    p = line::unsignedDecimal(line::text(p, ", octet "), f.offset);
    p = line::text(p, " : ");
    p = putText(p, severityName(f.severity), encoding);
    p = line::text(p, " (");
    p = line::text(p, ruleInfo(f.rule).code);
    p = line::text(p, ") : ");
    p = putText(p, f.message, encoding);
    return line::text(
        p, encoding == TextEncoding::utf8Lf ? std::string_view("\n") : std::string_view("\r\n"));
}

}  // namespace

void CheckTextWriter::findings(const FindingBlock& block, TextBuffer& out) const {
    // The numbers' room past the last line's end.
    size_t room = line::kNumberMax;
    for (const Finding& f : block.findings()) room += findingLineLength(f);
    char* p = out.need(room);
    for (const Finding& f : block.findings()) p = findingLine(p, f, encoding_);
    out.advance(p);
}

void CheckTextWriter::unparsed(const UnparsedBytes& bytes, TextBuffer& out) const {
    line("octets non lus, octet " + decimalText(static_cast<int64_t>(bytes.offset)) + " : " +
             decimalText(static_cast<int64_t>(bytes.length)) +
             (bytes.length < 2 ? " octet" : " octets") +
             " de la forme Midnight dont la disposition n'est pas connue",
         out);
}

void CheckTextWriter::summary(const CheckTotals& totals, TextBuffer& out) const {
    line(checkSummaryText(totals), out);
    std::string counts;
    for (int i = 0; i < kSeverityCount; ++i) {
        const auto s = static_cast<Severity>(i);
        if (i != 0) counts += ", ";
        counts += std::string(severityName(s)) + " : " + decimalText(totals.of(s));
    }
    line(counts, out);
}

}  // namespace quarlex
