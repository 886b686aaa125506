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

class CheckTextWriter final : public CheckSink {
  public:
    // The findings come mostly as blocks of text made ahead: the buffer holds only the rest.
    CheckTextWriter(ByteSink& sink, TextEncoding encoding)
        : sink_(sink), out_(sink, size_t(64) << 10), encoding_(encoding) {}

    void start(const CheckHead& head) override;
    void finding(const Finding& f) override;
    size_t blockTexts() const override { return 1; }
    void formatBlock(size_t text, const FindingBlock& block, std::string& out) const override;
    void findings(const FindingBlock& block, std::string* texts) override;
    void unparsed(const UnparsedBytes& bytes) override;
    void finish(const CheckTotals& totals) override;

  private:
    void line(const std::string& utf8);
    void text(std::string_view utf8);
    void endLine();

    ByteSink& sink_;
    BufferedWriter out_;
    TextEncoding encoding_;
    std::string converted_;
};

}  // namespace quarlex
