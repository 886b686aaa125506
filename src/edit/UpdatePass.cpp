#include "edit/UpdatePass.h"

#include <cmath>

#include "edit/RecordCopy.h"
#include "psdl/PsdlReader.h"

namespace quarlex {

namespace {

constexpr std::string_view signature = "Updated by Quarlex";

class Updater {
public:
    Updater(PsdlReader& reader, AlignedWriter& out, const UpdateRequest& request, UnitRandom& random)
        : reader_(reader), out_(out), request_(request), random_(random) {
        if (request.buildingHeight) putLe32(buildingBytes_, floatBits(*request.buildingHeight));
        if (request.textureOn()) {
            target_ = request.targetPolygonNumber().value_or(0);
            textureWord_ = static_cast<uint16_t>(request.textureWord());
        }
    }

    void run() {
        const PsdlHeader head = reader_.readHeader();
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

        const PolygonSectionHead section = reader_.readPolygonSectionHead();
        writeLe32(out_, static_cast<uint32_t>(section.storedPolygonCount));
        writeLe32(out_, section.polygonSectionWord);
        polygons(storedEntryCount(section.storedPolygonCount));

        AlignedWriterSink sink(out_);
        reader_.copyTrailingBytes(sink);
        out_.write(signature);
    }

private:
    // A fresh terrain height: floor(maximum × r + minimum), stored as a float.
    static uint32_t terrainBits(UnitRandom& random, double minimum, double maximum) {
        const double r = random.next();
        return floatBits(static_cast<float>(std::floor(maximum * r + minimum)));
    }

    // The terrain height, when the generator is on, replaces the ground height.
    void vertices(int64_t count) {
        if (request_.terrainOn()) {
            const double minimum = *request_.terrainMinimum, maximum = *request_.terrainMaximum;
            setHeights(count, [&](char* records, int64_t n) {
                // A local generator: the stores into the records cannot alias its state.
                UnitRandom random = random_;
                for (int64_t i = 0; i < n; ++i) putLe32(records + 12 * i + 4, terrainBits(random, minimum, maximum));
                random_ = random;
            });
        } else if (request_.groundHeight) {
            const uint32_t ground = floatBits(*request_.groundHeight);
            setHeights(count, [ground](char* records, int64_t n) {
                for (int64_t i = 0; i < n; ++i) putLe32(records + 12 * i + 4, ground);
            });
        } else {
            copyRecords(reader_, out_, 1, count, 12, nullptr, [&](int64_t n) { writeVertex(reader_.readVertex(n)); });
        }
    }

    // setZ(records, n) gives n whole vertex records their new heights, in file order.
    template <typename SetZ>
    void setHeights(int64_t count, SetZ setZ) {
        copyRecords(
            reader_, out_, 1, count, 12, [&](char* records, int64_t, int64_t n) { setZ(records, n); },
            [&](int64_t n) {
                const PsdlVertex v = reader_.readVertex(n);
                char b[12];
                putLe32(b, floatBits(v.x));
                putLe32(b + 8, floatBits(v.y));
                setZ(b, 1);
                out_.write(b, 12);
            });
    }

    void writeVertex(const PsdlVertex& v) {
        char b[12];
        putLe32(b, floatBits(v.x));
        putLe32(b + 4, floatBits(v.z));
        putLe32(b + 8, floatBits(v.y));
        out_.write(b, 12);
    }

    void vertex2Values(int64_t count) {
        if (!request_.buildingHeight) {
            copyRecords(reader_, out_, 1, count, 4, nullptr,
                        [&](int64_t n) { writeLe32(out_, floatBits(reader_.readVertex2Value(n))); });
            return;
        }
        copyRecords(
            reader_, out_, 1, count, 4,
            [&](char* records, int64_t, int64_t n) {
                for (int64_t i = 0; i < n; ++i) std::memcpy(records + 4 * i, buildingBytes_, 4);
            },
            [&](int64_t n) {
                reader_.readVertex2Value(n);
                out_.write(buildingBytes_, 4);
            });
    }

    void copyPoints(int64_t p, int64_t count) {
        copyRecords(reader_, out_, 1, count, 4, nullptr, [&](int64_t j) {
            const PolygonPoint point = reader_.readPoint(p, j);
            writeLe16(out_, static_cast<uint16_t>(point.vertexIndex));
            writeLe16(out_, static_cast<uint16_t>(point.linkedPolygon));
        });
    }

    void copyWords(int64_t p, int64_t first, int64_t last) {
        copyRecords(reader_, out_, first, last, 2, nullptr, [&](int64_t j) {
            writeLe16(out_, static_cast<uint16_t>(reader_.readAttributeWord(p, j)));
        });
    }

    // Runs of polygons that lie wholly in the reader's buffer are copied as one block, having
    // been walked only for their sizes. The target polygon, a polygon split across two fills of
    // the buffer and one cut short by the end of the file go through polygon().
    void polygons(int64_t count) {
        BufferedReader& in = reader_.input();
        int64_t p = 1;
        while (p <= count) {
            const std::string_view bytes = in.available();
            size_t pos = 0;
            while (p <= count && p != target_ && bytes.size() - pos >= 8) {
                const char* head = bytes.data() + pos;
                const uint64_t size =
                    8 + 4 * static_cast<uint64_t>(entryCount(static_cast<int32_t>(PsdlReader::le32(head)))) +
                    2 * static_cast<uint64_t>(entryCount(static_cast<int32_t>(PsdlReader::le32(head + 4))));
                if (size > bytes.size() - pos) break;
                pos += static_cast<size_t>(size);
                ++p;
            }
            if (pos != 0) {
                out_.write(bytes.data(), pos);
                in.consume(pos);
            } else {
                polygon(p++);
            }
        }
    }

    void polygon(int64_t p) {
        const PolygonHead head = reader_.readPolygonHead(p);
        writeLe32(out_, static_cast<uint32_t>(head.pointCount));
        writeLe32(out_, static_cast<uint32_t>(head.attributeCount));
        copyPoints(p, entryCount(head.pointCount));
        const int64_t words = entryCount(head.attributeCount);
        if (p != target_ || words < 2) {
            copyWords(p, 1, words);
            return;
        }
        // The second word of the target polygon is its texture number.
        copyWords(p, 1, 1);
        reader_.readAttributeWord(p, 2);
        writeLe16(out_, textureWord_);
        copyWords(p, 3, words);
    }

    PsdlReader& reader_;
    AlignedWriter& out_;
    const UpdateRequest& request_;
    UnitRandom& random_;
    char buildingBytes_[4] = {};
    int64_t target_ = 0;  // 0: no polygon gets the texture
    uint16_t textureWord_ = 0;
};

}  // namespace

void updatePsdl(ByteSource& input, ByteSink& output, const UpdateRequest& request, UnitRandom& random,
                size_t readBufferSize) {
    PsdlReader reader(input, /*midnightForm=*/false, readBufferSize);
    AlignedWriter out(output);
    Updater(reader, out, request, random).run();
    out.flush();
}

}  // namespace quarlex
