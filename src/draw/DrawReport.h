// The report "$.txt" of the drawing command: every line it holds, formatted straight into the
// output buffer as the records are read. Windows-1252 text, CR LF line ends; texture names are
// written as the bytes read from the PSDL file.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/ByteIo.h"
#include "common/WriterSpan.h"
#include "draw/VertexTextCache.h"

namespace quarlex {

// The coordinates of a vertex as the report and the scan use them: rounded X, Y (plan) and Z.
struct RoundedPoint {
    int32_t x = 0, y = 0, z = 0;
};

class DrawReport {
  public:
    explicit DrawReport(BufferedWriter& out) : out_(out) {}
    // Hands the lines made so far to the writer; call before the writer is flushed.
    void finish() { out_.finish(); }

    // The long dash line (49 dashes) and the short one of the attribute lines (42).
    void longDashes();
    void shortDashes();
    // "@ " and the offset in eight upper-case hexadecimal digits.
    void offset(uint64_t at);
    // A label followed by a number, such as "Nombre total de Vertex : " and the count.
    void labelled(std::string_view label, int64_t value);
    void text(std::string_view line);

    void vertex(int64_t number, const RoundedPoint& v);
    void extents(int32_t viewMin, int32_t viewMax);
    void vertex2(int64_t number, int32_t rounded);
    void texture(int64_t number, std::string_view name);
    void closing(uint64_t trailingOffset, uint64_t trailingCount);

    // The polygon lines.
    void polygonHead(int64_t polygon, int32_t pointCount);
    void point(int64_t position, int32_t number, const RoundedPoint& v, int16_t linkedPolygon);
    void attributeHead(int32_t attributeCount);
    void headerWord(char prefix, int64_t k, int16_t w);
    void textureWord(char prefix, int64_t k, int16_t w, std::string_view name);
    void invalidTexture(char prefix, int64_t k);
    void specialFlag(char prefix, int64_t k, int16_t w);
    // valueSet false: the empty entry in front of the table, written as four spaces.
    void vertex2Reference(char prefix, int64_t k, int32_t h, bool valueSet, int32_t value);
    // decoded null: no vertex looked up yet in the run, written as blank fields; otherwise the
    // vertex numbered decodedNumber.
    void vertexWord(char prefix, int64_t k, int32_t h, const RoundedPoint* decoded,
                    int32_t decodedNumber);

  private:
    // The lines are made in place in the writer's buffer.
    char* room(size_t n) { return out_.need(n); }
    void done(char* end) { out_.advance(end); }

    // The three right-aligned coordinates of vertex number, as the point and vertex lines give
    // them.
    char* coordinates(char* p, int32_t number, const RoundedPoint& v);

    WriterSpan out_;
    VertexTextCache coordinates_;
};

}  // namespace quarlex
