/*
 * Turns the calls of a check into a French text report: two head lines, one line per finding, a
 * line for unread bytes, then the totals. Text comes in as UTF-8 and goes through text(), which
 * converts it when the report is not in UTF-8, while endLine() picks the line end that goes with
 * the encoding. Output is buffered and flushed only by finish(), so that call has to come last.
 */
#include "psdl/CheckText.h"

#include "common/LineFormat.h"
#include "common/Windows1252.h"

namespace quarlex {

namespace {

bool ascii(std::string_view s) {
    for (const char c : s) {
        // Where char is signed, a byte such as 0xC3 is negative; without the cast it would pass as
        // ASCII.
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace

void CheckTextWriter::text(std::string_view utf8) {
    // ASCII bytes are the same in both encodings, so such text skips the conversion.
    if (encoding_ == TextEncoding::utf8Lf || ascii(utf8)) {
        out_.write(utf8);
        return;
    }
    converted_ = toWindows1252(utf8);
    out_.write(converted_);
}

void CheckTextWriter::endLine() {
    if (encoding_ == TextEncoding::utf8Lf)
        out_.put('\n');
    else
        out_.write("\r\n", 2);
}

void CheckTextWriter::line(const std::string& utf8) {
    text(utf8);
    endLine();
}

void CheckTextWriter::start(const CheckHead& head) {
    // The file's name without its folder: the report lies beside it, and two checks of the same
    // file in two folders give the same report.
    const size_t slash = head.file.find_last_of("/\\");
    line("Vérification de « " +
         (slash == std::string::npos ? head.file : head.file.substr(slash + 1)) + " »");
    std::string form = "Vérifié en forme ";
    form += head.midnightChosen ? "Midnight" : "Midtown";
    // French keeps the singular for 0 and 1: "0 polygone", "1 polygone", "2 polygones".
    form += ", signature « " + head.formText + " », " + decimalText(head.rooms) +
            (head.rooms < 2 ? " polygone" : " polygones");
    line(form);
}

// Made straight in the output buffer: a city can have a finding or more in every room.
void CheckTextWriter::finding(const Finding& f) {
    char* p = out_.reserve(16 + 2 * line::kNumberMax);
    if (f.room == 0) {
        p = line::text(p, "fichier");
    } else {
        p = line::decimal(line::text(p, "polygone "), f.room);
    }
    p = line::unsignedDecimal(line::text(p, ", octet "), f.offset);
    out_.commitReserved(line::text(p, " : "));
    // The part before this is plain ASCII and needs no conversion; the severity name and the
    // message may hold accents, so they go through text().
    text(severityName(f.severity));
    out_.write(" (", 2);
    out_.write(ruleInfo(f.rule).code);
    out_.write(") : ", 4);
    text(f.message);
    endLine();
}

void CheckTextWriter::unparsed(const UnparsedBytes& bytes) {
    line("octets non lus, octet " + decimalText(static_cast<int64_t>(bytes.offset)) + " : " +
         decimalText(static_cast<int64_t>(bytes.length)) +
         (bytes.length < 2 ? " octet" : " octets") +
         " de la forme Midnight dont la disposition n'est pas connue");
}

void CheckTextWriter::finish(const CheckTotals& totals) {
    line(checkSummaryText(totals));
    std::string counts;
    // Levels come in the order of their enum values, and one without findings is still listed,
    // with 0.
    for (int i = 0; i < kSeverityCount; ++i) {
        const auto s = static_cast<Severity>(i);
        if (i != 0) counts += ", ";
        counts += std::string(severityName(s)) + " : " + decimalText(totals.of(s));
    }
    line(counts);
    out_.flush();
}

}  // namespace quarlex
