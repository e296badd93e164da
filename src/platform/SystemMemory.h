#pragma once
// The memory the system can still give this program, for work that must not
// start what it cannot finish (a family file that would take more memory than
// there is: the system overcommits, so running out ends the process rather
// than failing an allocation).

#include <cstdint>

// MemAvailable of /proc/meminfo in bytes; -1 when unknown.
std::int64_t AvailableMemoryBytes();

// Fixes the figure AvailableMemoryBytes gives on every thread for its
// lifetime (tests), then puts back the one before.
class ScopedAvailableMemory {
public:
    explicit ScopedAvailableMemory(std::int64_t bytes);
    ~ScopedAvailableMemory();
    ScopedAvailableMemory(const ScopedAvailableMemory&) = delete;
    ScopedAvailableMemory& operator=(const ScopedAvailableMemory&) = delete;

private:
    std::int64_t previous_;
};
