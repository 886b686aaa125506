// A growing array of plain values in one block of the C heap, for the large buffers the window
// keeps of a map. A large block grows and shrinks where the system maps it (realloc moves its
// pages rather than copying them), so that neither the growth while a city is read nor giving the
// spare room back at the end copies the kept bytes, as a std::vector's would.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace quarlex {

template <typename T>
class FlatBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    FlatBuffer() = default;
    FlatBuffer(const FlatBuffer& other) { append(other.data_, other.size_); }
    FlatBuffer(FlatBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    FlatBuffer& operator=(FlatBuffer other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        return *this;
    }
    ~FlatBuffer() { std::free(data_); }

    T* data() { return data_; }
    const T* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return capacity_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    void push_back(const T& v) {
        if (size_ == capacity_) grow(size_ + 1);
        data_[size_++] = v;
    }
    void append(const T* values, size_t n) {
        if (n == 0) return;
        if (size_ + n > capacity_) grow(size_ + n);
        std::memcpy(data_ + size_, values, n * sizeof(T));
        size_ += n;
    }
    // Room for n more values without growing: written through data() + size(), then counted by
    // grown(n).
    T* room(size_t n) {
        if (size_ + n > capacity_) grow(size_ + n);
        return data_ + size_;
    }
    void grown(size_t n) { size_ += n; }
    // Drops the values from n on (n no more than size()).
    void truncate(size_t n) { size_ = n; }
    void clear() { size_ = 0; }
    // Gives back the room past the last value.
    void shrink() { reallocate(size_); }

  private:
    void grow(size_t least) {
        size_t c = capacity_ < 16 ? 16 : capacity_ + capacity_ / 2;
        if (c < least) c = least;
        reallocate(c);
    }
    void reallocate(size_t c) {
        if (c == capacity_) return;
        if (c == 0) {
            std::free(data_);
            data_ = nullptr;
            capacity_ = 0;
            return;
        }
        void* p = std::realloc(data_, c * sizeof(T));
        if (!p) throw std::bad_alloc();
        data_ = static_cast<T*>(p);
        capacity_ = c;
    }

    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace quarlex
