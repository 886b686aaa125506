// The hex text reader on any text: it decodes exactly what a plain reading of the format gives
// (lines ended by LF or CR LF, an address field "@", hex digits, "|" passed over at a line's
// start, spaces passed over, upper-case digit pairs, "*" ending what is read of a line) and
// refuses everything else, the same way whatever the buffer size. (What "&Hexa-Ascii --> Exe"
// adds on files, the fuzz_commands target checks.)
#include <optional>
#include <string>

#include "fuzz/CommandPasses.h"
#include "fuzz/FuzzSupport.h"

using namespace quarlex;
using quarlex::fuzz::check;

namespace {

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes of the text, or nothing when it is refused.
std::optional<std::string> plainReading(const std::string& text) {
    std::string out;
    size_t i = 0;
    while (i <= text.size()) {
        size_t end = text.find('\n', i);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        std::string line = text.substr(i, end - i);
        if (!last && !line.empty() && line.back() == '\r') line.pop_back();
        size_t k = 0;
        if (!line.empty() && line[0] == '@') {
            k = 1;
            const size_t digitsFrom = k;
            while (k < line.size() && digitValue(line[k]) >= 0) ++k;
            if (k == digitsFrom || k == line.size() || line[k] != '|') return std::nullopt;
            ++k;
        }
        int pending = -1;
        for (; k < line.size(); ++k) {
            const char c = line[k];
            if (c == '*') break;
            if (c == ' ') continue;
            const int v = digitValue(c);
            if (v < 0) return std::nullopt;  // a lone CR in the middle of a line lands here too
            if (pending < 0) {
                pending = v;
            } else {
                out.push_back(char(pending << 4 | v));
                pending = -1;
            }
        }
        if (pending >= 0) return std::nullopt;
        if (last) break;
        i = end + 1;
    }
    return out;
}

std::string decode(const fuzz::HexTextCase& c, size_t readBuffer, size_t writeBuffer) {
    const fuzz::PassResult r = fuzz::hexTextPass(c, "texte.asc", readBuffer, writeBuffer);
    return r.ok ? "OK " + r.outputs[0] : "ERREUR " + r.message;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputBytes input(data, size);
    const fuzz::HexTextCase c = fuzz::hexTextCase(input);

    const std::optional<std::string> expected = plainReading(c.text);
    const std::string big = decode(c, fuzz::kBufferSize, fuzz::kBufferSize);
    if (expected) {
        check(big == "OK " + *expected,
              "texte accepté mal lu, ou refusé à tort : " + big.substr(0, 300));
    } else {
        check(big.compare(0, 7, "ERREUR ") == 0, "texte hors format accepté");
        fuzz::checkMessage(big.substr(7));
    }
    // Chunk edges inside address fields, digit blocks and CR LF pairs change nothing.
    for (size_t buffer : {size_t(16), size_t(33)}) {
        check(decode(c, buffer, 64) == big,
              "lecture par tampon de " + std::to_string(buffer) + " différente");
    }
    return 0;
}
