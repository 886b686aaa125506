/*
 * Splits one room's attribute words by feeding them to the shared AttributeDecoder and recording
 * its events, and maps type numbers to JSON names and back. splitRoomAttributes numbers the words
 * from 1 for the decoder; Splitter turns those positions back into indexes from 0. An attribute
 * already recorded is taken back if its body proves too long for the room.
 */
#include "json/RoomAttributes.h"

#include <array>

namespace quarlex {

namespace {

// Records the whole attributes that the decoder hands out and where decoding stopped.
struct Splitter {
    RoomAttributes& out;
    size_t count;

    void attribute(const AttributeHead& h) {
        RoomAttribute a;
        a.first = static_cast<size_t>(h.position - 1);
        // With position 5, a counted type and subtype 0, the id is at index 4, the count word at 5
        // and the body starts at 6; without a count word the body starts at 5.
        a.countWord = countedAttributeType(h.id.type) && h.id.subtype == 0;
        a.body = a.first + 1 + (a.countWord ? 1 : 0);
        a.length = h.length;
        out.attributes.push_back(a);
    }
    void bodyWord(const AttributeHead&, int64_t, BodyWord, uint16_t, int64_t, uint64_t) {}
    void unknownType(const AttributeHead& h) { stopAt(h.position); }
    void afterLast(int64_t position, uint64_t, int64_t) { stopAt(position); }
    void overrun(const AttributeHead& h, int64_t) {
        // The attribute whose body runs past the words is not whole.
        if (!out.attributes.empty() &&
            out.attributes.back().first == static_cast<size_t>(h.position - 1))
            out.attributes.pop_back();
        stopAt(h.position);
    }
    void noLast(const AttributeHead&) {}
    void stopAt(int64_t position) { out.undecodedFrom = static_cast<size_t>(position - 1); }
};

}  // namespace

void splitRoomAttributes(const uint16_t* words, size_t count, RoomAttributes& out) {
    out.attributes.clear();
    // Stays at count, meaning that nothing is left undecoded, unless an event calls stopAt.
    out.undecodedFrom = count;
    Splitter splitter{out, count};
    AttributeDecoder decoder;
    decoder.start();
    for (size_t i = 0; i < count; ++i)
        decoder.word(static_cast<int64_t>(i + 1), 0, words[i], splitter);
    decoder.finish(splitter);
}

namespace {
constexpr const char* kNames[13] = {
    "road",        "sidewalk",    "walkway", "sliver",  "crosswalk", "roadFan", "triangleFan",
    "facadeBound", "dividedRoad", "tunnel",  "texture", "facade",    "roof"};
}

const char* attributeJsonName(uint8_t type) { return type < 13 ? kNames[type] : ""; }

int attributeTypeOfJsonName(std::string_view name) {
    // The names as views, their lengths counted once.
    static constexpr auto kViews = [] {
        std::array<std::string_view, 13> views;
        for (size_t t = 0; t < views.size(); ++t) views[t] = kNames[t];
        return views;
    }();
    for (size_t t = 0; t < kViews.size(); ++t) {
        if (name == kViews[t]) return static_cast<int>(t);
    }
    return -1;
}

}  // namespace quarlex
