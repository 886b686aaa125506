/*
 * Turns a decoded polygon record into three outputs: report lines, the outline string and the
 * map's draw requests. Each maker reads the points first and the attribute words after them; the
 * outline and the map put the closing step in between. The report and map makers keep nothing of
 * their own from one polygon to the next, but the outline text carries over, so OutlineLines has
 * to be given the records in file order.
 */
#include "draw/PolygonMakers.h"

#include "common/LineFormat.h"

namespace quarlex {

namespace {

// Minus a height, in 64 bits: exact at the int32 limits, and zero stays "0".
inline int64_t minus(int64_t height) { return -height; }

}  // namespace

void ReportLines::polygon(const PolygonRecord& r) {
    DrawReport& report = report_;
    report.longDashes();
    report.polygonHead(r.number, r.head.pointCount);
    int64_t j = 0;
    for (const PointReading& point : r.points) {
        ++j;
        // j counts the unnamed points too, so the positions passed can have gaps: with only points
        // 1 and 3 named, they are 1 and 3.
        if (point.named) report.point(j, point.number, point.v, point.linkedPolygon);
    }
    report.attributeHead(r.head.attributeCount);
    const std::vector<std::string>& names = *t_.textureNames;
    for (const WordReading& w : r.words) {
        if (w.header) {
            report.shortDashes();
            report.headerWord(' ', w.k, w.w);
        }
        if (w.texture) {
            // Texture numbers start at 1, so word 1 takes names[0]. Zero, a negative word or one
            // past the table gives the invalid texture line instead.
            if (w.w >= 1 && static_cast<size_t>(w.w) <= names.size())
                report.textureWord(' ', w.k, w.w, names[static_cast<size_t>(w.w) - 1]);
            else
                report.invalidTexture(' ', w.k);
            report.shortDashes();
        }
        const RoundedPoint* decoded = w.decodedSet ? &w.decoded : nullptr;
        switch (w.step) {
            case AttributeStep::vertexTaken:
                report.vertexWord(w.prefix, w.k, w.h, decoded, w.decodedNumber);
                break;
            case AttributeStep::outsideBreak:
            case AttributeStep::breakMarker:
                report.specialFlag(w.prefix, w.k, w.w);
                break;
            case AttributeStep::vertex2:
                // Outside Vertex2 mode the same step is written as a plain vertex word. Word -1
                // gives h = 0, which has no table entry, hence the h >= 1 flag.
                if (w.vertex2Reference)
                    report.vertex2Reference(w.prefix, w.k, w.h, w.h >= 1, w.vertex2Value);
                else
                    report.vertexWord(w.prefix, w.k, w.h, decoded, w.decodedNumber);
                break;
            case AttributeStep::untaken:
                if (!w.wasSkipping) report.vertexWord(w.prefix, w.k, w.h, decoded, w.decodedNumber);
                break;
        }
    }
}

void OutlineLines::append(int32_t x, int32_t y, int64_t minusHeight, bool colon) {
    // Room for the colon and three numbers, each followed by a space.
    char* p = outline_.need(3 * (line::kNumberMax + 1) + 1);
    if (colon) *p++ = ':';
    p = line::decimal(p, x);
    *p++ = ' ';
    p = line::decimal(p, y);
    *p++ = ' ';
    p = line::decimal(p, minusHeight);
    *p++ = ' ';
    outline_.advance(p);
}

void OutlineLines::append(int32_t number, const RoundedPoint& v) {
    char* p = outline_.need(VertexTextCache::kTextMax);
    outline_.advance(texts_.put(p, number, [&](char* q) {
        q = line::decimal(q, v.x);
        *q++ = ' ';
        q = line::decimal(q, v.y);
        *q++ = ' ';
        q = line::decimal(q, minus(v.z));
        *q++ = ' ';
        return q;
    }));
}

void OutlineLines::polygon(const PolygonRecord& r, std::string& out) {
    bool firstPoint = true;
    for (const PointReading& point : r.points) {
        if (point.named) {
            // Only a named point in first place restarts the text. If the first point is unnamed,
            // the named ones after it are added to the string of the polygon before.
            if (firstPoint) outline_.clear();
            append(point.number, point.v);
        }
        firstPoint = false;
    }
    if (r.closes) append(r.firstNumber, r.first);
    for (const WordReading& w : r.words) {
        if (!w.vertexTaken) continue;
        const RoundedPoint& v = w.at;
        // For a vertex at 10 20 5 with topZ 8, the first mark adds ":10 20 -5 :10 20 -8 " and a
        // later one adds "10 20 -8 10 20 -5 10 20 -8 ".
        if (w.vertex == VertexClass::firstInside) {
            append(v.x, v.y, minus(v.z), true);
            append(v.x, v.y, minus(w.topZ), true);
        } else {
            append(v.x, v.y, minus(w.topZ), false);
            append(v.x, v.y, minus(v.z), false);
            append(v.x, v.y, minus(w.topZ), false);
        }
    }
    // The text is copied and left in place, because the next polygon may go on from it.
    out.append(outline_.view());
    out.append("\r\n", 2);
}

void mapRequests(const PolygonRecord& r, MapRequests& map) {
    map.polygonStart(r.number, r.head.pointCount);
    bool firstPoint = true;
    for (const PointReading& point : r.points) {
        if (point.named) {
            const RoundedPoint& v = point.v;
            // When the first point is unnamed no outlineStart is sent, and the named points after
            // it still go out as outlineTo. Heights keep their sign here, unlike in the outline
            // strings.
            if (firstPoint)
                map.outlineStart(v.x, v.y, v.z);
            else
                map.outlineTo(v.x, v.y, v.z);
        }
        firstPoint = false;
    }
    if (r.closes) map.outlineTo(r.first.x, r.first.y, r.first.z);
    for (const WordReading& w : r.words) {
        if (!w.vertexTaken) continue;
        const RoundedPoint& v = w.at;
        if (w.vertex == VertexClass::firstInside)
            map.colourMark(v.x, v.y, v.z, w.topZ);
        else
            map.vertexMark(v.x, v.y, v.z, w.topZ);
    }
}

}  // namespace quarlex
