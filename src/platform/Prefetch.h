#pragma once
// Asking for memory ahead of its use. The passes over a large family wait
// mostly on records, texts and entries scattered over the heap; a pass that
// knows what it reads a few steps later asks for it now, so that several
// loads are under way at once. Only a hint: nothing a program computes
// depends on it, and where the compiler offers none it does nothing.

enum class PrefetchFor { Reading, Writing };

// The cache line holding address, for reading or for writing; any address
// (null or past an end included) is allowed, nothing is read.
inline void Prefetch(const void* address, PrefetchFor use = PrefetchFor::Reading) noexcept {
#if defined(__GNUC__)
    if (use == PrefetchFor::Writing)
        __builtin_prefetch(address, 1, 3);
    else
        __builtin_prefetch(address, 0, 3);
#else
    (void)address;
    (void)use;
#endif
}
