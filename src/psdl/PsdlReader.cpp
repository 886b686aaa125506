#include "psdl/PsdlReader.h"

#include "common/Error.h"
#include "common/Rounding.h"
#include "psdl/PsdlForm.h"

namespace quarlex {

namespace {

std::string fieldText(PsdlField field, int64_t a, int64_t b) {
    const std::string n = std::to_string(a);
    switch (field) {
        case PsdlField::headerWord1:
            return "mot d'en-tête 1";
        case PsdlField::headerWord2:
            return "mot d'en-tête 2";
        case PsdlField::vertexCount:
            return "nombre de vertex";
        case PsdlField::vertex:
            return "vertex " + n;
        case PsdlField::vertex2Count:
            return "nombre de Vertex2";
        case PsdlField::vertex2Value:
            return "Vertex2 " + n;
        case PsdlField::storedTextureCount:
            return "nombre de textures";
        case PsdlField::textureLength:
            return "octet de longueur de la texture " + n;
        case PsdlField::textureName:
            return "nom de la texture " + n;
        case PsdlField::storedPolygonCount:
            return "nombre de polygones";
        case PsdlField::polygonSectionWord:
            return "mot de la section des polygones";
        case PsdlField::pointCount:
            return "nombre de points du polygone " + n;
        case PsdlField::attributeCount:
            return "nombre de mots d'attribut du polygone " + n;
        case PsdlField::point:
            return "point " + std::to_string(b) + " du polygone " + n;
        case PsdlField::attributeWord:
            return "mot d'attribut " + std::to_string(b) + " du polygone " + n;
        case PsdlField::roomFlags:
            return "octet de drapeaux du polygone " + n;
        case PsdlField::propRule:
            return "règle d'objets du polygone " + n;
        case PsdlField::bounds:
            return "borne " + n;
        case PsdlField::propPathCount:
            return "nombre de chemins d'objets";
        case PsdlField::propPathFlags:
            return "drapeaux du chemin d'objets " + n;
        case PsdlField::laneCount:
            return "nombre de voies " + std::to_string(b) + " du chemin d'objets " + n;
        case PsdlField::laneValue:
            return "valeur de voie " + std::to_string(b) + " du chemin d'objets " + n;
        case PsdlField::propPathWord:
            return "mot du chemin d'objets " + n;
        case PsdlField::startVertex:
            return "vertex de départ " + std::to_string(b) + " du chemin d'objets " + n;
        case PsdlField::endVertex:
            return "vertex d'arrivée " + std::to_string(b) + " du chemin d'objets " + n;
        case PsdlField::pathRoomCount:
            return "nombre de polygones du chemin d'objets " + n;
        case PsdlField::pathRoom:
            return "polygone " + std::to_string(b) + " du chemin d'objets " + n;
    }
    return "champ";
}

}  // namespace

PsdlReader::PsdlReader(ByteSource& source, bool midnightForm, size_t bufferSize)
    : in_(source, bufferSize), midnight_(midnightForm) {}

void PsdlReader::truncated(uint64_t at, PsdlField field, int64_t a, int64_t b) const {
    std::string what = fieldText(field, a, b);
    const std::string message = "Fichier PSDL tronqué (« " + in_.name() + " ») : octet " +
                                std::to_string(at) + ", " + what + " attendu";
    throw PsdlTruncated(message, at, std::move(what));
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

std::string_view PsdlReader::wholePolygons(int64_t* next, int64_t last, int64_t stop) {
    const std::string_view bytes = in_.available();
    size_t pos = 0;
    int64_t p = *next;
    while (p <= last && p != stop && bytes.size() - pos >= 8) {
        const char* head = bytes.data() + pos;
        const uint64_t size =
            8 + 4 * static_cast<uint64_t>(entryCount(static_cast<int32_t>(le::load32(head)))) +
            2 * static_cast<uint64_t>(entryCount(static_cast<int32_t>(le::load32(head + 4))));
        if (size > bytes.size() - pos) break;
        pos += static_cast<size_t>(size);
        ++p;
    }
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
