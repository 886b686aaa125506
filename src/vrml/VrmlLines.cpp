/*
 * Turns each polygon record into one point line and one index line, taking the next running index
 * for every point written so that the two lines stay matched. The outline comes first, then the
 * points taken by the attribute words. Breaks are -1 entries and use up no index, and startBlock
 * can reset the running index.
 */
#include "vrml/VrmlLines.h"

#include <cstring>

namespace quarlex {

void VrmlLines::nextIndex() {
    char* p = indexLine_.need(line::kNumberMax + 2);
    indexLine_.advance(line::text(index_.putAndCount(p), ", "));
}

void VrmlLines::lineBreak() {
    char* p = indexLine_.need(4);
    std::memcpy(p, "-1, ", 4);
    indexLine_.advance(p + 4);
}

void VrmlLines::point(int32_t x, int64_t height, int32_t y) {
    char* p = pointLine_.need(3 * (line::kNumberMax + 1) + 2);
    p = line::decimal(p, x);
    *p++ = ' ';
    p = line::decimal(p, height);
    *p++ = ' ';
    p = line::decimal(p, y);
    pointLine_.advance(line::text(p, ", "));
    nextIndex();
}

void VrmlLines::point(int32_t number, const RoundedPoint& v) {
    char* p = pointLine_.need(VertexTextCache::kTextMax);
    pointLine_.advance(texts_.put(p, number, [&](char* q) {
        q = line::decimal(q, v.x);
        *q++ = ' ';
        q = line::decimal(q, v.z);
        *q++ = ' ';
        q = line::decimal(q, v.y);
        return line::text(q, ", ");
    }));
    nextIndex();
}

void VrmlLines::polygon(const PolygonRecord& r, std::string& pointLines, std::string& indexLines) {
    bool firstPoint = true;
    for (const PointReading& p : r.points) {
        if (p.named) {
            if (firstPoint) {
                pointLine_.clear();
                indexLine_.clear();
            }
            point(p.number, p.v);
        }
        firstPoint = false;
    }
    // A closed outline writes its first vertex again as a new point, which takes its own index.
    if (r.closes) point(r.firstNumber, r.first);
    for (const WordReading& w : r.words) {
        if (w.vertexTaken) {
            const RoundedPoint& v = w.at;
            // With v.z 0 and topZ 5, firstInside gives heights 0, 5; the other classes give 5, 0,
            // 5, so the line comes down to the vertex and goes back up.
            if (w.vertex == VertexClass::firstInside) {
                point(v.x, v.z, v.y);
                point(v.x, w.topZ, v.y);
            } else {
                point(v.x, w.topZ, v.y);
                point(v.x, v.z, v.y);
                point(v.x, w.topZ, v.y);
            }
        }
        if (w.step == AttributeStep::outsideBreak || w.step == AttributeStep::breakMarker)
            lineBreak();
    }
    if (!r.words.empty()) lineBreak();
    pointLines.append(pointLine_.view());
    pointLines.append("\r\n", 2);
    indexLines.append(indexLine_.view());
    indexLines.append("\r\n", 2);
}

}  // namespace quarlex
