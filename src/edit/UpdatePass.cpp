#include "edit/UpdatePass.h"

#include <cmath>
#include <vector>

#include "edit/RecordCopy.h"
#include "edit/VertexBounds.h"
#include "psdl/PsdlAttributes.h"
#include "psdl/PsdlForm.h"
#include "psdl/PsdlReader.h"
#include "psdl/PsdlTrailer.h"

namespace quarlex {

namespace {

constexpr std::string_view signature = "Updated by Quarlex";

// A texture reference: an attribute id word of type 10 whose high byte is 0.
bool isTextureReference(uint16_t word) {
    return (word & 0xFF00) == 0 && decodeAttributeId(word).type == kTextureReferenceType;
}

class Updater {
  public:
    Updater(PsdlReader& reader, BufferedWriter& out, const UpdateRequest& request,
            UnitRandom& random, ByteSource& input)
        : reader_(reader),
          out_(out),
          request_(request),
          random_(random),
          input_(input),
          inputName_(input.name()) {
        if (request.buildingHeight)
            le::store32(buildingBytes_, le::floatBits(*request.buildingHeight));
        if (request.textureOn()) textureWord_ = static_cast<uint16_t>(request.textureWord());
    }

    void run() {
        const PsdlHeader head = reader_.readHeader();
        checkPsdlForm(head.headerWord1, FormReading::update, inputName_);
        writeLe32(out_, head.headerWord1);
        writeLe32(out_, head.headerWord2);
        writeLe32(out_, static_cast<uint32_t>(head.vertexCount));
        vertices(entryCount(head.vertexCount));

        const int32_t vertex2Count = reader_.readVertex2Count();
        writeLe32(out_, static_cast<uint32_t>(vertex2Count));
        vertex2Values(entryCount(vertex2Count));

        const int32_t storedTextureCount = reader_.readStoredTextureCount();
        writeLe32(out_, static_cast<uint32_t>(storedTextureCount));
        for (int64_t i = 1; i <= storedEntryCount(storedTextureCount); ++i) {
            const std::string& name = reader_.readTextureName(i);
            out_.put(static_cast<char>(name.size()));
            out_.write(name);
        }
        if (request_.textureOn())
            checkTextureNumber(request_, storedEntryCount(storedTextureCount));

        const PolygonSectionHead section = reader_.readPolygonSectionHead();
        writeLe32(out_, static_cast<uint32_t>(section.storedPolygonCount));
        writeLe32(out_, section.polygonSectionWord);
        const int64_t polygonCount = storedEntryCount(section.storedPolygonCount);
        if (request_.textureOn()) {
            checkTargetPolygon(request_, polygonCount);
            target_ = *request_.targetPolygonNumber();
        }
        polygons(polygonCount);

        if (request_.fixBounds) boundsInTrailer(polygonCount);
        WriterSink sink(out_);
        reader_.copyTrailingBytes(sink);
        out_.write(signature);
    }

  private:
    // A fresh terrain height: floor(maximum × r + minimum), stored as a float.
    static uint32_t terrainBits(UnitRandom& random, double minimum, double maximum) {
        const double r = random.next();
        return le::floatBits(static_cast<float>(std::floor(maximum * r + minimum)));
    }

    // The terrain height, when the generator is on, replaces the ground height. first: the
    // index of the first record (from 0); with keepStarts, the generator's state at the start of
    // each block of the bounds is kept, to draw the same heights when the block is read again.
    void patchVertices(char* records, int64_t first, int64_t n, bool keepStarts) {
        if (request_.terrainOn()) {
            const double minimum = *request_.terrainMinimum, maximum = *request_.terrainMaximum;
            // A local generator: the stores into the records cannot alias its state.
            UnitRandom random = random_;
            const int64_t block = bounds_.blockVertices();
            // The record of these at which the next block starts (none without keepStarts).
            int64_t nextStart = keepStarts ? (first + block - 1) / block * block - first : n;
            for (int64_t i = 0; i < n; ++i) {
                if (i == nextStart) {
                    blockStarts_.push_back(random);
                    nextStart += block;
                }
                le::store32(records + 12 * i + 4, terrainBits(random, minimum, maximum));
            }
            random_ = random;
        } else if (request_.groundHeight) {
            const uint32_t ground = le::floatBits(*request_.groundHeight);
            for (int64_t i = 0; i < n; ++i) le::store32(records + 12 * i + 4, ground);
        }
    }

    void vertices(int64_t count) {
        const bool changed = request_.terrainOn() || request_.groundHeight;
        if (!request_.fixBounds) {
            if (!changed) return copyVertices(count, nullptr);
            return copyVertices(count, [&](char* records, int64_t number, int64_t n) {
                patchVertices(records, number - 1, n, false);
            });
        }
        // The bounds hold the vertices as written: the extent is taken from the output's records,
        // the radius from the input's read again and changed the same way, the generator started
        // again from its state at the start of the block.
        copyVertices(count, [&](char* records, int64_t number, int64_t n) {
            patchVertices(records, number - 1, n, true);
            bounds_.addExtent(records, n);
        });
        bounds_.fixCentre();
        const UnitRandom end = random_;
        addRadiusFromSource(
            bounds_, input_, reader_.offsets().firstVertex,
            [&](char* records, int64_t first, int64_t n) {
                if (request_.terrainOn())
                    random_ = blockStarts_[static_cast<size_t>(first / bounds_.blockVertices())];
                patchVertices(records, first, n, false);
            });
        random_ = end;
    }

    // The flags and prop rules copied, the bounds that follow them written anew.
    void boundsInTrailer(int64_t rooms) {
        const auto copy = [&](const char* bytes, int64_t, int64_t n) {
            out_.write(bytes, static_cast<size_t>(n));
        };
        reader_.readTrailerBytes(PsdlField::roomFlags, 0, rooms, copy);
        reader_.readTrailerBytes(PsdlField::propRule, 0, rooms, copy);
        for (int i = 1; i <= 10; ++i) reader_.readTrailerFloat(PsdlField::bounds, i);
        const auto b = boundsBytes(bounds_.bounds());
        out_.write(b.data(), b.size());
    }

    template <typename Patch>
    void copyVertices(int64_t count, Patch&& patch) {
        copyRecords(reader_, out_, PsdlReader::RecordKind::vertex, 0, 1, count, patch);
    }

    void vertex2Values(int64_t count) {
        if (!request_.buildingHeight) {
            copyRecords(reader_, out_, PsdlReader::RecordKind::vertex2Value, 0, 1, count, nullptr);
            return;
        }
        copyRecords(reader_, out_, PsdlReader::RecordKind::vertex2Value, 0, 1, count,
                    [&](char* records, int64_t, int64_t n) {
                        for (int64_t i = 0; i < n; ++i)
                            std::memcpy(records + 4 * i, buildingBytes_, 4);
                    });
    }

    void copyWords(int64_t p, int64_t first, int64_t last) {
        copyRecords(reader_, out_, PsdlReader::RecordKind::attributeWord, p, first, last, nullptr);
    }

    // The target polygon goes through polygon(), the others are copied as they stand.
    void polygons(int64_t count) {
        copyPolygons(reader_, out_, count, target_, [&](int64_t p) { polygon(p); });
    }

    void polygon(int64_t p) {
        const PolygonHead head = reader_.readPolygonHead(p);
        writeLe32(out_, static_cast<uint32_t>(head.pointCount));
        writeLe32(out_, static_cast<uint32_t>(head.attributeCount));
        copyRecords(reader_, out_, PsdlReader::RecordKind::point, p, 1, entryCount(head.pointCount),
                    nullptr);
        const int64_t words = entryCount(head.attributeCount);
        if (p != target_) {
            copyWords(p, 1, words);
            return;
        }
        // The target polygon starts with a texture reference and its data word, which takes the
        // texture number. A subtype other than 0 would add 256 times itself to the index: it
        // becomes 0, and the last bit stays, so that the index is the number less one.
        if (words == 0) refuseTargetWithoutTexture(p, "aucun mot d'attribut");
        const int16_t id = reader_.readAttributeWord(p, 1);
        const std::string found = "premier mot d'attribut : " + std::to_string(id);
        if (!isTextureReference(static_cast<uint16_t>(id))) refuseTargetWithoutTexture(p, found);
        if (words < 2) refuseTargetWithoutTexture(p, found + ", sans mot de données après lui");
        AttributeId reference = decodeAttributeId(static_cast<uint16_t>(id));
        reference.subtype = 0;
        writeLe16(out_, encodeAttributeId(reference));
        reader_.readAttributeWord(p, 2);
        writeLe16(out_, textureWord_);
        copyWords(p, 3, words);
    }

    PsdlReader& reader_;
    BufferedWriter& out_;
    const UpdateRequest& request_;
    UnitRandom& random_;
    ByteSource& input_;  // read again for the bounds
    const std::string& inputName_;
    char buildingBytes_[4] = {};
    BoundsBuilder bounds_;
    std::vector<UnitRandom> blockStarts_;  // the generator at the start of each block of bounds_
    int64_t target_ = 0;                   // 0: no polygon gets the texture
    uint16_t textureWord_ = 0;
};

}  // namespace

void updatePsdl(ByteSource& input, ByteSink& output, const UpdateRequest& request,
                UnitRandom& random, size_t bufferSize) {
    PsdlReader reader(input, /*midnightForm=*/false, bufferSize);
    BufferedWriter out(output, bufferSize, BufferedWriter::Placement::inStepWithFileOffsets);
    Updater(reader, out, request, random, input).run();
    out.flush();
}

}  // namespace quarlex
