// What the room inspector shows of one room (polygon) of a PSDL file: its perimeter point by
// point with the vertices' floats and the neighbours, its attributes decoded by type as the check
// reads them, and its flag byte and prop rule from the trailer. The file is read once, in order,
// keeping only the vertices and the texture names besides the room itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "psdl/PsdlAttributes.h"

namespace quarlex {

struct RoomPoint {
    int32_t vertexNumber = 0;     // as the report numbers it: the stored index + 1
    bool vertexKnown = false;     // the index names a vertex of the file
    float floats[3] = {0, 0, 0};  // the vertex's floats in file order: x, height, y
    int32_t neighbour = 0;        // the room across the edge to the next point; 0: none
};

struct RoomBodyWord {
    BodyWord kind;
    uint16_t word;
};

struct AttributeDetails {
    uint64_t offset = 0;  // of its id word
    uint16_t word = 0;
    AttributeId id;
    int64_t count = -1;    // the count of a counted type; -1 for the others
    bool complete = true;  // false: the room's words end inside it, or its type is unknown
    std::vector<RoomBodyWord> body;
    // A texture reference: the texture's index (from 0, -1: none) and its name when it has one.
    int64_t textureIndex = -1;
    std::optional<std::string> textureName;
};

struct RoomDetails {
    int64_t room = 0;
    int64_t roomCount = 0;
    uint64_t offset = 0;  // of the room's record
    std::vector<RoomPoint> points;
    std::vector<AttributeDetails> attributes;
    int64_t wordsAfterLast = 0;       // attribute words after the one with the last bit
    std::optional<uint8_t> flags;     // absent when the file ends before them
    std::optional<uint8_t> propRule;  // likewise
};

// Throws Error for a file that cannot be read, that is not a PSDL of that form, that ends before
// the room, or that has no such room.
RoomDetails readRoomDetails(const std::string& inputPath, bool midnightForm, int64_t room);

// "souterrain", "plat", "route", "carrefour", "téléporteur", "objets placés"; "bit 0x01" and
// "bit 0x20" for the bits of unknown use.
std::vector<std::string> roomFlagNames(uint8_t flags);
// What a body word holds, in French.
const char* bodyWordName(BodyWord kind);

}  // namespace quarlex
