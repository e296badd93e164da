#include "model/ChangeState.h"

#include <algorithm>
#include <map>
#include <utility>

#include "model/Person.h"

int ModifiedFlag = 0;
unsigned char AutoSavePending = 0;
int DeletedPersonCount = 0;
unsigned long long FamilyGeneration = 0;

namespace {

// The changes of single persons since the last change of the whole family:
// (generation, identity), a run of changes of one person in one entry.
constexpr std::size_t kMostJournalEntries = 4096;
std::vector<std::pair<unsigned long long, std::uint32_t>> g_journal;
unsigned long long g_wholeFamilyAt = 0;
const PersonChangeScope* g_scope = nullptr;

} // namespace

void NoteWholeFamilyChanged() {
    ++FamilyGeneration;
    g_wholeFamilyAt = FamilyGeneration;
    g_journal.clear();
}

void NoteFamilyChanged() {
    if (!g_scope) return NoteWholeFamilyChanged();
    ++FamilyGeneration;
    if (!g_journal.empty() && g_journal.back().second == g_scope->identity_) {
        g_journal.back().first = FamilyGeneration;
        return;
    }
    if (g_journal.size() >= kMostJournalEntries) {
        // Too many to keep: readers make their data anew.
        g_wholeFamilyAt = FamilyGeneration;
        g_journal.clear();
        return;
    }
    g_journal.emplace_back(FamilyGeneration, g_scope->identity_);
}

void NoteListOrderChanged() { ++FamilyGeneration; }

PersonChangeScope::PersonChangeScope(const TPerson* person)
    : outer_(g_scope), identity_(person ? person->Identity : 0) {
    // Without a person the changes concern the whole family.
    g_scope = person ? this : nullptr;
}

PersonChangeScope::~PersonChangeScope() { g_scope = outer_; }

bool PersonsChangedSince(unsigned long long since, std::vector<std::uint32_t>& identities) {
    identities.clear();
    if (g_wholeFamilyAt > since) return false;
    // Entries in order of their generations: the ones after since are at the end.
    for (auto it = g_journal.rbegin(); it != g_journal.rend() && it->first > since; ++it) identities.push_back(it->second);
    std::sort(identities.begin(), identities.end());
    identities.erase(std::unique(identities.begin(), identities.end()), identities.end());
    return true;
}

namespace {
std::map<int, ChangeListener>& Listeners() {
    static std::map<int, ChangeListener> l;
    return l;
}
int g_nextListener = 1;
} // namespace

void SetModified(bool changed) {
    if (!changed) return;
    ModifiedFlag = 1;
    AutoSavePending = 1;
    for (auto& [id, l] : Listeners())
        if (l.onModified) l.onModified();
    NotifyRecordsChanged();
}

void NotifyRecordsChanged() {
    NoteFamilyChanged();
    for (auto& [id, l] : Listeners())
        if (l.onRecordsChanged) l.onRecordsChanged();
}

void ClearModified() {
    NoteWholeFamilyChanged();
    ModifiedFlag = 0;
    AutoSavePending = 0;
    DeletedPersonCount = 0;
    for (auto& [id, l] : Listeners())
        if (l.onCleared) l.onCleared();
}

int AddChangeListener(ChangeListener listener) {
    int id = g_nextListener++;
    Listeners()[id] = std::move(listener);
    return id;
}

void RemoveChangeListener(int id) { Listeners().erase(id); }
