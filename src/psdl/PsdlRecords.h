// The records of a PSDL file (the Midtown Madness 2 city layout), in file order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quarlex {

struct PsdlVertex {
    // The three floats in file order: plan x, height z, plan y.
    float x = 0, z = 0, y = 0;
    // Each float rounded to the nearest int32, ties to even.
    int32_t roundedX = 0, roundedY = 0, roundedZ = 0;
};

struct PolygonPoint {
    int16_t vertexIndex = 0;  // zero-based
    int16_t linkedPolygon = 0;
    // Formed in 32 bits: 32767 gives 32768, 0xFFFF (-1) gives 0, which names no vertex.
    int32_t vertexNumber() const { return int32_t{vertexIndex} + 1; }
};

struct PsdlPolygon {
    int32_t pointCount = 0;
    int32_t attributeCount = 0;
    std::vector<PolygonPoint> points;
    std::vector<int16_t> attributeWords;
};

// Byte offsets that the report prints.
struct PsdlOffsets {
    uint64_t firstVertex = 12;
    uint64_t vertex2Count = 0;
    uint64_t storedTextureCount = 0;
    uint64_t storedPolygonCount = 0;
    uint64_t firstTrailingByte = 0;  // the file length when there are no trailing bytes
};

struct PsdlFile {
    uint32_t headerWord1 = 0, headerWord2 = 0;
    int32_t vertexCount = 0;
    std::vector<PsdlVertex> vertices;  // vertex number i is vertices[i - 1]
    int32_t vertex2Count = 0;
    std::vector<float> vertex2Values;
    int32_t storedTextureCount = 0;
    std::vector<std::string> textureNames;  // texture number i is textureNames[i - 1]
    int32_t storedPolygonCount = 0;
    uint32_t polygonSectionWord = 0;
    std::vector<PsdlPolygon> polygons;
    std::string trailingBytes;
    PsdlOffsets offsets;
};

// Entries announced by a count: none for 0 or less.
inline int64_t entryCount(int32_t count) { return count > 0 ? count : 0; }
// Entries announced by a stored count that is one more than the number of entries; formed in
// 64 bits so that the smallest int32 gives no entries.
inline int64_t storedEntryCount(int32_t storedCount) {
    const int64_t n = int64_t{storedCount} - 1;
    return n > 0 ? n : 0;
}

}  // namespace quarlex
