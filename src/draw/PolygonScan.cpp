/*
 * Decodes each polygon and produces its outputs in the same pass, without a record in between.
 * PolygonScan::scan handles the points, then the closing step, then the attribute words, which the
 * classifier passes back through ScanWordActions. Report lines and map requests leave at once,
 * while the outline and VRML texts gather in buffers that the caller reads before the next scan
 * changes them. startBlock has to come before the first scan, because the map pointer starts null
 * and is used without a check.
 */
#include "draw/PolygonScan.h"

#include "common/LineFormat.h"

namespace quarlex {

namespace {

// Minus a height, in 64 bits: exact at the int32 limits, and zero stays "0".
inline int64_t minus(int64_t height) { return -height; }

}  // namespace

// The drawing command's actions on the classified attribute words.
struct ScanWordActions {
    PolygonScan& s;

    // A header ends Vertex2 mode, so later Vertex2 steps are plain vertex words until a vertex
    // outside the box breaks the run and turns the mode on again.
    void header(int64_t k, int16_t w) {
        s.linePrefix_ = ' ';
        s.vertex2Mode_ = false;
        if (s.report_) {
            s.report_->shortDashes();
            s.report_->headerWord(s.linePrefix_, k, w);
        }
    }
    void texture(int64_t k, int16_t w) {
        if (!s.report_) return;
        const std::vector<std::string>& names = *s.t_.textureNames;
        // The number is checked from both sides before it is used as an index: word 1 names the
        // first texture, while 0, negative words and numbers past the table are reported as
        // invalid.
        if (w >= 1 && static_cast<size_t>(w) <= names.size()) {
            s.report_->textureWord(s.linePrefix_, k, w, names[static_cast<size_t>(w) - 1]);
        } else {
            s.report_->invalidTexture(s.linePrefix_, k);
        }
        s.report_->shortDashes();
    }
    // Stores the vertex before testing the box, because vertex() and vertexLine() take it from
    // there. h must already be within 1..vertexCount.
    bool inside(int32_t h) {
        const RoundedPoint& v = (*s.t_.vertices)[static_cast<size_t>(h) - 1];
        s.lastDecoded_ = v;
        s.lastDecodedNumber_ = h;
        s.lastDecodedSet_ = true;
        return s.box_.holds(v.x, v.y);
    }
    // Works on the vertex that inside() stored, so inside() must have run for the same word. It
    // also has to come before step(), whose report line shows the prefix set here.
    void vertex(VertexClass c, int64_t, int32_t) {
        const RoundedPoint& v = s.lastDecoded_;
        // Widened before adding, so that a height of 2147483647 raised by 1 gives 2147483648 and
        // does not overflow.
        const int64_t topZ = int64_t{v.z} + s.currentVertex2_;
        switch (c) {
            case VertexClass::firstInside:
                s.map_->colourMark(v.x, v.y, v.z, topZ);
                s.linePrefix_ = '*';
                // The first mark runs from the vertex's own height to its top, each point opened
                // by a colon. Vertex 10 20 5 with topZ 8 gives ":10 20 -5 :10 20 -8 ".
                s.appendOutline(v.x, v.y, minus(v.z), true);
                s.appendOutline(v.x, v.y, minus(topZ), true);
                // Counted even when no VRML text is built, so vrmlPoints() gives the same total
                // either way. The number added must equal the appendVrmlPoint calls below.
                s.vrmlPoints_ += 2;
                if (s.vrmlLines_) {
                    s.appendVrmlPoint(v.x, v.z, v.y);
                    s.appendVrmlPoint(v.x, topZ, v.y);
                }
                break;
            case VertexClass::inside:
                s.map_->vertexMark(v.x, v.y, v.z, topZ);
                s.linePrefix_ = '*';
                // Later marks go top, foot, top, so the line ends at the top again, ready for the
                // next mark: three points against the two of the first.
                s.appendOutline(v.x, v.y, minus(topZ), false);
                s.appendOutline(v.x, v.y, minus(v.z), false);
                s.appendOutline(v.x, v.y, minus(topZ), false);
                s.vrmlPoints_ += 3;
                if (s.vrmlLines_) {
                    s.appendVrmlPoint(v.x, topZ, v.y);
                    s.appendVrmlPoint(v.x, v.z, v.y);
                    s.appendVrmlPoint(v.x, topZ, v.y);
                }
                break;
            case VertexClass::outsideBreak:
                s.vertex2Mode_ = true;
                break;
            case VertexClass::outside:
                break;
        }
    }
    // Passes the word's own number h together with the vertex looked up last, which may belong to
    // an earlier word or point. The vertex is null until one has been looked up.
    void vertexLine(int64_t k, int32_t h) {
        if (s.report_) {
            s.report_->vertexWord(s.linePrefix_, k, h,
                                  s.lastDecodedSet_ ? &s.lastDecoded_ : nullptr,
                                  s.lastDecodedNumber_);
        }
    }
    void step(AttributeStep step, bool wasSkipping, int64_t k, int16_t w, int32_t h) {
        switch (step) {
            case AttributeStep::vertexTaken:
                vertexLine(k, h);
                break;
            case AttributeStep::outsideBreak:
            case AttributeStep::breakMarker:
                if (s.report_) s.report_->specialFlag(s.linePrefix_, k, w);
                // Both kinds of break end the current run in the index line with -1, so the points
                // that follow start a new one.
                if (s.vrmlLines_) s.appendVrmlBreak();
                break;
            case AttributeStep::vertex2:
                if (s.vertex2Mode_) {
                    // Vertex2 number 0 is the empty entry in front of the table.
                    const bool set = h >= 1;
                    // Entry h sits at h - 1: word 2 gives h = 3 and reads element 2. Word -1 gives
                    // h = 0, which would fall before the table, so the value is 0.
                    const int32_t value =
                        set ? (*s.t_.vertex2Values)[static_cast<size_t>(h) - 1] : 0;
                    if (s.report_) s.report_->vertex2Reference(s.linePrefix_, k, h, set, value);
                    // Takes effect from the next vertex word on, as topZ is worked out from it
                    // there.
                    s.currentVertex2_ = value;
                } else {
                    vertexLine(k, h);
                }
                break;
            case AttributeStep::untaken:
                // Words passed over while skipping leave no report line.
                if (!wasSkipping) vertexLine(k, h);
                break;
        }
    }
};

// The tables struct is copied, but its vectors are only pointed to and must outlive the scan. The
// classifier takes the two counts here, so they have to be final by now.
PolygonScan::PolygonScan(const ScanTables& tables, bool vrmlLines, bool outlines)
    : t_(tables),
      vrmlLines_(vrmlLines),
      outlines_(outlines),
      classifier_(tables.vertexCount, tables.vertex2Count) {}

void PolygonScan::appendOutline(int32_t x, int32_t y, int64_t minusHeight, bool colon) {
    if (!outlines_) return;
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

// VRML order is x, height, y, with the height not negated as it is in the outline. Each point also
// adds its index, which keeps the two lines in step.
void PolygonScan::appendVrmlPoint(int32_t x, int64_t height, int32_t y) {
    char* p = pointLine_.need(3 * (line::kNumberMax + 1) + 2);
    p = line::decimal(p, x);
    *p++ = ' ';
    p = line::decimal(p, height);
    *p++ = ' ';
    p = line::decimal(p, y);
    pointLine_.advance(line::text(p, ", "));
    appendVrmlIndex();
}

void PolygonScan::appendVrmlIndex() {
    char* p = indexLine_.need(line::kNumberMax + 2);
    // Writing the index also moves the count on, so this must run exactly once per point written.
    indexLine_.advance(line::text(vrmlIndex_.putAndCount(p), ", "));
}

void PolygonScan::appendOutline(int32_t number, const RoundedPoint& v) {
    if (!outlines_) return;
    char* p = outline_.need(VertexTextCache::kTextMax);
    // The text is kept by vertex number, so it may depend on nothing but that vertex. Marks, whose
    // top varies with the Vertex2 value, go through the other overload.
    outline_.advance(outlineTexts_.put(p, number, [&](char* q) {
        q = line::decimal(q, v.x);
        *q++ = ' ';
        q = line::decimal(q, v.y);
        *q++ = ' ';
        q = line::decimal(q, minus(v.z));
        *q++ = ' ';
        return q;
    }));
}

void PolygonScan::appendVrmlPoint(int32_t number, const RoundedPoint& v) {
    char* p = pointLine_.need(VertexTextCache::kTextMax);
    // Uses a cache of its own, since the same vertex has a different text here: another order, and
    // the height's sign kept.
    pointLine_.advance(vrmlTexts_.put(p, number, [&](char* q) {
        q = line::decimal(q, v.x);
        *q++ = ' ';
        q = line::decimal(q, v.z);
        *q++ = ' ';
        q = line::decimal(q, v.y);
        return line::text(q, ", ");
    }));
    appendVrmlIndex();
}

bool PolygonScan::startsAfresh(const char* b, int32_t vertexCount) {
    if (static_cast<int32_t>(le::load32(b)) < 1) return false;
    const int32_t number = PsdlReader::decodePoint(b + 8).vertexNumber();
    return number >= 1 && number <= vertexCount;
}

void PolygonScan::scan(int64_t p, const PolygonHead& head, const char* points, const char* words) {
    if (report_) report_->polygonHead(p, head.pointCount);
    map_->polygonStart(p, head.pointCount);
    // The box starts empty for each polygon and is widened by its named points. It has to be
    // complete before the first attribute word is tested against it.
    box_ = PlanBox{};

    const int32_t vertexCount = t_.vertexCount;
    const std::vector<RoundedPoint>& vertices = *t_.vertices;
    const int64_t pointCount = entryCount(head.pointCount);
    for (int64_t j = 1; j <= pointCount; ++j, points += 4) {
        const PolygonPoint point = PsdlReader::decodePoint(points);
        // Kept even when it names no vertex, because the closing step tests the value read last.
        // With no points at all, that is the last word of an earlier polygon plus 1.
        lastNumber_ = point.vertexNumber();
        // A number below 1 (a negative index) names no vertex, as one above vertexCount does.
        if (lastNumber_ < 1 || lastNumber_ > vertexCount) continue;
        const RoundedPoint& v = vertices[static_cast<size_t>(lastNumber_) - 1];
        lastDecoded_ = v;
        lastDecodedNumber_ = lastNumber_;
        lastDecodedSet_ = true;
        box_.widen(v.x, v.y);
        if (report_) report_->point(j, lastNumber_, v, point.linkedPolygon);
        if (j == 1) {
            map_->outlineStart(v.x, v.y, v.z);
            firstPoint_ = v;
            firstNumber_ = lastNumber_;
            firstPointSet_ = true;
            // The texts restart only at a named first point. Otherwise they go on from the polygon
            // before, as does the first point that the closing step returns to.
            outline_.clear();
            if (vrmlLines_) {
                pointLine_.clear();
                indexLine_.clear();
            }
        } else {
            map_->outlineTo(v.x, v.y, v.z);
        }
        appendOutline(lastNumber_, v);
        ++vrmlPoints_;
        if (vrmlLines_) appendVrmlPoint(lastNumber_, v);
    }

    // The closing step: back to the first point, when the value read last named a vertex.
    if (lastNumber_ >= 1 && lastNumber_ <= vertexCount && firstPointSet_) {
        const RoundedPoint& f = firstPoint_;
        map_->outlineTo(f.x, f.y, f.z);
        appendOutline(firstNumber_, f);
        ++vrmlPoints_;
        if (vrmlLines_) appendVrmlPoint(firstNumber_, f);
    }

    // Each polygon's words start with no added height, outside Vertex2 mode and with a fresh
    // classifier state, whatever the polygon before left behind.
    currentVertex2_ = 0;
    linePrefix_ = ' ';
    vertex2Mode_ = false;
    classifier_.startAttributes();
    if (report_) report_->attributeHead(head.attributeCount);
    const int64_t wordCount = entryCount(head.attributeCount);
    ScanWordActions actions{*this};
    for (int64_t k = 1; k <= wordCount; ++k, words += 2) {
        // Read as signed, so the bytes FF FF give -1, and lastNumber_ becomes 0, which names no
        // vertex.
        const auto w = static_cast<int16_t>(le::load16(words));
        lastNumber_ = int32_t{w} + 1;
        // The line prefix goes back to a space for each word before the vertex rule can set "*";
        // the header and texture lines that come first are always written with a space.
        linePrefix_ = ' ';
        classifier_.word(k, w, actions);
    }
    // Ends the last run of the index line. A polygon without words gets no break here, so its line
    // stays open.
    if (wordCount != 0 && vrmlLines_) appendVrmlBreak();
}

}  // namespace quarlex
