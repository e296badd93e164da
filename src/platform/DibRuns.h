#pragma once
// The run-length coding of 8- and 4-bit Windows bitmaps, shared by the BMP
// reader and the metafile player so both read the same runs the same way.
//
// Runs, literal stretches, ends of line, the end of the bitmap and jumps are
// read from bits; every pixel they give is handed to put(x, row, index), row
// counted in the file's order (bottom-up unless the header says otherwise).
// put must itself drop pixels outside the bitmap: a damaged run may reach
// past the row or jump past the end. Reading stops at the end mark, at the
// end of the bytes, or once row reaches rows; false when the bytes ran out
// first (the bitmap is cut short).

#include <cstddef>
#include <cstdint>
#include <span>

// The most pixels a run-coded bitmap may declare per byte of its bits: far
// above what runs give (jumps over empty parts can give more), as far as a
// deflated picture may expand. A larger size is refused before allocating.
constexpr std::uint64_t MaxRunPixelsPerByte = 1024;

template <class Put>
bool ExpandDibRuns(std::span<const std::uint8_t> bits, bool four, long long rows, Put&& put) {
    auto byteAt = [&](std::size_t at) -> std::uint32_t { return at < bits.size() ? bits[at] : 0; };
    long long x = 0, y = 0;
    for (std::size_t at = 0; at + 1 < bits.size() && y < rows;) {
        const std::uint32_t count = bits[at], value = bits[at + 1];
        at += 2;
        if (count > 0) {
            for (std::uint32_t i = 0; i < count; ++i, ++x) put(x, y, four ? (i % 2 ? value & 0xF : value >> 4) : value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            x += byteAt(at);
            y += byteAt(at + 1);
            at += 2;
        } else {
            for (std::uint32_t i = 0; i < value; ++i, ++x) {
                const std::uint32_t byte = byteAt(at + (four ? i / 2 : i));
                put(x, y, four ? (i % 2 ? byte & 0xF : byte >> 4) : byte);
            }
            // Literal stretches are padded to whole 16-bit words.
            const std::size_t used = four ? (value + 1) / 2 : value;
            if (used > bits.size() - at) return false;
            at += (used + 1) & ~std::size_t(1);
        }
    }
    return y >= rows;
}
