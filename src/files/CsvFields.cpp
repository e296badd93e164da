// Storing table cells into persons, and the index of import keys.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/CsvTable.h"
#include "files/FamilyFile.h"
#include "model/Media.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "platform/Locale.h"

namespace {

// The table reader's scratch on a person: its key and pending references
// (once a cell set them), and its partner entries in order, so that the
// cell of the k-th partner finds its entry at once however many there are.
struct CsvImportRecord final : GedcomImportRecord {
    // refs are meaningful only when hasRefs is set. partners caches the entries of the person's
    // partner chain.
    CsvPendingRefs refs;
    bool hasRefs = false;
    std::vector<TPartnerEntry*> partners;
};

CsvImportRecord& ScratchOf(TPerson* person) {
    // Any other kind of import record on the person is replaced, and so destroyed, by a new table
    // record.
    if (auto* record = dynamic_cast<CsvImportRecord*>(person->ImportRecord.get())) return *record;
    auto record = std::make_unique<CsvImportRecord>();
    CsvImportRecord& scratch = *record;
    person->ImportRecord = std::move(record);
    return scratch;
}

CsvPendingRefs& RefsOf(TPerson* person) {
    CsvImportRecord& scratch = ScratchOf(person);
    // Any access through RefsOf marks the refs as present, so PendingRefsOf returns them even
    // while they are empty.
    scratch.hasRefs = true;
    return scratch.refs;
}

// Entry n (from 0) of the person's partners, made with those before it where
// they are missing. Only the cells add entries while a row is read.
TPartnerEntry* PartnerEntryOf(TPerson* person, int n) {
    std::vector<TPartnerEntry*>& entries = ScratchOf(person).partners;
    // The cache is filled from the existing chain on first use; afterwards only PartnerEntryOf
    // extends the chain, which keeps the cache in step.
    if (entries.empty())
        for (TPartnerEntry* e = person->Partners.get(); e; e = e->Next.get()) entries.push_back(e);
    while (entries.size() <= static_cast<std::size_t>(n)) {
        // New entries are linked at the end of the chain, starting at the Partners head when the
        // person has none. For n 2 with one existing entry, two entries are added.
        std::unique_ptr<TPartnerEntry>& slot = entries.empty() ? person->Partners : entries.back()->Next;
        slot = std::make_unique<TPartnerEntry>();
        entries.push_back(slot.get());
    }
    return entries[static_cast<std::size_t>(n)];
}

// Only spaces are trimmed; tabs and other blanks stay.
std::string_view TrimmedBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Every line break (CR LF, LF CR, LF or CR) as CR LF.
std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            out.push_back(c);
            continue;
        }
        // A CR LF or LF CR pair counts as one break: "a\n\rb" becomes "a\r\nb", while "\n\n" gives
        // two breaks.
        const char partner = c == '\r' ? '\n' : '\r';
        if (i + 1 < text.size() && text[i + 1] == partner) ++i;
        out.append("\r\n");
    }
    return out;
}

// The first value has its control characters trimmed; later values are joined on with a blank.
void JoinInto(OwnedText& field, std::string_view text) {
    if (field.empty())
        field.assign(TrimControlChars(text));
    else
        field.assign(JoinWithBlank(field.view(), text));
}

void AppendWithComma(OwnedText& field, std::string_view text) {
    if (field.empty()) {
        field.assign(text);
        return;
    }
    field.assign(JoinStoredTexts({field.view(), ", ", text}));
}

// First word as the given names, the rest after the first blank as the
// second given names (kept when there is no blank).
void SplitGivenNames(TPerson* person, std::string_view text) {
    // "Anna Maria" gives GivenNames "Anna" and SecondGivenNames "Maria". With a single word,
    // SecondGivenNames keeps its old value.
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) {
        person->GivenNames.assign(text);
        return;
    }
    person->GivenNames.assign(text.substr(0, blank));
    person->SecondGivenNames.assign(TrimBlanks(text.substr(blank + 1)));
}

void SetSurname(TPerson* person, std::string_view text) {
    OwnedText& birthName = person->BirthName;
    if (birthName.empty()) {
        birthName.assign(text);
        return;
    }
    const std::string_view old = birthName.view();
    // Cells are compared as letters: a joined name may be stored in another encoding than the cell.
    const WideString oldLetters = DecodeStoredText(old), letters = DecodeStoredText(text);
    // A surname already contained in the old one changes nothing, unless the old one is exactly
    // the new one in parentheses: "(Abc)" plus "Abc" becomes "Abc".
    if (oldLetters.find(letters) != WideString::npos) {
        if (oldLetters.size() == letters.size() + 2 && oldLetters.front() == u'(' && oldLetters.back() == u')' &&
            WideStringView(oldLetters).substr(1, letters.size()) == letters)
            birthName.assign(text);
        return;
    }
    // The new name goes first and the old one is put in parentheses unless it already starts with
    // one: "Abc" plus "Def" gives "Def (Abc)", and "(Abc)" plus "Def" gives "Def (Abc)".
    birthName.assign(old.front() == '(' ? JoinStoredTexts({text, " ", old}) : JoinStoredTexts({text, " (", old, ")"}));
}

void SetName(TPerson* person, std::string_view text, unsigned nameRules) {
    CsvPendingRefs& refs = RefsOf(person);
    // The first name cell serves as the key when no REFN cell has set one; a later REFN cell
    // overwrites it.
    if (refs.key.empty()) refs.key = std::string(text);
    const std::size_t lastBlank = text.rfind(' ');
    if (nameRules & CsvNameSetsBirthName) {
        // The last word is taken as the surname: "Anna Abc" gives "Abc", while a single word
        // "Anna" is stored as "(Anna)". A differing earlier birth name is kept in front, joined by
        // a blank.
        const std::string_view candidate = lastBlank == std::string_view::npos ? text : text.substr(lastBlank + 1);
        if (person->BirthName.empty() || DecodeStoredText(person->BirthName.view()) != DecodeStoredText(candidate)) {
            std::string name = lastBlank == std::string_view::npos ? "(" + std::string(candidate) + ")"
                                                                   : std::string(candidate);
            if (!person->BirthName.empty()) name = JoinStoredTexts({person->BirthName.view(), " ", name});
            person->BirthName.assign(name);
        }
    }
    // Given names come from the words before the last blank, and only when none are set yet.
    if ((nameRules & CsvNameSetsGivenNames) && person->GivenNames.empty() && text.find(' ', 1) != std::string_view::npos)
        SplitGivenNames(person, TrimBlanks(text.substr(0, lastBlank)));
}

// Line n of a media cell (lines end at CR LF) becomes entry n's file or title.
template <class Store>
void SetMediaLines(std::string_view text, Store store) {
    // Entries count from 0. An empty line between breaks still reaches store with empty text, and
    // a trailing CR LF adds a final empty line.
    int n = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        store(n++, text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 2;
    }
}

// These fields join each further cell onto the stored text with a blank.
OwnedText* JoinedField(TPerson* person, int field) {
    switch (field) {
    case CsvBirthDate: return &person->BirthDate;
    case CsvBirthPlace: return &person->BirthPlace;
    case CsvDeathDate: return &person->DeathDate;
    case CsvDeathPlace: return &person->DeathPlace;
    case CsvFatherName: return &person->FatherName;
    case CsvMotherName: return &person->MotherName;
    case CsvBaptismDate: return &person->ExtraTexts[1];
    case CsvBaptismChurch: return &person->ExtraTexts[2];
    case CsvBaptismPlace: return &person->ExtraTexts[3];
    case CsvBurialDate: return &person->ExtraTexts[8];
    case CsvBurialPlace: return &person->ExtraTexts[9];
    default: return nullptr;
    }
}

// These fields collect each further cell after a comma.
OwnedText* ListedField(TPerson* person, int field) {
    switch (field) {
    case CsvReligion: return &person->ExtraTexts[0];
    case CsvGodparents: return &person->ExtraTexts[4];
    case CsvNotes: return &person->Notes;
    case CsvSources: return &person->Sources;
    default: return nullptr;
    }
}

// In these fields the last non-empty cell wins.
OwnedText* ReplacedField(TPerson* person, int field) {
    switch (field) {
    case CsvCurrentSurname: return &person->CurrentSurname;
    case CsvTitle: return &person->Title;
    case CsvNicknames: return &person->Nicknames;
    default: return nullptr;
    }
}

// Any field other than the two dates gives the partner name; SetPartnerText is called only for the
// three partner fields.
OwnedText& PartnerText(TPartnerEntry* e, int field) {
    return field == CsvMarriageDate ? e->MarriageDate : field == CsvMarriagePlace ? e->MarriagePlace : e->PartnerName;
}

void SetPartnerText(TPerson* person, int field, int occurrence, std::string_view text) {
    if (TrimControlChars(text).empty()) return; // joining nothing keeps the entry as it is
    JoinInto(PartnerText(PartnerEntryOf(person, occurrence - 1), field), text);
}

} // namespace

CsvPendingRefs& EnsurePendingRefs(TPerson* person) { return RefsOf(person); }

// Null for no person, for an import record of another kind, or when no refs were ever touched.
CsvPendingRefs* PendingRefsOf(TPerson* person) {
    if (!person) return nullptr;
    auto* record = dynamic_cast<CsvImportRecord*>(person->ImportRecord.get());
    return record && record->hasRefs ? &record->refs : nullptr;
}

void SetPersonField(TPerson* person, int field, int occurrence, std::string_view cell, unsigned nameRules) {
    if (!person || occurrence < 1) return;
    // An empty cell adds nothing; it only clears a reference or key set before.
    if (cell.empty() && (!person->ImportRecord || !PendingRefsOf(person))) return;
    std::string normalized;
    // "0" is kept untrimmed; every other cell loses its leading and trailing spaces.
    std::string_view text = cell == "0" ? cell : TrimmedBlanks(cell);
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        normalized = WithCrLf(text);
        text = normalized;
    }
    // "0" counts as empty only for occupation, sex and name; the other fields store it as text.
    const bool filled = !text.empty() && text != "0";

    if (OwnedText* f = JoinedField(person, field)) {
        JoinInto(*f, text);
        return;
    }
    if (OwnedText* f = ListedField(person, field)) {
        if (!text.empty()) AppendWithComma(*f, text);
        return;
    }
    if (OwnedText* f = ReplacedField(person, field)) {
        if (!text.empty()) f->assign(text);
        return;
    }
    switch (field) {
    case CsvSurname:
        if (!text.empty()) SetSurname(person, text);
        break;
    case CsvGivenNames:
        if (!text.empty()) SplitGivenNames(person, text);
        break;
    case CsvMarriageDate:
    case CsvMarriagePlace:
    case CsvPartnerName:
        SetPartnerText(person, field, occurrence, text);
        break;
    case CsvOccupation:
        if (filled) AppendWithComma(person->Occupation, text);
        break;
    case CsvSex:
        if (filled) {
            const char c = text[0];
            // M or m gives 1; W, w, F or f gives 2. Any other letter leaves Sex unchanged.
            if (c == 'M' || c == 'm') person->Sex = 1;
            else if (c == 'W' || c == 'w' || c == 'F' || c == 'f') person->Sex = 2;
        }
        break;
    case CsvFatherRefn:
        RefsOf(person).father = std::string(text);
        break;
    case CsvMotherRefn:
        RefsOf(person).mother = std::string(text);
        break;
    case CsvPartnerRefn: {
        CsvPendingRefs& refs = RefsOf(person);
        // The list grows only for non-empty text, and always to exactly occurrence entries; an
        // empty cell can still clear a reference stored before.
        if (refs.partners.size() < static_cast<std::size_t>(occurrence)) {
            if (text.empty()) break;
            refs.partners.resize(static_cast<std::size_t>(occurrence));
        }
        refs.partners[static_cast<std::size_t>(occurrence - 1)] = std::string(text);
        break;
    }
    // Each line of the cell goes to the media entry with the same index.
    case CsvMediaFile:
        if (!text.empty())
            SetMediaLines(text, [person](int n, std::string_view line) { SetMediaFile(person, n, std::string(line)); });
        break;
    case CsvMediaTitle:
        if (!text.empty())
            SetMediaLines(text, [person](int n, std::string_view line) { SetMediaTitle(person, n, line); });
        break;
    case CsvRefn:
        RefsOf(person).key = std::string(text);
        break;
    case CsvName:
        if (filled) SetName(person, text, nameRules);
        break;
    default: // confirmation columns and unknown ones keep nothing
        break;
    }
}

// ---- Import keys -----------------------------------------------------------------

std::string CsvKeyFold(std::string_view key) {
    // Keys compare without case: ASCII keys are upper-cased in place, and others are decoded,
    // upper-cased and stored as UTF-8.
    bool ascii = true;
    for (const char c : key)
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    if (!ascii) return WideToUtf8(WideUpper(DecodeStoredText(key)));
    std::string out(key);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

void CsvRefnIndex::Reserve(std::size_t keys) {
    entries_.reserve(keys);
    std::size_t slots = 16;
    while (slots < 2 * keys) slots *= 2;
    // slots is the smallest power of two that is at least 16 and at least twice keys: 20 keys give
    // 64. The table never shrinks here.
    if (slots > slots_.size()) Rehash(slots);
}

std::size_t CsvRefnIndex::SlotOf(std::string_view folded) const {
    // The mask works because the slot count is a power of two. Linear probing stops at an empty
    // slot or at the matching key, and the load limit of one half means an empty slot is always
    // found.
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = std::hash<std::string_view>{}(folded) & mask;
    while (slots_[i] != 0 && entries_[slots_[i] - 1].key != folded) i = (i + 1) & mask;
    return i;
}

void CsvRefnIndex::Rehash(std::size_t slots) {
    // A slot holds an entry index plus one; 0 marks an empty slot.
    slots_.assign(slots, 0);
    for (std::size_t e = 0; e < entries_.size(); ++e) slots_[SlotOf(entries_[e].key)] = static_cast<std::uint32_t>(e + 1);
}

void CsvRefnIndex::Add(std::string_view key, TPerson* person) {
    if (key.empty() || !person) return;
    // The table grows before an insert would fill more than half of it: the first Add gives 16
    // slots, and the 9th key in 16 slots gives 32.
    if (2 * (entries_.size() + 1) > slots_.size()) Rehash(std::max<std::size_t>(16, 2 * slots_.size()));
    std::string folded = CsvKeyFold(key);
    const std::size_t i = SlotOf(folded);
    if (slots_[i] != 0) {
        Entry& e = entries_[slots_[i] - 1];
        // The same key for a different person marks it as ambiguous: person becomes null, lookups
        // return null, and it stays null after further adds.
        if (e.person != person) e.person = nullptr;
        return;
    }
    entries_.push_back(Entry{std::move(folded), person});
    slots_[i] = static_cast<std::uint32_t>(entries_.size());
}

TPerson* CsvRefnIndex::FindPersonByRefn(std::string_view key) const {
    // Before the first Add there are no slots to probe.
    if (key.empty() || slots_.empty()) return nullptr;
    const std::string folded = CsvKeyFold(key);
    const std::size_t i = SlotOf(folded);
    return slots_[i] == 0 ? nullptr : entries_[slots_[i] - 1].person;
}
