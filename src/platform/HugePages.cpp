/*
 * Rounds the start up and the end down to 2 MiB boundaries and advises transparent huge pages for
 * the span between; without MADV_HUGEPAGE it does nothing.
 */
#include "platform/HugePages.h"

#include <sys/mman.h>

#include <cstdint>

void AdviseHugePages(const void* data, std::size_t bytes) noexcept {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kStep = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t from = (start + kStep - 1) & ~(kStep - 1);
    const std::uintptr_t to = (start + bytes) & ~(kStep - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}
