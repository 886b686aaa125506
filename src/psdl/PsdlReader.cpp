#include "psdl/PsdlReader.h"

#include "common/Error.h"
#include "common/Rounding.h"
#include "common/Translate.h"
#include "psdl/PsdlForm.h"

namespace quarlex {

namespace {

// The French name of each field, its numbers in %1 (the first) and %2 (the second).
const char* fieldPattern(PsdlField field) {
    switch (field) {
        case PsdlField::headerWord1:
            return QT_TRANSLATE_NOOP("Psdl", "mot d'en-tête 1");
        case PsdlField::headerWord2:
            return QT_TRANSLATE_NOOP("Psdl", "mot d'en-tête 2");
        case PsdlField::vertexCount:
            return QT_TRANSLATE_NOOP("Psdl", "nombre de vertex");
        case PsdlField::vertex:
            return QT_TRANSLATE_NOOP("Psdl", "vertex %1");
        case PsdlField::vertex2Count:
            return QT_TRANSLATE_NOOP("Psdl", "nombre de Vertex2");
        case PsdlField::vertex2Value:
            return QT_TRANSLATE_NOOP("Psdl", "Vertex2 %1");
        case PsdlField::storedTextureCount:
            return QT_TRANSLATE_NOOP("Psdl", "nombre de textures");
        case PsdlField::textureLength:
            return QT_TRANSLATE_NOOP("Psdl", "octet de longueur de la texture %1");
        case PsdlField::textureName:
            return QT_TRANSLATE_NOOP("Psdl", "nom de la texture %1");
        case PsdlField::storedPolygonCount:
            return QT_TRANSLATE_NOOP("Psdl", "nombre de polygones");
        case PsdlField::polygonSectionWord:
            return QT_TRANSLATE_NOOP("Psdl", "mot de la section des polygones");
        case PsdlField::pointCount:
            return QT_TRANSLATE_NOOP("Psdl", "nombre de points du polygone %1");
        case PsdlField::attributeCount:
            return QT_TRANSLATE_NOOP("Psdl", "nombre de mots d'attribut du polygone %1");
        case PsdlField::point:
            return QT_TRANSLATE_NOOP("Psdl", "point %2 du polygone %1");
        case PsdlField::attributeWord:
            return QT_TRANSLATE_NOOP("Psdl", "mot d'attribut %2 du polygone %1");
        case PsdlField::roomFlags:
            return QT_TRANSLATE_NOOP("Psdl", "octet de drapeaux du polygone %1");
        case PsdlField::propRule:
            return QT_TRANSLATE_NOOP("Psdl", "règle d'objets du polygone %1");
        case PsdlField::bounds:
            return QT_TRANSLATE_NOOP("Psdl", "borne %1");
        case PsdlField::propPathCount:
            return QT_TRANSLATE_NOOP("Psdl", "nombre de chemins d'objets");
        case PsdlField::propPathFlags:
            return QT_TRANSLATE_NOOP("Psdl", "drapeaux du chemin d'objets %1");
        case PsdlField::laneCount:
            return QT_TRANSLATE_NOOP("Psdl", "nombre de voies %2 du chemin d'objets %1");
        case PsdlField::laneValue:
            return QT_TRANSLATE_NOOP("Psdl", "valeur de voie %2 du chemin d'objets %1");
        case PsdlField::propPathWord:
            return QT_TRANSLATE_NOOP("Psdl", "mot du chemin d'objets %1");
        case PsdlField::startVertex:
            return QT_TRANSLATE_NOOP("Psdl", "vertex de départ %2 du chemin d'objets %1");
        case PsdlField::endVertex:
            return QT_TRANSLATE_NOOP("Psdl", "vertex d'arrivée %2 du chemin d'objets %1");
        case PsdlField::pathRoomCount:
            return QT_TRANSLATE_NOOP("Psdl", "nombre de polygones du chemin d'objets %1");
        case PsdlField::pathRoom:
            return QT_TRANSLATE_NOOP("Psdl", "polygone %2 du chemin d'objets %1");
    }
    return QT_TRANSLATE_NOOP("Psdl", "champ");
}

std::string fieldText(const char* pattern, int64_t a, int64_t b) {
    return fill(pattern, {std::to_string(a), std::to_string(b)});
}

}  // namespace

PsdlReader::PsdlReader(ByteSource& source, bool midnightForm, size_t bufferSize)
    : in_(source, bufferSize), midnight_(midnightForm) {}

void PsdlReader::truncated(uint64_t at, PsdlField field, int64_t a, int64_t b) const {
    // The report names the field in French; the message, in the interface's language.
    const char* pattern = fieldPattern(field);
    std::string shown = fieldText(translate("Psdl", pattern).c_str(), a, b);
    const std::string message =
        fill(translate("Psdl", "Fichier PSDL tronqué (« %1 ») : octet %2, %3 attendu"),
             {in_.name(), std::to_string(at), shown});
    throw PsdlTruncated(message, at, fieldText(pattern, a, b), std::move(shown));
}

PsdlHeader PsdlReader::readHeader() {
    PsdlHeader h;
    h.headerWord1 = readWord(PsdlField::headerWord1);
    h.headerWord2 = readHeaderWord(PsdlField::headerWord2, h.headerWord1);
    h.vertexCount = static_cast<int32_t>(readHeaderWord(PsdlField::vertexCount, h.headerWord1));
    offsets_.firstVertex = in_.offset();
    return h;
}

uint32_t PsdlReader::readHeaderWord(PsdlField field, uint32_t headerWord1) {
    char b[4];
    const uint64_t at = in_.offset();
    if (!in_.readExact(b, 4)) {
        // Bytes too short for a header that do not start as a PSDL file are no PSDL file cut
        // short: the form check never sees them, so the refusal is given here.
        if (formOfMagic(headerWord1) == PsdlForm::unknown)
            throw Error(notPsdlMessage(headerWord1, in_.name()));
        truncated(at, field, 0, 0);
    }
    return le::load32(b);
}

PsdlVertex PsdlReader::readVertex(int64_t number) {
    char b[12];
    need(b, 12, PsdlField::vertex, number);
    PsdlVertex v;
    v.x = le::loadFloat(b);
    v.z = le::loadFloat(b + 4);
    v.y = le::loadFloat(b + 8);
    v.roundedX = roundHalfEvenToInt32(v.x);
    v.roundedZ = roundHalfEvenToInt32(v.z);
    v.roundedY = roundHalfEvenToInt32(v.y);
    return v;
}

int32_t PsdlReader::readVertex2Count() {
    offsets_.vertex2Count = in_.offset();
    return static_cast<int32_t>(readWord(PsdlField::vertex2Count));
}

int32_t PsdlReader::readStoredTextureCount() {
    offsets_.storedTextureCount = in_.offset();
    return static_cast<int32_t>(readWord(PsdlField::storedTextureCount));
}

uint8_t PsdlReader::readTextureLength(int64_t number) {
    char b;
    need(&b, 1, PsdlField::textureLength, number);
    return static_cast<uint8_t>(b);
}

const std::string& PsdlReader::readTextureName(int64_t number) {
    const size_t length = readTextureLength(number) + (midnight_ ? 1u : 0u);
    name_.resize(length);
    need(name_.data(), length, PsdlField::textureName, number);
    return name_;
}

PolygonSectionHead PsdlReader::readPolygonSectionHead() {
    offsets_.storedPolygonCount = in_.offset();
    PolygonSectionHead h;
    h.storedPolygonCount = static_cast<int32_t>(readWord(PsdlField::storedPolygonCount));
    h.polygonSectionWord = readWord(PsdlField::polygonSectionWord);
    return h;
}

PolygonHead PsdlReader::readPolygonHead(int64_t polygon) {
    PolygonHead h;
    h.pointCount = static_cast<int32_t>(readWord(PsdlField::pointCount, polygon));
    h.attributeCount = static_cast<int32_t>(readWord(PsdlField::attributeCount, polygon));
    return h;
}

namespace {

// The bytes of the polygon whose counts start at head: its two counts, points and words.
inline uint64_t polygonBytes(const char* head) {
    return 8 + 4 * static_cast<uint64_t>(entryCount(static_cast<int32_t>(le::load32(head)))) +
           2 * static_cast<uint64_t>(entryCount(static_cast<int32_t>(le::load32(head + 4))));
}

// The same, with a branch for negative counts instead of clamping them: the walk's chain of
// loads is then one load and two additions long.
inline uint64_t polygonBytesStep(const char* head) {
    const uint32_t points = le::load32(head), words = le::load32(head + 4);
    if (((points | words) & 0x80000000u) != 0) [[unlikely]]
        return polygonBytes(head);
    return 8 + 4 * static_cast<uint64_t>(points) + 2 * static_cast<uint64_t>(words);
}

// A polygon's two counts as one word, to compare with another polygon's.
inline uint64_t countsWord(const char* head) {
    uint64_t w;
    std::memcpy(&w, head, 8);
    return w;
}

// Whether the eight polygons from `at` on, `size` bytes apart, each have the counts `counts`
// (and so that size). Their counts lie at known places, so they are read side by side instead of
// each after the one before.
inline bool eightAlike(const char* at, uint64_t size, uint64_t counts) {
    uint64_t differ = 0;
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) differ |= countsWord(at + j * size) ^ counts;
    return differ == 0;
}

}  // namespace

std::string_view PsdlReader::wholePolygons(int64_t* next, int64_t last, int64_t stop) {
    const std::string_view bytes = in_.available();
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* at = begin;
    int64_t p = *next;
    // The last polygon that may be taken.
    const int64_t until = stop >= p && stop <= last ? stop - 1 : last;
    // Each step needs the counts of the polygon before: the walk is a chain of loads. Runs of
    // polygons with the same counts (a city's grid of like rooms) are taken eight at a time once
    // two in a row have them.
    uint64_t previous = 0;  // the counts of the polygon before
    while (p <= until && end - at >= 8) {
        const uint64_t counts = countsWord(at);
        const uint64_t size = polygonBytesStep(at);
        if (size > static_cast<uint64_t>(end - at)) break;
        at += size;
        ++p;
        if (counts == previous) {
            while (until - p >= 7 && static_cast<uint64_t>(end - at) / 8 >= size &&
                   eightAlike(at, size, counts)) {
                at += 8 * size;
                p += 8;
            }
        }
        previous = counts;
    }
    const size_t pos = static_cast<size_t>(at - begin);
    // The view stays valid until the next read: consuming does not refill the buffer.
    in_.consume(pos);
    *next = p;
    return bytes.substr(0, pos);
}

void PsdlReader::readPolygonBytes(int64_t polygon, std::string& out) {
    const PolygonHead head = readPolygonHead(polygon);
    le::append32(out, static_cast<uint32_t>(head.pointCount));
    le::append32(out, static_cast<uint32_t>(head.attributeCount));
    readRecords(
        PsdlField::point, polygon, 1, entryCount(head.pointCount), 4,
        [&](const char* b, int64_t, int64_t n) { out.append(b, static_cast<size_t>(4 * n)); });
    readRecords(
        PsdlField::attributeWord, polygon, 1, entryCount(head.attributeCount), 2,
        [&](const char* b, int64_t, int64_t n) { out.append(b, static_cast<size_t>(2 * n)); });
}

uint64_t PsdlReader::skipTrailingBytes() {
    offsets_.firstTrailingByte = in_.offset();
    return in_.skipToEnd();
}

uint64_t PsdlReader::copyTrailingBytes(ByteSink& sink) {
    offsets_.firstTrailingByte = in_.offset();
    return in_.copyToEnd(sink);
}

std::string PsdlReader::readTrailingBytes() {
    StringSink sink;
    copyTrailingBytes(sink);
    return std::move(sink.bytes);
}

PsdlFile readPsdlFile(ByteSource& source, bool midnightForm, size_t bufferSize) {
    PsdlReader reader(source, midnightForm, bufferSize);
    PsdlFile f;
    const PsdlHeader h = reader.readHeader();
    f.headerWord1 = h.headerWord1;
    f.headerWord2 = h.headerWord2;
    f.vertexCount = h.vertexCount;
    for (int64_t i = 1; i <= entryCount(f.vertexCount); ++i)
        f.vertices.push_back(reader.readVertex(i));
    f.vertex2Count = reader.readVertex2Count();
    for (int64_t i = 1; i <= entryCount(f.vertex2Count); ++i) {
        f.vertex2Values.push_back(reader.readVertex2Value(i));
    }
    f.storedTextureCount = reader.readStoredTextureCount();
    for (int64_t i = 1; i <= storedEntryCount(f.storedTextureCount); ++i) {
        f.textureNames.push_back(reader.readTextureName(i));
    }
    const PolygonSectionHead ph = reader.readPolygonSectionHead();
    f.storedPolygonCount = ph.storedPolygonCount;
    f.polygonSectionWord = ph.polygonSectionWord;
    for (int64_t p = 1; p <= storedEntryCount(f.storedPolygonCount); ++p) {
        PsdlPolygon poly;
        const PolygonHead head = reader.readPolygonHead(p);
        poly.pointCount = head.pointCount;
        poly.attributeCount = head.attributeCount;
        for (int64_t j = 1; j <= entryCount(poly.pointCount); ++j)
            poly.points.push_back(reader.readPoint(p, j));
        for (int64_t k = 1; k <= entryCount(poly.attributeCount); ++k) {
            poly.attributeWords.push_back(reader.readAttributeWord(p, k));
        }
        f.polygons.push_back(std::move(poly));
    }
    f.trailingBytes = reader.readTrailingBytes();
    f.offsets = reader.offsets();
    return f;
}

}  // namespace quarlex
