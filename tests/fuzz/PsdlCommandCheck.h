// Shared by the fuzz targets of the two reading PSDL commands: what the PSDL reader makes of the
// same bytes, which the command must agree with, and a map that checks the order of its requests.
#pragma once

#include <optional>
#include <string>

#include "common/ByteIo.h"
#include "common/Error.h"
#include "draw/MapRequests.h"
#include "fuzz/FuzzSupport.h"
#include "psdl/PsdlReader.h"

namespace quarlex::fuzz {

struct ReaderVerdict {
    std::optional<PsdlFile> file;
    std::string message;  // when the file does not read to its end
    // A whole header that does not start with the magic of the form read ("PSD1" for Midnight,
    // "PSD0" otherwise): the command refuses the file's form before reading on.
    bool formRefused = false;
};

// A refusal of the file's form names the file without its folder and says what it is.
inline bool isFormRefusal(const std::string& message, const std::string& fileName) {
    const std::string head = "« " + fileName + " » ";
    return message.compare(0, head.size(), head) == 0 &&
           (message.find(" au format ") != std::string::npos ||
            message.find(" n'est pas un fichier PSDL : il commence par « ") != std::string::npos);
}

inline ReaderVerdict readerVerdict(const std::string& bytes, const std::string& name,
                                   bool midnight) {
    ReaderVerdict v;
    try {
        MemoryByteSource source(bytes, name);
        v.file = readPsdlFile(source, midnight, 4096);
    } catch (const Error& e) {
        v.message = e.what();
    }
    v.formRefused = bytes.size() >= 12 && bytes.compare(0, 4, midnight ? "PSD1" : "PSD0") != 0;
    return v;
}

// The view is set up once, before any request of the polygons. (An outline may go on without a
// start of its own: a polygon whose first point names no vertex continues the previous one.)
class CheckedMap final : public MapRequests {
  public:
    void setUpView(int32_t viewMin, int32_t viewMax) override {
        check(!viewSet_, "setUpView demandé deux fois");
        check(viewMin <= viewMax || (viewMin == 99980 && viewMax == -99980), "vue inversée");
        viewSet_ = true;
    }
    void outlineStart(int32_t, int32_t, int32_t) override {
        check(viewSet_, "contour avant la vue");
        ++requests;
    }
    void outlineTo(int32_t, int32_t, int32_t) override {
        check(viewSet_, "contour avant la vue");
        ++requests;
    }
    void colourMark(int32_t, int32_t, int32_t, int64_t) override {
        check(viewSet_, "marque avant la vue");
        ++requests;
    }
    void vertexMark(int32_t, int32_t, int32_t, int64_t) override {
        check(viewSet_, "marque avant la vue");
        ++requests;
    }
    bool viewSet() const { return viewSet_; }
    uint64_t requests = 0;

  private:
    bool viewSet_ = false;
};

}  // namespace quarlex::fuzz
