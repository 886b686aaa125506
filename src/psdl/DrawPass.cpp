/*
 * Reads a PSDL file once, front to back, and feeds the outputs the caller asked for. Vertices,
 * Vertex2 values and texture names are kept in tables, because the polygons that follow refer back
 * to them; the polygon scan then turns each polygon into report lines, map requests, an outline
 * and VRML lines. A second, lighter pass walks the same sections only to count VRML faces. The
 * reader moves forward through the file, so both passes must take the sections in the order in
 * which they are stored.
 */
#include "psdl/DrawPass.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/Rounding.h"
#include "common/TextWriter.h"
#include "psdl/DrawReport.h"
#include "psdl/PolygonScan.h"
#include "psdl/PsdlForm.h"
#include "psdl/PsdlReader.h"

namespace quarlex {

namespace {

// Clamps instead of wrapping: 2147483647 + 20 stays 2147483647.
int32_t saturated(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace

DrawResult drawPsdl(ByteSource& input, bool midnightForm, MapRequests& map, const DrawOutputs& outputs,
                    size_t readBufferSize) {
    PsdlReader reader(input, midnightForm, readBufferSize);
    std::optional<TextWriter> reportText, outlineText;
    if (outputs.report) reportText.emplace(*outputs.report);
    if (outputs.outlines) outlineText.emplace(*outputs.outlines);
    std::optional<DrawReport> reportLines;
    if (reportText) reportLines.emplace(reportText->raw());
    // Null when no report is asked for; each use below depends on that test, and the scan gets the
    // same pointer.
    DrawReport* report = reportLines ? &*reportLines : nullptr;

    // The vertices, and the view extents: one range for both plan axes.
    const PsdlHeader header = reader.readHeader();
    // Checked before the first report line and the first map request, so a rejected form leaves
    // neither.
    checkPsdlForm(header.headerWord1, drawingReading(midnightForm), input.name());
    if (report) {
        report->longDashes();
        report->offset(reader.offsets().firstVertex);
        report->labelled("Nombre total de Vertex : ", header.vertexCount);
        report->longDashes();
    }
    std::vector<RoundedPoint> vertices;
    // Without vertices these starting values remain, and the widened extents come out inverted:
    // 99980 and -99980.
    int64_t viewMin = 100000, viewMax = -100000;
    for (int64_t i = 1; i <= entryCount(header.vertexCount); ++i) {
        const PsdlVertex v = reader.readVertex(i);
        const RoundedPoint r{v.roundedX, v.roundedY, v.roundedZ};
        // Vertex numbers count from 1 but the vector from 0, so vertex i is at index i - 1.
        vertices.push_back(r);
        // X and Y widen the same range and Z is ignored. With x from -500 to 300 and y from -100
        // to 900 the range is -500 to 900, and -520 to 920 with the margin.
        if (r.x < viewMin) viewMin = r.x;
        if (r.y < viewMin) viewMin = r.y;
        if (r.x > viewMax) viewMax = r.x;
        if (r.y > viewMax) viewMax = r.y;
        if (report) report->vertex(i, r);
    }
    // Formed in 64 bits: a coordinate at the int32 limit keeps the extents at that limit.
    const int32_t finalMin = saturated(viewMin - 20), finalMax = saturated(viewMax + 20);
    if (report) report->extents(finalMin, finalMax);

    // The map needs its range before the scan sends the first draw request.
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
        // The stored count is one more than the number reported: 5 is shown as 4. The subtraction
        // is done in 64 bits, so the smallest int32 does not overflow.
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

    // The tables point to the local vectors, which are complete by now and must stay alive as long
    // as the scan uses them.
    ScanTables tables;
    tables.vertexCount = header.vertexCount;
    tables.vertex2Count = vertex2Count;
    tables.vertices = &vertices;
    tables.vertex2Values = &vertex2Values;
    tables.textureNames = &textureNames;
    PolygonScan scan(tables, report, map, outputs.vrml != nullptr);
    PolygonOutlines* kept = outputs.keptOutlines;
    // assign() also drops the outlines of an earlier pass, and polygon p then lands at index p.
    if (kept) kept->polygonOutlines.assign(1, std::string());  // entry 0 stays empty
    for (int64_t p = 1; p <= polygonCount; ++p) {
        if (report) report->longDashes();
        const PolygonHead head = reader.readPolygonHead(p);
        // Must come before the outline and VRML lines are taken, since these are the scan's
        // results for the polygon just read.
        scan.scan(reader, p, head);
        if (kept) kept->polygonOutlines.emplace_back(scan.outlineString());
        if (outlineText) outlineText->line(scan.outlineString());
        if (outputs.vrml) outputs.vrml->polygonLines(scan.vrmlPointLine(), scan.vrmlIndexLine());
    }
    if (kept) kept->polygonCount = polygonCount;

    // Only after the last polygon does the reader stand at the trailing bytes; the closing lines
    // need both their offset and their count.
    const uint64_t trailingCount = reader.skipTrailingBytes();
    if (report) {
        report->closing(reader.offsets().firstTrailingByte, trailingCount);
        // The report lines are finished before the writer beneath them is flushed.
        report->finish();
        reportText->flush();
    }
    if (outlineText) outlineText->flush();
    return {polygonCount, finalMin, finalMax};
}

// Counts one face for each polygon that has attributes, without building tables or drawing. Its
// sequence of reads has to match that of drawPsdl(), or the counts would be taken from the wrong
// place in the file.
int64_t countVrmlFaces(ByteSource& input, bool midnightForm, size_t readBufferSize) {
    PsdlReader reader(input, midnightForm, readBufferSize);
    // The records are of no interest here; reading them only moves the reader on to the next
    // count.
    const auto skip = [](const char*, int64_t, int64_t) {};
    const PsdlHeader header = reader.readHeader();
    checkPsdlForm(header.headerWord1, drawingReading(midnightForm), input.name());
    reader.readRecordBlocks(PsdlReader::RecordKind::vertex, 0, 1, entryCount(header.vertexCount), skip);
    const int32_t vertex2Count = reader.readVertex2Count();
    reader.readRecordBlocks(PsdlReader::RecordKind::vertex2Value, 0, 1, entryCount(vertex2Count), skip);
    const int32_t storedTextureCount = reader.readStoredTextureCount();
    for (int64_t i = 1; i <= storedEntryCount(storedTextureCount); ++i) reader.readTextureName(i);
    const int64_t polygonCount = storedEntryCount(reader.readPolygonSectionHead().storedPolygonCount);
    int64_t faces = 0;
    for (int64_t p = 1; p <= polygonCount; ++p) {
        const PolygonHead head = reader.readPolygonHead(p);
        reader.readRecordBlocks(PsdlReader::RecordKind::point, p, 1, entryCount(head.pointCount), skip);
        reader.readRecordBlocks(PsdlReader::RecordKind::attributeWord, p, 1, entryCount(head.attributeCount), skip);
        // Attribute counts of 4, 0 and 7 give two faces, however many words each polygon has.
        if (head.attributeCount > 0) ++faces;
    }
    return faces;
}

}  // namespace quarlex
