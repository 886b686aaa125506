#include "draw/DrawPass.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Error.h"
#include "common/LittleEndian.h"
#include "common/Rounding.h"
#include "common/Translate.h"
#include "draw/DrawReport.h"
#include "draw/PolygonMakers.h"
#include "draw/PolygonRecord.h"
#include "psdl/PsdlForm.h"
#include "psdl/PsdlReader.h"

namespace quarlex {

namespace {

int32_t saturated(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// The sections before the polygons as the polygon scan looks them up, read once.
struct SectionTables {
    std::vector<RoundedPoint> vertices;
    std::vector<int32_t> vertex2Values;
    std::vector<std::string> textureNames;
    ScanTables scan;  // points into the vectors above
    int64_t polygonCount = 0;
    int32_t viewMin = 0, viewMax = 0;
};

// Reads the sections before the polygons, with their report lines when report is given.
void readSections(PsdlReader& reader, const std::string& name, bool midnightForm,
                  DrawReport* report, SectionTables& t) {
    // The vertices, and the view extents: one range for both plan axes.
    const PsdlHeader header = reader.readHeader();
    checkPsdlForm(header.headerWord1, drawingReading(midnightForm), name);
    if (report) {
        report->longDashes();
        report->offset(reader.offsets().firstVertex);
        report->labelled("Nombre total de Vertex : ", header.vertexCount);
        report->longDashes();
    }
    int64_t viewMin = 100000, viewMax = -100000;
    for (int64_t i = 1; i <= entryCount(header.vertexCount); ++i) {
        const PsdlVertex v = reader.readVertex(i);
        const RoundedPoint r{v.roundedX, v.roundedY, v.roundedZ};
        t.vertices.push_back(r);
        if (r.x < viewMin) viewMin = r.x;
        if (r.y < viewMin) viewMin = r.y;
        if (r.x > viewMax) viewMax = r.x;
        if (r.y > viewMax) viewMax = r.y;
        if (report) report->vertex(i, r);
    }
    // Formed in 64 bits: a coordinate at the int32 limit keeps the extents at that limit.
    t.viewMin = saturated(viewMin - 20);
    t.viewMax = saturated(viewMax + 20);
    if (report) report->extents(t.viewMin, t.viewMax);

    const int32_t vertex2Count = reader.readVertex2Count();
    if (report) {
        report->longDashes();
        report->offset(reader.offsets().vertex2Count);
        report->labelled("Nombre Total de Vertex2 : ", vertex2Count);
        report->longDashes();
    }
    for (int64_t i = 1; i <= entryCount(vertex2Count); ++i) {
        const int32_t rounded = roundHalfEvenToInt32(reader.readVertex2Value(i));
        t.vertex2Values.push_back(rounded);
        if (report) report->vertex2(i, rounded);
    }

    const int32_t storedTextureCount = reader.readStoredTextureCount();
    if (report) {
        report->longDashes();
        report->offset(reader.offsets().storedTextureCount);
        report->labelled("Nombre Total de Textures : ", int64_t{storedTextureCount} - 1);
        report->longDashes();
    }
    for (int64_t i = 1; i <= storedEntryCount(storedTextureCount); ++i) {
        const std::string& textureName = reader.readTextureName(i);
        t.textureNames.push_back(textureName);
        if (report) report->texture(i, textureName);
    }

    const PolygonSectionHead section = reader.readPolygonSectionHead();
    t.polygonCount = storedEntryCount(section.storedPolygonCount);
    if (report) {
        report->longDashes();
        report->offset(reader.offsets().storedPolygonCount);
        report->labelled("Nombre Total de Polygones : ", int64_t{section.storedPolygonCount} - 1);
    }
    t.scan.vertexCount = header.vertexCount;
    t.scan.vertex2Count = vertex2Count;
    t.scan.vertices = &t.vertices;
    t.scan.vertex2Values = &t.vertex2Values;
    t.scan.textureNames = &t.textureNames;
}

// Cuts the polygons into blocks of their bytes as they stand in the file: about kBlockPolygons
// each, a block ending only before a polygon whose first point names a vertex. The cuts depend on
// the polygons alone, not on the reads of the file, so that both reads of a drawing cut the same
// blocks. A polygon split across two fills of the read buffer is read field by field and its
// bytes made again.
class PolygonBlockCutter {
  public:
    static constexpr int64_t kBlockPolygons = 1024;

    PolygonBlockCutter(PsdlReader& reader, const SectionTables& t) : reader_(reader), t_(t) {}

    // The next block into records; false after the last.
    bool next(std::string& records, int64_t* first, int64_t* count) {
        records.clear();
        const int64_t start = carry_.empty() ? next_ : next_ - 1;
        records.append(carry_);
        carry_.clear();
        const int64_t target = std::min(t_.polygonCount, start + kBlockPolygons - 1);
        while (next_ <= target) take(target, records);
        while (next_ <= t_.polygonCount) {
            one_.clear();
            take(next_, one_);
            if (PolygonDecoder::startsAfresh(one_.data(), t_.scan.vertexCount)) {
                carry_.swap(one_);
                break;
            }
            records.append(one_);
        }
        *first = start;
        *count = (carry_.empty() ? next_ : next_ - 1) - start;
        return *count > 0;
    }

  private:
    // Polygons from next_ on, up to last, at least one.
    void take(int64_t last, std::string& out) {
        int64_t p = next_;
        const std::string_view whole = reader_.wholePolygons(&p, last, t_.polygonCount + 1);
        if (!whole.empty()) {
            out.append(whole);
            next_ = p;
            return;
        }
        reader_.readPolygonBytes(next_, out);
        ++next_;
    }

    PsdlReader& reader_;
    const SectionTables& t_;
    int64_t next_ = 1;   // the first polygon not read yet
    std::string carry_;  // polygon next_ - 1, which starts the next block, when not empty
    std::string one_;
};

// Runs fn(p, head, points, words) for each polygon of a block's bytes.
template <typename Fn>
void forEachPolygon(const std::string& records, int64_t first, int64_t count, Fn&& fn) {
    const char* at = records.data();
    for (int64_t p = first; p < first + count; ++p) {
        const PolygonHead head{static_cast<int32_t>(le::load32(at)),
                               static_cast<int32_t>(le::load32(at + 4))};
        const char* points = at + 8;
        const char* words = points + 4 * entryCount(head.pointCount);
        fn(p, head, points, words);
        at = words + 2 * entryCount(head.attributeCount);
    }
}

// A sink that appends to whichever text it is pointed at.
class TextTarget final : public ByteSink {
  public:
    void write(const char* data, size_t n) override { target->append(data, n); }
    std::string* target = nullptr;
};

// The most one kind of a block's text has held so far. A block's text is given that room at once
// (and an eighth more), not grown by doubling: each doubling copies the text into pages touched
// for the first time, and with every slot of the pipeline in use that is several megabytes of
// page faults for nothing. Noted by whichever thread made the text. The room given is bounded: past
// it (a block of huge polygons) a text grows as before, and only in its own slot.
class TextRoom {
  public:
    void give(std::string& text) const {
        // A text with room for the most already keeps its storage, warm.
        const size_t most = std::min(most_.load(std::memory_order_relaxed), kMostGiven);
        if (text.capacity() < most) text.reserve(most + most / 8);
    }
    void note(const std::string& text) {
        size_t most = most_.load(std::memory_order_relaxed);
        while (text.size() > most &&
               !most_.compare_exchange_weak(most, text.size(), std::memory_order_relaxed)) {
        }
    }

  private:
    static constexpr size_t kMostGiven = size_t(4) << 20;
    std::atomic<size_t> most_{0};
};

// One block of the drawing: polygons whose outputs a worker makes, or report lines made by the
// calling thread (the sections before the polygons, the closing lines).
struct DrawBlock {
    bool polygons = false;
    bool last = false;  // after the last polygon
    std::string records;
    int64_t first = 0, count = 0;
    int64_t vrmlStart = -1;  // -1: the count goes on from the block before (calling thread)
    std::string report, outlines, vrmlPoints, vrmlIndex;
    std::vector<size_t> outlineEnds;  // by polygon, when the outlines are kept
    // The map's requests and those of the listener alongside it, each in the form its listener
    // made (made by the first worker that fills this block).
    std::unique_ptr<MapBlock> map, alongside;

    void clear() {
        polygons = last = false;
        records.clear();
        count = 0;
        report.clear();
        outlines.clear();
        vrmlPoints.clear();
        vrmlIndex.clear();
        outlineEnds.clear();
        if (map) map->clear();
        if (alongside) alongside->clear();
    }
};

// What a worker keeps from one block to the next: the decoder and each output's maker, with
// their kept vertex texts.
struct DrawScratch {
    DrawScratch(const ScanTables& tables, const DrawOutputs& outputs, size_t bufferSize)
        : decoder(tables), out(target, bufferSize), report(out), reportLines(tables, report) {
        if (outputs.vrml) vrml = outputs.vrml->newMaker();
    }
    PolygonDecoder decoder;
    PolygonRecord record;
    TextTarget target;
    BufferedWriter out;
    DrawReport report;
    ReportLines reportLines;
    OutlineLines outlines;
    std::unique_ptr<VrmlLineMaker> vrml;
};

// The outputs the pass writes, each with a writer of its own.
enum class DrawOutput { report, outlines, vrml, map, alongside };

class DrawBlocks {
  public:
    DrawBlocks(const SectionTables& tables, const DrawOutputs& outputs, MapRequests& map,
               size_t bufferSize, PassThreads threads, ByteSource& input)
        : t_(tables),
          outputs_(outputs),
          map_(map),
          keepsMap_(map.keepsRequests()),
          outlines_(outputs.outlines || outputs.keptOutlines),
          bufferSize_(bufferSize),
          kinds_(kinds(outputs, keepsMap_)),
          blocks_(
              shape(threads, kinds_.size(), lightWriters(outputs, map), input),
              [this] { return std::make_unique<DrawScratch>(t_.scan, outputs_, bufferSize_); },
              [this](DrawBlock& b, DrawScratch& s) { make(b, s); },
              [this](DrawBlock& b, size_t output) { write(b, kinds_[output]); }) {}

    DrawBlock& next() {
        DrawBlock& b = blocks_.next();
        b.clear();
        recordsRoom_.give(b.records);
        return b;
    }
    // Without outputs the polygons are read, to the end and checked for it, and not scanned.
    bool scansPolygons() const { return !kinds_.empty(); }
    void submitPolygons(const DrawBlock& b) {
        recordsRoom_.note(b.records);
        blocks_.submit(b.records.size());
    }
    void submitMade() { blocks_.submit(0, true); }
    void finish() { blocks_.finish(); }

  private:
    static std::vector<DrawOutput> kinds(const DrawOutputs& o, bool keepsMap) {
        std::vector<DrawOutput> k;
        if (o.report) k.push_back(DrawOutput::report);
        if (o.outlines || o.keptOutlines) k.push_back(DrawOutput::outlines);
        if (o.vrml) k.push_back(DrawOutput::vrml);
        if (keepsMap) k.push_back(DrawOutput::map);
        if (o.alongside) k.push_back(DrawOutput::alongside);
        return k;
    }
    // Whether every writer only appends what the workers made: the window's kept map, with no
    // file written as the polygons are read.
    static bool lightWriters(const DrawOutputs& o, const MapRequests& map) {
        return !o.report && !o.outlines && !o.vrml && !o.keptOutlines &&
               (!map.keepsRequests() || map.takesLightly()) &&
               (!o.alongside || o.alongside->takesLightly());
    }
    static BlockPipeline<DrawBlock, DrawScratch>::Shape shape(PassThreads threads, size_t outputs,
                                                              bool lightWriters,
                                                              ByteSource& input) {
        BlockPipeline<DrawBlock, DrawScratch>::Shape s;
        s.threads = threads;
        s.input = &input;
        // Writers that only append leave the reader's processor free most of the time: one
        // more worker takes it.
        if (lightWriters && s.workers > 0) s.workers = std::min(s.workers + 1, processorsAllowed());
        // Each worker keeps the texts of the vertices named last, a few megabytes: past four
        // workers the copies into the files set the pace and memory only grows.
        s.workers = std::min(s.workers, 4u);
        s.inFlight = 8;
        s.outputs = outputs;
        return s;
    }

    void make(DrawBlock& b, DrawScratch& s) {
        const bool report = outputs_.report != nullptr;
        s.target.target = &b.report;
        if (report) reportRoom_.give(b.report);
        if (outlines_) outlinesRoom_.give(b.outlines);
        if (s.vrml) {
            vrmlPointsRoom_.give(b.vrmlPoints);
            vrmlIndexRoom_.give(b.vrmlIndex);
            s.vrml->startBlock(b.vrmlStart);
        }
        if (keepsMap_ && !b.map) b.map = map_.newBlock();
        if (outputs_.alongside && !b.alongside) b.alongside = outputs_.alongside->newBlock();
        forEachPolygon(
            b.records, b.first, b.count,
            [&](int64_t p, const PolygonHead& head, const char* points, const char* words) {
                s.decoder.decode(p, head, points, words, s.record);
                if (report) s.reportLines.polygon(s.record);
                if (outlines_) {
                    s.outlines.polygon(s.record, b.outlines);
                    if (outputs_.keptOutlines) b.outlineEnds.push_back(b.outlines.size());
                }
                if (s.vrml) s.vrml->polygon(s.record, b.vrmlPoints, b.vrmlIndex);
                if (b.map) mapRequests(s.record, *b.map);
                if (b.alongside) mapRequests(s.record, *b.alongside);
            });
        if (report) {
            s.report.finish();
            s.out.flush();
            reportRoom_.note(b.report);
        }
        outlinesRoom_.note(b.outlines);
        vrmlPointsRoom_.note(b.vrmlPoints);
        vrmlIndexRoom_.note(b.vrmlIndex);
    }

    void write(DrawBlock& b, DrawOutput output) {
        switch (output) {
            case DrawOutput::report:
                outputs_.report->write(b.report.data(), b.report.size());
                return;
            case DrawOutput::outlines:
                if (outputs_.outlines)
                    outputs_.outlines->write(b.outlines.data(), b.outlines.size());
                if (outputs_.keptOutlines) {
                    size_t start = 0;
                    for (const size_t end : b.outlineEnds) {
                        outputs_.keptOutlines->polygonOutlines.emplace_back(
                            b.outlines.data() + start, end - start - 2);
                        start = end;
                    }
                }
                return;
            case DrawOutput::vrml:
                if (b.polygons) outputs_.vrml->polygonLines(b.vrmlPoints, b.vrmlIndex);
                if (b.last) outputs_.vrml->polygonsDone();
                return;
            case DrawOutput::map:
                if (b.polygons) map_.take(*b.map);
                return;
            case DrawOutput::alongside:
                if (b.polygons) outputs_.alongside->take(*b.alongside);
                return;
        }
    }

    const SectionTables& t_;
    const DrawOutputs& outputs_;
    MapRequests& map_;
    bool keepsMap_;
    bool outlines_;
    size_t bufferSize_;
    std::vector<DrawOutput> kinds_;
    TextRoom recordsRoom_, reportRoom_, outlinesRoom_, vrmlPointsRoom_, vrmlIndexRoom_;
    BlockPipeline<DrawBlock, DrawScratch> blocks_;  // last: its threads stop before the rest goes
};

// The report lines made on the calling thread, each buffer handed on as a block of its own.
class ReportHere final : public ByteSink {
  public:
    explicit ReportHere(DrawBlocks& blocks) : blocks_(blocks) {}
    void write(const char* data, size_t n) override {
        DrawBlock& b = blocks_.next();
        b.report.assign(data, n);
        blocks_.submitMade();
    }

  private:
    DrawBlocks& blocks_;
};

}  // namespace

DrawResult drawPsdl(ByteSource& input, bool midnightForm, MapRequests& map,
                    const DrawOutputs& outputs, size_t bufferSize, PassThreads threads) {
    // Without the first read's plan, the VRML index of each block is known only once the block
    // before it is made: every block is then made in turn on this thread.
    if (outputs.vrml && !outputs.plan) threads = PassThreads::callingThread;
    PsdlReader reader(input, midnightForm, bufferSize);
    SectionTables t;
    DrawBlocks blocks(t, outputs, map, bufferSize, threads, input);
    ReportHere reportHere(blocks);
    std::optional<BufferedWriter> reportText;
    std::optional<DrawReport> report;
    if (outputs.report) {
        reportText.emplace(reportHere, bufferSize);
        report.emplace(*reportText);
    }
    const auto handReportOn = [&] {
        if (!report) return;
        report->finish();
        reportText->flush();
    };

    readSections(reader, input.name(), midnightForm, report ? &*report : nullptr, t);
    map.setUpView(t.viewMin, t.viewMax);
    if (outputs.alongside) outputs.alongside->setUpView(t.viewMin, t.viewMax);
    handReportOn();
    if (outputs.keptOutlines) outputs.keptOutlines->polygonOutlines.assign(1, std::string());

    PolygonBlockCutter cutter(reader, t);
    size_t blockNumber = 0;
    for (;;) {
        DrawBlock& b = blocks.next();
        if (!cutter.next(b.records, &b.first, &b.count)) break;
        b.polygons = true;
        if (outputs.vrml && outputs.plan) {
            const std::vector<int64_t>& starts = outputs.plan->vrmlStarts;
            if (blockNumber >= starts.size())
                throw Error(
                    fill(translate("FileError", "Le fichier « %1 » a changé pendant sa lecture"),
                         {input.name()}));
            b.vrmlStart = starts[blockNumber];
        }
        ++blockNumber;
        if (blocks.scansPolygons()) blocks.submitPolygons(b);
    }

    const uint64_t trailingCount = reader.skipTrailingBytes();
    if (report) report->closing(reader.offsets().firstTrailingByte, trailingCount);
    handReportOn();
    // The block left by the cutter's end closes the VRML lines.
    DrawBlock& end = blocks.next();
    end.last = true;
    blocks.submitMade();
    blocks.finish();
    if (outputs.keptOutlines) outputs.keptOutlines->polygonCount = t.polygonCount;
    return {t.polygonCount, t.viewMin, t.viewMax};
}

namespace {

// A block of the first read: its polygons' bytes, and what they give.
struct PlanBlock {
    std::string records;
    int64_t first = 0, count = 0;
    int64_t vrmlPoints = 0, faces = 0;
};

struct PlanScratch {
    explicit PlanScratch(const ScanTables& tables) : decoder(tables) {}
    PolygonDecoder decoder;
    PolygonRecord record;
};

}  // namespace

DrawPlan planDrawing(ByteSource& input, bool midnightForm, size_t bufferSize, PassThreads threads) {
    PsdlReader reader(input, midnightForm, bufferSize);
    SectionTables t;
    readSections(reader, input.name(), midnightForm, nullptr, t);
    DrawPlan plan;
    int64_t vrmlPoints = 0;
    BlockPipeline<PlanBlock, PlanScratch>::Shape shape;
    shape.threads = threads;
    shape.input = &input;
    BlockPipeline<PlanBlock, PlanScratch> blocks(
        shape, [&t] { return std::make_unique<PlanScratch>(t.scan); },
        [](PlanBlock& b, PlanScratch& s) {
            const int64_t before = s.decoder.vrmlPoints();
            b.faces = 0;
            forEachPolygon(
                b.records, b.first, b.count,
                [&](int64_t p, const PolygonHead& head, const char* points, const char* words) {
                    s.decoder.decode(p, head, points, words, s.record);
                    if (head.attributeCount > 0) ++b.faces;
                });
            b.vrmlPoints = s.decoder.vrmlPoints() - before;
        },
        [&](PlanBlock& b, size_t) {
            plan.vrmlStarts.push_back(vrmlPoints);
            vrmlPoints += b.vrmlPoints;
            plan.faceCount += b.faces;
        });
    PolygonBlockCutter cutter(reader, t);
    for (;;) {
        PlanBlock& b = blocks.next();
        if (!cutter.next(b.records, &b.first, &b.count)) break;
        blocks.submit(b.records.size());
    }
    blocks.finish();
    return plan;
}

}  // namespace quarlex
