// The hex text reader on any text: it decodes exactly what a plain reading of the format gives
// (lines ended by LF or CR LF, an address field "@", hex digits, "|" passed over at a line's
// start, spaces passed over, upper-case digit pairs, "*" ending what is read of a line) and
// refuses everything else, the same way whatever the buffer size; "&Hexa-Ascii --> Exe" then
// writes those bytes, or leaves the earlier output as it was and no temporary file.
#include <optional>
#include <string>

#include "common/ByteIo.h"
#include "commands/CommandPaths.h"
#include "common/Error.h"
#include "fuzz/FuzzSupport.h"
#include "commands/Hae.h"
#include "hex/HexTextReader.h"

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

std::string decode(const std::string& text, size_t readBuffer, size_t writeBuffer) {
    MemoryByteSource source(text, "texte.asc");
    BufferedReader in(source, readBuffer);
    StringSink sink;
    BufferedWriter out(sink, writeBuffer);
    try {
        const uint64_t n = readHexText(in, out);
        out.flush();
        check(n == sink.bytes.size(), "nombre d'octets annoncé différent des octets écrits");
        return "OK " + sink.bytes;
    } catch (const Error& e) {
        return std::string("ERREUR ") + e.what();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputBytes input(data, size);
    const unsigned earlier = input.byte() & 1;
    const std::string text = input.rest();

    const std::optional<std::string> expected = plainReading(text);
    const std::string big = decode(text, size_t(1) << 20, size_t(1) << 20);
    if (expected) {
        check(big == "OK " + *expected, "texte accepté mal lu, ou refusé à tort : " + big.substr(0, 300));
    } else {
        check(big.compare(0, 7, "ERREUR ") == 0, "texte hors format accepté");
        fuzz::checkMessage(big.substr(7));
    }
    // Chunk edges inside address fields, digit blocks and CR LF pairs change nothing.
    for (size_t buffer : {size_t(16), size_t(33)}) {
        check(decode(text, buffer, 64) == big, "lecture par tampon de " + std::to_string(buffer) + " différente");
    }

    fuzz::clearWorkFolder();
    CommandPaths paths;
    paths.inputPath = fuzz::workPath("prog.asc");
    paths.outputPath = fuzz::workPath("progbin");
    fuzz::writeWholeFile(paths.inputPath, text);
    const fuzz::OutputFiles outputs({paths.outputPath}, earlier);
    try {
        const std::string status = hae(paths);
        check(expected.has_value(), "hae accepte un texte refusé par le lecteur");
        check(status == "Fichier " + paths.outputPath + " généré.", "texte de fin : " + status);
        outputs.checkOnly({paths.inputPath}, {paths.outputPath});
        check(fuzz::readWholeFile(paths.outputPath) == *expected, "le fichier écrit n'est pas le texte lu");
    } catch (const Error& e) {
        fuzz::checkMessage(e.what());
        check(!expected, std::string("hae refuse un texte lisible : ") + e.what());
        outputs.checkUnchanged({paths.inputPath}, e.what());
    }
    return 0;
}
