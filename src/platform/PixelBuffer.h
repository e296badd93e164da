#pragma once
// The pixels of a picture, shared by every copy until one of them is written.
// A chart keeps its frame picture in each of its hundreds of pages: copying a
// picture costs a count, not its megabytes.
//
// - Reading (size, data, begin/end, const operator[]) never copies.
// - Every writing call (Write, assign, resize, push_back, non-const
//   operator[]) first makes the pixels this buffer's own, so no other copy
//   ever sees the change.
// - A pointer or reference got from a writing call stays valid only until
//   this buffer is next copied or written: take it, write, let it go.
// - Empty buffers hold nothing; a moved-from buffer is empty.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class PixelBuffer {
public:
    using value_type = std::uint32_t;
    using const_iterator = const std::uint32_t*;
    using iterator = const_iterator;

    PixelBuffer() = default;
    // Takes the pixels over without copying them; not explicit, as pictures
    // are made from the decoders' pixel vectors.
    PixelBuffer(std::vector<std::uint32_t> pixels)
        : pixels_(pixels.empty() ? nullptr : std::make_shared<std::vector<std::uint32_t>>(std::move(pixels))) {}
    PixelBuffer(std::initializer_list<std::uint32_t> pixels) : PixelBuffer(std::vector<std::uint32_t>(pixels)) {}

    std::size_t size() const { return pixels_ ? pixels_->size() : 0; }
    bool empty() const { return size() == 0; }
    const std::uint32_t* data() const { return pixels_ ? pixels_->data() : nullptr; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size(); }
    const std::uint32_t& operator[](std::size_t i) const { return (*pixels_)[i]; }
    const std::uint32_t& front() const { return pixels_->front(); }
    const std::uint32_t& back() const { return pixels_->back(); }

    // The pixels, this buffer's own, to change in place.
    std::vector<std::uint32_t>& Write() {
        if (!pixels_) {
            pixels_ = std::make_shared<std::vector<std::uint32_t>>();
        } else if (pixels_.use_count() == 1) {
            // The last other owner let go: what it did with the pixels happened before.
            std::atomic_thread_fence(std::memory_order_acquire);
        } else {
            pixels_ = std::make_shared<std::vector<std::uint32_t>>(*pixels_);
        }
        return *pixels_;
    }
    std::uint32_t& operator[](std::size_t i) { return Write()[i]; }
    void assign(std::size_t count, std::uint32_t value) {
        if (pixels_ && pixels_.use_count() != 1) pixels_.reset(); // nothing to keep: no copy
        Write().assign(count, value);
    }
    void resize(std::size_t count) { Write().resize(count); }
    void push_back(std::uint32_t value) { Write().push_back(value); }

    // Whether both use the very same pixels (not merely equal ones).
    bool SharesWith(const PixelBuffer& other) const { return pixels_ && pixels_ == other.pixels_; }

    friend bool operator==(const PixelBuffer& a, const PixelBuffer& b) {
        return a.pixels_ == b.pixels_ || (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin()));
    }
    friend bool operator==(const PixelBuffer& a, const std::vector<std::uint32_t>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    std::shared_ptr<std::vector<std::uint32_t>> pixels_;
};
