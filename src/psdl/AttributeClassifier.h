// Tells the attribute words of a polygon apart: header word 80, the texture word after it, break
// markers, Vertex2 references and vertex references. The one implementation of these tests,
// shared by the VRML export and the polygon scan of the drawing command: the classifier keeps
// the state and applies the rules in their order, and calls the caller's actions at the points
// where each caller does its own work.
#pragma once

#include <cstdint>

namespace quarlex {

// The action chosen for an attribute word (stepCode).
enum class AttributeStep : uint8_t {
    untaken = 0,       // skipping ends with this word
    vertexTaken = 1,   // a vertex inside the polygon's box
    outsideBreak = 2,  // the first vertex outside the box after one inside
    breakMarker = 3,   // the break position after a header word
    vertex2 = 4,       // the word could number a Vertex2 value
};

// What the vertex rule found for a word it looked at.
enum class VertexClass : uint8_t {
    firstInside,   // inside the box, the first vertex taken since the texture word
    inside,        // inside the box
    outsideBreak,  // outside the box, and a break is due
    outside,       // outside the box, nothing changes
};

class AttributeClassifier {
  public:
    static constexpr int16_t headerMarker = 80;

    AttributeClassifier(int32_t vertexCount, int32_t vertex2Count)
        : vertexCount_(vertexCount), vertex2Count_(vertex2Count) {}

    // At the head of each polygon's attribute words.
    void startAttributes() {
        stripEmpty_ = false;
        stepCode_ = AttributeStep::untaken;
    }

    // Applies the rules to the word w at position k (counted from 1). Actions provides:
    //   void header(int64_t k, int16_t w);          the header rule fired
    //   void texture(int64_t k, int16_t w);         the texture rule fired
    //   bool inside(int32_t h);                     looks up vertex number h, tells if it lies in
    //   the box void vertex(VertexClass c, int64_t k, int32_t h);   the vertex rule's outcome for
    //   vertex h void step(AttributeStep s, bool wasSkipping, int64_t k, int16_t w, int32_t h);
    // step() is called last, with the state already updated for the word.
    template <class Actions>
    void word(int64_t k, int16_t w, Actions& act) {
        const int32_t h = int32_t{w} + 1;
        if (k == 1 || w == headerMarker) {
            skipping_ = true;
            startPosition_ = k + 1;
            breakPosition_ = k + 2;
            stepCode_ = AttributeStep::untaken;
            act.header(k, w);
        }
        if (k == 2 || k == startPosition_) {
            stripEmpty_ = true;
            breakWritten_ = false;
            skipping_ = true;
            stepCode_ = AttributeStep::untaken;
            act.texture(k, w);
        }
        if (0 <= h && h <= vertex2Count_) stepCode_ = AttributeStep::vertex2;
        if (k == breakPosition_) stepCode_ = AttributeStep::breakMarker;
        // The vertex numbered vertexCount is never taken here, although a point may name it.
        if (!skipping_ && 1 <= h && h < vertexCount_) {
            if (act.inside(h)) {
                const bool first = stripEmpty_;
                stripEmpty_ = false;
                breakWritten_ = false;
                stepCode_ = AttributeStep::vertexTaken;
                act.vertex(first ? VertexClass::firstInside : VertexClass::inside, k, h);
            } else if (!stripEmpty_ && !breakWritten_) {
                breakWritten_ = true;
                stepCode_ = AttributeStep::outsideBreak;
                act.vertex(VertexClass::outsideBreak, k, h);
            } else {
                act.vertex(VertexClass::outside, k, h);
            }
        }
        const bool wasSkipping = skipping_;
        const AttributeStep s = stepCode_;
        if (s == AttributeStep::breakMarker) breakPosition_ = 0;
        if (s == AttributeStep::untaken) skipping_ = false;
        stepCode_ = AttributeStep::untaken;
        act.step(s, wasSkipping, k, w, h);
    }

  private:
    int32_t vertexCount_;
    int32_t vertex2Count_;
    bool skipping_ = false;
    int64_t startPosition_ = 0;
    int64_t breakPosition_ = 0;
    bool stripEmpty_ = false;
    bool breakWritten_ = false;
    AttributeStep stepCode_ = AttributeStep::untaken;
};

}  // namespace quarlex
