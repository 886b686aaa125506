// The text a line gives of one vertex (its coordinates as fields), made once and then copied: a
// city's polygons name each vertex many times over. A bounded table indexed by the low bits of the
// vertex number keeps the texts of the vertices named last, so memory stays flat on files of
// millions of vertices; a text longer than a slot is made each time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "common/LineFormat.h"

namespace quarlex {

class VertexTextCache {
  public:
    // The room needed at p by put(): a slot is copied whole.
    static constexpr size_t kTextMax = 40;

    // The longest text a maker may write (a line's numbers may store a word past their end).
    static constexpr size_t kMadeMax = kTextMax + 3 * line::kNumberMax;

    // Writes the text of vertex number (1 or more) at p, made by make(char* q), which returns the
    // end of what it wrote; returns the end of the text. The room needed at p is kTextMax, or the
    // length of a longer text.
    template <typename Make>
    char* put(char* p, int32_t number, Make&& make) {
        if (!slots_) [[unlikely]]
            makeSlots();  // made at the first use only
        const uint32_t i = static_cast<uint32_t>(number) & (kSlots - 1);
        if (!cleared_[i / kGroup]) [[unlikely]]
            clearGroup(i / kGroup);
        Slot& s = slots_[i];
        if (s.number != number) [[unlikely]] {
            char made[kMadeMax + line::kNumberMax];
            const size_t size = static_cast<size_t>(make(made) - made);
            if (size > kTextMax) {
                std::memcpy(p, made, size);
                return p + size;
            }
            std::memcpy(s.text, made, kTextMax);
            s.size = static_cast<uint8_t>(size);
            s.number = number;
        }
        std::memcpy(p, s.text, kTextMax);
        return p + s.size;
    }

  private:
    static constexpr size_t kSlots = size_t(1) << 16;
    struct Slot {
        int32_t number;  // 0: empty (vertex numbers start at 1)
        uint8_t size;
        char text[kTextMax];
    };
    // Slots cleared together at their group's first use.
    static constexpr size_t kGroup = 64;
    struct Free {
        void operator()(Slot* p) const { std::free(p); }
    };
    // Cleared group by group as they are first used rather than by a pass over the whole table:
    // a small file touches only the few pages of the slots it uses. The first touch of a page is
    // then a write: a page first read would be the system's shared zero page, and its copy at
    // the first write costs a flush of every other processor's address cache while the workers
    // run.
    void makeSlots() {
        slots_.reset(static_cast<Slot*>(std::malloc(kSlots * sizeof(Slot))));
        if (!slots_) throw std::bad_alloc();
    }
    void clearGroup(size_t g) {
        std::memset(&slots_[g * kGroup], 0, kGroup * sizeof(Slot));
        cleared_[g] = true;
    }
    std::unique_ptr<Slot[], Free> slots_;
    bool cleared_[kSlots / kGroup] = {};
};

}  // namespace quarlex
