/*
 * Decides whether two person records may be the same human (ArePossibleDuplicatesEx) and whether
 * they are certainly different (AreDistinctPersons). The duplicate test rejects on missing names,
 * refused pairs, differing names or conflicting dates, then accepts on shared dates, parent names,
 * children, mates or a partner with the same marriage place. The no-list distinctness test gates
 * the relatives checks. RefusedFirst and RefusedSecond are read in parallel by position.
 */
#include "model/DuplicateTests.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/CStrings.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/Relations.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "platform/Locale.h"

// Only the first min(count) positions form pairs; entries beyond the shorter list's end never
// pair.
PersonList RefusedFirst;
PersonList RefusedSecond;

namespace {

bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Equal stored texts without regard to case, whatever their encodings.
bool EqualNoCase(const std::string& a, const std::string& b) {
    // Byte-equal texts need no decoding. ASCII-only texts compare directly; others are decoded,
    // and decoded texts of different lengths are never equal.
    if (a == b) return true;
    if (IsAscii(a) && IsAscii(b)) return CompareStringsNoCase(a.c_str(), b.c_str()) == 0;
    const WideString wa = DecodeStoredText(a), wb = DecodeStoredText(b);
    if (wa.size() != wb.size()) return false;
    for (std::size_t i = 0; i < wa.size(); ++i)
        if (wa[i] != wb[i] && WideCharLower(wa[i]) != WideCharLower(wb[i])) return false;
    return true;
}

std::string Trimmed(const OwnedText& t) {
    // A copy, so trimming leaves the record's text untouched.
    std::string s = t.str();
    TrimText(s);
    return s;
}

bool Equal(const OwnedText& a, const OwnedText& b) { return CompareStrings(a.get(), b.get()) == 0; }

// Birth, baptism, confirmation, death and burial date.
void DatesOf(const TPerson* p, const OwnedText* (&out)[5]) {
    // Each slot index holds the same kind of date in both persons, so the loops below compare like
    // with like.
    out[0] = &p->BirthDate;
    out[1] = &p->ExtraTexts[1];
    out[2] = &p->ExtraTexts[5];
    out[3] = &p->DeathDate;
    out[4] = &p->ExtraTexts[8];
}

// A refused pair in either order, at any position: looked up through the
// places the lists keep, since the merge asks for every pair of relatives it
// meets while it replaces persons in these lists.
bool IsRefusedPair(const TPerson* a, const TPerson* b) {
    const std::size_t n = static_cast<std::size_t>(std::min(RefusedFirst.Count(), RefusedSecond.Count()));
    if (n == 0 || !a || !b) return false;
    // PlacesOf yields every position of the first person, so each of its refused pairs is checked
    // in both orders.
    for (const auto& [first, second] : {std::pair{a, b}, std::pair{b, a}})
        for (std::size_t i : RefusedFirst.PlacesOf(first))
            if (i < n && RefusedSecond[static_cast<int>(i)] == second) return true;
    return false;
}

bool SharesLinkedChild(const TPerson* a, const TPerson* b) {
    for (const TRelativeEntry* e = a->Children.get(); e; e = e->Next.get())
        if (e->Person && HasChild(b, e->Person)) return true;
    return false;
}

} // namespace

bool SameParentNames(const TPerson* a, const TPerson* b) {
    if (!a || !b) return false;
    if (a->FatherName.empty() || a->MotherName.empty() || b->FatherName.empty() || b->MotherName.empty()) return false;
    const std::string fa = Trimmed(a->FatherName), ma = Trimmed(a->MotherName);
    // A name without a blank after trimming, such as a single given name, gives false. Only a's
    // texts are checked, since b's must then equal them.
    if (fa.find(' ') == std::string::npos || ma.find(' ') == std::string::npos) return false;
    return EqualNoCase(fa, Trimmed(b->FatherName)) && EqualNoCase(ma, Trimmed(b->MotherName));
}

bool AreDistinctPersons(const TPerson* a, const TPerson* b, bool refusedPairs) {
    if (!a || !b) return true;
    if (a == b) return false;
    // Any position counts: a person may stand in several refused pairs.
    if (refusedPairs && IsRefusedPair(a, b)) return true;

    // Names of three bytes or fewer never count as matching here.
    const bool givenNamesMatch = a->GivenNames.size() > 3 && b->GivenNames.size() > 3 && Equal(a->GivenNames, b->GivenNames);
    if (a->BirthName.size() > 3 && b->BirthName.size() > 3 && Equal(a->BirthName, b->BirthName) && givenNamesMatch)
        return false;
    const OwnedText* da[5];
    const OwnedText* db[5];
    DatesOf(a, da);
    DatesOf(b, db);
    bool allDatesEqual = true;
    for (int i = 0; i < 5; ++i) {
        // One date longer than three bytes that is equal on both sides is enough. Both births
        // "1850" (four bytes) make the pair not distinct at once.
        if (da[i]->size() > 3 && db[i]->size() > 3 && Equal(*da[i], *db[i])) return false;
        if (!Equal(*da[i], *db[i])) allDatesEqual = false;
    }
    // All five dates equal, including all empty, plus equal birth names of any length and matching
    // given names, also makes them the same.
    if (allDatesEqual && Equal(a->BirthName, b->BirthName) && givenNamesMatch) return false;
    return true;
}

bool AreDistinctPersonsNoList(const TPerson* a, const TPerson* b) { return AreDistinctPersons(a, b, false); }

int ArePossibleDuplicatesEx(const TPerson* a, const TPerson* b, bool refusedPairs) {
    if (!a || !b) return 0;
    if (a == b) return 1;
    // A record with neither name is never a duplicate, so empty records are not grouped.
    if ((a->BirthName.empty() && a->GivenNames.empty()) || (b->BirthName.empty() && b->GivenNames.empty())) return 0;
    if (refusedPairs && AreDistinctPersons(a, b, true)) return 0;
    // Names of the same bytes are equal without the marks too; the search
    // compares only such pairs, so it builds no texts for them.
    if (a->BirthName.view() != b->BirthName.view() &&
        !EqualNoCase(StripCallNameMarks(a->BirthName.view()), StripCallNameMarks(b->BirthName.view())))
        return 0;
    if (a->GivenNames.view() != b->GivenNames.view() &&
        !EqualNoCase(StripCallNameMarks(a->GivenNames.view()), StripCallNameMarks(b->GivenNames.view())))
        return 0;

    const OwnedText* da[5];
    const OwnedText* db[5];
    DatesOf(a, da);
    DatesOf(b, db);
    for (int i = 0; i < 5; ++i)
        if (!da[i]->empty() && !db[i]->empty() && !Equal(*da[i], *db[i])) return 0;
    // -1 not asked yet, then 0 or 1, so parent names are trimmed and compared at most once.
    int parentsKnown = -1; // SameParentNames, asked only when a short date needs it
    for (int i = 0; i < 5; ++i) {
        if (da[i]->empty() || db[i]->empty()) continue;
        // A shared date of eight bytes or more decides alone. A shorter one, such as a bare year,
        // also needs the same parent names.
        if (da[i]->size() >= 8) return 1;
        if (parentsKnown < 0) parentsKnown = SameParentNames(a, b) ? 1 : 0;
        if (parentsKnown) return 1;
    }

    // Relatives are consulted only when names and dates already fail to tell the two apart.
    if (!AreDistinctPersonsNoList(a, b)) {
        if (SharesLinkedChild(a, b) || SharesLinkedChild(b, a)) return 1;
        const int mates = CountMates(a);
        for (int i = 0; i < mates; ++i) {
            const TPerson* mate = GetMate(a, i);
            if (mate && IndexOfMate(b, mate) >= 0) return 1;
            // The same index addresses the mate and the partner entry.
            const char* name = GetPartnerNameText(a, i);
            if (CountWords(TextOrEmpty(name)) < 2) continue;
            const int j = FindPartner(b, nullptr, name);
            if (j < 0) continue;
            const char* place = GetMarriagePlace(a, i);
            // Only a place of eight or more bytes, equal on both sides, counts as evidence.
            if (TextLength(place) >= 8 && CompareStrings(place, GetMarriagePlace(b, j)) == 0) return 1;
        }
        const int matesOfB = CountMates(b);
        // This loop catches mates that b's list holds and a's loop did not meet.
        for (int j = 0; j < matesOfB; ++j) {
            const TPerson* mate = GetMate(b, j);
            if (mate && IndexOfMate(a, mate) >= 0) return 1;
        }
    }

    // Matching names and no evidence either way: equal relative counts leave the pair undecided
    // rather than rejected.
    if (GetPartnerCount(a) == GetPartnerCount(b) && GetSiblingCount(a) == GetSiblingCount(b) &&
        GetChildCount(a) == GetChildCount(b))
        return -1;
    return 0;
}

int ArePossibleDuplicates(const TPerson* a, const TPerson* b) { return ArePossibleDuplicatesEx(a, b, false); }
