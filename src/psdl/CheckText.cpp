#include "psdl/CheckText.h"

#include "common/LineFormat.h"
#include "common/Windows1252.h"

namespace quarlex {

std::string findingLine(const Finding& f) {
    std::string s;
    s.reserve(64 + f.message.size());
    if (f.room == 0) {
        s += "fichier";
    } else {
        s += "polygone ";
        line::appendDecimal(s, f.room);
    }
    s += ", octet ";
    line::appendDecimal(s, static_cast<int64_t>(f.offset));
    s += " : ";
    s += severityName(f.severity);
    s += " (";
    s += ruleInfo(f.rule).code;
    s += ") : ";
    s += f.message;
    return s;
}

void CheckTextWriter::line(const std::string& utf8) {
    if (encoding_ == TextEncoding::utf8Lf) {
        out_.write(utf8);
        out_.put('\n');
        return;
    }
    converted_ = toWindows1252(utf8);
    out_.write(converted_);
    out_.write("\r\n", 2);
}

void CheckTextWriter::start(const CheckHead& head) {
    line("Vérification de « " + head.file + " »");
    std::string form = "Vérifié en forme ";
    form += head.midnightChosen ? "Midnight" : "Midtown";
    form += ", signature « " + magicText(head.formText) + " », " + decimalText(head.rooms) +
            (head.rooms == 1 || head.rooms == -1 ? " polygone" : " polygones");
    line(form);
}

void CheckTextWriter::finding(const Finding& f) { line(findingLine(f)); }

void CheckTextWriter::unparsed(const UnparsedBytes& bytes) {
    line("octets non lus, octet " + decimalText(static_cast<int64_t>(bytes.offset)) + " : " +
         decimalText(static_cast<int64_t>(bytes.length)) +
         " octets de la forme Midnight dont la disposition n'est pas connue");
}

void CheckTextWriter::finish(const CheckTotals& totals) {
    line(checkSummaryText(totals));
    std::string counts;
    for (int i = 0; i < kSeverityCount; ++i) {
        const auto s = static_cast<Severity>(i);
        if (i != 0) counts += ", ";
        counts += std::string(severityName(s)) + " : " + decimalText(totals.of(s));
    }
    line(counts);
    out_.flush();
}

}  // namespace quarlex
