#pragma once
// The person record, its three kinds of list entry, the family list and the
// family's globals.
//
// Ownership:
// - The family list owns its persons: a chain of records linked by Next and
//   Previous, anchored by FamilyList (which may point at any person of it).
//   ClearFamily destroys them; the deletion routine destroys single ones.
// - A record that is in no list (AppendNewPerson(nullptr), PersonFromNameText)
//   belongs to its caller until it is linked into the family
//   (InsertPersonSorted, InsertPersonsSorted, or joined to the family's chain);
//   hold it in an OwnedPerson, or free it with DestroyPerson.
// - A person owns its texts, its entry lists and its extra-tag tree; entries
//   own their successors. Links to other persons are never owned.
// - Records, entries and texts made while a family is read in one go share
//   large blocks (platform/SharedBlocks.h); owning and freeing stay the same.
// Person addresses stay the same for as long as a person lives.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/ChangeState.h"
#include "platform/OwnedText.h"
#include "platform/SharedBlocks.h"
#include "model/PersonHolders.h"
#include "model/TagTree.h"
#include "platform/Prefetch.h"

struct TPerson;

// Walks over the owned entry chains of a person (linked by Next).
namespace model_detail {
// Frees an owned chain of entries one by one, so long lists cannot exhaust the stack.
template <class Entry>
void FreeEntryChain(std::unique_ptr<Entry>& head) noexcept {
    std::unique_ptr<Entry> e = std::move(head);
    while (e) e = std::move(e->Next);
}

// Entry n, or null when the chain ends before it (or n is negative).
template <class Entry>
Entry* EntryAt(const std::unique_ptr<Entry>& head, int n) {
    if (n < 0) return nullptr;
    Entry* e = head.get();
    while (e && n-- > 0) e = e->Next.get();
    return e;
}

// The empty place behind the last entry, where an appended entry goes.
template <class Entry>
std::unique_ptr<Entry>& ChainEnd(std::unique_ptr<Entry>& head) {
    std::unique_ptr<Entry>* slot = &head;
    while (*slot) slot = &(*slot)->Next;
    return *slot;
}

// Position of the first entry for which pred holds; -1 when there is none.
template <class Entry, class Pred>
int IndexWhere(const std::unique_ptr<Entry>& head, Pred pred) {
    int i = 0;
    for (const Entry* e = head.get(); e; e = e->Next.get(), ++i)
        if (pred(*e)) return i;
    return -1;
}

// Number of entries for which pred holds.
template <class Entry, class Pred>
int CountWhere(const std::unique_ptr<Entry>& head, Pred pred) {
    int n = 0;
    for (const Entry* e = head.get(); e; e = e->Next.get())
        if (pred(*e)) ++n;
    return n;
}

// Position of the n-th (from 0) entry for which pred holds; -1 when there are fewer.
template <class Entry, class Pred>
int IndexOfNthWhere(const std::unique_ptr<Entry>& head, int n, Pred pred) {
    if (n < 0) return -1;
    int i = 0;
    for (const Entry* e = head.get(); e; e = e->Next.get(), ++i)
        if (pred(*e) && n-- == 0) return i;
    return -1;
}
} // namespace model_detail

// One child or sibling: a linked relative, a relative known only by name (name
// and no link), or an empty position (neither).
struct TRelativeEntry {
    TPerson* Person = nullptr; // not owned
    OwnedText NameText;
    std::unique_ptr<TRelativeEntry> Next;

    TRelativeEntry() = default;
    TRelativeEntry(const TRelativeEntry&) = delete;
    TRelativeEntry& operator=(const TRelativeEntry&) = delete;
    static void* operator new(std::size_t size) { return shared_blocks::NewRecord(size, alignof(TRelativeEntry)); }
    static void operator delete(void* p) noexcept { shared_blocks::DeleteRecord(p); }
    ~TRelativeEntry() { model_detail::FreeEntryChain(Next); }
};

// One partnership (spouse or other parent) with its marriage data.
struct TPartnerEntry {
    TPerson* Partner = nullptr; // not owned
    OwnedText MarriageDate;
    OwnedText MarriagePlace;
    OwnedText PartnerName;
    OwnedText PartnershipKey; // key of the partnership's tree in PartnershipTagTrees
    std::unique_ptr<TPartnerEntry> Next;

    TPartnerEntry() = default;
    TPartnerEntry(const TPartnerEntry&) = delete;
    TPartnerEntry& operator=(const TPartnerEntry&) = delete;
    static void* operator new(std::size_t size) { return shared_blocks::NewRecord(size, alignof(TPartnerEntry)); }
    static void operator delete(void* p) noexcept { shared_blocks::DeleteRecord(p); }
    // Frees the partnership key together with its tree in PartnershipTagTrees.
    ~TPartnerEntry();
};

// One attached file.
struct TMediaEntry {
    OwnedText FileName;       // without folder
    OwnedText Title;
    OwnedText Folder;         // absolute, with its trailing separator when taken from a path
    OwnedText RelativeFolder; // relative to the family file's folder
    std::unique_ptr<TMediaEntry> Next;

    TMediaEntry() = default;
    TMediaEntry(const TMediaEntry&) = delete;
    TMediaEntry& operator=(const TMediaEntry&) = delete;
    static void* operator new(std::size_t size) { return shared_blocks::NewRecord(size, alignof(TMediaEntry)); }
    static void operator delete(void* p) noexcept { shared_blocks::DeleteRecord(p); }
    ~TMediaEntry() { model_detail::FreeEntryChain(Next); }
};

// Temporary data of one import or export run hanging off a person (GEDCOM
// record reference, table REFN text, export family numbers). Each run derives
// its own record; the run frees them when it ends (a record left over is freed
// with its person).
struct GedcomImportRecord {
    virtual ~GedcomImportRecord() = default;
};

// The person record. The order of the fields matters: IsBlankPerson looks at
// every field before WorkNumber.
struct TPerson {
    TPerson* Father = nullptr;
    TPerson* Mother = nullptr;
    std::unique_ptr<TRelativeEntry> Children;
    std::unique_ptr<TRelativeEntry> Siblings;
    std::unique_ptr<TPartnerEntry> Partners;
    std::unique_ptr<TMediaEntry> Media;
    OwnedText BirthName;
    OwnedText GivenNames; // the call name stands between two "_"
    OwnedText Title;
    OwnedText SecondGivenNames;
    OwnedText CurrentSurname;
    OwnedText Nicknames;
    OwnedText BirthDate; // partial date text
    OwnedText BirthPlace;
    OwnedText Occupation;
    OwnedText FatherName; // kept also when the father is known only by name
    OwnedText MotherName;
    OwnedText DeathDate;
    OwnedText DeathPlace;
    // 0 religion, 1 baptism date, 2 baptism church, 3 baptism place, 4 godparents,
    // 5 confirmation date, 6 confirmation church, 7 confirmation place,
    // 8 burial date, 9 burial place
    OwnedText ExtraTexts[10];
    OwnedText Notes;   // lines beginning with "//" are private
    OwnedText Sources; // same line rule
    TPerson* Next = nullptr;
    TPerson* Previous = nullptr;
    // The two numbers share eight bytes: no padding after either.
    std::int32_t Sex = 0; // 0 not set, 1 male, 2 female, 3 unknown
    std::int32_t ListIndex = 0;
    TagTreePtr TagTree;
    std::int64_t WorkNumber = 0; // scratch of the pass that runs; set or cleared before use
    std::unique_ptr<GedcomImportRecord> ImportRecord;
    // Unique per record for the whole run (partnership keys); not part of the data.
    const std::uint32_t Identity;

    TPerson();
    TPerson(const TPerson&) = delete;
    TPerson& operator=(const TPerson&) = delete;
    static void* operator new(std::size_t size) { return shared_blocks::NewRecord(size, alignof(TPerson)); }
    static void operator delete(void* p) noexcept { shared_blocks::DeleteRecord(p); }
    // Frees what the record owns; links to other persons are not followed.
    ~TPerson();
};

// A record in no list, owned by its holder.
using OwnedPerson = std::unique_ptr<TPerson>;

// One node of a doubly linked person reference list (the hit list); the
// list's anchor may point at any node.
struct TPersonRef {
    TPerson* Person = nullptr; // not owned
    TPersonRef* Next = nullptr;
    TPersonRef* Previous = nullptr;
};

// Numbers that name person fields in the family file, the table format and
// SetPersonField. Numbers without an entry here name nothing.
enum PersonFieldNumber : int {
    PF_BirthName = 101,
    PF_GivenNames = 102,
    PF_BirthDate = 103,
    PF_BirthPlace = 104,
    PF_Occupation = 105,
    PF_FatherName = 106,
    PF_MotherName = 107,
    PF_SiblingName = 108, // TRelativeEntry::NameText of a sibling entry
    PF_MarriageDate = 109,
    PF_MarriagePlace = 110,
    PF_PartnerName = 111,
    PF_ChildName = 112, // TRelativeEntry::NameText of a child entry
    PF_DeathDate = 113,
    PF_DeathPlace = 114,
    PF_ExtraText0 = 115, // ExtraTexts 0-9 are 115-124
    PF_ExtraText9 = 124,
    PF_Sex = 125,
    PF_Notes = 131,
    PF_Sources = 132,
    PF_Father = 151,
    PF_Mother = 152,
    PF_SiblingLink = 153,
    PF_PartnerLink = 154,
    PF_ChildLink = 155,
    PF_MediaFileName = 161,
    PF_MediaTitle = 162,
    PF_MediaFolder = 163,
    PF_MediaRelativeFolder = 164,
    PF_ReferenceNumber = 171, // table rows only (kept in ImportRecord during a table import)
    PF_SecondGivenNames = 172, // 172-175: table format only
    PF_CurrentSurname = 173,
    PF_Title = 174,
    PF_Nicknames = 175,
};
// True for the numbers of the table above.
bool IsPersonFieldNumber(int number);

// ---- Globals of the family ---------------------------------------------------

// Anchor of the family list; any person of it, null when there is no family.
extern TPerson* FamilyList;
// The person in the centre of the navigator and the subject of the person sheet.
extern PersonPtr CurrentPerson;
// The persons found by the last search; may point at any node.
extern TPersonRef* HitList;
// 1 while the person sheet edits a new person not yet in the list.
extern int NewPersonMode;
extern PersonPtr StartPerson;
extern int StartPersonMode;
// The persons last chosen in the start-person dialog's modes 1, 2 and 3.
extern PersonPtr RememberedPicks[3];
// GEDCOM records of the file that belong to no person.
extern TagTreePtr FileTagTree;

// ---- Records and walking -----------------------------------------------------

// A new record linked after the last person of listPerson's chain (owned by
// that chain); for null a record of its own that the caller owns. FamilyList
// is not changed.
TPerson* AppendNewPerson(TPerson* listPerson);
// Frees a record that is in no list (or whose neighbours the caller has unlinked).
void DestroyPerson(TPerson* person) noexcept;
// Frees every person of the chain that holds person (for chains built apart from the family).
void DestroyPersonChain(TPerson* person) noexcept;

TPerson* GetFirstPerson(TPerson* person);
TPerson* GetLastPerson(TPerson* person);
// The persons of person's chain from its first, in one walk out from person
// (which may stand anywhere in it); empty for null. After a sort the chain
// lies scattered in memory and a walk waits for every record in turn, so the
// chain last collected (or handed to RememberChain) is kept and, when no
// person was freed since and its links still stand as they were, returned
// without a walk.
std::vector<TPerson*> CollectChain(TPerson* person);
// Keeps persons, a whole chain from its first person just linked in this
// order, for the next CollectChain.
void RememberChain(std::vector<TPerson*> persons);
// CollectChain's list itself, without a copy; it stands until the next
// CollectChain, CollectedChain or RememberChain.
const std::vector<TPerson*>& CollectedChain(TPerson* person);
// The positions 0 .. size-1 of persons in the order of the records' places
// in memory, block by block. A family read in one go lies in memory as it
// was read; a pass over every person whose result does not hang on the
// order goes faster this way than along a sorted chain, which waits for
// memory at nearly every record.
std::vector<std::uint32_t> PositionsInMemoryOrder(const std::vector<TPerson*>& persons);
// Asks for every cache line of a person's record ahead of its use (the
// passes over a scattered chain wait for memory at nearly every record).
template <bool ForWrite = false>
inline void FetchPersonRecord(const TPerson* p) {
    const char* b = reinterpret_cast<const char*>(p);
    constexpr PrefetchFor use = ForWrite ? PrefetchFor::Writing : PrefetchFor::Reading;
    for (std::size_t at = 0; at < sizeof(TPerson); at += 64) Prefetch(b + at, use);
    Prefetch(b + sizeof(TPerson) - 1, use);
}
TPerson* GetNextPerson(const TPerson* person);
TPerson* GetPrevPerson(const TPerson* person);
void SetNextPerson(TPerson* person, TPerson* next);
void SetPrevPerson(TPerson* person, TPerson* previous);

// True when every field before WorkNumber is zero or null.
bool IsBlankPerson(const TPerson* person);

// Sorting order of the family list: birth names by CompareNames, then given names.
bool PersonSortsBefore(const TPerson* listPerson, const TPerson* person);

// Links a person that is in no list into the family before the first person
// that does not sort before it (after the last when there is none); the
// family takes it over. FamilyList is left on the person at which the
// insertion happened; NewPersonMode = 0. Linear in the family's size: meant for
// single persons (the person sheet).
void InsertPersonSorted(TPerson* person);
// Loaders and tools that add many persons use this: the same result as
// InsertPersonSorted of each person in turn (FamilyList and NewPersonMode
// included). The names are collated once per distinct name, then persons are
// sorted and merged by number: O(n log n) when the family is sorted by
// PersonSortsBefore (a new family always is); an unsorted family gets the
// single-insertion walk (quadratic, but without collation per step). The
// persons are distinct and in no list (null ones are skipped).
void InsertPersonsSorted(std::span<TPerson* const> persons);

// Numbers the persons of person's list from the first: WorkNumber 0, 1, 2 ...;
// returns the number of persons (0 for null).
int NumberPersonList(TPerson* person);
// WorkNumber = 0 for every person; FamilyList ends on the first person.
void ClearPersonMarks();
// WorkNumber and ListIndex = 0 for every person; FamilyList ends on the first person.
void ClearPersonMarksAll();
// Destroys the whole family and resets its state: FamilyList null, change state
// cleared, FileTagTree and the partnership trees freed; every person holder
// (PersonPtr globals, HitList, dialogs' lists) is emptied first.
void ClearFamily();

// ---- Person reference lists --------------------------------------------------

// Adds person to the list that holds anchor (null: a new list) and returns the
// node that holds it; without allowDuplicate an existing node is returned
// unchanged. A last node that holds no person is reused.
TPersonRef* AddPersonRef(TPersonRef* anchor, TPerson* person, bool allowDuplicate);
// Frees every node of HitList; HitList = null. The persons are not touched.
void ClearPersonRefList();
// Removes every node of HitList that holds person; HitList moves to the
// previous node (else the next, else null) when its node goes.
void RemovePersonFromHitList(const TPerson* person);

// ---- Temporary persons -----------------------------------------------------

// A record in no list with birth name and given names taken from a name text,
// optionally in parentheses: "(Anna Maria Schmidt)" gives Anna Maria / Schmidt.
OwnedPerson PersonFromNameText(const char* nameText);
