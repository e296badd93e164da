#pragma once
// Large shared blocks for the many small texts and list entries of a family
// that is read in one go (a family file, an import). One heap block per text
// costs more in allocator overhead than the text itself and makes reading a
// large family mostly malloc; inside a ScopedSharedBlocks, OwnedText and the
// records that opt in take their memory from 2 MiB blocks instead.
//
// Contract:
// - Each place handed out belongs to one owner, as a heap block would, or
//   to each of the owners Share added (copied texts); each gives it back with
//   Release (OwnedText and the records do this).
// - A block lives while any place of it does: it counts its live places and
//   is unmapped when the last goes and no scope writes into it. Space given
//   back inside a block is not reused; texts changed after the scope get
//   heap blocks of their own (OwnedText), so a long session does not grow
//   a block.
// - Outside every scope nothing is placed: Place returns null, records use
//   the heap. Single-threaded, like the family itself.
// - While scopes that have filled a block are open, a thread of this file
//   maps the next blocks and has their pages made ahead; it holds at most
//   two such spares for lasting places and one for short-lived texts, which
//   go when the last scope ends (or DropSpares asks). Nothing else of the
//   blocks is touched by it.
// - The store itself lasts until the process is gone: statics that own
//   places (the kept records of the file) may give them back while the
//   process ends through exit(), before or after this file's statics. Only
//   the thread of spares of a scope still open then is stopped, with its
//   spares.

#include <cstddef>

namespace shared_blocks {

// size bytes aligned to align (a power of two up to 16) in the current
// block; null outside every scope and for sizes of more than 64 KiB.
// Places aligned to at most 2 (texts) and the others (records) fill a block
// from its two ends, so neither pads the other.
void* Place(std::size_t size, std::size_t align) noexcept;
// size bytes aligned to align (1 or 2) for a text that is soon replaced (an
// import's reference to a record not read yet), in blocks of their own: each
// goes as soon as its texts are all replaced, where among the lasting texts
// it would stay as a hole. Null where Place is null.
void* PlaceApart(std::size_t size, std::size_t align) noexcept;
// Gives back a place from Place or PlaceApart.
void Release(const void* place) noexcept;
// One more owner of a place (a text shared by its copies); each gives it
// back with Release.
void Share(const void* place) noexcept;
// True when place lies in a live block (the records' delete asks).
bool Holds(const void* place) noexcept;
// Widens the latest place of the current block from oldSize to newSize bytes
// when it has the room; false otherwise (place unchanged).
bool GrowLatest(const void* place, std::size_t oldSize, std::size_t newSize) noexcept;
// Blocks now mapped (tests, benchmarks).
std::size_t LiveBlocks() noexcept;
// Blocks mapped ahead for the open scopes and not handed out yet (tests,
// benchmarks); not among LiveBlocks.
std::size_t SpareBlocks() noexcept;
// Gives back the spares: a step inside a scope that places nothing and needs
// much memory of its own (a sort of the whole family) keeps the memory peak
// it had without them. Spares are prepared again once the next block opens.
void DropSpares() noexcept;
// Waits until a spare is ready and returns its start, where the next block
// new places need (of short-lived texts, with shortLived) will begin; null
// when none is prepared (no scope has filled a block of that kind, or the
// system has no memory). Tests.
const void* WaitForSpare(bool shortLived = false);

// Heap or block memory for records that opt in with
//   static void* operator new(std::size_t n) { return shared_blocks::NewRecord(n, alignof(T)); }
//   static void operator delete(void* p) noexcept { shared_blocks::DeleteRecord(p); }
// (align at most 16).
void* NewRecord(std::size_t size, std::size_t align);
void DeleteRecord(void* record) noexcept;

} // namespace shared_blocks

// While one lives, texts and opted-in records are placed in shared blocks.
// Scopes nest; the last one to end closes the current block for new places.
class ScopedSharedBlocks {
public:
    ScopedSharedBlocks() noexcept;
    ~ScopedSharedBlocks();
    ScopedSharedBlocks(const ScopedSharedBlocks&) = delete;
    ScopedSharedBlocks& operator=(const ScopedSharedBlocks&) = delete;
};
