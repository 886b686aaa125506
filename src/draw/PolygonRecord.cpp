/*
 * Decodes the raw bytes of a polygon into a record that the output makers can read without
 * applying the attribute rules again. PolygonDecoder::decode reads the points, settles the closing
 * step, then hands each word to the classifier, whose callbacks in DecoderWordActions fill that
 * word's reading. Members of the decoder carry values into the next polygon, so polygons have to
 * be decoded in file order, unless a run begins at one for which startsAfresh holds.
 */
#include "draw/PolygonRecord.h"

#include "common/LittleEndian.h"

namespace quarlex {

// The drawing's rules on the classified attribute words, written into the word's reading.
struct DecoderWordActions {
    PolygonDecoder& d;
    WordReading* word = nullptr;

    void header(int64_t, int16_t) {
        d.vertex2Mode_ = false;
        word->header = true;
    }
    void texture(int64_t, int16_t) { word->texture = true; }
    // h must lie in 1..vertexCount, since it indexes the table unchecked. The vertex becomes the
    // one looked up last even when the box does not hold it, so the report can still show it.
    bool inside(int32_t h) {
        const RoundedPoint& v = (*d.t_.vertices)[static_cast<size_t>(h) - 1];
        d.lastDecoded_ = v;
        d.lastDecodedNumber_ = h;
        d.lastDecodedSet_ = true;
        return d.box_.holds(v.x, v.y);
    }
    void vertex(VertexClass c, int64_t, int32_t) {
        switch (c) {
            case VertexClass::firstInside:
            case VertexClass::inside:
                word->vertexTaken = true;
                word->vertex = c;
                word->at = d.lastDecoded_;
                // The sum is made in 64 bits because two int32 values can exceed int32. Height 5
                // with a current Vertex2 value of 3 gives 8.
                word->topZ = int64_t{d.lastDecoded_.z} + d.currentVertex2_;
                word->prefix = '*';
                d.vrmlPoints_ += c == VertexClass::firstInside ? 2 : 3;
                break;
            case VertexClass::outsideBreak:
                d.vertex2Mode_ = true;
                break;
            case VertexClass::outside:
                break;
        }
    }
    void step(AttributeStep s, bool wasSkipping, int64_t, int16_t, int32_t h) {
        word->step = s;
        word->wasSkipping = wasSkipping;
        // The vertex is copied into the reading because later words overwrite the decoder's own
        // copy before the record is used.
        word->decodedSet = d.lastDecodedSet_;
        word->decoded = d.lastDecoded_;
        word->decodedNumber = d.lastDecodedNumber_;
        if (s == AttributeStep::vertex2 && d.vertex2Mode_) {
            // Vertex2 number 0 is the empty entry in front of the table.
            word->vertex2Reference = true;
            word->vertex2Value = h >= 1 ? (*d.t_.vertex2Values)[static_cast<size_t>(h) - 1] : 0;
            // The value raises the marks of the vertex words that follow, until another reference
            // replaces it or the next polygon resets it to 0.
            d.currentVertex2_ = word->vertex2Value;
        }
    }
};

bool PolygonDecoder::startsAfresh(const char* b, int32_t vertexCount) {
    // The point count comes first and the first point sits at byte 8, so 12 bytes must be readable
    // when the count is 1 or more.
    if (static_cast<int32_t>(le::load32(b)) < 1) return false;
    const int32_t number = PsdlReader::decodePoint(b + 8).vertexNumber();
    return number >= 1 && number <= vertexCount;
}

void PolygonDecoder::decode(int64_t p, const PolygonHead& head, const char* points,
                            const char* words, PolygonRecord& r) {
    r.number = p;
    r.head = head;
    r.points.clear();
    r.words.clear();
    box_ = PlanBox{};

    const int32_t vertexCount = t_.vertexCount;
    const std::vector<RoundedPoint>& vertices = *t_.vertices;
    const int64_t pointCount = entryCount(head.pointCount);
    for (int64_t j = 1; j <= pointCount; ++j, points += 4) {
        const PolygonPoint point = PsdlReader::decodePoint(points);
        PointReading& reading = r.points.emplace_back();
        // This is set before the range check, so an unnamed last point prevents the closing step.
        // A polygon without points still has the value left by the one before, and that value
        // decides r.closes.
        reading.number = lastNumber_ = point.vertexNumber();
        reading.linkedPolygon = point.linkedPolygon;
        // A number below 1 (a negative index) names no vertex, as one above vertexCount does.
        if (lastNumber_ < 1 || lastNumber_ > vertexCount) continue;
        const RoundedPoint& v = vertices[static_cast<size_t>(lastNumber_) - 1];
        reading.named = true;
        reading.v = v;
        lastDecoded_ = v;
        lastDecodedNumber_ = lastNumber_;
        lastDecodedSet_ = true;
        box_.widen(v.x, v.y);
        // An unnamed first point leaves the first point of an earlier polygon in place, and the
        // closing step then returns to that one.
        if (j == 1) {
            firstPoint_ = v;
            firstNumber_ = lastNumber_;
            firstPointSet_ = true;
        }
        ++vrmlPoints_;
    }

    // The closing step: back to the first point, when the value read last named a vertex.
    r.closes = lastNumber_ >= 1 && lastNumber_ <= vertexCount && firstPointSet_;
    if (r.closes) {
        r.first = firstPoint_;
        r.firstNumber = firstNumber_;
        ++vrmlPoints_;
    }

    currentVertex2_ = 0;
    vertex2Mode_ = false;
    classifier_.startAttributes();
    const int64_t wordCount = entryCount(head.attributeCount);
    DecoderWordActions actions{*this};
    for (int64_t k = 1; k <= wordCount; ++k, words += 2) {
        const auto w = static_cast<int16_t>(le::load16(words));
        WordReading& reading = r.words.emplace_back();
        reading.k = k;
        reading.w = w;
        reading.h = lastNumber_ = int32_t{w} + 1;
        // Adding a reading can move the earlier ones in memory, so the pointer is set anew for
        // each word.
        actions.word = &reading;
        classifier_.word(k, w, actions);
    }
}

}  // namespace quarlex
