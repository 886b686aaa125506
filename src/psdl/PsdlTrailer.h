// The bytes after the last polygon. Midtown form: the room flags and the prop rules (one byte per
// polygon, polygon 0 first), the bounds and the prop paths. Midnight form: the flags and the prop
// rules, then blocks whose layout is not known, handed on as unparsed bytes.
#pragma once

#include <cstdint>

#include "psdl/PsdlReader.h"

namespace quarlex {

// Bits of a room's flag byte.
namespace roomflag {
inline constexpr uint8_t underground = 0x02, plain = 0x04, road = 0x08, intersection = 0x10, warp = 0x40,
                         placedObjects = 0x80;
}

// Min xyz, max xyz, sphere centre xyz and radius, in the order of a vertex's floats.
struct TrailerBounds {
    uint64_t offset = 0;
    float min[3] = {0, 0, 0}, max[3] = {0, 0, 0}, centre[3] = {0, 0, 0};
    float radius = 0;
};

struct UnparsedBytes {
    uint64_t offset = 0, length = 0;
};

// Reads the Midtown trailer of a file of roomCount polygons up to the end of its prop paths; the
// reader is left at the first byte after them. Handler provides:
//   void bounds(const TrailerBounds&);
//   void pathRoom(int64_t path, int64_t entry, uint64_t offset, int16_t room);   entries count from 1
// A file that ends early gives the reader's truncation error.
template <class Handler>
void readMidtownTrailer(PsdlReader& reader, int64_t roomCount, Handler& h) {
    reader.skipTrailerBytes(PsdlField::roomFlags, 0, roomCount);
    reader.skipTrailerBytes(PsdlField::propRule, 0, roomCount);
    TrailerBounds b;
    b.offset = reader.offset();
    float v[10];
    for (int i = 0; i < 10; ++i) v[i] = reader.readTrailerFloat(PsdlField::bounds, i + 1);
    for (int i = 0; i < 3; ++i) b.min[i] = v[i], b.max[i] = v[3 + i], b.centre[i] = v[6 + i];
    b.radius = v[9];
    h.bounds(b);
    const uint32_t paths = reader.readTrailer32(PsdlField::propPathCount);
    for (int64_t p = 1; p <= int64_t{paths}; ++p) {
        reader.readTrailer32(PsdlField::propPathFlags, p);
        const int64_t lanes = int64_t{reader.readTrailerByte(PsdlField::laneCount, p, 1)} +
                              reader.readTrailerByte(PsdlField::laneCount, p, 2);
        for (int64_t i = 1; i <= lanes; ++i) reader.readTrailerFloat(PsdlField::laneValue, p, i);
        reader.readTrailer16(PsdlField::propPathWord, p);
        for (int i = 1; i <= 4; ++i) reader.readTrailer16(PsdlField::startVertex, p, i);
        for (int i = 1; i <= 4; ++i) reader.readTrailer16(PsdlField::endVertex, p, i);
        const int m = reader.readTrailerByte(PsdlField::pathRoomCount, p);
        for (int i = 1; i <= m; ++i) {
            const uint64_t at = reader.offset();
            h.pathRoom(p, i, at, static_cast<int16_t>(reader.readTrailer16(PsdlField::pathRoom, p, i)));
        }
    }
}

// Reads the Midnight trailer of a file of roomCount polygons: the flags and prop rules, then the
// rest of the file, returned as unparsed bytes.
inline UnparsedBytes readMidnightTrailer(PsdlReader& reader, int64_t roomCount) {
    reader.skipTrailerBytes(PsdlField::roomFlags, 0, roomCount);
    reader.skipTrailerBytes(PsdlField::propRule, 0, roomCount);
    UnparsedBytes rest;
    rest.offset = reader.offset();
    rest.length = reader.skipTrailingBytes();
    return rest;
}

// The room named by a prop-path entry: sometimes stored negative.
inline int64_t pathRoomNumber(int16_t stored) { return stored < 0 ? -int64_t{stored} : stored; }

}  // namespace quarlex
