// The dump writer of "E&xe --> Hexa-Ascii" on any bytes with any options, in memory: every line
// of the dump ends with CR LF, the last one is the total line with the byte count, the reader
// gives back exactly the bytes after the skipped header, with every option (addresses included,
// which it passes over), and the dump is the same when every line outgrows the room held aside
// and is read again, with small buffers. (What the command adds on files, the fuzz_commands
// target checks.)
#include <algorithm>
#include <cmath>
#include <string>

#include "common/BoxNumber.h"
#include "common/LineFormat.h"
#include "common/Windows1252.h"
#include "fuzz/CommandPasses.h"
#include "fuzz/FuzzSupport.h"

using namespace quarlex;
using quarlex::fuzz::check;

namespace {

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
    const fuzz::DumpCase c = fuzz::dumpCase(input);
    const std::string& bytes = c.bytes;
    const DumpTexts& boxes = c.boxes;
    const std::string name = "prog.exe";

    const fuzz::PassResult r = fuzz::dumpPass(c, name);
    if (!r.ok) {
        fuzz::checkMessage(r.message);
        check(r.message.find("n'est pas un nombre") != std::string::npos ||
                  r.message.find("hors des limites") != std::string::npos,
              "vidage refusé pour une autre raison qu'une case : " + r.message);
        return 0;
    }
    const std::string& dump = r.outputs[0];
    const fuzz::PassResult reread = fuzz::dumpPass(c, name, 0, 16);
    check(reread.ok && reread.outputs[0] == dump, "le vidage diffère quand les lignes sont relues");

    // Lines: each ends with CR LF and holds no other CR or LF.
    check(dump.size() >= 2 && dump.compare(dump.size() - 2, 2, "\r\n") == 0,
          "dernière ligne sans CR LF");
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
    const std::string totalLine = toWindows1252("* Nombre d'octets total : décimal=") +
                                  decimalText(int64_t(total)) + " - hexa=" + upperHex(total) +
                                  "\r\n";
    const size_t lastLine = dump.rfind('\n', dump.size() - 3);
    check(dump.substr(lastLine + 1) == totalLine, "ligne du total : " + dump.substr(lastLine + 1));

    MemoryByteSource source(dump, "prog.asc");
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
