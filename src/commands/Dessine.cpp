#include "commands/Dessine.h"

#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/AtomicOutputFile.h"
#include "common/Error.h"
#include "common/Rounding.h"
#include "common/TextWriter.h"
#include "psdl/DrawReport.h"
#include "psdl/LineFormat.h"
#include "psdl/ListFile.h"
#include "psdl/PolygonScan.h"
#include "psdl/PsdlForm.h"
#include "psdl/PsdlReader.h"
#include "vrml/VrmlFrame.h"

namespace quarlex {

namespace {

// An output kept on disk only when the command succeeds, written through a large buffer.
struct TextOutput {
    explicit TextOutput(const std::string& path) : file(path), writer(file) {}
    AtomicOutputFile file;
    TextWriter writer;
    void commit() {
        writer.flush();
        file.commit();
    }
};

// A temporary VRML list, removed at the end whatever happens.
struct ListOutput {
    explicit ListOutput(const std::string& path) : file(path), writer(file) {}
    ListFile file;
    TextWriter writer;
    void close() {
        writer.flush();
        file.close();
    }
};

int32_t saturated(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace

std::string dessine(const CommandPaths& paths, const DrawOptions& options, MapRequests& map,
                    WindowState& state) {
    // The reports are removed when they are not kept, so they are checked in every case.
    refuseOutputOverInput(paths.inputPath, paths.outputPath);
    refuseOutputOverInput(paths.inputPath, paths.polygonTextPath);
    if (options.writeVrml) {
        refuseOutputOverInput(paths.inputPath, paths.vertexListPath);
        refuseOutputOverInput(paths.inputPath, paths.polygonListPath);
        refuseOutputOverInput(paths.inputPath, paths.vrmlPath);
    }
    const bool keepReports = options.keepReports;

    FileByteSource source(paths.inputPath);
    PsdlReader reader(source, options.midnightForm);
    std::optional<TextOutput> reportFile, outlineFile;
    if (keepReports) {
        reportFile.emplace(paths.outputPath);
        outlineFile.emplace(paths.polygonTextPath);
    }
    std::optional<ListOutput> pointList, indexList;
    if (options.writeVrml) {
        pointList.emplace(paths.vertexListPath);
        indexList.emplace(paths.polygonListPath);
    }
    std::optional<DrawReport> reportLines;
    if (reportFile) reportLines.emplace(reportFile->writer.raw());
    DrawReport* report = reportLines ? &*reportLines : nullptr;

    // The vertices, and the view extents: one range for both plan axes.
    const PsdlHeader header = reader.readHeader();
    checkPsdlForm(header.headerWord1, drawingReading(options.midnightForm), paths.inputPath);
    if (report) {
        report->longDashes();
        report->offset(reader.offsets().firstVertex);
        report->labelled("Nombre total de Vertex : ", header.vertexCount);
        report->longDashes();
    }
    std::vector<RoundedPoint> vertices;
    int64_t viewMin = 100000, viewMax = -100000;
    for (int64_t i = 1; i <= entryCount(header.vertexCount); ++i) {
        const PsdlVertex v = reader.readVertex(i);
        const RoundedPoint r{v.roundedX, v.roundedY, v.roundedZ};
        vertices.push_back(r);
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
    std::vector<int32_t> vertex2Values;
    for (int64_t i = 1; i <= entryCount(vertex2Count); ++i) {
        const int32_t rounded = roundHalfEvenToInt32(reader.readVertex2Value(i));
        vertex2Values.push_back(rounded);
        if (report) report->vertex2(i, rounded);
    }

    const int32_t storedTextureCount = reader.readStoredTextureCount();
    if (report) {
        report->longDashes();
        report->offset(reader.offsets().storedTextureCount);
        report->labelled("Nombre Total de Textures : ", int64_t{storedTextureCount} - 1);
        report->longDashes();
    }
    std::vector<std::string> textureNames;
    for (int64_t i = 1; i <= storedEntryCount(storedTextureCount); ++i) {
        textureNames.push_back(reader.readTextureName(i));
        if (report) report->texture(i, textureNames.back());
    }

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
    tables.vertices = &vertices;
    tables.vertex2Values = &vertex2Values;
    tables.textureNames = &textureNames;
    PolygonScan scan(tables, report, map, options.writeVrml);
    std::vector<std::string> outlines(1);  // entry 0 stays empty
    for (int64_t p = 1; p <= polygonCount; ++p) {
        if (report) report->longDashes();
        const PolygonHead head = reader.readPolygonHead(p);
        scan.scan(reader, p, head);
        outlines.emplace_back(scan.outlineString());
        if (outlineFile) outlineFile->writer.line(scan.outlineString());
        if (pointList) {
            pointList->writer.line(scan.vrmlPointLine());
            indexList->writer.line(scan.vrmlIndexLine());
        }
    }

    std::optional<AtomicOutputFile> vrmlFile;
    if (options.writeVrml) {
        pointList->close();
        indexList->close();
        std::string shapeLineEnd = " # faces:";
        if (scan.faceCountSet()) line::appendDecimal(shapeLineEnd, scan.faceCount());
        vrmlFile.emplace(paths.vrmlPath);
        vrml::writeVrmlFile(*vrmlFile, shapeLineEnd, paths.vertexListPath, paths.polygonListPath);
    }

    const uint64_t trailingCount = reader.skipTrailingBytes();
    if (report) report->closing(reader.offsets().firstTrailingByte, trailingCount);

    if (report) report->finish();

    // Everything has been read; the buffered reports are written out before any output is
    // renamed, so that a full disk fails the command while every older file is still in place.
    if (keepReports) {
        reportFile->writer.flush();
        outlineFile->writer.flush();
        reportFile->file.close();
        outlineFile->file.close();
    }
    if (vrmlFile) vrmlFile->close();
    // Everything has been written: the outputs replace the older files now.
    if (vrmlFile) vrmlFile->commit();
    if (keepReports) {
        reportFile->commit();
        outlineFile->commit();
    } else {
        removeFileIfPresent(paths.outputPath);
        removeFileIfPresent(paths.polygonTextPath);
    }

    state.polygonsKnown = true;
    state.polygonCount = polygonCount;
    state.polygonOutlines = std::move(outlines);
    state.viewMin = finalMin;
    state.viewMax = finalMax;
    static const std::string done = "Dessin généré.";
    return done;
}

}  // namespace quarlex
