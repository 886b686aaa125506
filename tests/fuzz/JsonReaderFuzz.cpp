// Any text as a JSON form: fromjson refuses it with a message and writes nothing, or writes a
// file whose JSON form means the same (it reads back to the same bytes, as one text).
#include <string>

#include "common/ByteIo.h"
#include "common/Error.h"
#include "fuzz/FuzzSupport.h"
#include "json/JsonToPsdl.h"
#include "json/PsdlToJson.h"

using namespace quarlex;
using quarlex::fuzz::check;

namespace {

struct Read {
    bool written = false;
    std::string bytes, message;
};

Read fromJson(const std::string& json) {
    MemoryByteSource source(json, "ville.json");
    StringSink sink;
    Read r;
    try {
        writeJsonAsPsdl(source, sink, PassThreads::callingThread, 4096);
        r.written = true;
    } catch (const Error& e) {
        r.message = e.what();
    }
    r.bytes = std::move(sink.bytes);
    return r;
}

std::string toJson(const std::string& bytes) {
    MemoryByteSource source(bytes, "ville.psdl");
    StringSink sink;
    writePsdlJson(source, source, sink, PassThreads::callingThread, 4096);
    return sink.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Read first = fromJson(text);
    if (!first.written) {
        fuzz::checkMessage(first.message);
        check(first.bytes.empty(), "fromjson refuse mais a écrit : " + first.message);
        return 0;
    }
    const std::string json = toJson(first.bytes);
    const Read again = fromJson(json);
    check(again.written, "le JSON du fichier écrit est refusé : " + again.message);
    check(again.bytes == first.bytes, "le JSON du fichier écrit décrit un autre fichier\n" + json);
    return 0;
}
