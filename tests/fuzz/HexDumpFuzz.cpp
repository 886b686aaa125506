// "E&xe --> Hexa-Ascii" on any bytes with any options: every line of the dump ends with CR LF,
// the last one is the total line with the byte count, and the reader gives back exactly the
// bytes after the skipped header, with every option (addresses included, which it passes over).
#include <algorithm>
#include <cmath>
#include <string>

#include "common/BoxNumber.h"
#include "common/ByteIo.h"
#include "commands/CommandPaths.h"
#include "common/Error.h"
#include "common/LineFormat.h"
#include "common/Windows1252.h"
#include "fuzz/FuzzSupport.h"
#include "commands/Eha.h"
#include "hex/HexTextReader.h"

using namespace quarlex;
using quarlex::fuzz::check;

namespace {

const char* const kSkips[] = {"0", "0", "1", "3", "2.7", "0.5", "-2", "100000", "abc", ""};
const char* const kLines[] = {"32", "1", "4", "2.5", "0", "-3", "16", "7", "1e30", "x"};
const char* const kGroups[] = {"0", "0", "1", "2", "3.5", "-1", "5", "1e30"};

template <size_t N>
const char* pick(const char* const (&table)[N], uint8_t b) {
    return table[b % N];
}

std::string upperHex(uint64_t v) {
    std::string s;
    do {
        s.insert(s.begin(), "0123456789ABCDEF"[v & 15]);
        v >>= 4;
    } while (v != 0);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputBytes input(data, size);
    DumpTexts boxes;
    boxes.headerSkip = pick(kSkips, input.byte());
    boxes.bytesPerLine = pick(kLines, input.byte());
    boxes.groupSize = pick(kGroups, input.byte());
    const uint8_t ticks = input.byte();
    boxes.showAscii = ticks & 1;
    boxes.asciiAbove = ticks & 2;
    boxes.showAddresses = ticks & 4;
    const unsigned earlier = (ticks >> 3) & 1;
    const std::string bytes = input.rest();

    fuzz::clearWorkFolder();
    CommandPaths paths;
    paths.inputPath = fuzz::workPath("prog.exe");
    paths.outputPath = fuzz::workPath("prog.asc");
    fuzz::writeWholeFile(paths.inputPath, bytes);
    const fuzz::OutputFiles outputs({paths.outputPath}, earlier);
    try {
        const std::string status = eha(paths, boxes);
        check(status == "Fichier " + paths.outputPath + " généré.", "texte de fin : " + status);
    } catch (const Error& e) {
        fuzz::checkMessage(e.what());
        const std::string m = e.what();
        check(m.find("n'est pas un nombre") != std::string::npos || m.find("hors des limites") != std::string::npos,
              "vidage refusé pour une autre raison qu'une case : " + m);
        outputs.checkUnchanged({paths.inputPath}, m);
        return 0;
    }
    outputs.checkOnly({paths.inputPath}, {paths.outputPath});
    const std::string dump = fuzz::readWholeFile(paths.outputPath);

    // Lines: each ends with CR LF and holds no other CR or LF.
    check(dump.size() >= 2 && dump.compare(dump.size() - 2, 2, "\r\n") == 0, "dernière ligne sans CR LF");
    size_t lines = 0;
    for (size_t i = 0; i < dump.size(); ++i) {
        if (dump[i] == '\n') {
            check(i > 0 && dump[i - 1] == '\r', "LF sans CR avant lui");
            ++lines;
        } else if (dump[i] == '\r') {
            check(i + 1 < dump.size() && dump[i + 1] == '\n', "CR seul dans le vidage");
        }
    }
    check(lines >= 2, "moins de deux lignes");

    // The total: the skipped header counts even beyond the end of the file.
    const double skipValue = std::max(0.0, std::floor(parseBoxDouble(boxes.headerSkip).value));
    const uint64_t skip = uint64_t(skipValue);
    const uint64_t total = std::max<uint64_t>(skip, bytes.size());
    const std::string totalLine = toWindows1252("* Nombre d'octets total : décimal=") + decimalText(int64_t(total)) +
                                  " - hexa=" + upperHex(total) + "\r\n";
    const size_t lastLine = dump.rfind('\n', dump.size() - 3);
    check(dump.substr(lastLine + 1) == totalLine, "ligne du total : " + dump.substr(lastLine + 1));

    MemoryByteSource source(dump, paths.outputPath);
    BufferedReader in(source, 64);
    StringSink sink;
    BufferedWriter out(sink, 64);
    try {
        readHexText(in, out);
        out.flush();
    } catch (const Error& e) {
        fuzz::fail(std::string("le lecteur refuse le vidage : ") + e.what());
    }
    const std::string dumped = skip < bytes.size() ? bytes.substr(size_t(skip)) : "";
    check(sink.bytes == dumped, "le vidage relu ne redonne pas les octets");
    return 0;
}
