// Builds the bytes of a PSDL file in tests: vertices, Vertex2 values, textures and polygons in,
// bytes out, so that each test shows the file it needs.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "common/LittleEndian.h"

namespace quarlex::test {

struct BuiltPolygon {
    std::vector<std::pair<int16_t, int16_t>> points;  // (vertexIndex, linkedPolygon)
    std::vector<int16_t> attributeWords;
    // Counts written into the file; by default the sizes of the lists above.
    std::optional<int32_t> pointCount, attributeCount;
};

class PsdlBuilder {
  public:
    PsdlBuilder& header(uint32_t w1, uint32_t w2) {
        word1_ = w1, word2_ = w2;
        return *this;
    }
    PsdlBuilder& vertex(float x, float z, float y) {
        vertices_.push_back({x, z, y});
        return *this;
    }
    PsdlBuilder& vertex2(float v) {
        vertex2_.push_back(v);
        return *this;
    }
    // A texture entry as stored: its length byte and the bytes that follow it (for the Midnight
    // form give one byte more than the length, or use midnightTexture).
    PsdlBuilder& textureEntry(uint8_t length, std::string bytes) {
        textures_.push_back({length, std::move(bytes)});
        return *this;
    }
    PsdlBuilder& texture(const std::string& name) {
        return textureEntry(uint8_t(name.size()), name);
    }
    PsdlBuilder& midnightTexture(const std::string& name, char extra = '\0') {
        return textureEntry(uint8_t(name.size()), name + extra);
    }
    PsdlBuilder& polygon(BuiltPolygon p) {
        polygons_.push_back(std::move(p));
        return *this;
    }
    PsdlBuilder& polygon(std::initializer_list<std::pair<int16_t, int16_t>> points,
                         std::initializer_list<int16_t> words) {
        return polygon(BuiltPolygon{points, words, {}, {}});
    }
    PsdlBuilder& sectionWord(uint32_t w) {
        sectionWord_ = w;
        return *this;
    }
    PsdlBuilder& trailing(std::string bytes) {
        trailing_ = std::move(bytes);
        return *this;
    }
    // Counts written instead of the real ones.
    PsdlBuilder& vertexCount(int32_t n) {
        vertexCount_ = n;
        return *this;
    }
    PsdlBuilder& vertex2Count(int32_t n) {
        vertex2Count_ = n;
        return *this;
    }
    PsdlBuilder& storedTextureCount(int32_t n) {
        storedTextureCount_ = n;
        return *this;
    }
    PsdlBuilder& storedPolygonCount(int32_t n) {
        storedPolygonCount_ = n;
        return *this;
    }

    std::string bytes() const {
        std::string out;
        u32(out, word1_);
        u32(out, word2_);
        u32(out, uint32_t(vertexCount_.value_or(int32_t(vertices_.size()))));
        for (const auto& v : vertices_) {
            f32(out, v[0]);
            f32(out, v[1]);
            f32(out, v[2]);
        }
        u32(out, uint32_t(vertex2Count_.value_or(int32_t(vertex2_.size()))));
        for (float v : vertex2_) f32(out, v);
        u32(out, uint32_t(storedTextureCount_.value_or(int32_t(textures_.size()) + 1)));
        for (const auto& [len, b] : textures_) {
            out.push_back(char(len));
            out += b;
        }
        u32(out, uint32_t(storedPolygonCount_.value_or(int32_t(polygons_.size()) + 1)));
        u32(out, sectionWord_);
        for (const auto& p : polygons_) {
            u32(out, uint32_t(p.pointCount.value_or(int32_t(p.points.size()))));
            u32(out, uint32_t(p.attributeCount.value_or(int32_t(p.attributeWords.size()))));
            for (const auto& [v, l] : p.points) {
                u16(out, uint16_t(v));
                u16(out, uint16_t(l));
            }
            for (int16_t w : p.attributeWords) u16(out, uint16_t(w));
        }
        out += trailing_;
        return out;
    }

    static void u16(std::string& out, uint16_t v) { le::append16(out, v); }
    static void u32(std::string& out, uint32_t v) { le::append32(out, v); }
    static void f32(std::string& out, float f) { le::appendFloat(out, f); }

  private:
    uint32_t word1_ = 0x30445350 /* "PSD0" */, word2_ = 2, sectionWord_ = 0;
    std::vector<std::array<float, 3>> vertices_;
    std::vector<float> vertex2_;
    std::vector<std::pair<uint8_t, std::string>> textures_;
    std::vector<BuiltPolygon> polygons_;
    std::string trailing_;
    std::optional<int32_t> vertexCount_, vertex2Count_, storedTextureCount_, storedPolygonCount_;
};

// Attribute words by type: the id word (bit 7 last, bits 6-3 type, bits 2-0 subtype) and the
// body that follows it.
inline int16_t attributeId(int type, int subtype, bool last = false) {
    return int16_t((last ? 0x80 : 0) | (type << 3) | subtype);
}
inline std::vector<int16_t> attribute(int type, int subtype, std::initializer_list<int16_t> body,
                                      bool last = false) {
    std::vector<int16_t> words{attributeId(type, subtype, last)};
    words.insert(words.end(), body);
    return words;
}
// A counted type with count n: in the subtype when it is 1 to 7, else subtype 0 and a count word.
inline std::vector<int16_t> countedAttribute(int type, int n, std::initializer_list<int16_t> body,
                                             bool last = false) {
    std::vector<int16_t> words{attributeId(type, n >= 1 && n <= 7 ? n : 0, last)};
    if (n < 1 || n > 7) words.push_back(int16_t(n));
    words.insert(words.end(), body);
    return words;
}
// A texture reference to texture index (from 0; -1 for none): data = index + 1 - 256 x subtype.
inline std::vector<int16_t> textureAttribute(int index, bool last = false) {
    const int stored = index + 1;
    return attribute(10, stored / 256, {int16_t(stored % 256)}, last);
}
inline std::vector<int16_t> joined(std::initializer_list<std::vector<int16_t>> runs) {
    std::vector<int16_t> words;
    for (const auto& r : runs) words.insert(words.end(), r.begin(), r.end());
    return words;
}

// The Midtown trailer after the last polygon: room flags and prop rules (room 0 first), the
// bounds and the prop paths.
struct PropPath {
    uint32_t flags = 0;
    std::vector<float> forwardLanes{1.5f}, backwardLanes{1.5f};
    uint16_t word = 0;
    std::array<uint16_t, 4> start{}, end{};
    std::vector<int16_t> rooms;
};

struct MidtownTrailer {
    std::vector<uint8_t> flags, propRules;  // rooms + 1 bytes each
    std::array<float, 10> bounds{};         // min xyz, max xyz, centre xyz, radius
    std::vector<PropPath> paths;

    std::string bytes() const {
        std::string out;
        for (uint8_t b : flags) out.push_back(char(b));
        for (uint8_t b : propRules) out.push_back(char(b));
        for (float f : bounds) le::appendFloat(out, f);
        le::append32(out, uint32_t(paths.size()));
        for (const PropPath& p : paths) {
            le::append32(out, p.flags);
            out.push_back(char(p.forwardLanes.size()));
            out.push_back(char(p.backwardLanes.size()));
            for (float f : p.forwardLanes) le::appendFloat(out, f);
            for (float f : p.backwardLanes) le::appendFloat(out, f);
            le::append16(out, p.word);
            for (uint16_t v : p.start) le::append16(out, v);
            for (uint16_t v : p.end) le::append16(out, v);
            out.push_back(char(p.rooms.size()));
            for (int16_t r : p.rooms) le::append16(out, uint16_t(r));
        }
        return out;
    }
};

}  // namespace quarlex::test
