#include "vrml/VrmlExport.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/BlockPipeline.h"
#include "common/LineFormat.h"
#include "common/LittleEndian.h"
#include "common/TextWriter.h"
#include "psdl/AttributeClassifier.h"
#include "psdl/PlanBox.h"
#include "psdl/PsdlForm.h"
#include "psdl/PsdlReader.h"
#include "vrml/VrmlFrame.h"

namespace quarlex {

namespace {

struct PlanPoint {
    int32_t x, y;
};

// What the index lines look up: the sections read before the polygons.
struct LineTables {
    const std::vector<PlanPoint>& vertices;  // roundedVertices: only X and Y are looked up again
    int32_t vertexCount = 0, vertex2Count = 0;
    int64_t polygonCount = 0;
};

// The export's actions on the classified attribute words: vertex indices inside the box and
// "-1, " breaks, written straight into the index list.
struct AttributeLine {
    const std::vector<PlanPoint>& vertices;
    const PlanBox& box;
    BufferedWriter& out;

    void header(int64_t, int16_t) {}
    void texture(int64_t, int16_t) {}
    bool inside(int32_t h) {
        const PlanPoint v = vertices[static_cast<size_t>(h) - 1];
        return box.holds(v.x, v.y);
    }
    void vertex(VertexClass c, int64_t, int32_t h) {
        if (c == VertexClass::firstInside || c == VertexClass::inside) {
            char* p = out.reserve(32);
            p = line::decimal(p, h - 1);
            out.commitReserved(line::text(p, ", "));
        }
    }
    void step(AttributeStep s, bool, int64_t, int16_t, int32_t) {
        if (s == AttributeStep::outsideBreak || s == AttributeStep::breakMarker) {
            out.commitReserved(line::text(out.reserve(4), "-1, "));
        }
    }
};

// The index line of polygon p from its records as they stand in the file (points 4 bytes each,
// then words 2 bytes each): the perimeter (every point's index, then the first one again and the
// end mark), then the attribute run.
void writePolygonLine(int64_t p, const PolygonHead& head, const char* points, const char* words,
                      const LineTables& t, AttributeClassifier& classifier, BufferedWriter& out) {
    PlanBox box;
    int32_t firstIndex = 0;
    const int64_t pointEntries = entryCount(head.pointCount);
    for (int64_t k = 1; k <= pointEntries; ++k, points += 4) {
        const PolygonPoint point = PsdlReader::decodePoint(points);
        const int32_t number = point.vertexNumber();
        // A number below 1 (a negative index) names no vertex, as one above vertexCount.
        if (number >= 1 && number <= t.vertexCount) {
            const PlanPoint v = t.vertices[static_cast<size_t>(number) - 1];
            box.widen(v.x, v.y);
        }
        if (k == 1) firstIndex = point.vertexIndex;
        char* q = out.reserve(32);
        q = line::decimal(q, point.vertexIndex);
        out.commitReserved(line::text(q, ", "));
    }
    {
        char* q = out.reserve(48);
        // Without points there is no first index to repeat: the line is the end mark alone.
        if (pointEntries != 0) q = line::text(line::decimal(q, firstIndex), ", ");
        out.commitReserved(line::endLine(line::text(q, "-1, ")));
    }

    const int64_t wordEntries = entryCount(head.attributeCount);
    AttributeLine actions{t.vertices, box, out};
    classifier.startAttributes();
    for (int64_t j = 1; j <= wordEntries; ++j, words += 2)
        classifier.word(j, static_cast<int16_t>(le::load16(words)), actions);
    char* q = out.reserve(8);
    if (wordEntries != 0)
        q = line::text(q, p == t.polygonCount ? std::string_view("-1 ") : std::string_view("-1, "));
    out.commitReserved(line::endLine(q));
}

// The index lines of blocks of whole polygons, made on worker threads and written out in file
// order: a polygon's line depends on its own records and the tables alone. A polygon split
// across two reads of the file is read field by field on the calling thread, as a block of one;
// the texts before and after the index lines are made there too.
class PolygonLineBlocks {
  public:
    PolygonLineBlocks(const LineTables& tables, ByteSink& out, PassThreads threads,
                      ByteSource& input)
        : t_(tables),
          out_(out),
          blocks_(
              shape(threads, input), [] { return std::make_unique<NoScratch>(); },
              [this](Block& block, NoScratch&) { make(block); },
              [this](Block& block, size_t) {
                  out_.write(block.lines.bytes.data(), block.lines.bytes.size());
              }) {}

    // Polygons first.. whose records are the bytes given, for a worker.
    void addWhole(std::string_view bytes, int64_t first, int64_t count) {
        Block& block = blocks_.next();
        block.records.assign(bytes);
        block.first = first;
        block.count = count;
        blocks_.submit(bytes.size());
    }
    // Polygon p read field by field from the file's reader, for a worker.
    void addRead(PsdlReader& reader, int64_t p) {
        Block& block = blocks_.next();
        block.records.clear();
        reader.readPolygonBytes(p, block.records);
        block.first = p;
        block.count = 1;
        blocks_.submit(block.records.size());
    }
    // Text made here, written in its place among the index lines.
    void addText(const char* data, size_t n) {
        Block& block = blocks_.next();
        block.lines.bytes.assign(data, n);
        blocks_.submit(0, true);
    }
    // Writes every block out, in order.
    void finish() { blocks_.finish(); }

  private:
    struct Block {
        std::string records;
        int64_t first = 0, count = 0;
        StringSink lines;
    };
    struct NoScratch {};
    using Blocks = BlockPipeline<Block, NoScratch>;

    static Blocks::Shape shape(PassThreads threads, ByteSource& input) {
        Blocks::Shape s;
        s.threads = threads;
        s.input = &input;
        s.inFlight = 8;
        return s;
    }
    void make(Block& block) {
        block.lines.bytes.clear();
        block.lines.bytes.reserve(2 * block.records.size() + 64);
        AttributeClassifier classifier(t_.vertexCount, t_.vertex2Count);
        BufferedWriter text(block.lines, size_t(64) << 10);
        const char* at = block.records.data();
        for (int64_t p = block.first; p < block.first + block.count; ++p) {
            const PolygonHead head{static_cast<int32_t>(le::load32(at)),
                                   static_cast<int32_t>(le::load32(at + 4))};
            const char* points = at + 8;
            const char* words = points + 4 * entryCount(head.pointCount);
            writePolygonLine(p, head, points, words, t_, classifier, text);
            at = words + 2 * entryCount(head.attributeCount);
        }
        text.flush();
    }

    const LineTables& t_;
    ByteSink& out_;
    Blocks blocks_;  // last: its threads stop before the rest goes
};

// The texts made on the calling thread, each buffer handed on as a block of its own.
class MadeHere final : public ByteSink {
  public:
    explicit MadeHere(PolygonLineBlocks& blocks) : blocks_(blocks) {}
    void write(const char* data, size_t n) override { blocks_.addText(data, n); }

  private:
    PolygonLineBlocks& blocks_;
};

}  // namespace

int64_t exportVrml(ByteSource& input, ByteSink& output, bool midnightForm, size_t bufferSize,
                   PassThreads threads) {
    PsdlReader reader(input, midnightForm, bufferSize);
    // The vertices are known only once read: the index lines' tables are filled before the first
    // polygon block is handed on.
    std::vector<PlanPoint> vertices;
    LineTables tables{vertices, 0, 0, 0};
    PolygonLineBlocks lines(tables, output, threads, input);
    MadeHere here(lines);
    TextWriter vrml(here, bufferSize);
    BufferedWriter& out = vrml.raw();
    vrml::writeHead(vrml, "");

    const PsdlHeader header = reader.readHeader();
    checkPsdlForm(header.headerWord1, drawingReading(midnightForm), input.name());
    const int32_t vertexCount = header.vertexCount;
    const int64_t vertexEntries = entryCount(vertexCount);
    for (int64_t i = 1; i <= vertexEntries; ++i) {
        const PsdlVertex v = reader.readVertex(i);
        vertices.push_back({v.roundedX, v.roundedY});
        char* p = out.reserve(3 * (line::kNumberMax + 1) + 4);
        p = line::decimal(p, v.roundedX);
        *p++ = ' ';
        p = line::decimal(p, v.roundedZ);
        *p++ = ' ';
        p = line::decimal(p, v.roundedY);
        *p++ = ' ';
        if (i != vertexEntries) p = line::text(p, ", ");
        out.commitReserved(line::endLine(p));
    }

    const int32_t vertex2Count = reader.readVertex2Count();
    for (int64_t i = 1; i <= entryCount(vertex2Count); ++i) reader.readVertex2Value(i);
    const int32_t storedTextureCount = reader.readStoredTextureCount();
    for (int64_t i = 1; i <= storedEntryCount(storedTextureCount); ++i) reader.readTextureName(i);

    const PolygonSectionHead section = reader.readPolygonSectionHead();
    const int64_t polygonCount = storedEntryCount(section.storedPolygonCount);
    vrml.line(vrml::kIndexLine);
    vrml.flush();
    tables.vertexCount = vertexCount;
    tables.vertex2Count = vertex2Count;
    tables.polygonCount = polygonCount;

    // One index line per polygon, made in blocks small enough to stay in the caches.
    constexpr int64_t kBlockPolygons = 4096;
    for (int64_t p = 1; p <= polygonCount;) {
        int64_t next = p;
        const int64_t last = std::min(polygonCount, p + kBlockPolygons - 1);
        const std::string_view whole = reader.wholePolygons(&next, last, polygonCount + 1);
        if (!whole.empty()) {
            lines.addWhole(whole, p, next - p);
            p = next;
        } else {
            lines.addRead(reader, p);
            ++p;
        }
    }

    vrml.line(vrml::kEndLine);
    vrml.flush();
    lines.finish();
    return polygonCount;
}

}  // namespace quarlex
