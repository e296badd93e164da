/*
 * Moves a person record to and from the headless state of the person sheet. ShowSheetState fills
 * the field texts through the kFields table, plus the relative slots, menus, button states and
 * link-completion pages, and keeps a copy in `shown` so a store writes only the texts that
 * changed. StoreSheetState writes the texts, the relative lists and the sex to CurrentPerson,
 * creating the record when there is none. With the input check on, it first takes a
 * SheetStoreBackup that UndoRefusedStore puts back. Work reaching beyond the person (marriage
 * mirroring, lookup lists, name propagation) waits until the check accepts.
 */
#include "editing/PersonSheet.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/Language.h"
#include "app/Settings.h"
#include "editing/EditingHost.h"
#include "files/KeptTextEdit.h"
#include "model/ChangeDates.h"
#include "model/ChangeState.h"
#include "model/DeletePerson.h"
#include "model/FamilyOrder.h"
#include "model/LookupLists.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/RecordTexts.h"
#include "model/Relations.h"
#include "model/Relatives.h"
#include "model/TagTree.h"
#include "model/TextChanges.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"

namespace {

// Where a field lives in the record.
enum class Home { Name, TextIndex, Extra, Notes, Sources };

// member is used only for Home::Name. index selects the text for Home::TextIndex and Home::Extra.
struct FieldDef {
    const char* name;
    Home home;
    OwnedText TPerson::*member; // Home::Name
    int index;                  // text index or extra text index
};

// Indexed by the SF_ field numbers. StoreTexts walks the ranges SF_Title..SF_Mother and
// SF_Church0..SF_Sources, so the order here must follow those numbers.
const FieldDef kFields[SF_Count] = {
    {"vTitel", Home::Name, &TPerson::Title, 0},
    {"vVorname", Home::Name, &TPerson::GivenNames, 0},
    {"vZweitname", Home::Name, &TPerson::SecondGivenNames, 0},
    {"vNachname", Home::Name, &TPerson::CurrentSurname, 0},
    {"vGeburtsname", Home::Name, &TPerson::BirthName, 0},
    {"vSpitznamen", Home::Name, &TPerson::Nicknames, 0},
    {"vGebDatum", Home::TextIndex, nullptr, 2},
    {"vGebOrt", Home::TextIndex, nullptr, 3},
    {"vBeruf", Home::TextIndex, nullptr, 4},
    {"vGestDatum", Home::TextIndex, nullptr, 27},
    {"vGestOrt", Home::TextIndex, nullptr, 28},
    {"Vater", Home::TextIndex, nullptr, 5},
    {"Mutter", Home::TextIndex, nullptr, 6},
    {"Konfession", Home::Extra, nullptr, 0},
    {"TaufeAm", Home::Extra, nullptr, 1},
    {"TaufeIn", Home::Extra, nullptr, 2},
    {"TaufeZu", Home::Extra, nullptr, 3},
    {"TaufePaten", Home::Extra, nullptr, 4},
    {"EinsegnungAm", Home::Extra, nullptr, 5},
    {"EinsegnungIn", Home::Extra, nullptr, 6},
    {"EinsegnungZu", Home::Extra, nullptr, 7},
    {"BegrAm", Home::Extra, nullptr, 8},
    {"BegrIn", Home::Extra, nullptr, 9},
    {"MemoAnmerk", Home::Notes, nullptr, 0},
    {"MemoQuell", Home::Sources, nullptr, 0},
};

// Returns the stored text of one field, using the lookup that matches its home.
const char* StoredField(const TPerson* p, const FieldDef& f) {
    switch (f.home) {
    case Home::Name: return (p->*f.member).c_str();
    case Home::TextIndex: return GetText(p, f.index);
    case Home::Extra: return GetExtraText(p, f.index);
    case Home::Notes: return GetNotes(p);
    case Home::Sources: return GetSources(p);
    }
    // Reached only for a home value outside the listed cases.
    return nullptr;
}

bool IsMemo(int field) { return field == SF_Notes || field == SF_Sources; }

// A memo shows every line break as LF.
WideString MemoShown(WideString text) {
    // CR LF and a lone CR both become one LF. For example, "a\r\nb\rc" becomes "a\nb\nc".
    WideString out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A changed memo is stored with CR LF.
WideString MemoStored(const WideString& text) {
    // Every LF gets a CR before it, so "a\nb" becomes "a\r\nb". The reserve only estimates the
    // added CRs.
    WideString out;
    out.reserve(text.size() + text.size() / 16);
    for (char16_t c : text) {
        if (c == u'\n') out += u'\r';
        out += c;
    }
    return out;
}

// Returns whether the stored text changed, which callers pass to SetModified.
bool StoreField(TPerson* p, const FieldDef& f, const std::string& stored) {
    switch (f.home) {
    case Home::Name: return ReplaceTextMarkModified(p->*f.member, stored);
    case Home::TextIndex: return SetText(p, f.index, OwnedText(stored));
    case Home::Extra: return SetExtraText(p, f.index, OwnedText(stored));
    // The kept lines behind the texts keep their citations (files/KeptTextEdit.h).
    case Home::Notes: return SetKeptText(p, true, OwnedText(stored));
    case Home::Sources: return SetKeptText(p, false, OwnedText(stored));
    }
    return false;
}

// Equal only when both lists match entry by entry in order, comparing text and object pointer.
bool SameList(const std::vector<RelativeListItem>& a, const std::vector<RelativeListItem>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].Text != b[i].Text || a[i].Object != b[i].Object) return false;
    return true;
}

// Empty names are skipped, but each item keeps its relation index. For example, names "A", "" and
// "C" give items (A,0) and (C,2).
void BuildMenu(std::vector<BlattFormState::MenuItem>& menu, const TPerson* person, int kind, int count) {
    menu.clear();
    for (int i = 0; i < count; ++i) {
        WideString name = StoredToWide(GetRelationText(kind, person, i));
        if (!name.empty()) menu.push_back({std::move(name), i});
    }
}

void ParentControls(BlattFormState& s, const TPerson* person, const SheetModes& modes, int unlinked) {
    TPerson* father = GetFather(person);
    TPerson* mother = GetMother(person);
    s.fatherHint = father ? PersonInfoText(father) : WideString();
    s.motherHint = mother ? PersonInfoText(mother) : WideString();
    s.fatherButton.hint = GetSlotButtonHint(father != nullptr);
    s.motherButton.hint = GetSlotButtonHint(mother != nullptr);
    // In link-completion mode outside a hit list, a parent button is enabled only for a named
    // parent without a link. In every other case it is enabled unless a hit list is active.
    const bool lcm = modes.linkCompletion && !modes.hitList;
    s.fatherButton.enabled = !modes.hitList && (!lcm || (!s.fields[SF_Father].empty() && !father));
    s.motherButton.enabled = !modes.hitList && (!lcm || (!s.fields[SF_Mother].empty() && !mother));
    // The delete button needs parent text, and in link-completion mode it is hidden once that
    // parent is linked.
    s.fatherDeleteVisible = !s.fields[SF_Father].empty() && !(modes.linkCompletion && father);
    s.motherDeleteVisible = !s.fields[SF_Mother].empty() && !(modes.linkCompletion && mother);
    (void)unlinked;
}

// Tabs and the active page of link-completion mode.
void LinkCompletionPages(BlattFormState& s, const SheetModes& modes, int unlinked) {
    // Every page is visible by default. In link completion without a hit list, each page from
    // PageEltern to PageKinder shows only when its bit in `unlinked` is set, the last such page
    // becomes active, and the pages from PageKirche to PageBilder are hidden.
    s.pageVisible.fill(true);
    s.linkCompletionPage = -1;
    if (!modes.linkCompletion || modes.hitList) return;
    const int bits[4] = {1, 2, 4, 8};
    for (int page = PageEltern; page <= PageKinder; ++page) {
        s.pageVisible[static_cast<std::size_t>(page)] = (unlinked & bits[page]) != 0;
        if (unlinked & bits[page]) s.linkCompletionPage = page;
    }
    for (int page = PageKirche; page <= PageBilder; ++page) s.pageVisible[static_cast<std::size_t>(page)] = false;
}

} // namespace

// Out-of-range fields give an empty name.
const char* SheetFieldName(int field) { return field >= 0 && field < SF_Count ? kFields[field].name : ""; }

// A null or blank person shows empty fields and no sex selection. A present person's Sex of 0 also
// gives index -1.
void ShowSheetState(BlattFormState& s, TPerson* person, const SheetModes& modes) {
    for (WideString& f : s.fields) f.clear();
    s.marks.fill(false);
    const bool present = person && !IsBlankPerson(person);
    if (present) {
        for (int i = 0; i < SF_Count; ++i) {
            WideString text = StoredToWide(StoredField(person, kFields[i]));
            s.fields[static_cast<std::size_t>(i)] = IsMemo(i) ? MemoShown(std::move(text)) : std::move(text);
        }
        s.sexIndex = person->Sex - 1;
    } else {
        s.sexIndex = -1;
    }
    // Snapshot of the shown texts, compared by StoreTexts to find edited fields.
    s.shown = s.fields;
    const TPerson* p = present ? person : nullptr;
    // All slot lists are loaded before any is filled. A blank person is passed as null.
    for (SheetSlots* slots : {&s.siblings, &s.children, &s.marriages}) LoadSlotList(*slots, p);
    for (SheetSlots* slots : {&s.siblings, &s.children, &s.marriages}) FillSlots(*slots, p, modes.linkCompletion);

    BuildMenu(s.siblingMenu, p, RK_Sibling, GetSiblingCount(p));
    BuildMenu(s.marriageMenu, p, RK_Partner, GetPartnerCount(p));
    BuildMenu(s.childMenu, p, RK_Child, GetChildCount(p));
    s.menuItemsEnabled = !modes.hitList;

    // The unlinked-relation flags are read only in link-completion mode with a person shown.
    const int unlinked = modes.linkCompletion && p ? GetUnlinkedRelationFlags(p) : 0;
    ParentControls(s, p, modes, unlinked);
    // Menu buttons appear outside link completion, or while a hit list is active, and only when
    // the menu has items.
    const bool menus = !modes.linkCompletion || modes.hitList;
    s.siblingMenuButton = menus && !s.siblingMenu.empty();
    s.marriageMenuButton = menus && !s.marriageMenu.empty();
    s.childMenuButton = menus && !s.childMenu.empty();
    // Slot buttons stay disabled while a hit list is active, also after scrolling.
    if (modes.hitList)
        for (SheetSlots* slots : {&s.siblings, &s.children, &s.marriages}) DisableSlotButtons(*slots);
    LinkCompletionPages(s, modes, unlinked);
}

void RebuildSheetMenus(BlattFormState& s) {
    // Rebuilds the menus from the slots' current edited lists, not from the record. A marriage row
    // is tab-delimited and its name is taken from field 2, while other rows use the whole text.
    auto rebuild = [](SheetSlots& slots, std::vector<BlattFormState::MenuItem>& menu) {
        ReadSlots(slots);
        menu.clear();
        for (std::size_t i = 0; i < slots.list.size(); ++i) {
            const WideString& text = slots.list[i].Text;
            WideString name = slots.IsMarriage() ? GetDelimitedFieldW(text, 2, u'\t') : text;
            if (!name.empty()) menu.push_back({std::move(name), static_cast<int>(i)});
        }
    };
    rebuild(s.siblings, s.siblingMenu);
    rebuild(s.marriages, s.marriageMenu);
    rebuild(s.children, s.childMenu);
    // Unlike ShowSheetState, this sets the menu buttons from the item counts alone, whatever the
    // modes.
    s.siblingMenuButton = !s.siblingMenu.empty();
    s.marriageMenuButton = !s.marriageMenu.empty();
    s.childMenuButton = !s.childMenu.empty();
}

namespace {

void StoreTexts(BlattFormState& s, TPerson* person, int first, int last) {
    // Only fields whose text differs from `shown` are written. Memo text goes back to CR LF and is
    // trimmed before storing.
    for (int i = first; i <= last; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        if (s.fields[at] == s.shown[at]) continue; // an unchanged text keeps its bytes
        const WideString text = IsMemo(i) ? MemoStored(s.fields[at]) : s.fields[at];
        SetModified(StoreField(person, kFields[i], TrimWideToStored(text)));
        // Clearing the father or mother text also drops that parent link. Text indexes 5 and 6 are
        // where kFields stores these two fields.
        if (i == SF_Father && IsEmptyText(GetText(person, 5))) SetModified(SetFather(person, nullptr));
        if (i == SF_Mother && IsEmptyText(GetText(person, 6))) SetModified(SetMother(person, nullptr));
    }
}

void StoreRelatives(SheetSlots& slots, TPerson* person) {
    ReadSlots(slots);
    // An unchanged list is not written. After a write, `loaded` takes the new list so the next
    // store compares against it.
    if (SameList(slots.list, slots.loaded)) return;
    bool changed = false;
    if (slots.kind == RK_Sibling) changed = SetSiblingsFromList(person, slots.list);
    else if (slots.kind == RK_Child) changed = SetChildrenFromList(person, slots.list);
    else changed = SetPartnersFromList(person, slots.list);
    SetModified(changed);
    slots.loaded = slots.list;
}

void MirrorMarriages(const BlattFormState& s, TPerson* person) {
    // Handles only visible marriage rows whose date or place was marked, mapped to list positions
    // through topRow. The partner's single entry for the person gets both values, and a missing
    // entry skips the row.
    for (int k = 0; k < s.marriages.count; ++k) {
        const SheetSlot& slot = s.marriages.cells[static_cast<std::size_t>(k)];
        if (!slot.dateMarked && !slot.placeMarked) continue;
        TPerson* partner = GetRelativeByKind(RK_Partner, person, s.marriages.topRow + k);
        if (!partner) continue;
        const int w = IndexOfSinglePartner(partner, person);
        if (w < 0) continue;
        const PersonChangeScope scope(partner);
        SetModified(SetMarriageFieldByKey(partner, "EheAm", w, EncodeStoredText(TrimW(slot.date)).c_str()));
        SetModified(SetMarriageFieldByKey(partner, "EheIn", w, EncodeStoredText(TrimW(slot.place)).c_str()));
    }
}

void StoreSex(const BlattFormState& s, TPerson* person, bool guessSex) {
    // With no sex on record and none selected, the sex is guessed only when guessSex is set.
    // Otherwise index i is stored as code i + 1 and -1 as 0.
    if (person->Sex == 0 && s.sexIndex < 0) {
        if (guessSex) SetModified(DetermineSex(person));
        return;
    }
    const int code = s.sexIndex < 0 ? 0 : s.sexIndex + 1;
    if (code != person->Sex) {
        SetModified(true);
        person->Sex = code;
    }
}

// The texts of the record a store may write, in one list.
std::vector<OwnedText*> RecordTexts(TPerson* p) {
    // TakeBackup and RestoreRecord match texts by position in this list, so its order must stay
    // fixed. Extra texts follow in their own order.
    std::vector<OwnedText*> texts{&p->BirthName, &p->GivenNames,     &p->Title,      &p->SecondGivenNames,
                                  &p->CurrentSurname, &p->Nicknames, &p->BirthDate,  &p->BirthPlace,
                                  &p->Occupation, &p->FatherName,    &p->MotherName, &p->DeathDate,
                                  &p->DeathPlace, &p->Notes,         &p->Sources};
    for (OwnedText& t : p->ExtraTexts) texts.push_back(&t);
    return texts;
}

} // namespace

// What a store writes before the input check: the person's own record (a
// partnership's tree included, since dropping a partner entry frees it), the
// modified state, and whether the record itself is new.
struct SheetStoreBackup {
    PersonPtr person; // null once the person was deleted: nothing to put back
    bool isNew = false; // the store made the record; putting back removes it
    // These three globals are restored by UndoRefusedStore.
    int modified = 0;
    unsigned char autoSavePending = 0;
    int deletedPersons = 0;
    std::vector<OwnedText> texts;
    TPerson* father = nullptr;
    TPerson* mother = nullptr;
    int sex = 0;
    struct Relative {
        TPerson* person;
        OwnedText name;
    };
    std::vector<Relative> children, siblings;
    struct Partner {
        TPerson* partner;
        OwnedText date, place, name, key;
        TagTreePtr tree; // a copy of the tree filed under key
    };
    std::vector<Partner> partners;
    struct Medium {
        OwnedText fileName, title, folder, relativeFolder;
    };
    std::vector<Medium> media;
    TagTreePtr tagTree;
    // The kept records, where a store may give a citation of the notes or
    // sources a copy of its record or change the record (files/KeptTextEdit.h).
    TagTreePtr records;
    bool recordsKept = false;
};

namespace {

std::shared_ptr<SheetStoreBackup> TakeBackup(TPerson* person) {
    // The globals are always saved. A null person saves nothing else and marks the backup as new.
    auto b = std::make_shared<SheetStoreBackup>();
    b->modified = ModifiedFlag;
    b->autoSavePending = AutoSavePending;
    b->deletedPersons = DeletedPersonCount;
    b->person = person;
    if (!person) {
        b->isNew = true;
        return b;
    }
    for (OwnedText* t : RecordTexts(person)) b->texts.push_back(*t);
    b->father = person->Father;
    b->mother = person->Mother;
    b->sex = person->Sex;
    for (const TRelativeEntry* e = person->Children.get(); e; e = e->Next.get())
        b->children.push_back({e->Person, e->NameText});
    for (const TRelativeEntry* e = person->Siblings.get(); e; e = e->Next.get())
        b->siblings.push_back({e->Person, e->NameText});
    for (const TPartnerEntry* e = person->Partners.get(); e; e = e->Next.get()) {
        // Each partner entry with a key keeps a copy of its tree, and an empty key keeps none.
        const TTagNode* tree = e->PartnershipKey.empty() ? nullptr : PartnershipTagTrees.Find(e->PartnershipKey.view());
        b->partners.push_back({e->Partner, e->MarriageDate, e->MarriagePlace, e->PartnerName, e->PartnershipKey,
                               tree ? CopyTagTree(tree) : nullptr});
    }
    for (const TMediaEntry* e = person->Media.get(); e; e = e->Next.get())
        b->media.push_back({e->FileName, e->Title, e->Folder, e->RelativeFolder});
    // The kept records are not copied here. StoreSheetState adds them on the first store that
    // edits a memo.
    b->tagTree = person->TagTree ? CopyTagTree(person->TagTree.get()) : nullptr;
    return b;
}

void RestoreRelatives(std::unique_ptr<TRelativeEntry>& head, std::vector<SheetStoreBackup::Relative>& saved) {
    // Replaces the current list with the saved one in its saved order. Names are moved out, so a
    // backup can be restored only once.
    head.reset();
    std::unique_ptr<TRelativeEntry>* end = &head;
    for (SheetStoreBackup::Relative& r : saved) {
        *end = std::make_unique<TRelativeEntry>();
        (*end)->Person = r.person;
        (*end)->NameText = std::move(r.name);
        end = &(*end)->Next;
    }
}

void RestorePartners(TPerson* person, std::vector<SheetStoreBackup::Partner>& saved) {
    // Entries that still carry a kept key let go of it without freeing its tree.
    std::vector<std::string_view> keys;
    for (const SheetStoreBackup::Partner& s : saved)
        if (!s.key.empty()) keys.push_back(s.key.view());
    for (TPartnerEntry* e = person->Partners.get(); e; e = e->Next.get())
        if (std::find(keys.begin(), keys.end(), e->PartnershipKey.view()) != keys.end()) e->PartnershipKey.reset();
    person->Partners.reset();
    std::unique_ptr<TPartnerEntry>* end = &person->Partners;
    for (SheetStoreBackup::Partner& s : saved) {
        // A saved tree is filed again only when its key is missing from PartnershipTagTrees.
        if (!s.key.empty() && s.tree && !PartnershipTagTrees.Contains(s.key.view()))
            PartnershipTagTrees.Add(s.key.view(), std::move(s.tree));
        *end = std::make_unique<TPartnerEntry>();
        TPartnerEntry& e = **end;
        e.Partner = s.partner;
        e.MarriageDate = std::move(s.date);
        e.MarriagePlace = std::move(s.place);
        e.PartnerName = std::move(s.name);
        e.PartnershipKey = std::move(s.key);
        end = &e.Next;
    }
}

void RestoreRecord(SheetStoreBackup& b) {
    TPerson* p = b.person;
    // Texts are moved back position by position, stopping at the shorter of the two lists.
    const std::vector<OwnedText*> texts = RecordTexts(p);
    for (std::size_t i = 0; i < texts.size() && i < b.texts.size(); ++i) *texts[i] = std::move(b.texts[i]);
    p->Father = b.father;
    p->Mother = b.mother;
    p->Sex = b.sex;
    RestoreRelatives(p->Children, b.children);
    RestoreRelatives(p->Siblings, b.siblings);
    RestorePartners(p, b.partners);
    p->Media.reset();
    std::unique_ptr<TMediaEntry>* end = &p->Media;
    for (SheetStoreBackup::Medium& m : b.media) {
        *end = std::make_unique<TMediaEntry>();
        (*end)->FileName = std::move(m.fileName);
        (*end)->Title = std::move(m.title);
        (*end)->Folder = std::move(m.folder);
        (*end)->RelativeFolder = std::move(m.relativeFolder);
        end = &(*end)->Next;
    }
    p->TagTree = std::move(b.tagTree);
    // The file's records are swapped back only when the store kept a copy of them.
    if (b.recordsKept) FileTagTree = std::move(b.records);
}

} // namespace

bool UndoRefusedStore(BlattFormState& s) {
    // Moving the backup out of the state means it is consumed once. Without a backup, or once the
    // person was deleted, it returns false.
    const std::shared_ptr<SheetStoreBackup> b = std::move(s.refused);
    if (!b || !b->person) return false;
    if (b->isNew) {
        // Nobody links the new record yet: the refused store left the relatives alone.
        DeletePersonLinkedBy(b->person, false, nullptr, {});
        if (CurrentPerson.get() == b->person) CurrentPerson = nullptr;
    } else {
        RestoreRecord(*b);
    }
    // After the record is restored, the modified state, pending autosave and deleted count return
    // to their values before the store.
    NoteWholeFamilyChanged();
    NotifyRecordsChanged();
    ModifiedFlag = b->modified;
    AutoSavePending = b->autoSavePending;
    DeletedPersonCount = b->deletedPersons;
    // The edited texts count as stored afterwards, so a later store writes only fields changed
    // after the undo.
    s.shown = s.fields;
    return true;
}

SheetStoreResult StoreSheetState(BlattFormState& s, const SheetStoreOptions& options) {
    SheetStoreResult result;
    // Only a store the input check may refuse needs the way back.
    if (!PlausiBeiEingabe) s.refused.reset();
    else if (!s.refused || s.refused->person.get() != CurrentPerson.get()) s.refused = TakeBackup(CurrentPerson);
    const bool memosEdited = s.fields[SF_Notes] != s.shown[SF_Notes] || s.fields[SF_Sources] != s.shown[SF_Sources];
    // The file's records are copied once, and only when a memo was edited and the person has a tag
    // tree.
    if (s.refused && s.refused->person && !s.refused->recordsKept && memosEdited && CurrentPerson->TagTree) {
        s.refused->records = CopyTagTree(FileTagTree.get());
        s.refused->recordsKept = true;
    }
    OwnedPerson created;
    // When no person is shown, a new record is made and stays owned by `created` until it is known
    // not to be blank.
    if (!CurrentPerson) {
        created.reset(AppendNewPerson(nullptr));
        CurrentPerson = created.get();
    }
    TPerson* person = CurrentPerson;
    // Stamped before the input check: undoing a refused store puts the kept lines back too.
    PersonChangeWatch watch(std::vector<TPerson*>{person});
    // The texts and the sex are the person's own: data kept person by person
    // (the search's table) takes only this person again.
    {
        const PersonChangeScope scope(person);
        // The name, date and parent texts are stored first, then the relative lists, then the
        // church and memo texts.
        StoreTexts(s, person, SF_Title, SF_Mother);
    }
    StoreRelatives(s.siblings, person);
    StoreRelatives(s.children, person);
    StoreRelatives(s.marriages, person);
    {
        const PersonChangeScope scope(person);
        StoreTexts(s, person, SF_Church0, SF_Sources);
    }
    // Attachments are stored by the caller's callback, if one was given.
    if (options.storeAttachments) options.storeAttachments(person);
    {
        const PersonChangeScope scope(person);
        StoreSex(s, person, options.guessSex);
    }
    // Stamped before the input check, so the texts, relatives and sex are all covered.
    watch.Stamp();
    s.shown = s.fields;

    if (created) {
        if (IsBlankPerson(person)) {
            // A blank new record never enters the list; the sheet stays on a new person.
            CurrentPerson = nullptr;
            created.reset();
            s.refused.reset();
            result.freedBlank = true;
            return result;
        }
        // The backup of a new record learns its person, so undoing a refused store deletes it.
        if (s.refused) s.refused->person = person;
        // Insertion takes the record out of `created`, so it is no longer freed at return.
        InsertPersonSorted(created.release());
        result.inserted = true;
    }
    // Without the input check, `proceed` keeps its default value.
    if (PlausiBeiEingabe) result.proceed = Host().CheckPersonPlausibility(person);
    // What reaches beyond the person waits for a store the check accepts.
    if (!result.proceed) return result;
    // An accepted store needs no way back.
    s.refused.reset();
    RelationChangeWatch relatives(person);
    MirrorMarriages(s, person);
    if (UseLookupLists) AddPersonToLookupLists(person);
    // Names are passed on to relatives only when the given names or the birth name were marked,
    // and the person list is sorted again afterwards.
    if (RefreshNamedLinks && (s.marks[SF_GivenNames] || s.marks[SF_BirthName])) {
        const bool named = PropagateNameToRelatives(person);
        {
            const PersonChangeScope scope(person);
            SetModified(named);
        }
        SortPersonListAfterNameChange(person);
    }
    relatives.Stamp();
    return result;
}
