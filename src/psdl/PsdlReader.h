// Reads a PSDL file strictly in file order, one field at a time, through a large buffer; it never
// seeks. A file that ends before its counts are satisfied gives an Error naming the byte offset
// and the field expected. Nothing is allocated from a count: the caller's loops read entry by
// entry, so a huge count in a short file fails at the first missing byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/ByteIo.h"
#include "common/Error.h"
#include "common/LittleEndian.h"
#include "psdl/PsdlRecords.h"

namespace quarlex {

struct PsdlHeader {
    uint32_t headerWord1 = 0, headerWord2 = 0;
    int32_t vertexCount = 0;
};

struct PolygonSectionHead {
    int32_t storedPolygonCount = 0;
    uint32_t polygonSectionWord = 0;
};

struct PolygonHead {
    int32_t pointCount = 0;
    int32_t attributeCount = 0;
};

// The field being read, for the truncation message.
enum class PsdlField {
    headerWord1,
    headerWord2,
    vertexCount,
    vertex,
    vertex2Count,
    vertex2Value,
    storedTextureCount,
    textureLength,
    textureName,
    storedPolygonCount,
    polygonSectionWord,
    pointCount,
    attributeCount,
    point,
    attributeWord,
    // The trailer after the last polygon.
    roomFlags,
    propRule,
    bounds,
    propPathCount,
    propPathFlags,
    laneCount,
    laneValue,
    propPathWord,
    startVertex,
    endVertex,
    pathRoomCount,
    pathRoom
};

// The error of a file that ends before a field: the message names the file, the offset and the
// field; the check command reports the offset and the field on their own.
class PsdlTruncated : public Error {
  public:
    PsdlTruncated(const std::string& message, uint64_t offset, std::string field)
        : Error(message), offset_(offset), field_(std::move(field)) {}
    uint64_t offset() const { return offset_; }
    // "point 3 du polygone 5"
    const std::string& field() const { return field_; }

  private:
    uint64_t offset_;
    std::string field_;
};

class PsdlReader {
  public:
    PsdlReader(ByteSource& source, bool midnightForm, size_t bufferSize = size_t(1) << 20);

    // The header as it stands; the caller checks its form (checkPsdlForm in psdl/PsdlForm.h).
    // Four bytes or more that end before the header and start as no PSDL file are refused as
    // not being a PSDL file rather than as cut short.
    PsdlHeader readHeader();
    // One of the three header fields (headerWord1, headerWord2, vertexCount) as it stands, for
    // the check, which reports a file of no PSDL form and reads on: a file that ends among them
    // gives the truncation error whatever its first word.
    uint32_t readHeaderField(PsdlField field) {
        const uint32_t w = readWord(field);
        if (field == PsdlField::vertexCount) offsets_.firstVertex = in_.offset();
        return w;
    }
    PsdlVertex readVertex(int64_t number);
    int32_t readVertex2Count();
    float readVertex2Value(int64_t number) { return readFloat(PsdlField::vertex2Value, number); }
    int32_t readStoredTextureCount();
    // The name of entry number; the text is reused by the next call.
    const std::string& readTextureName(int64_t number);
    // The length byte and the name bytes of entry number, as they stand in the file (for copying).
    uint8_t readTextureLength(int64_t number);
    PolygonSectionHead readPolygonSectionHead();
    PolygonHead readPolygonHead(int64_t polygon);
    PolygonPoint readPoint(int64_t polygon, int64_t position) {
        char b[4];
        need(b, 4, PsdlField::point, polygon, position);
        return decodePoint(b);
    }
    int16_t readAttributeWord(int64_t polygon, int64_t position) {
        char b[2];
        need(b, 2, PsdlField::attributeWord, polygon, position);
        return static_cast<int16_t>(le::load16(b));
    }
    // fn(position, point) for the points 1..count of polygon p, decoded straight from the read
    // buffer; a file that ends among them gives the message of the first missing point.
    template <typename Fn>
    void readPoints(int64_t polygon, int64_t count, Fn&& fn) {
        readRecords(PsdlField::point, polygon, 1, count, 4,
                    [&](const char* b, int64_t first, int64_t n) {
                        for (int64_t j = 0; j < n; ++j, b += 4) fn(first + j, decodePoint(b));
                    });
    }
    // fn(position, word) for the attribute words first..last of polygon p.
    template <typename Fn>
    void readAttributeWords(int64_t polygon, int64_t first, int64_t last, Fn&& fn) {
        readRecords(PsdlField::attributeWord, polygon, first, last, 2,
                    [&](const char* b, int64_t at, int64_t n) {
                        for (int64_t k = 0; k < n; ++k, b += 2)
                            fn(at + k, static_cast<int16_t>(le::load16(b)));
                    });
    }
    // The records first..last of a run of fixed-size records (vertices, Vertex2 values, points,
    // attribute words), handed to onBlock(bytes, firstNumber, n) as they stand in the file, in
    // blocks of whole records; a record split across two fills of the buffer is handed alone.
    // blockLimit bounds the records of one block. A file that ends early gives the message of
    // the first missing record.
    enum class RecordKind { vertex, vertex2Value, point, attributeWord };
    static constexpr size_t recordSize(RecordKind kind) {
        return kind == RecordKind::vertex ? 12 : kind == RecordKind::attributeWord ? 2 : 4;
    }
    template <typename OnBlock>
    void readRecordBlocks(RecordKind kind, int64_t polygon, int64_t first, int64_t last,
                          OnBlock&& onBlock, int64_t blockLimit = INT64_MAX) {
        switch (kind) {
            case RecordKind::vertex:
                return readRecords(PsdlField::vertex, 0, first, last, 12, onBlock, blockLimit);
            case RecordKind::vertex2Value:
                return readRecords(PsdlField::vertex2Value, 0, first, last, 4, onBlock, blockLimit);
            case RecordKind::point:
                return readRecords(PsdlField::point, polygon, first, last, 4, onBlock, blockLimit);
            case RecordKind::attributeWord:
                return readRecords(PsdlField::attributeWord, polygon, first, last, 2, onBlock,
                                   blockLimit);
        }
    }
    // The bytes of the polygons from *next on that lie whole in the read buffer, up to polygon
    // last and never including polygon stop; they are consumed and *next moves past them. An
    // empty view means that polygon *next must be read field by field.
    std::string_view wholePolygons(int64_t* next, int64_t last, int64_t stop);
    // Polygon p read field by field (one split across two fills of the buffer), its bytes as they
    // stand in the file appended to out; a file that ends among them gives the message of the
    // first missing field.
    void readPolygonBytes(int64_t polygon, std::string& out);

    // The trailer's fields, each named in the truncation message by field, a and b (for the prop
    // paths: the path number and the entry's number in it).
    uint8_t readTrailerByte(PsdlField field, int64_t a = 0, int64_t b = 0) {
        char c;
        need(&c, 1, field, a, b);
        return static_cast<uint8_t>(c);
    }
    uint16_t readTrailer16(PsdlField field, int64_t a = 0, int64_t b = 0) {
        char c[2];
        need(c, 2, field, a, b);
        return le::load16(c);
    }
    uint32_t readTrailer32(PsdlField field, int64_t a = 0, int64_t b = 0) {
        char c[4];
        need(c, 4, field, a, b);
        return le::load32(c);
    }
    float readTrailerFloat(PsdlField field, int64_t a = 0, int64_t b = 0) {
        char c[4];
        need(c, 4, field, a, b);
        return le::loadFloat(c);
    }
    // Passes over the one-byte entries first..last of field (the room flags, the prop rules),
    // numbered in the truncation message.
    void skipTrailerBytes(PsdlField field, int64_t first, int64_t last) {
        readRecords(field, 0, first, last, 1, [](const char*, int64_t, int64_t) {});
    }
    // The same entries handed to onBlock(bytes, firstNumber, n) as they stand, for copying.
    template <typename OnBlock>
    void readTrailerBytes(PsdlField field, int64_t first, int64_t last, OnBlock&& onBlock) {
        readRecords(field, 0, first, last, 1, onBlock);
    }

    // The trailing bytes, up to the end of the file.
    uint64_t skipTrailingBytes();
    uint64_t copyTrailingBytes(ByteSink& sink);
    std::string readTrailingBytes();

    uint64_t offset() const { return in_.offset(); }
    // Counts offsets from start, for a source that holds the whole polygons from there on.
    void countFrom(uint64_t start) { in_.countFrom(start); }
    const PsdlOffsets& offsets() const { return offsets_; }
    bool midnightForm() const { return midnight_; }
    static PolygonPoint decodePoint(const char* b) {
        PolygonPoint point;
        point.vertexIndex = static_cast<int16_t>(le::load16(b));
        point.linkedPolygon = static_cast<int16_t>(le::load16(b + 2));
        return point;
    }

  private:
    void need(char* out, size_t n, PsdlField field, int64_t a = 0, int64_t b = 0) {
        const uint64_t at = in_.offset();
        if (!in_.readExact(out, n)) [[unlikely]]
            truncated(at, field, a, b);
    }
    uint32_t readWord(PsdlField field, int64_t a = 0) {
        char b[4];
        need(b, 4, field, a);
        return le::load32(b);
    }
    float readFloat(PsdlField field, int64_t a) {
        char b[4];
        need(b, 4, field, a);
        return le::loadFloat(b);
    }
    // Records numbered first..last of size bytes; for vertices and Vertex2 values the record's
    // number is the field's number, for points and words the second one after the polygon.
    template <typename OnBlock>
    void readRecords(PsdlField field, int64_t polygon, int64_t first, int64_t last, size_t size,
                     OnBlock&& onBlock, int64_t blockLimit = INT64_MAX) {
        int64_t number = first;
        while (number <= last) {
            const std::string_view bytes = in_.available();
            int64_t whole = std::min<int64_t>(
                {last - number + 1, static_cast<int64_t>(bytes.size() / size), blockLimit});
            if (whole == 0) {
                char record[12];
                if (polygon == 0)
                    need(record, size, field, number);
                else
                    need(record, size, field, polygon, number);
                onBlock(static_cast<const char*>(record), number, int64_t{1});
                ++number;
                continue;
            }
            onBlock(bytes.data(), number, whole);
            in_.consume(static_cast<size_t>(whole) * size);
            number += whole;
        }
    }
    uint32_t readHeaderWord(PsdlField field, uint32_t headerWord1);
    [[noreturn]] void truncated(uint64_t at, PsdlField field, int64_t a, int64_t b) const;

    BufferedReader in_;
    bool midnight_;
    PsdlOffsets offsets_;
    std::string name_;
};

// The whole file in memory: for tests and for small consumers.
PsdlFile readPsdlFile(ByteSource& source, bool midnightForm, size_t bufferSize = size_t(1) << 20);

}  // namespace quarlex
