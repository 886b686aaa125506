#include "draw/DrawPass.h"

#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/InputTee.h"
#include "common/Rounding.h"
#include "common/TextWriter.h"
#include "draw/DrawReport.h"
#include "draw/PolygonScan.h"
#include "psdl/PsdlForm.h"
#include "psdl/PsdlReader.h"

namespace quarlex {

namespace {

int32_t saturated(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// The sections before the polygons as the polygon scan looks them up.
struct SectionTables {
    std::vector<RoundedPoint> vertices;
    std::vector<int32_t> vertex2Values;
    std::vector<std::string> textureNames;
};

// The tables read by one scan, handed to the scans of the same bytes on other threads, which keep
// none of their own: memory for them once, whatever the number of scans.
class TablesHandover {
  public:
    void publish(const SectionTables& tables) {
        {
            std::lock_guard lock(mutex_);
            tables_ = &tables;
        }
        ready_.notify_all();
    }
    // The scan that reads the tables stopped before it had them.
    void abandon() {
        {
            std::lock_guard lock(mutex_);
            abandoned_ = true;
        }
        ready_.notify_all();
    }
    // Throws Stopped when abandoned.
    const SectionTables& wait() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return tables_ || abandoned_; });
        if (!tables_) throw Stopped{};
        return *tables_;
    }
    struct Stopped {};

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    const SectionTables* tables_ = nullptr;
    bool abandoned_ = false;
};

// Where a scan's tables come from: read and kept (and handed on), or taken from another scan.
struct TablesSource {
    SectionTables* read = nullptr;       // the scan reads the tables into this
    TablesHandover* handOver = nullptr;  // ... and hands them on once read
    TablesHandover* borrowed = nullptr;  // or the scan keeps none and takes these
};

// One scan of the file for the outputs asked.
DrawResult scanPsdl(ByteSource& input, bool midnightForm, MapRequests& map,
                    const DrawOutputs& outputs, size_t bufferSize, const TablesSource& source) {
    SectionTables* const read = source.read;
    PsdlReader reader(input, midnightForm, bufferSize);
    std::optional<TextWriter> reportText, outlineText;
    if (outputs.report) reportText.emplace(*outputs.report, bufferSize);
    if (outputs.outlines) outlineText.emplace(*outputs.outlines, bufferSize);
    std::optional<DrawReport> reportLines;
    if (reportText) reportLines.emplace(reportText->raw());
    DrawReport* report = reportLines ? &*reportLines : nullptr;

    // The vertices, and the view extents: one range for both plan axes.
    const PsdlHeader header = reader.readHeader();
    checkPsdlForm(header.headerWord1, drawingReading(midnightForm), input.name());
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
        if (read) read->vertices.push_back(r);
        if (r.x < viewMin) viewMin = r.x;
        if (r.y < viewMin) viewMin = r.y;
        if (r.x > viewMax) viewMax = r.x;
        if (r.y > viewMax) viewMax = r.y;
        if (report) report->vertex(i, r);
    }
    // Formed in 64 bits: a coordinate at the int32 limit keeps the extents at that limit.
    const int32_t finalMin = saturated(viewMin - 20), finalMax = saturated(viewMax + 20);
    if (report) report->extents(finalMin, finalMax);

    map.setUpView(finalMin, finalMax);

    const int32_t vertex2Count = reader.readVertex2Count();
    if (report) {
        report->longDashes();
        report->offset(reader.offsets().vertex2Count);
        report->labelled("Nombre Total de Vertex2 : ", vertex2Count);
        report->longDashes();
    }
    for (int64_t i = 1; i <= entryCount(vertex2Count); ++i) {
        const int32_t rounded = roundHalfEvenToInt32(reader.readVertex2Value(i));
        if (read) read->vertex2Values.push_back(rounded);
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
        const std::string& name = reader.readTextureName(i);
        if (read) read->textureNames.push_back(name);
        if (report) report->texture(i, name);
    }
    if (source.handOver) source.handOver->publish(*read);
    const SectionTables& t = source.borrowed ? source.borrowed->wait() : *read;

    const PolygonSectionHead section = reader.readPolygonSectionHead();
    const int64_t polygonCount = storedEntryCount(section.storedPolygonCount);
    if (report) {
        report->longDashes();
        report->offset(reader.offsets().storedPolygonCount);
        report->labelled("Nombre Total de Polygones : ", int64_t{section.storedPolygonCount} - 1);
    }

    ScanTables tables;
    tables.vertexCount = header.vertexCount;
    tables.vertex2Count = vertex2Count;
    tables.vertices = &t.vertices;
    tables.vertex2Values = &t.vertex2Values;
    tables.textureNames = &t.textureNames;
    PolygonOutlines* kept = outputs.keptOutlines;
    PolygonScan scan(tables, report, map, outputs.vrml != nullptr, outlineText || kept);
    if (kept) kept->polygonOutlines.assign(1, "");  // entry 0 stays empty
    for (int64_t p = 1; p <= polygonCount; ++p) {
        if (report) report->longDashes();
        const PolygonHead head = reader.readPolygonHead(p);
        scan.scan(reader, p, head);
        if (kept) kept->polygonOutlines.emplace_back(scan.outlineString());
        if (outlineText) outlineText->line(scan.outlineString());
        if (outputs.vrml) outputs.vrml->polygonLines(scan.vrmlPointLine(), scan.vrmlIndexLine());
    }
    if (kept) kept->polygonCount = polygonCount;
    if (outputs.vrml) outputs.vrml->polygonsDone();

    const uint64_t trailingCount = reader.skipTrailingBytes();
    if (report) {
        report->closing(reader.offsets().firstTrailingByte, trailingCount);
        report->finish();
        reportText->flush();
    }
    if (outlineText) outlineText->flush();
    return {polygonCount, finalMin, finalMax};
}

}  // namespace

DrawResult drawPsdl(ByteSource& input, bool midnightForm, MapRequests& map,
                    const DrawOutputs& outputs, size_t bufferSize, DrawThreads threads) {
    if (threads == DrawThreads::callerOnly) {
        SectionTables tables;
        return scanPsdl(input, midnightForm, map, outputs, bufferSize, {&tables});
    }
    // The large outputs, the report and the VRML lines, are each made by a scan of their own of
    // the same bytes on a thread of its own, while this thread makes the rest (the outlines, the
    // map) and reads the file for all.
    DrawOutputs here = outputs;
    std::vector<DrawOutputs> aside;
    if (outputs.report) {
        aside.emplace_back().report = outputs.report;
        here.report = nullptr;
    }
    if (outputs.vrml) {
        aside.emplace_back().vrml = outputs.vrml;
        here.vrml = nullptr;
    }
    SectionTables tables;
    if (aside.empty()) return scanPsdl(input, midnightForm, map, here, bufferSize, {&tables});

    // This scan reads the tables and hands them on; the others keep none.
    TablesHandover handover;
    InputTee tee(input, aside.size());
    struct Scans {
        InputTee& tee;
        TablesHandover& handover;
        std::vector<std::thread> threads;
        // Every scan ends, whatever ends this one: the others then read an end.
        ~Scans() {
            tee.stop();
            handover.abandon();
            for (std::thread& t : threads) t.join();
        }
    } scans{tee, handover, {}};
    for (size_t i = 0; i < aside.size(); ++i) {
        scans.threads.emplace_back([&tee, &handover, &aside, i, midnightForm, bufferSize] {
            try {
                NoMap noMap;
                scanPsdl(tee.copy(i), midnightForm, noMap, aside[i], bufferSize,
                         {nullptr, nullptr, &handover});
            } catch (...) {
                // Stopped included: this scan then failed only because the first one did.
                tee.copyFailed(std::current_exception());
            }
        });
    }
    const DrawResult result =
        scanPsdl(tee.main(), midnightForm, map, here, bufferSize, {&tables, &handover, nullptr});
    tee.stop();
    for (std::thread& t : scans.threads) t.join();
    scans.threads.clear();
    tee.rethrowCopyFailure();
    return result;
}

int64_t countVrmlFaces(ByteSource& input, bool midnightForm, size_t bufferSize) {
    PsdlReader reader(input, midnightForm, bufferSize);
    const auto skip = [](const char*, int64_t, int64_t) {};
    const PsdlHeader header = reader.readHeader();
    checkPsdlForm(header.headerWord1, drawingReading(midnightForm), input.name());
    reader.readRecordBlocks(PsdlReader::RecordKind::vertex, 0, 1, entryCount(header.vertexCount),
                            skip);
    const int32_t vertex2Count = reader.readVertex2Count();
    reader.readRecordBlocks(PsdlReader::RecordKind::vertex2Value, 0, 1, entryCount(vertex2Count),
                            skip);
    const int32_t storedTextureCount = reader.readStoredTextureCount();
    for (int64_t i = 1; i <= storedEntryCount(storedTextureCount); ++i) reader.readTextureName(i);
    const int64_t polygonCount =
        storedEntryCount(reader.readPolygonSectionHead().storedPolygonCount);
    int64_t faces = 0;
    for (int64_t p = 1; p <= polygonCount; ++p) {
        const PolygonHead head = reader.readPolygonHead(p);
        reader.readRecordBlocks(PsdlReader::RecordKind::point, p, 1, entryCount(head.pointCount),
                                skip);
        reader.readRecordBlocks(PsdlReader::RecordKind::attributeWord, p, 1,
                                entryCount(head.attributeCount), skip);
        if (head.attributeCount > 0) ++faces;
    }
    return faces;
}

}  // namespace quarlex
