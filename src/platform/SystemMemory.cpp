/*
 * Reports how much memory the system still has free, read from MemAvailable in /proc/meminfo and
 * converted from kB to bytes. A scoped object can fix the figure for every thread. While such a
 * figure is set, the file is not read.
 */
#include "platform/SystemMemory.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/FileOps.h"

namespace {

// -2: no figure fixed.
std::atomic<std::int64_t> g_fixed{-2};

} // namespace

std::int64_t AvailableMemoryBytes() {
    const std::int64_t fixed = g_fixed.load();
    if (fixed != -2) return fixed;
    std::string info;
    if (!ReadWholeFile("/proc/meminfo", info)) return -1;
    const std::string::size_type at = info.find("MemAvailable:");
    if (at == std::string::npos) return -1;
    // 13 is the length of "MemAvailable:"; strtoull skips the blanks before the number, and end ==
    // s means no number followed.
    const char* s = info.c_str() + at + 13;
    char* end = nullptr;
    const unsigned long long kb = std::strtoull(s, &end, 10);
    if (end == s) return -1;
    return static_cast<std::int64_t>(kb) * 1024;
}

// exchange hands back the figure it replaces, so nested scopes put back their figures in reverse
// order.
ScopedAvailableMemory::ScopedAvailableMemory(std::int64_t bytes) : previous_(g_fixed.exchange(bytes)) {}

ScopedAvailableMemory::~ScopedAvailableMemory() { g_fixed.store(previous_); }
