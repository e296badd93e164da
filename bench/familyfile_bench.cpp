// Writing and reading the family file of a generated family of 100,000
// persons with relatives, notes and media, and the heap a read family takes
// per person beyond the bytes of its texts (counted by a replaced operator
// new).

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "BenchFolders.h"
#include "FamilyBuilder.h"
#include "files/FamilyFile.h"
#include "model/Person.h"
#include "platform/Locale.h"
#include "platform/SharedBlocks.h"

#include "HeapCounter.h"

namespace {

struct Setup {
    std::string folder;
    std::string path;
    int persons = 0;
    std::size_t fileBytes = 0;
};

// One generated family, written once; the family itself stays loaded for the write benchmark.
Setup& Fixture() {
    static Setup s = [] {
        // This run's own folder, removed at the end: runs side by side share nothing.
        static const BenchFolders folders("familyfile");
        SetLocaleDateSettings('.', "dd.MM.yyyy");
        SetCollationLocale("de_DE");
        Setup setup;
        setup.folder = folders.Root().string();
        setup.path = setup.folder + "/family.ahn";
        familygen::GenerateFamily();
        FileRecordList = GetFirstPerson(FamilyList);
        FileDateSeparator = '.';
        FileShortDateFormat.assign("dd.MM.yyyy");
        if (WriteFamilyFile(setup.path).code != 0) std::abort();
        setup.persons = NumberRecords(FileRecordList);
        setup.fileBytes = static_cast<std::size_t>(std::filesystem::file_size(setup.path));
        return setup;
    }();
    return s;
}

std::size_t TextBytes(const OwnedText& t) { return t.get() ? t.size() + 1 : 0; }

// Bytes of every text the chain holds, terminators included.
long long ChainTextBytes(const TPerson* first) {
    long long n = 0;
    for (const TPerson* p = first; p; p = p->Next) {
        for (const OwnedText* t : {&p->BirthName, &p->GivenNames, &p->Title, &p->SecondGivenNames, &p->CurrentSurname,
                                   &p->Nicknames, &p->BirthDate, &p->BirthPlace, &p->Occupation, &p->FatherName,
                                   &p->MotherName, &p->DeathDate, &p->DeathPlace, &p->Notes, &p->Sources})
            n += static_cast<long long>(TextBytes(*t));
        for (const OwnedText& t : p->ExtraTexts) n += static_cast<long long>(TextBytes(t));
        for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get()) n += TextBytes(e->NameText);
        for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get()) n += TextBytes(e->NameText);
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get())
            n += TextBytes(e->MarriageDate) + TextBytes(e->MarriagePlace) + TextBytes(e->PartnerName);
        for (const TMediaEntry* m = p->Media.get(); m; m = m->Next.get())
            n += TextBytes(m->FileName) + TextBytes(m->Title) + TextBytes(m->Folder) + TextBytes(m->RelativeFolder);
    }
    return n;
}

// The records and entries themselves, without their texts.
long long ChainStructBytes(const TPerson* first) {
    long long n = 0;
    for (const TPerson* p = first; p; p = p->Next) {
        n += sizeof(TPerson);
        for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get()) n += sizeof(TRelativeEntry);
        for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get()) n += sizeof(TRelativeEntry);
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) n += sizeof(TPartnerEntry);
        for (const TMediaEntry* m = p->Media.get(); m; m = m->Next.get()) n += sizeof(TMediaEntry);
    }
    return n;
}

void BM_WriteFamilyFile(benchmark::State& state) {
    Setup& s = Fixture();
    const std::string out = s.folder + "/written.ahn";
    FileRecordList = GetFirstPerson(FamilyList);
    for (auto _ : state) {
        if (WriteFamilyFile(out).code != 0) state.SkipWithError("write failed");
    }
    state.counters["persons"] = s.persons;
    state.counters["file_bytes"] = static_cast<double>(s.fileBytes);
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(s.fileBytes));
}
BENCHMARK(BM_WriteFamilyFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadFamilyFile(benchmark::State& state) {
    Setup& s = Fixture();
    for (auto _ : state) {
        const int read = ReadFamilyFile(s.path).code;
        state.PauseTiming();
        if (read != s.persons) state.SkipWithError("read failed");
        DestroyPersonChain(FileRecordList);
        FileRecordList = nullptr;
        FileStartPerson = nullptr;
        state.ResumeTiming();
    }
    state.counters["persons"] = s.persons;
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(s.fileBytes));
}
BENCHMARK(BM_ReadFamilyFile)->Unit(benchmark::kMillisecond);

constexpr long long kSharedBlockBytes = 2 << 20;

// One read under the heap counter (and the shared blocks): what the read family holds per person,
// split into its texts, the records and entries themselves, and the
// allocator's rounding; and the peak while reading.
void BM_ReadFamilyFileHeap(benchmark::State& state) {
    Setup& s = Fixture();
    long long heap = 0, peak = 0, texts = 0, structs = 0;
    int read = 0;
    for (auto _ : state) {
        g_live = 0;
        g_peak = 0;
        g_counting = true;
        read = ReadFamilyFile(s.path).code;
        g_counting = false;
        // The shared blocks are mapped apart from the heap; they only grow while reading.
        const long long blocks = static_cast<long long>(shared_blocks::LiveBlocks()) * kSharedBlockBytes;
        heap = g_live.load() + blocks;
        peak = g_peak.load() + blocks;
        texts = ChainTextBytes(FileRecordList);
        structs = ChainStructBytes(FileRecordList);
        g_counting = true;
        DestroyPersonChain(FileRecordList);
        g_counting = false;
        FileRecordList = nullptr;
        FileStartPerson = nullptr;
    }
    const double n = std::max(read, 1);
    state.counters["persons"] = read;
    state.counters["heap_per_person"] = static_cast<double>(heap) / n;
    state.counters["text_bytes_per_person"] = static_cast<double>(texts) / n;
    state.counters["beyond_texts_per_person"] = static_cast<double>(heap - texts) / n;
    state.counters["records_entries_per_person"] = static_cast<double>(structs) / n;
    state.counters["peak_per_person"] = static_cast<double>(peak) / n;
}
BENCHMARK(BM_ReadFamilyFileHeap)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
