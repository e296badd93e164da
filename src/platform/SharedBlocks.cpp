#include "platform/SharedBlocks.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace shared_blocks {
namespace {

constexpr std::size_t kBlockSize = std::size_t{2} << 20;
constexpr std::size_t kLargest = std::size_t{64} << 10;

// At the start of each block; live counts its places plus one while it is
// the block new places go to.
struct alignas(16) BlockHead {
    std::size_t live;
};

std::uintptr_t BaseOf(const void* p) { return reinterpret_cast<std::uintptr_t>(p) & ~(kBlockSize - 1); }
BlockHead* HeadOf(const void* p) { return reinterpret_cast<BlockHead*>(BaseOf(p)); }

// Maps kBlockSize bytes aligned to their size, so that a place finds its
// head; 0 when the system has no memory. Any thread may call it.
std::uintptr_t MapAligned(bool hugePages) {
    void* raw = ::mmap(nullptr, 2 * kBlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return 0;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t base = (start + kBlockSize - 1) & ~(kBlockSize - 1);
    if (base > start) ::munmap(raw, base - start);
    if (base + kBlockSize < start + 2 * kBlockSize)
        ::munmap(reinterpret_cast<void*>(base + kBlockSize), start + 2 * kBlockSize - base - kBlockSize);
#ifdef MADV_HUGEPAGE
    if (hugePages) ::madvise(reinterpret_cast<void*>(base), kBlockSize, MADV_HUGEPAGE);
#endif
    return base;
}

// Blocks mapped ahead and not yet taken, ready or being made ready.
std::atomic<std::size_t> g_spares{0};

// What a spare becomes: the block lasting places go to, or the one for
// short-lived texts.
enum SpareKind { kLastingSpare, kApartSpare, kSpareKinds };

// Makes the next blocks ready on a thread of its own: the first write to
// fresh memory costs the kernel's zeroing of its pages (and on a virtual
// machine the host's providing them), which would otherwise stall the
// reading thread once per block. A spare or two wait so that a burst of
// places finds them ready; the reader takes one or, when none is ready,
// maps its own as before, so it never waits for this thread.
class SparePreparer {
public:
    SparePreparer() : thread_([this] { Run(); }) {}
    ~SparePreparer() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
        for (const Spares& spares : spares_)
            for (std::size_t i = 0; i < spares.count; ++i) Unmap(spares.ready[i]);
    }
    SparePreparer(const SparePreparer&) = delete;
    SparePreparer& operator=(const SparePreparer&) = delete;

    // The ready block of that kind made first, whose pages are all there and
    // zero; 0 when none is ready.
    std::uintptr_t Take(SpareKind kind) {
        std::uintptr_t block = 0;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            Spares& spares = spares_[kind];
            if (spares.count == 0) return 0;
            block = spares.ready[0];
            std::copy(spares.ready + 1, spares.ready + spares.count, spares.ready);
            --spares.count;
        }
        g_spares.fetch_sub(1, std::memory_order_relaxed);
        wake_.notify_all();
        return block;
    }

    // Lets up to most spares of that kind wait from now on (at most two).
    void Keep(SpareKind kind, std::size_t most) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (spares_[kind].most >= most) return;
            spares_[kind].most = std::min(most, kMostReady);
        }
        wake_.notify_all();
    }

    // Waits until a block of that kind is ready and returns the one Take
    // would; 0 when none will be (none is kept, or no memory).
    std::uintptr_t WaitReady(SpareKind kind) {
        std::unique_lock<std::mutex> lock(mutex_);
        const Spares& spares = spares_[kind];
        wake_.wait(lock, [this, &spares] { return spares.count > 0 || spares.most == 0 || done_; });
        return spares.count > 0 ? spares.ready[0] : 0;
    }

private:
    static constexpr std::size_t kMostReady = 2;
    struct Spares {
        std::uintptr_t ready[kMostReady] = {};
        std::size_t count = 0;
        std::size_t most = 0;
    };

    static void Unmap(std::uintptr_t block) {
        ::munmap(reinterpret_cast<void*>(block), kBlockSize);
        g_spares.fetch_sub(1, std::memory_order_relaxed);
    }

    // A write to every page has the kernel provide it now (the block is not
    // handed out yet, so nothing else sees it). Faults on the block alone;
    // asking the kernel to fill in the range would hold the process's map
    // lock meanwhile and stall the reader's own mmap and brk calls.
    static void Populate(std::uintptr_t block) {
        for (std::size_t at = 0; at < kBlockSize; at += 4096) reinterpret_cast<volatile char*>(block)[at] = 0;
    }

    // The kind to prepare next: one that has none ready first; null when all are full.
    Spares* Wanted() {
        for (Spares& spares : spares_)
            if (spares.count == 0 && spares.most > 0) return &spares;
        for (Spares& spares : spares_)
            if (spares.count < spares.most) return &spares;
        return nullptr;
    }

    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || Wanted(); });
            if (stop_) break;
            lock.unlock();
            // On huge pages whatever it becomes: all of it is written now.
            const std::uintptr_t block = MapAligned(true);
            if (block) {
                g_spares.fetch_add(1, std::memory_order_relaxed);
                Populate(block);
            }
            lock.lock();
            if (!block) break;
            Spares* spares = Wanted();
            if (!spares) {
                Unmap(block);
                continue;
            }
            spares->ready[spares->count++] = block;
            wake_.notify_all();
        }
        done_ = true;
        wake_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable wake_; // either side: a block taken or made ready, more wanted, stop asked
    Spares spares_[kSpareKinds];
    bool stop_ = false;
    bool done_ = false;
    std::thread thread_;           // last: starts once the rest is there
};

// Texts (alignment 2 at most) fill the current block upwards from its head,
// records downwards from its end, so that neither pads the other to its
// alignment; the block is full where the two meet.
struct State {
    int scopes = 0;
    BlockHead* head = nullptr; // the block new places go to
    std::uintptr_t cur = 0, latest = 0;        // texts: next free byte, latest place
    std::uintptr_t top = 0, latestRecord = 0;  // records: end of the free room, latest place
    std::uintptr_t topBeforeRecord = 0;        // top before the latest record's place
    BlockHead* apartHead = nullptr;            // the block short-lived texts go to
    std::uintptr_t apartCur = 0;               // its next free byte
    std::vector<std::uintptr_t> bases; // of the mapped blocks, sorted
    int lastingOpened = 0;             // lasting blocks opened since the scopes began
    int apartOpened = 0;               // blocks for short-lived texts, the same
    std::unique_ptr<SparePreparer> spares; // while the scopes fill more than one block
};

// Initialised before any code runs (no guard on each call, no order of
// initialisation between sources), and never destroyed: statics of other
// sources (the kept records of the file) give their places back while the
// process ends through exit(), in an order no source decides, and must find
// their blocks as they were. The blocks go with the process.
union LastingState {
    State state;
    constexpr LastingState() : state() {}
    // A scope still open at exit stops its preparing thread here.
    ~LastingState() { state.spares.reset(); }
};
constinit LastingState g_state;

State& S() { return g_state.state; }

void Unmap(BlockHead* head) {
    State& s = S();
    const auto base = reinterpret_cast<std::uintptr_t>(head);
    const auto at = std::lower_bound(s.bases.begin(), s.bases.end(), base);
    if (at != s.bases.end() && *at == base) s.bases.erase(at);
    ::munmap(head, kBlockSize);
}

void Drop(BlockHead* head) {
    if (--head->live == 0) Unmap(head);
}

void CloseCurrent() {
    State& s = S();
    if (s.head) Drop(s.head);
    s.head = nullptr;
    s.cur = s.latest = s.top = s.latestRecord = s.topBeforeRecord = 0;
}

void CloseApart() {
    State& s = S();
    if (s.apartHead) Drop(s.apartHead);
    s.apartHead = nullptr;
    s.apartCur = 0;
}

// Enters a mapped block in the list and sets its head; null (the block
// unmapped) when the list cannot grow.
BlockHead* Adopt(std::uintptr_t base) {
    State& s = S();
    try {
        s.bases.insert(std::upper_bound(s.bases.begin(), s.bases.end(), base), base);
    } catch (const std::bad_alloc&) {
        ::munmap(reinterpret_cast<void*>(base), kBlockSize);
        return nullptr;
    }
    auto* head = reinterpret_cast<BlockHead*>(base);
    head->live = 1;
    return head;
}

// A fresh block with its head set; null when the system has no memory.
BlockHead* MapBlock(bool hugePages) {
    const std::uintptr_t base = MapAligned(hugePages);
    return base ? Adopt(base) : nullptr;
}

// The next block for lasting places. The first of a scope is on small pages:
// a small family pays only for the pages it writes, and a huge page's first
// write can stall for many milliseconds while the kernel gathers 2 MiB of
// free memory. A family that fills one block is likely to fill many: from
// its second block on, they are on huge pages where the system offers them
// (far fewer page faults), and another thread prepares the next.
constexpr int kWideFrom = 64;
bool OpenBlock() {
    State& s = S();
    CloseCurrent();
    const std::uintptr_t spare = s.spares ? s.spares->Take(kLastingSpare) : 0;
    BlockHead* head = spare ? Adopt(spare) : MapBlock(s.lastingOpened > 0);
    if (!head) return false;
    s.head = head;
    s.cur = reinterpret_cast<std::uintptr_t>(head) + sizeof(BlockHead);
    s.top = reinterpret_cast<std::uintptr_t>(head) + kBlockSize;
    if (++s.lastingOpened >= 2 && !s.spares) {
        try {
            s.spares = std::make_unique<SparePreparer>();
        } catch (const std::exception&) {
            // No thread or no memory for it: blocks are mapped here as they are needed.
        }
    }
    // A family this large takes blocks faster than one spare keeps up with at
    // times, and a second block is little beside it.
    if (s.spares) s.spares->Keep(kLastingSpare, s.lastingOpened >= kWideFrom ? 2 : 1);
    return true;
}

// The next block for short-lived texts: the first on small pages, since only
// its written part should count. A family that fills one is filled before its
// texts are all replaced, and likely fills more: from the second on, the
// next is made ready ahead, on huge pages and wholly, as it will be written wholly.
bool OpenApartBlock() {
    State& s = S();
    CloseApart();
    const std::uintptr_t spare = s.spares ? s.spares->Take(kApartSpare) : 0;
    BlockHead* head = spare ? Adopt(spare) : MapBlock(false);
    if (!head) return false;
    s.apartHead = head;
    s.apartCur = reinterpret_cast<std::uintptr_t>(head) + sizeof(BlockHead);
    if (++s.apartOpened >= 2 && s.spares) s.spares->Keep(kApartSpare, 1);
    return true;
}

} // namespace

namespace {

// Where a place of size bytes goes in the current block; 0 when it is full.
std::uintptr_t Fit(const State& s, std::size_t size, std::size_t align) {
    if (!s.head) return 0;
    if (align <= 2) {
        const std::uintptr_t at = (s.cur + align - 1) & ~(align - 1);
        return at + size <= s.top ? at : 0;
    }
    if (s.top - s.cur < size) return 0;
    const std::uintptr_t at = (s.top - size) & ~(align - 1);
    return at >= s.cur ? at : 0;
}

} // namespace

void* Place(std::size_t size, std::size_t align) noexcept {
    State& s = S();
    if (s.scopes == 0 || size > kLargest || size == 0) return nullptr;
    std::uintptr_t at = Fit(s, size, align);
    if (!at) {
        if (!OpenBlock()) return nullptr;
        at = Fit(s, size, align);
    }
    if (align <= 2) {
        s.latest = at;
        s.cur = at + size;
    } else {
        s.latestRecord = at;
        s.topBeforeRecord = s.top;
        s.top = at;
    }
    ++s.head->live;
    return reinterpret_cast<void*>(at);
}

void* PlaceApart(std::size_t size, std::size_t align) noexcept {
    State& s = S();
    if (s.scopes == 0 || size > kLargest || size == 0 || align > 2) return nullptr;
    std::uintptr_t at = (s.apartCur + align - 1) & ~(align - 1);
    if (!s.apartHead || at + size > BaseOf(s.apartHead) + kBlockSize) {
        if (!OpenApartBlock()) return nullptr;
        at = (s.apartCur + align - 1) & ~(align - 1);
    }
    s.apartCur = at + size;
    ++s.apartHead->live;
    return reinterpret_cast<void*>(at);
}

void Release(const void* place) noexcept {
    State& s = S();
    BlockHead* head = HeadOf(place);
    // The latest place given back at once (a temporary) is used again.
    const auto at = reinterpret_cast<std::uintptr_t>(place);
    if (head == s.head && at == s.latest) {
        s.cur = s.latest;
        s.latest = 0;
    } else if (head == s.head && at == s.latestRecord) {
        s.top = s.topBeforeRecord;
        s.latestRecord = 0;
    }
    Drop(head);
    // Short-lived texts all replaced: their block goes at once, not when the scope ends.
    if (head == s.apartHead && head->live == 1) CloseApart();
}

void Share(const void* place) noexcept {
    State& s = S();
    // Given back by one owner, the latest place must not be used again.
    if (reinterpret_cast<std::uintptr_t>(place) == s.latest) s.latest = 0;
    ++HeadOf(place)->live;
}

bool Holds(const void* place) noexcept {
    const State& s = S();
    if (s.bases.empty()) return false;
    return std::binary_search(s.bases.begin(), s.bases.end(), BaseOf(place));
}

bool GrowLatest(const void* place, std::size_t oldSize, std::size_t newSize) noexcept {
    State& s = S();
    const auto at = reinterpret_cast<std::uintptr_t>(place);
    if (!s.head || at != s.latest || s.cur != at + oldSize || newSize > kLargest || at + newSize > s.top) return false;
    s.cur = at + newSize;
    return true;
}

std::size_t LiveBlocks() noexcept { return S().bases.size(); }

std::size_t SpareBlocks() noexcept { return g_spares.load(std::memory_order_relaxed); }

void DropSpares() noexcept { S().spares.reset(); }

const void* WaitForSpare(bool shortLived) {
    State& s = S();
    return s.spares ? reinterpret_cast<const void*>(s.spares->WaitReady(shortLived ? kApartSpare : kLastingSpare))
                    : nullptr;
}

void* NewRecord(std::size_t size, std::size_t align) {
    if (void* p = Place(size, align)) return p;
    return ::operator new(size);
}

void DeleteRecord(void* record) noexcept {
    if (!record) return;
    if (Holds(record)) Release(record);
    else ::operator delete(record);
}

} // namespace shared_blocks

ScopedSharedBlocks::ScopedSharedBlocks() noexcept { ++shared_blocks::S().scopes; }

ScopedSharedBlocks::~ScopedSharedBlocks() {
    shared_blocks::State& s = shared_blocks::S();
    if (--s.scopes == 0) {
        shared_blocks::CloseCurrent();
        shared_blocks::CloseApart();
        // An unused spare goes now: the family needs no more, and the
        // memory peak of the work after the scope stays as it was.
        s.spares.reset();
        s.lastingOpened = s.apartOpened = 0;
    }
}
