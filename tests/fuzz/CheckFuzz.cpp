// The check on any bytes, with either form chosen: it refuses a file held in memory only when its
// first word is no PSDL magic, and then writes nothing; otherwise it gives its findings in file
// order with offsets inside the file and rooms inside the file's count, counts each of them in
// its totals once, and ends its text with the summary of those totals.
#include <string>

#include "check/CheckPass.h"
#include "check/CheckText.h"
#include "common/ByteIo.h"
#include "common/Error.h"
#include "common/Windows1252.h"
#include "fuzz/FuzzSupport.h"

using namespace quarlex;
using quarlex::fuzz::check;

namespace {

// Keeps the properties of the findings as they come, beside the text form.
class Watch final : public CheckSink {
  public:
    explicit Watch(uint64_t size) : size_(size) {}
    void start(const CheckHead& head) override {
        check(!started_, "début donné deux fois");
        started_ = true;
        rooms_ = head.rooms;
    }
    void findings(const FindingBlock& block) override {
        for (const Finding& f : block.findings()) {
            check(started_, "constat avant le début");
            check(f.offset >= lastOffset_, "constats hors de l'ordre du fichier");
            check(f.offset <= size_, "constat au-delà de la fin du fichier");
            check(f.room >= 0 && f.room <= rooms_, "constat d'un polygone hors du fichier");
            check(!f.message.empty(), "constat sans message");
            check(ruleInfo(f.rule).severity == f.severity, "niveau différent de celui de la règle");
            lastOffset_ = f.offset;
            ++counts[static_cast<size_t>(f.severity)];
        }
    }
    void unparsed(const UnparsedBytes& bytes) override {
        check(bytes.offset + bytes.length == size_,
              "octets non lus qui ne vont pas jusqu'à la fin");
    }
    void finish(const CheckTotals& totals) override {
        check(started_, "fin sans début");
        for (int i = 0; i < kSeverityCount; ++i)
            check(totals.bySeverity[i] == counts[i], "totaux faux");
    }
    int64_t counts[kSeverityCount] = {};

  private:
    uint64_t size_;
    bool started_ = false;
    int64_t rooms_ = 0;
    uint64_t lastOffset_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputBytes input(data, size);
    CheckOptions options;
    options.midnightForm = input.byte() & 1;
    // Threads would cost most of a small input's time, and so would a fresh buffer of the
    // commands' size.
    options.threads = PassThreads::callingThread;
    options.bufferSize = 4096;
    const std::string bytes = input.rest();
    MemoryByteSource source(bytes, "ville.psdl");
    StringSink text;
    CheckTextWriter writer(text, TextEncoding::windows1252CrLf);
    Watch watch(bytes.size());
    CheckOutputs outputs(writer);
    outputs.findings = &watch;
    CheckTotals totals;
    // Only a first word that is no PSDL magic is refused, before anything is written.
    const bool psdl =
        bytes.size() < 4 || bytes.compare(0, 4, "PSD0") == 0 || bytes.compare(0, 4, "PSD1") == 0;
    try {
        totals = checkPsdl(source, source, options, outputs);
    } catch (const Error& e) {
        check(!psdl, std::string("vérification refusée sur un fichier en mémoire : ") + e.what());
        check(text.bytes.empty(), "un fichier refusé a reçu un texte");
        return 0;
    }
    check(psdl, "un fichier sans signature PSDL n'est pas refusé");
    const std::string summary = toWindows1252(checkSummaryText(totals)) + "\r\n";
    check(text.bytes.find(summary) != std::string::npos, "texte sans son résumé");
    check(text.bytes.size() >= 2 && text.bytes.compare(text.bytes.size() - 2, 2, "\r\n") == 0,
          "texte sans CR LF final");
    return 0;
}
