#pragma once
// Large temporary arrays (the tables of a sort over a whole family) are
// written into fresh memory, whose first touch costs a page fault for every
// 4 KiB; on huge pages it costs one for every 2 MiB.

#include <cstddef>

// Asks for huge pages under the whole 2 MiB steps of [data, data + bytes)
// before they are first written. A hint: nothing happens for arrays smaller
// than two steps, or where the system offers no huge pages.
void AdviseHugePages(const void* data, std::size_t bytes) noexcept;
