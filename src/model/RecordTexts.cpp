/*
 * Builds the name texts that records keep of persons and their relatives, and runs edits over a
 * whole record: trimming, umlaut repair, a Unicode check, copying a person's name into linked
 * relatives, rebuilding the sibling list, and reading notes and sources without "//" lines. Name
 * texts follow the RufnameOnly and NoSurname settings. A record's notes and sources are edited in
 * place unless the person has a TagTree; then edits go through the shares that kept lines hold in
 * them (EditSharedText), between a WrittenSharesCheck taken before the changes and its Verify
 * after them. RelativeNameTexts caches each person's full and short texts in slots indexed by
 * WorkNumber, with the texts kept in one arena.
 */
#include "model/RecordTexts.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/Settings.h"
#include "model/ChangeState.h"
#include "model/TextChanges.h"
#include "platform/CStrings.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/Relatives.h"
#include "model/TagLines.h"
#include "model/TagTree.h"
#include "model/TextShares.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"

namespace {

// Calls f on every text of the record, in the record's text order.
template <class Person, class F>
void ForEachRecordText(Person& p, F&& f) {
    // Relatives' name texts come first, then the person's own fields, with notes and sources last;
    // Person may be const, and f then gets const texts.
    for (auto* e = p.Children.get(); e; e = e->Next.get()) f(e->NameText);
    for (auto* e = p.Siblings.get(); e; e = e->Next.get()) f(e->NameText);
    for (auto* e = p.Partners.get(); e; e = e->Next.get()) {
        f(e->PartnerName);
        f(e->MarriageDate);
        f(e->MarriagePlace);
    }
    f(p.BirthName);
    f(p.GivenNames);
    f(p.BirthDate);
    f(p.BirthPlace);
    f(p.Occupation);
    f(p.FatherName);
    f(p.MotherName);
    f(p.DeathDate);
    f(p.DeathPlace);
    for (auto& t : p.ExtraTexts) f(t);
    f(p.Notes);
    f(p.Sources);
}

// The stored lines of a text without those beginning with "//", joined by LF.
WideString PublicLines(const OwnedText& stored) {
    // The stored text is decoded first, so the search for LF and CR works on characters rather
    // than stored bytes.
    const WideString text = StoredStringToWide(stored.view());
    WideString out;
    std::size_t start = 0;
    while (start < text.size()) { // a final LF starts no further line
        std::size_t end = text.find(u'\n', start);
        if (end == WideString::npos) end = text.size();
        WideStringView line = WideStringView(text).substr(start, end - start);
        // A CR ends the line's content, so "a\r\nb" gives "a" and "b"; anything after a lone CR in
        // a line is dropped as well.
        line = line.substr(0, line.find(u'\r'));
        start = end + 1;
        // Empty lines are kept between other lines ("x\n//y\n\nz" gives "x\n\nz"), but leading
        // empty lines vanish, because no LF is added while out is empty.
        if (line.size() >= 2 && line[0] == u'/' && line[1] == u'/') continue;
        if (!out.empty()) out += u'\n';
        out += line;
    }
    return out;
}

} // namespace

// ---- Short names ----------------------------------------------------------------

std::string BuildPersonName(const TPerson* person, bool omitSurname) {
    // Unlike FormatGivenNamesEx, the parts get no placeholders of their own; only a name with
    // nothing at all reads "...".
    if (!person) return "...";
    const std::string given =
        RufnameOnly ? GetCallName(person->GivenNames.view()) : StripCallNameMarks(person->GivenNames.view());
    const std::string_view surname = omitSurname ? std::string_view() : person->BirthName.view();
    if (given.empty() && surname.empty()) return "...";
    // The blank stands only between two present parts: given "Anna" with no surname gives "Anna".
    return JoinStoredTexts({given, !given.empty() && !surname.empty() ? " " : "", surname});
}

// Builds the same text as BuildPersonName, decoded part by part.
WideString BuildPersonNameW(const TPerson* person, bool omitSurname) {
    if (!person) return u"...";
    const WideString stored = StoredStringToWide(person->GivenNames.view());
    WideString name = RufnameOnly ? GetCallNameW(stored) : StripCallNameMarksW(stored);
    if (!omitSurname) {
        const WideString surname = StoredStringToWide(person->BirthName.view());
        if (!surname.empty()) {
            if (!name.empty()) name += u' ';
            name += surname;
        }
    }
    return name.empty() ? WideString(u"...") : name;
}

// NoSurname leaves the surname out; RufnameOnly still chooses the given-names part inside the
// builder.
std::string FormatPersonName(const TPerson* person) { return BuildPersonName(person, NoSurname != 0); }
WideString FormatPersonNameW(const TPerson* person) { return BuildPersonNameW(person, NoSurname != 0); }

// Each missing part gets its own "...": an empty given name with the surname "Brand" gives "...
// Brand", and a null person gives "... ...".
WideString BuildFullNameW(const TPerson* person, bool callNameOnly) {
    WideString given;
    WideString surname;
    if (person) {
        const WideString stored = StoredStringToWide(person->GivenNames.view());
        given = callNameOnly ? GetCallNameW(stored) : StripCallNameMarksW(stored);
        surname = StoredStringToWide(person->BirthName.view());
    }
    WideString name = given.empty() ? WideString(u"...") : given;
    name += u' ';
    name += surname.empty() ? WideString(u"...") : surname;
    return name;
}

// ---- Whole-record operations --------------------------------------------------------

namespace {

// The person's notes (or sources) made text through the edit that moves the
// shares of the kept lines (model/TextShares.h), checked before the change;
// true when the text changed.
bool EditNotesOrSources(TPerson& person, bool notes, std::vector<TextShare>& shares, const std::vector<TextEdit>& edits) {
    // Without edits, nothing is called; NoteFamilyChanged runs only when the shared edit reports
    // that the text changed.
    if (edits.empty() || !EditSharedText(person, notes, shares, edits).textChanged) return false;
    NoteFamilyChanged();
    return true;
}

// Whether text is the person's notes (true) or sources (false) that kept
// lines share: their edits go through EditNotesOrSources.
std::optional<bool> SharedField(const TPerson& person, const OwnedText& text) {
    // Only the Notes and Sources members themselves count, and only for a person with a TagTree;
    // every other text is replaced plainly.
    if (!person.TagTree || (&text != &person.Notes && &text != &person.Sources)) return std::nullopt;
    return &text == &person.Notes;
}

// The text loses leading and trailing blanks and control characters; in the
// notes and sources the trim ends where a kept line's share begins.
bool TrimRecordText(TPerson& person, OwnedText& text) {
    // Returns true only when something was removed.
    if (text.empty()) return false;
    const std::string_view stored = text.view();
    const std::string_view trimmed = TrimControlChars(stored);
    if (trimmed.size() == stored.size()) return false;
    // The offset comes from the two views' data pointers, so TrimControlChars must return a
    // subview of stored; an all-blank text gives from and to both 0, and the whole text goes.
    std::size_t from = trimmed.empty() ? 0 : static_cast<std::size_t>(trimmed.data() - stored.data());
    std::size_t to = from + trimmed.size();
    const std::optional<bool> notes = SharedField(person, text);
    // For "  ab \n" the kept part is from 2 to 4, so "ab" replaces the text.
    if (!notes) return ReplaceStr(text, std::string(stored.substr(from, to - from)).c_str());
    // What a line shows keeps its blanks, as the line keeps its text.
    std::vector<TextShare> shares = ReadFieldShares(person, *notes, ShareRecordTexts(FileTagTree.get())).shares;
    // The kept range grows to cover every share: with a share from 0 to 3 and from at 2, from
    // becomes 0, and the share keeps its leading blanks.
    for (const TextShare& share : shares) {
        from = std::min(from, share.start);
        to = std::max(to, share.end);
    }
    std::vector<TextEdit> edits;
    // Both edits use offsets in the untrimmed text: the front cut at 0 and the back cut from to to
    // the end.
    if (from > 0) edits.push_back({0, from, {}});
    if (to < stored.size()) edits.push_back({to, stored.size() - to, {}});
    return EditNotesOrSources(person, *notes, shares, edits);
}

} // namespace

bool TrimAllTexts(TPerson* person) {
    if (!person) return false;
    // The check is taken before any text changes and verified after all of them, so it spans the
    // edits of every field.
    const WrittenSharesCheck check({person});
    bool changed = false;
    ForEachRecordText(*person, [&changed, person](OwnedText& text) { changed |= TrimRecordText(*person, text); });
    check.Verify({person});
    return changed;
}

// No shares check here, because notes and sources, the only shared texts, are passed over.
bool TrimTextsButNotesAndSources(TPerson* person) {
    if (!person) return false;
    bool changed = false;
    ForEachRecordText(*person, [&changed, person](OwnedText& text) {
        if (&text != &person->Notes && &text != &person->Sources) changed |= TrimRecordText(*person, text);
    });
    return changed;
}

bool TrimNotesAndSources(TPerson* person) {
    if (!person) return false;
    const WrittenSharesCheck check({person});
    // Both are trimmed in separate statements, so the sources are trimmed even when the notes
    // changed.
    const bool notes = TrimRecordText(*person, person->Notes);
    const bool sources = TrimRecordText(*person, person->Sources);
    check.Verify({person});
    return notes || sources;
}

bool RepairAllUmlauts(TPerson* person) {
    if (!person) return false;
    const WrittenSharesCheck check({person});
    bool changed = false;
    ForEachRecordText(*person, [&changed, person](OwnedText& text) {
        if (text.empty()) return;
        const std::optional<bool> notes = SharedField(*person, text);
        if (!notes) {
            // A text without shares is repaired directly in its stored bytes.
            changed |= RepairMisconvertedUmlauts(text.data());
            return;
        }
        // A pointer's share shows its record's text, which is the record's to
        // change: the repair mends the pieces between them, each as a text.
        const std::string_view stored = text.view();
        // Plain ASCII has nothing to mend: the shares are read only where a piece may change.
        if (StoredFormOf(stored) == StoredForm::Ascii) return;
        std::vector<TextEdit> edits;
        // mend repairs a copy of one piece, then compares it with the stored bytes offset by
        // offset; adjacent differing bytes merge into one edit, so if bytes 5 and 6 differ, one
        // edit at 5 removes 2 bytes and inserts both new ones.
        const auto mend = [&edits, stored](std::size_t from, std::size_t to) {
            if (from >= to) return;
            std::string piece(stored.substr(from, to - from));
            if (!RepairUmlautsInPlace(piece.data())) return;
            for (std::size_t i = 0; i < piece.size(); ++i) {
                if (piece[i] == stored[from + i]) continue;
                if (!edits.empty() && edits.back().at + edits.back().removed == from + i) {
                    ++edits.back().removed;
                    edits.back().inserted += piece[i];
                } else {
                    edits.push_back({from + i, 1, std::string(1, piece[i])});
                }
            }
        };
        // rest is where the last skipped pointer share ended, so each mend covers the gap before
        // the next pointer share.
        std::size_t rest = 0;
        std::vector<TextShare> shares = ReadFieldShares(*person, *notes, ShareRecordTexts(FileTagTree.get())).shares;
        for (const TextShare& share : shares) {
            // Only shares whose line looks like a pointer without a literal value are left out; a
            // share starting before rest gives an empty range, which mend ignores.
            if (!LooksLikeGedcomPointer(share.line->Value.view()) || HoldsLiteralValue(*share.line)) continue;
            mend(rest, share.start);
            rest = share.end;
        }
        mend(rest, stored.size());
        // Only this shared-text path calls SetModified here; it runs only when the edit changed
        // the text.
        if (!EditNotesOrSources(*person, *notes, shares, edits)) return;
        SetModified(true);
        changed = true;
    });
    check.Verify({person});
    return changed;
}

bool PersonNeedsUnicode(const TPerson* person) {
    if (!person) return false;
    bool needs = false;
    ForEachRecordText(*person, [&needs](const OwnedText& text) {
        // After the first text that needs Unicode, the rest of the walk tests nothing more.
        if (!needs && !text.empty()) needs = NeedsUnicode(text.get());
    });
    return needs;
}

// ---- Name texts of relatives -------------------------------------------------------

namespace {

// These overloads let the refresh template take builders that return either std::string or const
// char*.
const char* CStr(const std::string& text) { return text.c_str(); }
const char* CStr(const char* text) { return text; }

// full gives the text for parents and partners, brief for children and siblings; entries without a
// link keep their text, and the result is true when any ReplaceStr reports a change.
template <class FullName, class ShortName>
bool RefreshRelativeNamesWith(TPerson* person, FullName full, ShortName brief) {
    if (!person) return false;
    bool changed = false;
    // A std::string returned by full lives until the end of the statement, so its c_str stays
    // valid during ReplaceStr.
    if (person->Father) changed |= ReplaceStr(person->FatherName, CStr(full(person->Father)));
    if (person->Mother) changed |= ReplaceStr(person->MotherName, CStr(full(person->Mother)));
    for (TRelativeEntry* e = person->Children.get(); e; e = e->Next.get())
        if (e->Person) changed |= ReplaceStr(e->NameText, CStr(brief(e->Person)));
    for (TRelativeEntry* e = person->Siblings.get(); e; e = e->Next.get())
        if (e->Person) changed |= ReplaceStr(e->NameText, CStr(brief(e->Person)));
    for (TPartnerEntry* e = person->Partners.get(); e; e = e->Next.get())
        if (e->Partner) changed |= ReplaceStr(e->PartnerName, CStr(full(e->Partner)));
    return changed;
}

} // namespace

// The full text always includes the surname, while the short one drops it when NoSurname is on.
bool RefreshRelativeNames(TPerson* person) {
    return RefreshRelativeNamesWith(
        person, [](const TPerson* p) { return BuildPersonName(p, false); },
        [](const TPerson* p) { return FormatPersonName(p); });
}

RelativeNameTexts::Slot* RelativeNameTexts::SlotOf(const TPerson* person) {
    // person must not be null here; a negative or out-of-range WorkNumber gives no slot, and
    // callers fall back to a spare string.
    const std::int64_t number = person->WorkNumber;
    if (number < 0 || static_cast<std::uint64_t>(number) >= slots_.size()) return nullptr;
    Slot& slot = slots_[static_cast<std::size_t>(number)];
    // A slot is filled when it holds another person; texts are appended to the arena with a
    // terminating NUL and kept as offsets, and the previous texts stay in the arena unused.
    if (slot.person != person) {
        slot.person = person;
        const std::string full = BuildPersonName(person, false);
        slot.full = arena_.size();
        arena_.append(full).push_back('\0');
        // The short text follows NoSurname as it was when the slot was filled; without it, both
        // offsets name the same text.
        if (NoSurname) {
            slot.brief = arena_.size();
            arena_.append(FormatPersonName(person)).push_back('\0');
        } else {
            slot.brief = slot.full; // the same text
        }
    }
    return &slot;
}

const char* RelativeNameTexts::Full(const TPerson* person) {
    if (const Slot* slot = SlotOf(person)) return arena_.data() + slot->full;
    // The fallback text lives in spareFull_ and is replaced by the next fallback call, so the
    // pointer must be used before asking again.
    spareFull_ = BuildPersonName(person, false);
    return spareFull_.c_str();
}

const char* RelativeNameTexts::Short(const TPerson* person) {
    if (const Slot* slot = SlotOf(person)) return arena_.data() + slot->brief;
    spareBrief_ = FormatPersonName(person);
    return spareBrief_.c_str();
}

// Accepts null; the slot is cleared only when it still holds this person, so the next SlotOf
// rebuilds its texts.
void RelativeNameTexts::Forget(const TPerson* person) {
    const std::int64_t number = person ? person->WorkNumber : -1;
    if (number < 0 || static_cast<std::uint64_t>(number) >= slots_.size()) return;
    Slot& slot = slots_[static_cast<std::size_t>(number)];
    if (slot.person == person) slot.person = nullptr;
}

// Each filled slot moves to its person's current WorkNumber, and slots whose number now falls
// outside the range are dropped; if two slots land on one number, the later one wins. The arena
// offsets stay valid because the arena is not touched.
void RelativeNameTexts::Renumbered() {
    std::vector<Slot> moved(slots_.size());
    for (const Slot& slot : slots_) {
        if (!slot.person) continue;
        const std::int64_t number = slot.person->WorkNumber;
        if (number >= 0 && static_cast<std::uint64_t>(number) < moved.size()) moved[static_cast<std::size_t>(number)] = slot;
    }
    slots_ = std::move(moved);
}

// Gives the same texts as the other overload, but each person's texts are built once into the
// cache.
bool RefreshRelativeNames(TPerson* person, RelativeNameTexts& names) {
    return RefreshRelativeNamesWith(
        person, [&names](const TPerson* p) { return names.Full(p); },
        [&names](const TPerson* p) { return names.Short(p); });
}

bool PropagateNameToRelatives(TPerson* person) {
    if (!person) return false;
    // The short text (NoSurname, RufnameOnly) goes to child and sibling entries and the full one
    // to father, mother and partner names, both in stored form.
    const std::string shortName = WideToStored(FormatPersonNameW(person));
    const std::string fullName = WideToStored(BuildPersonNameW(person, false));
    bool changed = false;
    // Each change is one relative's own (for data kept person by person).
    for (TPerson* parent : {person->Father, person->Mother}) {
        if (!parent) continue;
        // When the parent's list does not hold the person, i is -1 and nothing is set.
        const int i = IndexOfChild(parent, person);
        const PersonChangeScope scope(parent);
        if (i >= 0) changed |= SetChildName(parent, i, shortName.c_str());
    }
    for (TRelativeEntry* e = person->Children.get(); e; e = e->Next.get()) {
        TPerson* child = e->Person;
        if (!child) continue;
        const PersonChangeScope scope(child);
        // A child's father or mother name changes only when that link points back to this person.
        if (child->Father == person) changed |= SetFatherName(child, fullName.c_str());
        if (child->Mother == person) changed |= SetMotherName(child, fullName.c_str());
    }
    for (TRelativeEntry* e = person->Siblings.get(); e; e = e->Next.get()) {
        if (!e->Person) continue;
        const int i = IndexOfSibling(e->Person, person);
        const PersonChangeScope scope(e->Person);
        if (i >= 0) changed |= SetSiblingName(e->Person, i, shortName.c_str());
    }
    for (TPartnerEntry* e = person->Partners.get(); e; e = e->Next.get()) {
        if (!e->Partner) continue;
        const int i = IndexOfPartner(e->Partner, person);
        const PersonChangeScope scope(e->Partner);
        if (i >= 0) changed |= SetPartnerName(e->Partner, i, fullName.c_str());
    }
    return changed;
}

namespace {

// A set that stays a short array while it is small: a person's siblings are
// few, and a hashed set allocated for each person costs more than the walk.
template <class T>
class SmallSet {
public:
    bool contains(const T& value) const {
        // Once the hashed set is in use, it holds every value and few_ is no longer read.
        if (!set_.empty()) return set_.count(value) != 0;
        return std::find(few_.begin(), few_.begin() + static_cast<std::ptrdiff_t>(count_), value) !=
               few_.begin() + static_cast<std::ptrdiff_t>(count_);
    }
    // False when it was there already.
    bool insert(const T& value) {
        if (contains(value)) return false;
        if (set_.empty() && count_ < few_.size()) {
            few_[count_++] = value;
            return true;
        }
        // On the 17th distinct insert, all 16 array values move into the hashed set along with the
        // new one.
        if (set_.empty()) set_.insert(few_.begin(), few_.end());
        set_.insert(value);
        return true;
    }

private:
    std::array<T, 16> few_{};
    std::size_t count_ = 0;
    std::unordered_set<T> set_;
};

} // namespace

bool RebuildSiblingList(TPerson* person) {
    if (!person) return false;
    bool changed = false;
    if (!person->Father && !person->Mother) {
        // Without parents only repeated links go; a link is kept where it occurs first.
        std::unordered_set<const TPerson*> seen;
        for (TRelativeEntry* e = person->Siblings.get(); e; e = e->Next.get()) {
            // The entry of a repeated link stays in the list but loses its link and its name.
            if (!e->Person || seen.insert(e->Person).second) continue;
            e->Person = nullptr;
            e->NameText.reset();
            changed = true;
        }
        return changed;
    }
    // The parents' other children (the father's first, each once; entries with
    // a link but no name count), then what the old list knew that they do not:
    // siblings known only by name, and linked siblings without linked parents,
    // whom no parent's list can hold. A linked sibling with other parents goes,
    // and its entry for this person with it, so no link is left one-sided.
    // An item's name is the entry's own text, copied only when the list is
    // rebuilt, or one made for a link without a name.
    struct Item {
        TPerson* link;
        const OwnedText* name;
        OwnedText made;
        std::string_view view() const { return name ? name->view() : made.view(); }
    };
    std::vector<Item> items;
    SmallSet<const TPerson*> links;
    SmallSet<std::string_view> names;
    // Links are deduplicated by pointer and the person itself is skipped; unlinked entries are
    // skipped when an earlier item had the same name, because every kept item records its name.
    auto take = [&](TPerson* link, const OwnedText& name) {
        if (link) {
            if (link == person || !links.insert(link)) return;
            if (name.empty()) items.push_back({link, nullptr, OwnedText(FormatPersonName(link))});
            else items.push_back({link, &name, {}});
        } else {
            if (name.empty() || names.contains(name.view())) return;
            items.push_back({nullptr, &name, {}});
        }
        if (!items.back().view().empty()) names.insert(items.back().view());
    };
    // If the father lists A and B and the mother lists B and C, the items are A, B and C.
    for (TPerson* parent : {person->Father, person->Mother})
        if (parent)
            for (const TRelativeEntry* e = parent->Children.get(); e; e = e->Next.get()) take(e->Person, e->NameText);
    std::vector<TPerson*> dropped;
    for (const TRelativeEntry* e = person->Siblings.get(); e; e = e->Next.get()) {
        if (e->Person) {
            if (links.contains(e->Person)) continue;
            // A linked sibling with any parent cannot come from this person's parents' lists, so
            // it is dropped; one without parents is kept.
            if (e->Person->Father || e->Person->Mother) dropped.push_back(e->Person);
            else take(e->Person, e->NameText);
        } else if (!e->NameText.empty() && !names.contains(e->NameText.view())) {
            take(nullptr, e->NameText);
        }
    }
    // Compare with the old entries that have content.
    const TRelativeEntry* old = person->Siblings.get();
    for (const Item& item : items) {
        while (old && !old->Person && old->NameText.empty()) old = old->Next.get();
        if (!old || old->Person != item.link || old->NameText.view() != item.view()) {
            changed = true;
            break;
        }
        old = old->Next.get();
    }
    // Any leftover old entry with content means the list changed.
    while (!changed && old) {
        if (old->Person || !old->NameText.empty()) changed = true;
        old = old->Next.get();
    }
    if (changed) {
        std::unique_ptr<TRelativeEntry> head;
        std::unique_ptr<TRelativeEntry>* slot = &head;
        for (Item& item : items) {
            *slot = std::make_unique<TRelativeEntry>();
            (*slot)->Person = item.link;
            (*slot)->NameText = item.name ? OwnedText(*item.name) : std::move(item.made);
            slot = &(*slot)->Next;
        }
        person->Siblings = std::move(head);
    }
    // Each back link of a dropped sibling is emptied, so no one-sided sibling link remains.
    for (TPerson* other : dropped) {
        for (TRelativeEntry* e = other->Siblings.get(); e; e = e->Next.get()) {
            if (e->Person != person) continue;
            e->Person = nullptr;
            e->NameText.reset();
            changed = true;
        }
    }
    return changed;
}

// ---- Notes and sources ---------------------------------------------------------------

WideString GetNotesText(const TPerson* person) { return person ? PublicLines(person->Notes) : WideString(); }
// A null person gives an empty text; the "//" lines stay in the stored text and are left out only
// here.
WideString GetSourcesText(const TPerson* person) { return person ? PublicLines(person->Sources) : WideString(); }
