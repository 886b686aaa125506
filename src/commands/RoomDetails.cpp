/*
 * Walks a PSDL file in its stored order to collect what concerns one room. Sections and rooms that
 * are not wanted are still read, since the reader must pass them to reach the next one; vertices
 * and texture names are kept because the room refers to them by index. The room's attribute words
 * go through an AttributeDecoder, which calls back an AttributeGatherer that fills the result. The
 * label functions at the end return French source texts marked for translation, not translated
 * ones.
 */
#include "commands/RoomDetails.h"

#include <array>

#include "common/ByteIo.h"
#include "common/Error.h"
#include "common/Translate.h"
#include "psdl/PsdlForm.h"
#include "psdl/PsdlReader.h"
#include "psdl/PsdlRecords.h"
#include "psdl/PsdlTrailer.h"

namespace quarlex {

namespace {

// Gathers the decoded attributes of the room.
struct AttributeGatherer {
    // The three references point into the result and the reader function's texture list, so both
    // must outlive the gatherer.
    std::vector<AttributeDetails>& out;
    const std::vector<std::string>& textureNames;
    int64_t& wordsAfterLast;

    // Opens a new entry. The body words that follow are added to out.back(), so a head has to come
    // before its words.
    void attribute(const AttributeHead& h) {
        AttributeDetails a;
        a.offset = h.offset;
        a.word = h.word;
        a.id = h.id;
        a.count = countedAttributeType(h.id.type) ? h.count : -1;
        out.push_back(std::move(a));
    }
    void bodyWord(const AttributeHead& h, int64_t, BodyWord kind, uint16_t word, int64_t,
                  uint64_t) {
        AttributeDetails& a = out.back();
        a.body.push_back({kind, word});
        if (kind == BodyWord::textureData) {
            a.textureIndex = textureIndexOf(h.id.subtype, word);
            // An index outside the name list stays in the entry while the name stays absent, so a
            // reference to a texture that the file lacks can still be shown.
            if (a.textureIndex >= 0 && static_cast<uint64_t>(a.textureIndex) < textureNames.size())
                a.textureName = textureNames[static_cast<size_t>(a.textureIndex)];
        }
    }
    // An entry with neither count nor body: the words after an unknown head cannot be assigned to
    // it.
    void unknownType(const AttributeHead& h) {
        AttributeDetails a;
        a.offset = h.offset;
        a.word = h.word;
        a.id = h.id;
        a.complete = false;
        out.push_back(std::move(a));
    }
    void afterLast(int64_t, uint64_t, int64_t count) { wordsAfterLast = count; }
    // The room's words ran out inside the attribute opened last; its body keeps the words already
    // received.
    void overrun(const AttributeHead&, int64_t) {
        if (!out.empty()) out.back().complete = false;
    }
    // A list in which no attribute has the last bit leaves no mark in the result.
    void noLast(const AttributeHead&) {}
};

}  // namespace

RoomDetails readRoomDetails(const std::string& inputPath, bool midnightForm, int64_t room) {
    FileByteSource file(inputPath);
    PsdlReader reader(file, midnightForm);
    const PsdlHeader header = reader.readHeader();
    // The form is checked before the header's vertex count is used to reserve memory.
    checkPsdlForm(header.headerWord1, drawingReading(midnightForm), inputPath);
    std::vector<std::array<float, 3>> vertices;
    vertices.reserve(static_cast<size_t>(entryCount(header.vertexCount)));
    for (int64_t i = 1; i <= entryCount(header.vertexCount); ++i) {
        const PsdlVertex v = reader.readVertex(i);
        // z goes second because the floats are kept in file order: x, height, y.
        vertices.push_back({v.x, v.z, v.y});
    }
    const int32_t vertex2Count = reader.readVertex2Count();
    // These values are dropped, but have to be read past for the reader to stand at the texture
    // count.
    reader.readRecordBlocks(PsdlReader::RecordKind::vertex2Value, 0, 1, entryCount(vertex2Count),
                            [](const char*, int64_t, int64_t) {});
    std::vector<std::string> textures;
    const int64_t textureCount = storedEntryCount(reader.readStoredTextureCount());
    // The reader numbers names from 1 and the list from 0: texture 1 is textures[0], the numbering
    // that textureIndex uses.
    for (int64_t i = 1; i <= textureCount; ++i) textures.push_back(reader.readTextureName(i));

    RoomDetails d;
    d.room = room;
    d.roomCount = storedEntryCount(reader.readPolygonSectionHead().storedPolygonCount);
    if (room < 1 || room > d.roomCount) {
        throw Error(
            fill(translate("RoomDetails", "Le polygone %1 n'existe pas, le fichier en compte %2."),
                 {std::to_string(room), std::to_string(d.roomCount)}));
    }
    // The loop goes on past the wanted room, because the trailer lies after the last one.
    for (int64_t p = 1; p <= d.roomCount; ++p) {
        const uint64_t at = reader.offset();
        const PolygonHead head = reader.readPolygonHead(p);
        const int64_t words = entryCount(head.attributeCount);
        // A room's length depends on the counts in its head, so the others are read with callbacks
        // that do nothing, just to find where the next begins.
        if (p != room) {
            reader.readPoints(p, entryCount(head.pointCount), [](int64_t, PolygonPoint) {});
            reader.readAttributeWords(p, 1, words, [](int64_t, int16_t) {});
            continue;
        }
        d.offset = at;
        reader.readPoints(p, entryCount(head.pointCount), [&](int64_t, PolygonPoint point) {
            RoomPoint rp;
            rp.vertexNumber = point.vertexNumber();
            // Taken as unsigned: a stored 0xFFFF is index 65535, not -1, and the test below then
            // covers both ends of the range.
            const auto index = static_cast<uint16_t>(point.vertexIndex);
            rp.vertexKnown = index < vertices.size();
            if (rp.vertexKnown) {
                for (int k = 0; k < 3; ++k) rp.floats[k] = vertices[index][k];
            }
            rp.neighbour = static_cast<uint16_t>(point.linkedPolygon);
            d.points.push_back(rp);
        });
        // Taken once the points are read, so it is the offset of the room's first attribute word.
        const uint64_t wordsOffset = reader.offset();
        AttributeDecoder decoder;
        AttributeGatherer gatherer{d.attributes, textures, d.wordsAfterLast};
        decoder.start();
        reader.readAttributeWords(p, 1, words, [&](int64_t j, int16_t w) {
            // j counts from 1 and a word takes two bytes: word 3 lies at wordsOffset + 4.
            decoder.word(j, wordsOffset + 2 * static_cast<uint64_t>(j - 1),
                         static_cast<uint16_t>(w), gatherer);
        });
        // Needed after the last word, since only then does the decoder know that no more will
        // come.
        decoder.finish(gatherer);
    }
    // The trailer's flags and prop rules, one byte per room with room 0 first; a file that ends
    // before them has none.
    try {
        // Both tables hold roomCount + 1 bytes. For room 3 of 5, bytes 0 to 2 are skipped, 3 is
        // read, 4 and 5 are skipped, and the prop rules start again at 0. For the last room the
        // second skip is an empty range.
        reader.skipTrailerBytes(PsdlField::roomFlags, 0, room - 1);
        d.flags = reader.readTrailerByte(PsdlField::roomFlags, room);
        reader.skipTrailerBytes(PsdlField::roomFlags, room + 1, d.roomCount);
        reader.skipTrailerBytes(PsdlField::propRule, 0, room - 1);
        // An Error here leaves the flags already read in place and only the prop rule absent.
        d.propRule = reader.readTrailerByte(PsdlField::propRule, room);
    } catch (const Error&) {
    }
    return d;
}

// Names come in the table's order, one for each bit set; a zero byte gives an empty list.
std::vector<std::string> roomFlagNames(uint8_t flags) {
    static const std::pair<uint8_t, const char*> kBits[] = {
        {0x01, "bit 0x01"},
        {roomflag::underground, QT_TRANSLATE_NOOP("RoomDetails", "souterrain")},
        {roomflag::plain, QT_TRANSLATE_NOOP("RoomDetails", "plat")},
        {roomflag::road, QT_TRANSLATE_NOOP("RoomDetails", "route")},
        {roomflag::intersection, QT_TRANSLATE_NOOP("RoomDetails", "carrefour")},
        {0x20, "bit 0x20"},
        {roomflag::warp, QT_TRANSLATE_NOOP("RoomDetails", "téléporteur")},
        {roomflag::placedObjects, QT_TRANSLATE_NOOP("RoomDetails", "objets placés")},
    };
    std::vector<std::string> names;
    for (const auto& [bit, name] : kBits) {
        if (flags & bit) names.emplace_back(name);
    }
    return names;
}

// The text is the key for a lookup in the RoomDetails context; a caller that wants the interface's
// language has to translate it.
const char* bodyWordName(BodyWord kind) {
    switch (kind) {
        case BodyWord::vertexRef:
            return QT_TRANSLATE_NOOP("RoomDetails", "sommet");
        case BodyWord::heightRef:
            return QT_TRANSLATE_NOOP("RoomDetails", "hauteur (Vertex2)");
        case BodyWord::angle:
            return QT_TRANSLATE_NOOP("RoomDetails", "angle");
        case BodyWord::uRepeat:
            return QT_TRANSLATE_NOOP("RoomDetails", "répétitions u");
        case BodyWord::vRepeat:
            return QT_TRANSLATE_NOOP("RoomDetails", "répétitions v");
        case BodyWord::dividerFlags:
            return QT_TRANSLATE_NOOP("RoomDetails", "drapeaux et type du séparateur");
        case BodyWord::dividerValue:
            return QT_TRANSLATE_NOOP("RoomDetails", "valeur du séparateur");
        case BodyWord::bitField:
            return QT_TRANSLATE_NOOP("RoomDetails", "bits");
        case BodyWord::textureData:
            return QT_TRANSLATE_NOOP("RoomDetails", "texture");
    }
    return "";
}

}  // namespace quarlex
