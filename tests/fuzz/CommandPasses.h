// The commands' passes run in memory, for the fuzz targets: each command's input format (the
// option bytes at the front, then the file) and what its pass makes of it, over a memory source
// and string sinks. The targets of the passes check what the outputs must be; the file-system
// target runs the commands themselves on files and checks that they write exactly these outputs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/Dessine.h"
#include "commands/Eha.h"
#include "commands/Modifie.h"
#include "common/ByteIo.h"
#include "common/Error.h"
#include "common/SpillBuffer.h"
#include "draw/DrawPass.h"
#include "draw/MapRequests.h"
#include "edit/ConvertPass.h"
#include "edit/UnitRandom.h"
#include "edit/UpdatePass.h"
#include "edit/UpdateRequest.h"
#include "fuzz/FuzzSupport.h"
#include "hex/DumpWriter.h"
#include "hex/HexTextReader.h"
#include "vrml/VrmlExport.h"
#include "vrml/VrmlLineFile.h"

namespace quarlex::fuzz {

// The outputs of one pass, in the order of the command's output files, or its message.
struct PassResult {
    bool ok = false;
    std::string message;
    std::vector<std::string> outputs;
    int64_t polygonCount = 0;
    PolygonOutlines outlines;
    uint64_t midnightBytesDropped = 0;  // the conversion's
};

template <typename Pass>
PassResult runPass(Pass pass) {
    PassResult r;
    try {
        pass(r);
        r.ok = true;
    } catch (const Error& e) {
        r.message = e.what();
        r.outputs.clear();
    }
    return r;
}

// The seed of the updater's terrain heights, the same in memory and on files.
constexpr uint64_t kUpdateSeed = 12345;
// The passes' buffers: a fuzz input is small, and a fresh buffer of the commands' size costs more
// page faults than the whole pass (most of an execution's time under the sanitizers).
constexpr size_t kBufferSize = 4096;

// "&Dessiner": one byte (bit 0 Midnight, 1 VRML, 2 reports kept, 4-6 earlier report, outline and
// VRML files), then the file.
struct DrawCase {
    DrawOptions options;
    unsigned earlier = 0;
    std::string bytes;
};

inline DrawCase drawCase(InputBytes& input) {
    DrawCase c;
    const uint8_t flags = input.byte();
    c.options.midnightForm = flags & 1;
    c.options.writeVrml = flags & 2;
    c.options.keepReports = flags & 4;
    c.earlier = flags >> 4;
    c.bytes = input.rest();
    return c;
}

// Outputs: the report, the outline file, the VRML file (empty when not asked).
inline PassResult drawPass(const DrawCase& c, const std::string& name, MapRequests& map) {
    return runPass([&](PassResult& r) {
        StringSink report, outlineFile, wrl;
        DrawOutputs outputs;
        outputs.report = &report;
        outputs.outlines = &outlineFile;
        outputs.keptOutlines = &r.outlines;
        std::optional<SpillBuffer> indexLines;
        std::optional<VrmlLineFile> vrml;
        if (c.options.writeVrml) {
            MemoryByteSource first(c.bytes, name);
            indexLines.emplace(name);  // held in memory: a fuzz input is far below its bound
            vrml.emplace(
                wrl,
                planDrawing(first, c.options.midnightForm, kBufferSize, PassThreads::callingThread)
                    .faceCount,
                *indexLines, kBufferSize);
            outputs.vrml = &*vrml;
        }
        MemoryByteSource source(c.bytes, name);
        // On the calling thread: threads cost more than the pass on a fuzz input (the threaded path
        // runs in fuzz_commands, through the command).
        const DrawResult result = drawPsdl(source, c.options.midnightForm, map, outputs,
                                           kBufferSize, PassThreads::callingThread);
        if (vrml) vrml->finish();
        r.polygonCount = r.outlines.polygonCount = result.polygonCount;
        r.outputs = {report.bytes, outlineFile.bytes, wrl.bytes};
    });
}

// "Sortie en &VRML": one byte (bit 0 Midnight, bit 1 an earlier VRML file), then the file.
struct VrmlCase {
    bool midnight = false;
    unsigned earlier = 0;
    std::string bytes;
};

inline VrmlCase vrmlCase(InputBytes& input) {
    VrmlCase c;
    const uint8_t flags = input.byte();
    c.midnight = flags & 1;
    c.earlier = (flags >> 1) & 1;
    c.bytes = input.rest();
    return c;
}

inline PassResult vrmlPass(const VrmlCase& c, const std::string& name) {
    return runPass([&](PassResult& r) {
        MemoryByteSource source(c.bytes, name);
        StringSink wrl;
        // On the calling thread: threads cost most of a small input's time, for the same bytes.
        r.polygonCount =
            exportVrml(source, wrl, c.midnight, kBufferSize, PassThreads::callingThread);
        r.outputs = {wrl.bytes};
    });
}

// "&Exécuter": six indices into a table of box texts (sol, immeubles, minimum, maximum, texture,
// polygone), one byte for an earlier output, then the file.
struct UpdateCase {
    UpdateTexts boxes;
    unsigned earlier = 0;
    std::string bytes;
};

inline UpdateCase updateCase(InputBytes& input) {
    static const char* const kTexts[] = {"",    "",      "",       "5", "-3,5",  "0",       "12.5",
                                         "1e3", "abc",   " 7 ",    "2", "-1",    "40000",   "1e39",
                                         "0.5", "20",    "3.5",    "$", "1",     "10",      "-0",
                                         "2.5", "1e308", "-1e308", ",", "32767", "-32768.5"};
    constexpr size_t kTextCount = sizeof kTexts / sizeof kTexts[0];
    UpdateCase c;
    std::string* fields[] = {&c.boxes.groundHeight,   &c.boxes.buildingHeight,
                             &c.boxes.terrainMinimum, &c.boxes.terrainMaximum,
                             &c.boxes.textureNumber,  &c.boxes.targetPolygon};
    for (std::string* field : fields) *field = kTexts[input.byte() % kTextCount];
    c.earlier = input.byte() & 1;
    c.bytes = input.rest();
    return c;
}

// The boxes are read first, as the command does: a refused box is the pass's message.
inline PassResult updatePass(const UpdateCase& c, const std::string& name) {
    return runPass([&](PassResult& r) {
        const UpdateRequest request = readUpdateRequest(c.boxes);
        MemoryByteSource source(c.bytes, name);
        StringSink out;
        UnitRandom random(kUpdateSeed);
        updatePsdl(source, out, request, random, kBufferSize);
        r.outputs = {out.bytes};
    });
}

// "&Vers Midtown": one byte (bit 0: an earlier output or not; bit 1: the trailer kept), then the
// file.
struct ConvertCase {
    unsigned earlier = 0;
    ConvertOptions options;
    std::string bytes;
};

inline ConvertCase convertCase(InputBytes& input) {
    ConvertCase c;
    const unsigned b = input.byte();
    c.earlier = b & 1;
    c.options.keepTrailer = (b & 2) != 0;
    c.bytes = input.rest();
    return c;
}

inline PassResult convertPass(const ConvertCase& c, const std::string& name) {
    return runPass([&](PassResult& r) {
        MemoryByteSource source(c.bytes, name);
        StringSink out;
        r.midnightBytesDropped =
            convertToMidtown(source, out, c.options, kBufferSize).midnightBytesDropped;
        r.outputs = {out.bytes};
    });
}

// "E&xe --> Hexa-Ascii": indices of the header, line and group boxes, the ticks (ASCII, above,
// addresses, earlier output), then the bytes.
struct DumpCase {
    DumpTexts boxes;
    unsigned earlier = 0;
    std::string bytes;
};

inline DumpCase dumpCase(InputBytes& input) {
    static const char* const kSkips[] = {"0",   "0",  "1",      "3",   "2.7",
                                         "0.5", "-2", "100000", "abc", ""};
    static const char* const kLines[] = {"32", "1", "4", "2.5", "0", "-3", "16", "7", "1e30", "x"};
    static const char* const kGroups[] = {"0", "0", "1", "2", "3.5", "-1", "5", "1e30"};
    DumpCase c;
    c.boxes.headerSkip = kSkips[input.byte() % std::size(kSkips)];
    c.boxes.bytesPerLine = kLines[input.byte() % std::size(kLines)];
    c.boxes.groupSize = kGroups[input.byte() % std::size(kGroups)];
    const uint8_t ticks = input.byte();
    c.boxes.showAscii = ticks & 1;
    c.boxes.asciiAbove = ticks & 2;
    c.boxes.showAddresses = ticks & 4;
    c.earlier = (ticks >> 3) & 1;
    c.bytes = input.rest();
    return c;
}

// heldLimit: the room for the later part of a line, beyond which its bytes are read again.
inline PassResult dumpPass(const DumpCase& c, const std::string& name,
                           size_t heldLimit = kDumpHeldLimit, size_t bufferSize = kBufferSize) {
    return runPass([&](PassResult& r) {
        const DumpOptions options = dumpOptionsFromTexts(c.boxes);
        MemoryByteSource source(c.bytes, name);
        BufferedReader in(source, bufferSize);
        StringSink sink;
        BufferedWriter out(sink, bufferSize);
        writeDump(in, out, options, heldLimit);
        out.flush();
        r.outputs = {sink.bytes};
    });
}

// "&Hexa-Ascii --> Exe": one byte (an earlier output or not), then the text.
struct HexTextCase {
    unsigned earlier = 0;
    std::string text;
};

inline HexTextCase hexTextCase(InputBytes& input) {
    HexTextCase c;
    c.earlier = input.byte() & 1;
    c.text = input.rest();
    return c;
}

inline PassResult hexTextPass(const HexTextCase& c, const std::string& name,
                              size_t readBuffer = kBufferSize, size_t writeBuffer = kBufferSize) {
    return runPass([&](PassResult& r) {
        MemoryByteSource source(c.text, name);
        BufferedReader in(source, readBuffer);
        StringSink sink;
        BufferedWriter out(sink, writeBuffer);
        const uint64_t n = readHexText(in, out);
        out.flush();
        check(n == sink.bytes.size(), "nombre d'octets annoncé différent des octets écrits");
        r.outputs = {sink.bytes};
    });
}

}  // namespace quarlex::fuzz
