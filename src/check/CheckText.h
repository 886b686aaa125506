// The text form of a check: a head naming the file and its form, one line per finding in file
// order ("polygone 12, octet 4567 : erreur (vertex-ref) : mot 3 ...", "fichier, octet 0 : ..."
// for the file as a whole), the unparsed bytes of a Midnight trailer, and the summary. The file
// "-verif.txt" holds it in Windows-1252 with CR LF; the command line prints it as UTF-8 lines.
#pragma once

#include <string>

#include "check/CheckSink.h"
#include "common/ByteIo.h"

namespace quarlex {

enum class TextEncoding { windows1252CrLf, utf8Lf };

class CheckTextWriter final : public CheckPrinter {
  public:
    CheckTextWriter(ByteSink& sink, TextEncoding encoding)
        : CheckPrinter(sink), encoding_(encoding) {}

    void head(const CheckHead& head, TextBuffer& out) const override;
    void findings(const FindingBlock& block, TextBuffer& out) const override;
    void unparsed(const UnparsedBytes& bytes, TextBuffer& out) const override;
    void summary(const CheckTotals& totals, TextBuffer& out) const override;

  private:
    void line(std::string_view utf8, TextBuffer& out) const;

    TextEncoding encoding_;
};

}  // namespace quarlex
