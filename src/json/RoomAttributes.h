// The attribute words of one room split into whole attributes and the words that follow them
// undecoded (after an attribute with the last bit, from an unknown type, or from an attribute
// whose body runs past the room's words). The JSON writer shows the split; the JSON reader makes
// sure that the words it writes split again the same way.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "psdl/PsdlAttributes.h"

namespace quarlex {

// One whole attribute: where its id word is (from 0) and how its body is stored.
struct RoomAttribute {
    size_t first = 0;        // the id word
    bool countWord = false;  // a count word follows the id
    size_t body = 0;         // the first body word
    int64_t length = 0;      // body words
};

struct RoomAttributes {
    std::vector<RoomAttribute> attributes;
    size_t undecodedFrom = 0;  // the words from here on are undecoded; the word count when none
};

// Splits words (the stored 16-bit words of one room); out's storage is reused.
void splitRoomAttributes(const uint16_t* words, size_t count, RoomAttributes& out);

// The JSON names of the thirteen known types, by type number.
const char* attributeJsonName(uint8_t type);
// The type of a JSON name, or -1.
int attributeTypeOfJsonName(std::string_view name);

}  // namespace quarlex
