// The attribute words of a polygon decoded by type: each attribute's id word (type, subtype, last
// bit), its count, and its body words, each labelled with what it holds. The decoder takes the
// words one at a time, as the reader hands them out, and keeps only the current attribute.
#pragma once

#include <cstdint>

namespace quarlex {

// The id word: bit 7 last, bits 6-3 type, bits 2-0 subtype.
struct AttributeId {
    uint8_t type = 0;
    uint8_t subtype = 0;
    bool last = false;
};

inline AttributeId decodeAttributeId(uint16_t word) {
    return {static_cast<uint8_t>((word >> 3) & 0xF), static_cast<uint8_t>(word & 7),
            (word & 0x80) != 0};
}

inline uint16_t encodeAttributeId(AttributeId id) {
    return static_cast<uint16_t>((id.last ? 0x80 : 0) | (id.type & 0xF) << 3 | (id.subtype & 7));
}

inline constexpr uint8_t kTextureReferenceType = 10;

// Types 13 to 15 have no known size.
inline bool knownAttributeType(uint8_t type) { return type <= 12; }
// The types whose subtype is a count n (0: n is the next word).
inline bool countedAttributeType(uint8_t type) {
    return type != 3 && type != 7 && type != 10 && type != 11 && knownAttributeType(type);
}
// The subtype that the fixed types always have (3 and 7: 4, 11: 6); 0 for the others.
inline uint8_t fixedAttributeSubtype(uint8_t type) {
    return type == 3 || type == 7 ? 4 : type == 11 ? 6 : 0;
}

// The words after the id (and the count word): n is the count of a counted type.
inline int64_t attributeBodyLength(uint8_t type, int64_t n) {
    switch (type) {
        case 0:
            return 4 * n;
        case 1:
        case 2:
            return 2 * n;
        case 3:
        case 7:
            return 4;
        case 4:
        case 9:
            return n;
        case 5:
        case 6:
        case 12:
            return n + 2;
        case 8:
            return 2 + 6 * n;
        case 10:
            return 1;
        case 11:
            return 6;
        default:
            return 0;
    }
}

// What a body word holds.
enum class BodyWord : uint8_t {
    vertexRef,  // an index into the vertices
    heightRef,  // an index into the Vertex2 list
    angle,      // facade bound: 0-255
    uRepeat,    // facade texture repeats
    vRepeat,
    dividerFlags,  // divided road: flags and divider bytes
    dividerValue,
    bitField,     // tunnel / railing
    textureData,  // texture reference: the low part of the texture index
};

// The label of body word index (from 0) of an attribute of type.
inline BodyWord bodyWordOf(uint8_t type, int64_t index) {
    switch (type) {
        case 3:
            return index < 2 ? BodyWord::heightRef : BodyWord::vertexRef;
        case 7:
            return index == 0   ? BodyWord::angle
                   : index == 1 ? BodyWord::heightRef
                                : BodyWord::vertexRef;
        case 8:
            return index == 0   ? BodyWord::dividerFlags
                   : index == 1 ? BodyWord::dividerValue
                                : BodyWord::vertexRef;
        case 9:
            return BodyWord::bitField;
        case 10:
            return BodyWord::textureData;
        case 11: {
            static constexpr BodyWord kFacade[6] = {BodyWord::heightRef, BodyWord::heightRef,
                                                    BodyWord::uRepeat,   BodyWord::vRepeat,
                                                    BodyWord::vertexRef, BodyWord::vertexRef};
            return kFacade[index];
        }
        case 12:
            return index == 0 ? BodyWord::heightRef : BodyWord::vertexRef;
        default:
            return BodyWord::vertexRef;
    }
}

// The texture index of a texture reference, counted from 0; -1 (data 0, subtype 0) is no texture.
inline int64_t textureIndexOf(uint8_t subtype, uint16_t data) {
    return int64_t{data} + 256 * int64_t{subtype} - 1;
}

// The French name of a known type.
const char* attributeTypeName(uint8_t type);

// One attribute as decoded so far: position and offset of its id word (positions count from 1),
// its count (-1 while a count word is still to come) and the length of its body.
struct AttributeHead {
    int64_t position = 0;
    uint64_t offset = 0;
    uint16_t word = 0;
    AttributeId id;
    int64_t count = -1;
    int64_t length = 0;
};

// Walks the words of one polygon. Handler provides:
//   void attribute(const AttributeHead&);         the id (and count) of an attribute are read
//   void bodyWord(const AttributeHead&, int64_t index, BodyWord, uint16_t word, int64_t position,
//   uint64_t offset); void unknownType(const AttributeHead&);       type 13-15: the words after it
//   are not decoded void afterLast(int64_t position, uint64_t offset, int64_t count);   words after
//   the last attribute void overrun(const AttributeHead&, int64_t present);   the body (or count
//   word) runs past the words void noLast(const AttributeHead& lastAttribute);       no attribute
//   had the last bit
class AttributeDecoder {
  public:
    void start() {
        state_ = State::id;
        head_ = AttributeHead{};
        seen_ = false;
        extraCount_ = 0;
    }

    template <class Handler>
    void word(int64_t position, uint64_t offset, uint16_t w, Handler& h) {
        switch (state_) {
            case State::id:
                head_ = AttributeHead{};
                head_.position = position;
                head_.offset = offset;
                head_.word = w;
                head_.id = decodeAttributeId(w);
                seen_ = true;
                bodyIndex_ = 0;
                if (!knownAttributeType(head_.id.type)) {
                    state_ = State::stopped;
                    h.unknownType(head_);
                    return;
                }
                if (countedAttributeType(head_.id.type) && head_.id.subtype == 0) {
                    state_ = State::count;
                    return;
                }
                head_.count = countedAttributeType(head_.id.type) ? head_.id.subtype : 0;
                beginBody(h);
                return;
            case State::count:
                head_.count = w;
                beginBody(h);
                return;
            case State::body:
                h.bodyWord(head_, bodyIndex_, bodyWordOf(head_.id.type, bodyIndex_), w, position,
                           offset);
                if (++bodyIndex_ == head_.length) endAttribute();
                return;
            case State::afterLast:
                if (extraCount_++ == 0) extraPosition_ = position, extraOffset_ = offset;
                return;
            case State::stopped:
                return;
        }
    }

    // After the polygon's last word.
    template <class Handler>
    void finish(Handler& h) {
        switch (state_) {
            case State::count:
            case State::body:
                h.overrun(head_, bodyIndex_);
                if (!head_.id.last) h.noLast(head_);
                return;
            case State::afterLast:
                if (extraCount_ != 0) h.afterLast(extraPosition_, extraOffset_, extraCount_);
                return;
            case State::id:
                if (seen_) h.noLast(head_);
                return;
            case State::stopped:
                return;
        }
    }

  private:
    enum class State : uint8_t { id, count, body, afterLast, stopped };

    template <class Handler>
    void beginBody(Handler& h) {
        head_.length = attributeBodyLength(head_.id.type, head_.count);
        h.attribute(head_);
        if (head_.length == 0)
            endAttribute();
        else
            state_ = State::body;
    }
    void endAttribute() { state_ = head_.id.last ? State::afterLast : State::id; }

    State state_ = State::id;
    AttributeHead head_;
    int64_t bodyIndex_ = 0;
    bool seen_ = false;
    int64_t extraCount_ = 0, extraPosition_ = 0;
    uint64_t extraOffset_ = 0;
};

}  // namespace quarlex
