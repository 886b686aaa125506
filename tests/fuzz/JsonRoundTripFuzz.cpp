// Any bytes through the JSON form and back: tojson never refuses a file held in memory, fromjson
// takes its text and gives the same bytes back, and the file written has the same JSON text.
#include <string>

#include "common/ByteIo.h"
#include "common/Error.h"
#include "fuzz/FuzzSupport.h"
#include "json/JsonToPsdl.h"
#include "json/PsdlToJson.h"

using namespace quarlex;
using quarlex::fuzz::check;

namespace {

std::string toJson(const std::string& bytes, size_t bufferSize) {
    MemoryByteSource source(bytes, "ville.psdl");
    StringSink sink;
    try {
        writePsdlJson(source, source, sink, PassThreads::callingThread, bufferSize);
    } catch (const Error& e) {
        fuzz::fail(std::string("tojson refusé sur un fichier en mémoire : ") + e.what());
    }
    return sink.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputBytes input(data, size);
    // Small buffers too, so that records and rooms fall across the buffer's refills.
    const size_t bufferSize = size_t(16) << (input.byte() % 12);
    const std::string bytes = input.rest();
    const std::string json = toJson(bytes, bufferSize);
    MemoryByteSource source(json, "ville.json");
    StringSink back;
    try {
        writeJsonAsPsdl(source, back, PassThreads::callingThread, bufferSize);
    } catch (const Error& e) {
        fuzz::fail(std::string("fromjson refuse le JSON de tojson : ") + e.what() + "\n" + json);
    }
    check(back.bytes == bytes, "fromjson(tojson(F)) n'est pas F\n" + json);
    check(toJson(back.bytes, bufferSize) == json, "deux textes JSON pour un même fichier");
    return 0;
}
