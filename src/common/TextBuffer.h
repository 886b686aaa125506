// A growing text that numbers and parts are formatted into in place; its storage is kept when it
// is cleared, so that the text of one record after another is made without allocating.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace quarlex {

class TextBuffer {
  public:
    // Room for n more bytes at the returned position; advance() with the position after them.
    char* need(size_t n) {
        if (capacity_ - size_ < n) grow(n);
        return data_.get() + size_;
    }
    void advance(char* to) { size_ = static_cast<size_t>(to - data_.get()); }
    void put(char c) {
        *need(1) = c;
        ++size_;
    }
    void append(std::string_view s) {
        if (s.empty()) return;
        std::memcpy(need(s.size()), s.data(), s.size());
        size_ += s.size();
    }
    void clear() { size_ = 0; }
    size_t size() const { return size_; }
    std::string_view view() const {
        return size_ == 0 ? std::string_view("", 0) : std::string_view(data_.get(), size_);
    }

  private:
    void grow(size_t n) {
        size_t capacity = capacity_ < 256 ? 256 : capacity_;
        while (capacity - size_ < n) capacity *= 2;
        std::unique_ptr<char[]> data(new char[capacity]);
        if (size_ != 0) std::memcpy(data.get(), data_.get(), size_);
        data_ = std::move(data);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;
    size_t size_ = 0, capacity_ = 0;
};

}  // namespace quarlex
