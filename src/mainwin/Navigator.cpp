/*
 * Keeps the navigator's display as plain data. The centre person sits in slot 1 and its shown
 * partner in slot 0, and for each slot k from 1 to 7 that person's father and mother sit in slots
 * 2k and 2k+1. So parents sit in 2–3, grandparents in 4–7 and great-grandparents in 8–15.
 * ShowPerson rebuilds the slots and fills every box, the children page, the picture panel and the
 * history flags, then calls onChanged so the window can repaint. Clicks either move CurrentPerson
 * and show again, or hand entry of a missing relative to the person sheet through SheetCalls. A
 * person holder set up in the constructor keeps the lists free of deleted persons.
 */
#include "mainwin/Navigator.h"

#include <algorithm>

#include "app/Language.h"
#include "app/Settings.h"
#include "mainwin/NavigatorSheetCalls.h"
#include "model/ChangeDates.h"
#include "model/ChangeState.h"
#include "model/HeldPersonLists.h"
#include "model/Media.h"
#include "model/Person.h"
#include "model/PersonHolders.h"
#include "model/PersonTexts.h"
#include "model/Relations.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"
#include "reports/PersonSummary.h"

TColor NavigatorMaleColour = 0xF8E6B7;
TColor NavigatorFemaleColour = 0xABABFF;
TColor NavigatorCentreColour = 0xAAF1A4;

namespace {

// An index outside the list gives null, so a page or mate index past the end shows an empty box.
TPerson* At(const std::vector<TPerson*>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : nullptr;
}

void NullOut(std::vector<TPerson*>& list, const TPerson* gone) {
    std::replace(list.begin(), list.end(), const_cast<TPerson*>(gone), static_cast<TPerson*>(nullptr));
}

WideString HistoryText(const TPerson* person) { return FormatSurnameFirstExW(person, NurRufnamenImNavigator != 0); }

} // namespace

TNavigator::TNavigator() {
    PersonHolder holder;
    // A deleted person becomes null in the slots, children and mates, so the box positions stay;
    // the window is then told the lists changed.
    holder.onPersonGone = [this](TPerson* gone, TPerson*) {
        NullOut(NavigatorSlots, gone);
        NullOut(NavigatorChildren, gone);
        if (NavigatorMates) NullOut(*NavigatorMates, gone);
        if (onListsChanged) onListsChanged();
    };
    holder.onFamilyCleared = [this] {
        ClearLists();
        if (onListsChanged) onListsChanged();
    };
    holderId_ = AddPersonHolder(std::move(holder));
}

// The callbacks capture this, so the holder must be removed before the navigator goes.
TNavigator::~TNavigator() { RemovePersonHolder(holderId_); }

// ---- Texts and colours -------------------------------------------------------------------

WideString TNavigator::BoxText(const TPerson* person) {
    const bool callName = NurRufnamenImNavigator != 0;
    return VornamenZuerstImNavigator ? FormatGivenNamesSurnameW(person, callName)
                                     : FormatSurnameFirstExW(person, callName);
}

WideString TNavigator::BoxHint(const TPerson* person) {
    return PersonInfoTextEx(person, VornamenZuerstImNavigator != 0);
}

TColor TNavigator::SexColour(const TPerson* person) {
    if (!person) return NavigatorButtonFace;
    switch (GetSex(person)) {
    case 0: return NavigatorMaleColour;
    case 1: return NavigatorFemaleColour;
    default: return NavigatorButtonFace;
    }
}

WideString TNavigator::GenerationHint(int depth) {
    // Depth 1 has its own singular text, and 2–10 show the count, e.g. 4 gives "XGenerationen"
    // with 4. Depth 11 or more gives the "10Generationen" text.
    if (depth <= 0) return {};
    if (depth == 1) return GetLangText("1Generation");
    if (depth >= 11) return GetLangText("10Generationen");
    return FormatLangTextI("XGenerationen", depth);
}

int TNavigator::PictureNumberOfMedia(const TPerson* person, int mediaIndex) {
    int number = 0;
    // Counts image entries among the media before mediaIndex: with media image, document, image, a
    // mediaIndex of 3 gives 2.
    for (int i = 0; i < mediaIndex && i < GetMediaCount(person); ++i)
        if (IsImageFileExt(GetMediaFileName(person, i))) ++number;
    return number;
}

void TNavigator::FillPersonBox(NavigatorBox& box, const TPerson* person) {
    box.text = BoxText(person);
    box.hint = BoxHint(person);
    box.colour = SexColour(person);
}

bool TNavigator::SheetAvailable() const { return SheetCalls().SheetAvailable(); }

void TNavigator::Changed() {
    if (onChanged) onChanged();
}

void TNavigator::CountPersons() {
    if (updatePersonCount) updatePersonCount();
}

// ---- Showing -----------------------------------------------------------------------------

void TNavigator::Hide() {
    panelVisible = false;
    Changed();
}

void TNavigator::ClearLists() {
    NavigatorSlots.clear();
    NavigatorChildren.clear();
    NavigatorMates.reset();
    NavigatorMateIndex = 0;
    ChildPageStart = 0;
}

void TNavigator::ClearHistory() {
    ClearLists();
    BackHistory.Clear();
    ForwardHistory.Clear();
    FillHistoryBoxes();
    Changed();
}

void TNavigator::ShowPerson(TPerson* person, TPerson* partner, bool recordHistory, int pictureIndex) {
    if (!person) {
        panelVisible = false;
        CurrentPerson = nullptr;
        Changed();
        return;
    }
    panelVisible = true;
    panelColour = static_cast<TColor>(NavigatorColor);
    TPerson* previous = Centre();
    // History is recorded only when a centre was shown before and it differs; a recorded step
    // drops the forward list.
    if (recordHistory && NavigatorSlots.size() > 1 && previous && previous != person) PushHistory(previous);
    const bool sameCentre = previous == person;

    // Every slot is reset, so no ancestor of the old centre stays in a slot the new one leaves
    // empty.
    NavigatorSlots.assign(NavigatorSlotCount, nullptr);
    NavigatorSlots[1] = person;
    // Slot 0 is the asked partner if it is one of the centre's mates. With no partner asked and a
    // child entry with a null mate, slot 0 is none, so those children show. Otherwise it is the
    // first partner.
    if (partner && IndexOfMate(person, partner) >= 0)
        NavigatorSlots[0] = partner;
    else if (!partner && IndexOfNthChildWith(person, 0, nullptr) >= 0)
        NavigatorSlots[0] = nullptr;
    else
        NavigatorSlots[0] = GetPartner(person, 0);

    NavigatorMates = ListMates(person);
    const auto found = std::find(NavigatorMates->begin(), NavigatorMates->end(), NavigatorSlots[0]);
    // A slot-0 person not in the mate list falls back to index 0, and FillPartnerBox then takes
    // slot 0 from the list.
    NavigatorMateIndex =
        found == NavigatorMates->end() ? 0 : static_cast<int>(found - NavigatorMates->begin());
    swapVisible = NavigatorMates->size() > 1;

    // The parents of slot k go to 2k and 2k+1: k=1 fills 2–3, k=2–3 fill 4–7 and k=4–7 fill 8–15.
    // An empty slot leaves its parents null.
    for (int k = 1; k <= 7; ++k) {
        if (TPerson* p = NavigatorSlots[static_cast<std::size_t>(k)]) {
            NavigatorSlots[static_cast<std::size_t>(2 * k)] = GetFather(p);
            NavigatorSlots[static_cast<std::size_t>(2 * k + 1)] = GetMother(p);
        }
    }

    info = FormatPersonSummary(person);
    for (int t = 1; t < NavigatorSlotCount; ++t) {
        NavigatorBox& box = persons[static_cast<std::size_t>(t)];
        TPerson* p = NavigatorSlots[static_cast<std::size_t>(t)];
        box.visible = true;
        if (p) {
            FillPersonBox(box, p);
            if (t == 1) box.colour = NavigatorCentreColour;
        } else {
            box.text.clear();
            box.hint.clear();
            // An empty slot keeps a sex colour by position: odd slots are mothers, even slots
            // fathers.
            box.colour = t % 2 ? NavigatorFemaleColour : NavigatorMaleColour;
        }
    }
    FillPartnerBox();

    // For the eight great-grandparent slots 8–15, a marker shows how many generations lie further
    // up.
    for (int i = 0; i < 8; ++i) {
        const int depth = GetAncestorDepth(NavigatorSlots[static_cast<std::size_t>(8 + i)]);
        nochMehr[static_cast<std::size_t>(i)].visible = depth > 0;
        nochMehr[static_cast<std::size_t>(i)].hint = GenerationHint(depth);
    }

    FillChildren(sameCentre);
    FillHistoryBoxes();
    if (pictureIndex < 0)
        ShowFirstPicture(person);
    else
        ShowPersonPicture(person, pictureIndex);
    Changed();
}

// Box 0 from slot 0 and the mates: the partner, a partner known by name only, or hidden.
void TNavigator::FillPartnerBox() {
    NavigatorBox& box = persons[0];
    TPerson* centre = Centre();
    box.visible = NavigatorMates && !NavigatorMates->empty();
    // Slot 0 is taken from the mate list at NavigatorMateIndex, so ShowPerson and SwapClick end in
    // the same state.
    NavigatorSlots[0] = box.visible ? At(*NavigatorMates, NavigatorMateIndex) : nullptr;
    if (TPerson* p = NavigatorSlots[0]) {
        FillPersonBox(box, p);
    } else {
        // With no person in the list, the box shows the stored name of the matching name-only
        // partner entry, or stays blank.
        const int entry = IndexOfNthNamedPartner(centre, NavigatorMateIndex);
        box.text = entry >= 0 ? DecodeStoredText(GetPartnerNameString(centre, entry)) : WideString();
        box.hint.clear();
        box.colour = NavigatorButtonFace;
    }
}

void TNavigator::FillChildren(bool samePage) {
    TPerson* centre = Centre();
    TPerson* mate = NavigatorSlots.empty() ? nullptr : NavigatorSlots[0];
    const int n = CountChildrenWith(centre, mate);
    // Rounded up to whole pages of 10, with at least one page: 0 or 10 children give 10 entries,
    // 11 give 20.
    const int length = (std::max(n - 1, 0) / 10) * 10 + 10;
    NavigatorChildren.assign(static_cast<std::size_t>(length), nullptr);
    for (int i = 0; i < n; ++i) NavigatorChildren[static_cast<std::size_t>(i)] = GetNthChildWith(centre, i, mate);
    // A new centre or mate, or a page past the new end, starts again at page 0.
    if (!samePage || ChildPageStart >= length) ChildPageStart = 0;
    ShowChildrenPage();
}

void TNavigator::ShowChildrenPage() {
    // A start at or past the end steps back one page at a time: length 20 and start 20 become 10,
    // which undoes a Down on the last page.
    const int length = static_cast<int>(NavigatorChildren.size());
    while (ChildPageStart > 0 && ChildPageStart >= length) ChildPageStart -= 10;
    if (ChildPageStart < 0) ChildPageStart = 0;
    TPerson* centre = Centre();
    TPerson* mate = NavigatorSlots.empty() ? nullptr : NavigatorSlots[0];
    upVisible = ChildPageStart > 0;
    downVisible = ChildPageStart + 10 < length;
    // Add shows when the current page holds exactly the last ten children, so no empty box is left
    // to click.
    addVisible = centre && CountChildrenWith(centre, mate) == ChildPageStart + 10;
    for (int k = 0; k < NavigatorChildBoxes; ++k) {
        NavigatorBox& box = kinds[static_cast<std::size_t>(k)];
        TPerson* child = At(NavigatorChildren, ChildPageStart + k);
        if (child) {
            FillPersonBox(box, child);
        } else {
            // An empty box shows the name of a name-only child entry at that position, if there is
            // one.
            const int entry = centre ? IndexOfNthChildWith(centre, ChildPageStart + k, mate) : -1;
            box.text = entry >= 0 ? StoredToWide(GetChildName(centre, entry)) : WideString();
            box.hint.clear();
            box.colour = NavigatorButtonFace;
        }
        const int depth = GetDescendantDepth(child);
        mehr[static_cast<std::size_t>(k)].visible = depth > 0;
        mehr[static_cast<std::size_t>(k)].hint = GenerationHint(depth);
    }
}

void TNavigator::FillHistoryBoxes() {
    backEnabled = !BackHistory.Empty();
    forwardEnabled = !ForwardHistory.Empty();
    ++historySerial;
}

void TNavigator::ShowPersonWithPartner(TPerson* person) { ShowPersonEx(person, true); }

void TNavigator::ShowPersonEx(TPerson* person, bool recordHistory) {
    ShowPerson(person, person ? GetPartner(person, 0) : nullptr, recordHistory, -1);
}

void TNavigator::ShowPersonAt(TPerson* person, int pictureIndex) {
    ShowPerson(person, person ? GetPartner(person, 0) : nullptr, true, pictureIndex);
}

void TNavigator::ShowPersonPair(TPerson* person, TPerson* partner) { ShowPerson(person, partner, true, -1); }

void TNavigator::ShowFirstPicture(TPerson* person) { ShowPersonPicture(person, 0); }

void TNavigator::ShowPersonPicture(TPerson* person, int index) {
    NavigatorPicture& pic = picture;
    // Every field is reset first, so an early return leaves no path from an earlier picture.
    ++pictureSerial;
    pic.index = index;
    pic.path.clear();
    pic.png = false;
    pic.hint.clear();
    pic.picLast = pic.picNext = false;
    pic.panelColour = clWhite;
    const int n = CountPictures(person);
    if (n == 0) {
        pic.caption = GetLangText("NoPicture");
        return;
    }
    if (!NavigatorBild) {
        pic.caption = GetLangText("PictureSwitchedOff");
        return;
    }
    const int m = IndexOfNthPicture(person, index);
    const std::string path = m >= 0 ? GetMediaFullPath(person, m) : std::string();
    if (path.empty()) {
        pic.panelColour = clSilver;
        pic.caption = GetLangText("PictureNotFound");
    } else {
        pic.caption.clear();
        pic.path = path;
        const std::size_t dot = path.rfind('.');
        std::string ext = dot == std::string::npos ? std::string() : path.substr(dot);
        for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        pic.png = ext == ".png";
    }
    // The arrows follow the picture index: with 3 pictures, index 0 shows only next and index 2
    // only last.
    pic.picLast = index > 0;
    pic.picNext = index < n - 1;
    if (m >= 0) pic.hint = DecodeStoredText(GetMediaTitle(person, m));
}

void TNavigator::Refill() {
    TPerson* centre = Centre();
    // Without a shown centre the current person is used, and then the picture restarts at the
    // first because the index is kept only for the same centre.
    if (!centre) centre = CurrentPerson;
    if (!centre) {
        if (!NavigatorSlots.empty() || panelVisible) ShowPerson(nullptr, nullptr, false, -1);
        FillHistoryBoxes();
        Changed();
        return;
    }
    TPerson* partner = NavigatorSlots.empty() ? nullptr : NavigatorSlots[0];
    const int pictureIndex = centre == Centre() ? picture.index : -1;
    ShowPerson(centre, partner, false, pictureIndex);
}

// ---- Clicks -----------------------------------------------------------------------------

void TNavigator::PersonClick(int tag) {
    if (tag < 0 || tag >= static_cast<int>(NavigatorSlots.size())) return;
    if (TPerson* p = NavigatorSlots[static_cast<std::size_t>(tag)]) {
        CurrentPerson = p;
        // tag^1 pairs slots 0–1, 2–3 and so on: clicking a father shows him with the mother as
        // partner, and clicking the partner swaps the pair.
        ShowPersonPair(p, NavigatorSlots[static_cast<std::size_t>(tag ^ 1)]);
        return;
    }
    NavigatorSheetCalls& calls = SheetCalls();
    if (tag >= 2) {
        // An empty parent slot tag belongs to the person in slot tag/2; even tags are fathers and
        // are entered with 'L', odd ones are mothers and are entered with 'N'.
        TPerson* child = NavigatorSlots[static_cast<std::size_t>(tag / 2)];
        if (!child || !calls.RelationEntryAvailable()) return;
        TPerson* parent = RunStampingRelationChange(
            child, [&] { return calls.EnterParent(child, tag % 2 == 0 ? 'L' : 'N', true); });
        ShowSheetOnRelative(child, parent, AfterSheet::ReturnToCentre);
    } else if (tag == 0) {
        TPerson* centre = Centre();
        if (!centre || !calls.RelationEntryAvailable()) return;
        int entry = IndexOfNthNamedPartner(centre, NavigatorMateIndex);
        // With no name-only partner at the mate index, the new partner entry goes after the
        // leading partners.
        if (entry < 0) entry = CountLeadingPartners(centre);
        TPerson* partner = RunStampingRelationChange(centre, [&] { return calls.EnterPartner(centre, entry); });
        ShowSheetOnRelative(centre, partner, AfterSheet::ReturnWithPartner);
    }
}

void TNavigator::KindClick(int k) {
    if (k < 0 || k >= NavigatorChildBoxes) return;
    if (TPerson* child = At(NavigatorChildren, ChildPageStart + k)) {
        CurrentPerson = child;
        ShowPersonWithPartner(child);
        return;
    }
    TPerson* centre = Centre();
    CurrentPerson = centre;
    if (!centre || !SheetCalls().RelationEntryAvailable()) return;
    TPerson* mate = NavigatorMates ? At(*NavigatorMates, NavigatorMateIndex) : nullptr;
    // With a mate shown, the new child is appended. With none, the clicked box's name-only child
    // entry is filled, or else a child is appended.
    int entry = GetChildCount(centre);
    if (!mate) {
        entry = IndexOfNthChildWith(centre, ChildPageStart + k, nullptr);
        if (entry < 0) entry = GetChildCount(centre);
    }
    TPerson* child = RunStampingRelationChange(centre, [&] { return SheetCalls().EnterChild(centre, mate, entry); });
    ShowSheetOnRelative(centre, child, AfterSheet::ReturnToCentre);
}

// A full page has no empty box left: Add always enters a new child entry.
void TNavigator::AddClick() {
    TPerson* centre = Centre();
    CurrentPerson = centre;
    if (!centre || !SheetCalls().RelationEntryAvailable()) return;
    TPerson* mate = NavigatorMates ? At(*NavigatorMates, NavigatorMateIndex) : nullptr;
    TPerson* child =
        RunStampingRelationChange(centre, [&] { return SheetCalls().EnterChild(centre, mate, GetChildCount(centre)); });
    ShowSheetOnRelative(centre, child, AfterSheet::StayOnResult);
}

void TNavigator::ShowSheetOnRelative(TPerson* from, TPerson* relative, AfterSheet mode) {
    if (!from || !relative || relative == from) return;
    NewPersonMode = 0;
    // Both may be deleted while the sheet is open; these pointers follow that.
    PersonPtr oldCentre(CurrentPerson.get());
    PersonPtr shown(relative);
    CurrentPerson = relative;
    if (SheetCalls().SheetAvailable()) SheetCalls().ShowSheet(0, -1);
    CountPersons();
    if (CurrentPerson) {
        // StayOnResult keeps the new relative in the centre; the other modes go back to the old
        // centre if it still exists.
        if (mode != AfterSheet::StayOnResult && oldCentre) CurrentPerson = oldCentre.get();
        // ReturnWithPartner shows the old centre paired with the new partner when both survived
        // the sheet.
        if (mode == AfterSheet::ReturnWithPartner && oldCentre && shown)
            ShowPersonPair(CurrentPerson, shown);
        else
            ShowPersonWithPartner(CurrentPerson);
    } else {
        Hide();
    }
    CountPersons();
}

void TNavigator::EditClick() {
    if (!SheetAvailable()) return;
    NewPersonMode = 0;
    PersonPtr oldCentre(Centre());
    CurrentPerson = Centre();
    SheetCalls().ShowSheet(0, -1);
    // If the sheet left no person, the old centre is tried. Being a PersonPtr, it is null when
    // that person was deleted, and ShowPerson then hides the panel.
    if (!CurrentPerson) CurrentPerson = oldCentre.get();
    ShowPersonWithPartner(CurrentPerson);
    CountPersons();
}

void TNavigator::BildClick() {
    if (!SheetAvailable()) return;
    NewPersonMode = 0;
    CurrentPerson = Centre();
    const int shownIndex = picture.index;
    const NavigatorSheetCalls::SheetResult result = SheetCalls().ShowSheet(8, shownIndex);
    int index = shownIndex;
    if (result.ok) {
        // The sheet's row is a media entry; the navigator counts pictures.
        const int media = result.pictureRow - 1;
        if (media < 0) {
            index = -1;
        } else {
            // E.g. row 4 is media 3; with media 0 and 2 images and 1 not, it becomes picture 2. It
            // is clamped to the last picture when the chosen entry lies past it.
            index = PictureNumberOfMedia(CurrentPerson, media);
            const int n = CountPictures(CurrentPerson);
            if (index >= n) index = n - 1;
        }
    }
    if (!CurrentPerson)
        Hide();
    else if (index < 0)
        ShowPersonWithPartner(CurrentPerson);
    else
        ShowPersonAt(CurrentPerson, index);
    CountPersons();
}

void TNavigator::SwapClick() {
    if (!NavigatorMates || NavigatorMates->empty() || NavigatorSlots.empty()) return;
    // Cycles through the mates, wrapping after the last; the children page restarts for the new
    // mate.
    ++NavigatorMateIndex;
    if (NavigatorMateIndex >= static_cast<int>(NavigatorMates->size())) NavigatorMateIndex = 0;
    FillPartnerBox();
    ChildPageStart = 0;
    FillChildren(false);
    Changed();
}

void TNavigator::UpClick() {
    if (ChildPageStart > 0) ChildPageStart -= 10;
    ShowChildrenPage();
    Changed();
}

void TNavigator::DownClick() {
    ChildPageStart += 10;
    ShowChildrenPage();
    Changed();
}

void TNavigator::PicLastClick() {
    if (picture.index > 0) {
        ShowPersonPicture(Centre(), picture.index - 1);
        Changed();
    }
}

void TNavigator::PicNextClick() {
    if (picture.index < CountPictures(Centre()) - 1) {
        ShowPersonPicture(Centre(), picture.index + 1);
        Changed();
    }
}

// ---- History ---------------------------------------------------------------------------

void TNavigator::PushHistory(TPerson* person) {
    ForwardHistory.Clear();
    BackHistory.Insert(0, HistoryText(person), person);
}

// A list shortened since the boxes were filled ends the walk early; a null
// current person is never recorded.
void TNavigator::StepHistoryBack(int n) {
    // Moves n+1 entries: each step puts CurrentPerson at the front of the forward list and takes
    // the front of the back list. E.g. back A, B, C with current X and n 1 ends on B, with forward
    // A, X and back C.
    for (int i = 0; i <= n && !BackHistory.Empty(); ++i) {
        if (CurrentPerson) ForwardHistory.Insert(0, HistoryText(CurrentPerson), CurrentPerson);
        CurrentPerson = BackHistory[0].Object;
        BackHistory.Delete(0);
    }
}

void TNavigator::ZurueckClick(int selected) {
    if (selected < 0 || BackHistory.Empty()) return;
    selected = std::min(selected, BackHistory.Count() - 1);
    // Read before stepping, since the steps shift the list; it equals the person the walk ends on
    // unless the list shrank.
    TPerson* person = BackHistory[selected].Object;
    StepHistoryBack(selected);
    CurrentPerson = person;
    ShowPersonEx(person, false);
}

void TNavigator::VorClick(int selected) {
    if (selected < 0 || ForwardHistory.Empty()) return;
    selected = std::min(selected, ForwardHistory.Count() - 1);
    // Mirrors StepHistoryBack: selected+1 forward entries move, each pushing the current person
    // onto the back list.
    for (int i = 0; i <= selected && !ForwardHistory.Empty(); ++i) {
        if (CurrentPerson) BackHistory.Insert(0, HistoryText(CurrentPerson), CurrentPerson);
        CurrentPerson = ForwardHistory[0].Object;
        ForwardHistory.Delete(0);
    }
    ShowPersonEx(CurrentPerson, false);
}

// ---- Commands --------------------------------------------------------------------------

void TNavigator::zurStartpersongehenClick() {
    if (!StartPerson) return;
    CurrentPerson = StartPerson.get();
    ShowPersonWithPartner(CurrentPerson);
}

void TNavigator::alsStartpersonfestlegenClick() {
    // The family counts as changed only when the start person actually changes.
    const bool already = StartPersonMode == 2 && StartPerson.get() == CurrentPerson.get();
    if (!already) SetModified(true);
    StartPersonMode = 2;
    StartPerson = CurrentPerson.get();
    Changed();
}

void TNavigator::BildausblendenClick() {
    NavigatorBild = NavigatorBild ? 0 : 1;
    // Shown again from the first picture, so the panel follows the new setting.
    ShowFirstPicture(CurrentPerson);
    Changed();
}

void TNavigator::nurRufnamenanzeigenClick() {
    // Shown again so every box text uses the new name form.
    NurRufnamenImNavigator = NurRufnamenImNavigator ? 0 : 1;
    ShowPersonWithPartner(CurrentPerson);
}

void TNavigator::VornamenzuerstanzeigenClick() {
    VornamenZuerstImNavigator = VornamenZuerstImNavigator ? 0 : 1;
    ShowPersonWithPartner(CurrentPerson);
}
