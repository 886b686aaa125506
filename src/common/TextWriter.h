// Writes the text files of Quarlex: lines of single bytes, each ending CR LF, built straight into
// a large output buffer. Texts from the program's UTF-8 sources are converted once with
// toWindows1252 (keep them in a static) before they are written.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/ByteIo.h"
#include "common/LineFormat.h"

namespace quarlex {

class TextWriter {
  public:
    explicit TextWriter(ByteSink& sink, size_t capacity = size_t(1) << 20) : out_(sink, capacity) {}

    TextWriter& text(std::string_view bytes) {
        out_.write(bytes);
        return *this;
    }
    TextWriter& number(int64_t value) {
        char* p = out_.reserve(line::kNumberMax);
        out_.commitReserved(line::decimal(p, value));
        return *this;
    }
    void endLine() { out_.write("\r\n", 2); }
    void line(std::string_view bytes) {
        out_.write(bytes);
        endLine();
    }
    void flush() { out_.flush(); }
    BufferedWriter& raw() { return out_; }

  private:
    BufferedWriter out_;
};

}  // namespace quarlex
