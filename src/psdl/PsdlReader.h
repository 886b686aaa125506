// Reads a PSDL file strictly in file order, one field at a time, through a large buffer; it never
// seeks. A file that ends before its counts are satisfied gives an Error naming the byte offset
// and the field expected. Nothing is allocated from a count: the caller's loops read entry by
// entry, so a huge count in a short file fails at the first missing byte.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "common/ByteIo.h"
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
    headerWord1, headerWord2, vertexCount, vertex, vertex2Count, vertex2Value, storedTextureCount,
    textureLength, textureName, storedPolygonCount, polygonSectionWord, pointCount, attributeCount,
    point, attributeWord
};

class PsdlReader {
public:
    PsdlReader(ByteSource& source, bool midnightForm, size_t bufferSize = size_t(1) << 20);

    PsdlHeader readHeader();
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
        PolygonPoint point;
        point.vertexIndex = static_cast<int16_t>(le16(b));
        point.linkedPolygon = static_cast<int16_t>(le16(b + 2));
        return point;
    }
    int16_t readAttributeWord(int64_t polygon, int64_t position) {
        char b[2];
        need(b, 2, PsdlField::attributeWord, polygon, position);
        return static_cast<int16_t>(le16(b));
    }
    // The trailing bytes, up to the end of the file.
    uint64_t skipTrailingBytes();
    uint64_t copyTrailingBytes(ByteSink& sink);
    std::string readTrailingBytes();

    uint64_t offset() const { return in_.offset(); }
    const PsdlOffsets& offsets() const { return offsets_; }
    bool midnightForm() const { return midnight_; }
    BufferedReader& input() { return in_; }

    static uint16_t le16(const char* b) {
        return static_cast<uint16_t>(static_cast<uint8_t>(b[0]) | (static_cast<uint8_t>(b[1]) << 8));
    }
    static uint32_t le32(const char* b) {
        return static_cast<uint32_t>(static_cast<uint8_t>(b[0])) |
               (static_cast<uint32_t>(static_cast<uint8_t>(b[1])) << 8) |
               (static_cast<uint32_t>(static_cast<uint8_t>(b[2])) << 16) |
               (static_cast<uint32_t>(static_cast<uint8_t>(b[3])) << 24);
    }
    static float leFloat(const char* b) {
        const uint32_t bits = le32(b);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }

private:
    void need(char* out, size_t n, PsdlField field, int64_t a = 0, int64_t b = 0) {
        const uint64_t at = in_.offset();
        if (!in_.readExact(out, n)) [[unlikely]] truncated(at, field, a, b);
    }
    uint32_t readWord(PsdlField field, int64_t a = 0) {
        char b[4];
        need(b, 4, field, a);
        return le32(b);
    }
    float readFloat(PsdlField field, int64_t a) {
        char b[4];
        need(b, 4, field, a);
        return leFloat(b);
    }
    [[noreturn]] void truncated(uint64_t at, PsdlField field, int64_t a, int64_t b) const;

    BufferedReader in_;
    bool midnight_;
    PsdlOffsets offsets_;
    std::string name_;
};

// The whole file in memory: for tests and for small consumers.
PsdlFile readPsdlFile(ByteSource& source, bool midnightForm);

}  // namespace quarlex
