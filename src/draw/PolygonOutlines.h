// The outline strings of the polygons of the last map, by polygon number: what the drawing
// command leaves for the polygon viewer.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace quarlex {

// Outline strings held one after the other in one text, each found by where it ends: a map of
// millions of polygons costs its text and one offset per polygon, not one allocation each.
class OutlineTexts {
  public:
    OutlineTexts() = default;
    OutlineTexts(std::initializer_list<std::string_view> entries) {
        for (std::string_view e : entries) push_back(e);
    }
    explicit OutlineTexts(const std::vector<std::string>& entries) {
        for (const std::string& e : entries) push_back(e);
    }

    size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](size_t i) const {
        const uint64_t start = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_).substr(start, ends_[i] - start);
    }
    void push_back(std::string_view entry) {
        text_.append(entry);
        ends_.push_back(text_.size());
    }
    void emplace_back(std::string_view entry) { push_back(entry); }
    void emplace_back(const char* data, size_t size) { push_back(std::string_view(data, size)); }
    void assign(size_t count, std::string_view entry) {
        clear();
        for (size_t i = 0; i < count; ++i) push_back(entry);
    }
    void clear() {
        text_.clear();
        ends_.clear();
    }
    // Gives back the room the growth left over, once every entry is in.
    void shrink_to_fit() {
        text_.shrink_to_fit();
        ends_.shrink_to_fit();
    }
    // The memory held, in bytes.
    size_t bytes() const { return text_.capacity() + ends_.capacity() * sizeof(uint64_t); }

    friend bool operator==(const OutlineTexts& a, const OutlineTexts& b) {
        return a.ends_ == b.ends_ && a.text_ == b.text_;
    }
    friend bool operator==(const OutlineTexts& a, const std::vector<std::string>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < b.size(); ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }

  private:
    std::string text_;
    std::vector<uint64_t> ends_;
};

struct PolygonOutlines {
    int64_t polygonCount = 0;
    // Entries 0..polygonCount; entry 0 stays empty, and entries past the end are empty too: the
    // VRML export keeps none, so its memory does not grow with the polygons.
    OutlineTexts polygonOutlines;

    // The outline string of polygon p; empty when there is none.
    std::string_view outline(int64_t p) const {
        if (p < 0 || static_cast<uint64_t>(p) >= polygonOutlines.size()) return {};
        return polygonOutlines[static_cast<size_t>(p)];
    }
};

}  // namespace quarlex
