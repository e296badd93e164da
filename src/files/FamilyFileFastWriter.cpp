#include "files/FamilyFileFastWriter.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "files/FamilyFileTrees.h"
#include "model/Person.h"
#include "model/TagTree.h"
#include "platform/Prefetch.h"

namespace {

// ---- Reading ahead ----
// The chain's records, texts and entries lie scattered over the heap, and
// writing is mostly waiting for them. So persons are written in batches:
// first a short pass reads, with plain loads, what the batch's blocks will
// read (each text's first bytes, each linked person's numbering, the entries,
// the places of the partnership trees), while the records of the next batch
// are asked for. The loads of that pass are under way many at once, which
// the long write of one person never allows; software prefetches of the same
// lines a few persons ahead were lost too often before their use.

inline void TouchText(std::uint64_t& sum, const OwnedText& t) {
    if (const char* s = t.get()) sum += static_cast<unsigned char>(*s);
}

inline void TouchLinked(std::uint64_t& sum, const TPerson* p) {
    if (p) sum += static_cast<std::uint32_t>(p->ListIndex);
}

// Reads what the person's block reads first; the sum only keeps the loads.
std::uint64_t TouchPerson(const TPerson* p, bool partnershipTrees) {
    std::uint64_t sum = 0;
    for (const OwnedText* t : {&p->BirthName, &p->GivenNames, &p->BirthDate, &p->BirthPlace, &p->Occupation,
                               &p->FatherName, &p->MotherName, &p->DeathDate, &p->DeathPlace, &p->Notes, &p->Sources,
                               &p->SecondGivenNames, &p->CurrentSurname, &p->Title, &p->Nicknames})
        TouchText(sum, *t);
    for (const OwnedText& t : p->ExtraTexts) TouchText(sum, t);
    TouchLinked(sum, p->Father);
    TouchLinked(sum, p->Mother);
    for (const TRelativeEntry* head : {p->Siblings.get(), p->Children.get()}) {
        for (const TRelativeEntry* e = head; e; e = e->Next.get()) {
            TouchText(sum, e->NameText);
            TouchLinked(sum, e->Person);
        }
    }
    for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) {
        TouchText(sum, e->MarriageDate);
        TouchText(sum, e->MarriagePlace);
        TouchText(sum, e->PartnerName);
        TouchLinked(sum, e->Partner);
        if (partnershipTrees && e->PartnershipKey.get()) PartnershipTagTrees.FetchAhead(e->PartnershipKey.view());
    }
    if (p->TagTree) Prefetch(p->TagTree.get());
    return sum;
}

// Walks the chain in batches: Next() gives the end of the next batch, whose
// persons' memory is on its way.
class ChainBatches {
public:
    // The persons begin..end of the chain (all of them by default).
    explicit ChainBatches(const std::vector<TPerson*>& chain, std::size_t begin = 0,
                          std::size_t end = std::size_t(-1))
        : chain_(chain), end_(std::min(end, chain.size())) {
        FetchRecords(begin);
    }
    std::size_t Next(std::size_t begin) {
        const std::size_t end = std::min(end_, begin + kBatch);
        FetchRecords(end);
        const bool trees = PartnershipTagTrees.Count() > 0;
        std::uint64_t sum = 0;
        for (std::size_t i = begin; i < end; ++i) sum += TouchPerson(chain_[i], trees);
        volatile std::uint64_t touched = sum;
        (void)touched;
        return end;
    }

private:
    static constexpr std::size_t kBatch = 32;
    void FetchRecords(std::size_t begin) {
        for (std::size_t i = begin; i < std::min(end_, begin + kBatch); ++i) FetchPersonRecord(chain_[i]);
    }
    const std::vector<TPerson*>& chain_;
    std::size_t end_;
};

// ---- Writing in parts ----
// A large family's person blocks are encoded a part of the chain at a time
// by other threads, each part into a buffer of its own, while this thread
// writes the parts out in chain order: the write waits mostly on memory, and
// several threads wait on more of it at once. What only this thread does
// stays here: the blocks of persons with media (whose files are looked for on
// disk, in this thread's folder listings) go between the parts' bytes, and
// the partnership trees' holders are settled in chain order.

constexpr std::size_t kPartPersons = 1024;
// Smaller families are written by this thread alone.
constexpr std::size_t kLeastPersonsForThreads = 16384;
// Parts encoded ahead per thread: all the memory the parts take (their
// buffers are reused, fresh memory costs more than the encoding).
constexpr std::size_t kPartsPerEncoder = 2;
constexpr unsigned kMostEncoders = 4;

std::atomic<int> g_encoderThreads{-1};

unsigned EncoderThreads(std::size_t persons) {
    const int wanted = g_encoderThreads.load(std::memory_order_relaxed);
    if (wanted == 0 || persons < kLeastPersonsForThreads) return 0;
    if (wanted > 0) return static_cast<unsigned>(wanted);
    const unsigned cores = std::thread::hardware_concurrency();
    return cores < 2 ? 0 : std::min(cores - 1, kMostEncoders);
}

struct EncodedPart {
    FamilyFileOut out{nullptr};
    PartTreeWriter trees;
    // Persons left to the writing thread: their block goes before byte at.
    struct Left {
        std::size_t at;
        std::size_t index;
    };
    std::vector<Left> left;
    std::exception_ptr error;
    std::size_t number = std::size_t(-1); // the part it holds once encoded (under the mutex)
};

class PartEncoders {
public:
    PartEncoders(const std::vector<TPerson*>& chain, unsigned threads)
        : chain_(chain), parts_((chain.size() + kPartPersons - 1) / kPartPersons),
          slotCount_(threads * kPartsPerEncoder), slots_(std::make_unique<EncodedPart[]>(slotCount_)) {
        threads_.reserve(threads);
        try {
            for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
        } catch (const std::system_error&) {
            // Fewer threads than wanted, or none (then the caller writes alone).
        }
    }
    ~PartEncoders() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        room_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    PartEncoders(const PartEncoders&) = delete;
    PartEncoders& operator=(const PartEncoders&) = delete;

    bool Started() const { return !threads_.empty(); }
    int Threads() const { return static_cast<int>(threads_.size()); }
    std::size_t Parts() const { return parts_; }
    // Part n, once encoded.
    EncodedPart& Wait(std::size_t n) {
        EncodedPart& part = slots_[n % slotCount_];
        {
            std::unique_lock<std::mutex> lock(mutex_);
            done_.wait(lock, [&] { return part.number == n; });
        }
        if (part.error) std::rethrow_exception(part.error);
        return part;
    }
    // Part n is written out: its buffer takes a later part.
    void Release(std::size_t n) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            released_ = n + 1;
        }
        room_.notify_all();
    }

private:
    void Run() {
        for (;;) {
            std::size_t n = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                room_.wait(lock, [&] { return stop_ || next_ >= parts_ || next_ < released_ + slotCount_; });
                if (stop_ || next_ >= parts_) return;
                n = next_++;
            }
            EncodedPart& part = slots_[n % slotCount_];
            try {
                Encode(part, n);
            } catch (...) {
                part.error = std::current_exception();
            }
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                part.number = n;
            }
            done_.notify_all();
        }
    }

    void Encode(EncodedPart& part, std::size_t n) {
        part.out.Restart();
        part.trees.Restart();
        part.left.clear();
        part.error = nullptr;
        const int count = static_cast<int>(chain_.size());
        const std::size_t begin = n * kPartPersons;
        const std::size_t end = std::min(chain_.size(), begin + kPartPersons);
        const std::string noPath;
        ChainBatches batches(chain_, begin, end);
        for (std::size_t i = begin; i < end;) {
            for (const std::size_t batchEnd = batches.Next(i); i < batchEnd; ++i) {
                const TPerson* p = chain_[i];
                if (p->Media)
                    part.left.push_back(EncodedPart::Left{part.out.Size(), i});
                else
                    WriteFamilyFilePerson(part.out, p, count, noPath, part.trees);
            }
        }
    }

    const std::vector<TPerson*>& chain_;
    const std::size_t parts_;
    const std::size_t slotCount_;
    std::unique_ptr<EncodedPart[]> slots_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable room_; // a part may be started
    std::condition_variable done_; // a part is encoded
    std::size_t next_ = 0;         // the next part to start
    std::size_t released_ = 0;     // parts written out
    bool stop_ = false;
};

// The parts' bytes in chain order, with the blocks of the persons left to
// this thread between them, and the overturned claims on trees made shared.
void WriteParts(FamilyFileOut& f, const std::vector<TPerson*>& chain, const std::string& familyFilePath,
                PartnershipTreeHolders& trees, FamilyFileWriteProgress& progress, PartEncoders& encoders) {
    const int count = static_cast<int>(chain.size());
    for (std::size_t n = 0; n < encoders.Parts() && !f.Failed(); ++n) {
        EncodedPart& part = encoders.Wait(n);
        progress.Step(static_cast<int>(n * kPartPersons));
        char* bytes = part.out.Written();
        std::size_t at = 0; // the part's bytes before at are written
        const auto writeUpTo = [&](std::size_t to) {
            part.trees.PatchShared(bytes, to);
            f.Put(bytes + at, to - at);
            at = to;
        };
        const std::vector<PartTreeWriter::Claim>& claims = part.trees.Claims();
        // The claims' places in the table are asked for a few claims ahead.
        constexpr std::size_t kAhead = 8;
        for (std::size_t k = 0; k < kAhead; ++k) trees.FetchAhead(part.trees, k);
        std::size_t claim = 0;
        for (std::size_t left = 0;; ++left) {
            const std::size_t next = left < part.left.size() ? part.left[left].at : part.out.Size();
            for (; claim < claims.size() && claims[claim].begin < next; ++claim) {
                trees.FetchAhead(part.trees, claim + kAhead);
                if (!trees.Settle(part.trees, claim)) continue;
                writeUpTo(claims[claim].begin);
                PartnershipTreeHolders::PutShared(f, claims[claim].entry, claims[claim].holder);
                at = claims[claim].end;
            }
            writeUpTo(next);
            if (left == part.left.size()) break;
            const std::size_t i = part.left[left].index;
            progress.Step(static_cast<int>(i));
            WriteFamilyFilePerson(f, chain[i], count, familyFilePath, trees);
        }
        f.textsShortened += part.out.textsShortened;
        encoders.Release(n);
    }
}

// The whole chain written by this thread, batch by batch.
void WriteInBatches(FamilyFileOut& f, const std::vector<TPerson*>& chain, const std::string& familyFilePath,
                    PartnershipTreeHolders& trees, FamilyFileWriteProgress& progress) {
    const int count = static_cast<int>(chain.size());
    ChainBatches batches(chain);
    for (std::size_t i = 0; i < chain.size();) {
        for (const std::size_t end = batches.Next(i); i < end; ++i) {
            progress.Step(static_cast<int>(i));
            WriteFamilyFilePerson(f, chain[i], count, familyFilePath, trees);
        }
    }
}

} // namespace

void SetFamilyFileEncoderThreads(int threads) { g_encoderThreads.store(threads, std::memory_order_relaxed); }

int WriteFamilyFilePersonsFast(FamilyFileOut& f, const std::vector<TPerson*>& chain, const std::string& familyFilePath,
                               PartnershipTreeHolders& trees, FamilyFileWriteProgress& progress) {
    if (const unsigned threads = EncoderThreads(chain.size())) {
        PartEncoders encoders(chain, threads);
        if (encoders.Started()) {
            WriteParts(f, chain, familyFilePath, trees, progress, encoders);
            return encoders.Threads();
        }
    }
    WriteInBatches(f, chain, familyFilePath, trees, progress);
    return 0;
}
