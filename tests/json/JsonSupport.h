// The JSON form in memory, for the tests: bytes to JSON text and back.
#pragma once

#include <string>

#include "common/ByteIo.h"
#include "json/JsonToPsdl.h"
#include "json/PsdlToJson.h"

namespace quarlex::test {

inline std::string toJson(const std::string& bytes, size_t bufferSize = 4096,
                          PassThreads threads = PassThreads::callingThread) {
    MemoryByteSource source(bytes, "ville.psdl");
    StringSink sink;
    writePsdlJson(source, source, sink, threads, bufferSize);
    return sink.bytes;
}

inline std::string fromJson(const std::string& json, size_t bufferSize = 4096,
                            PassThreads threads = PassThreads::callingThread) {
    MemoryByteSource source(json, "ville.json");
    StringSink sink;
    writeJsonAsPsdl(source, sink, threads, bufferSize);
    return sink.bytes;
}

}  // namespace quarlex::test
