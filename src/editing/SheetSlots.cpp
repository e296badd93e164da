/*
 * Keeps a working copy of a person's sibling, child or partner list and moves it through a window
 * of slot cells. LoadSlotList builds the copy, FillSlots copies entries into the cells from
 * position, and ReadSlots writes the cells back at topRow. ScrollSlots chains the read, the fill
 * and the new top in that order. A marriage entry is date, place and name joined by tabs, split
 * again for the three edits. Links always come from the stored person by absolute index.
 */
#include "editing/SheetSlots.h"

#include <string>

#include "app/Language.h"
#include "model/PersonTexts.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"

namespace {

constexpr char16_t kTab = u'\t';

int ListCount(const SheetSlots& s) { return static_cast<int>(s.list.size()); }

// Widens the ASCII digits one by one.
WideString Decimal(int n) {
    const std::string digits = std::to_string(n);
    return WideString(digits.begin(), digits.end());
}

// The relative the stored person links at entry i (by the sheet's kind).
TPerson* StoredRelative(const SheetSlots& s, const TPerson* person, int i) {
    return person ? GetRelativeByKind(s.kind, person, i) : nullptr;
}

} // namespace

SheetSlots::SheetSlots(int relationKind, int slotCount, int entriesPerStep)
    : kind(relationKind), count(slotCount), step(entriesPerStep), cells(static_cast<std::size_t>(slotCount)) {}

// Three empty fields give a text of two tabs, which ReadSlots treats as an empty marriage row.
WideString JoinMarriageText(const WideString& date, const WideString& place, const WideString& name) {
    WideString text = date;
    text += kTab;
    text += place;
    text += kTab;
    text += name;
    return text;
}

void LoadSlotList(SheetSlots& s, const TPerson* person) {
    s.list.clear();
    s.position = 0;
    s.topRow = 0;
    if (person) {
        if (s.IsMarriage()) {
            const int n = GetPartnerCount(person);
            s.list.reserve(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i)
                s.list.push_back({JoinMarriageText(StoredToWide(GetMarriageDate(person, i)),
                                                   StoredToWide(GetMarriagePlace(person, i)),
                                                   StoredToWide(GetPartnerNameText(person, i))),
                                  GetPartner(person, i)});
        } else {
            const bool child = s.kind == RK_Child;
            const int n = child ? GetChildCount(person) : GetSiblingCount(person);
            s.list.reserve(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i)
                s.list.push_back({StoredToWide(child ? GetChildName(person, i) : GetSiblingName(person, i)),
                                  child ? GetChild(person, i) : GetSibling(person, i)});
        }
    }
    s.loaded = s.list;
    s.maximum = SlotMaximum(s);
}

// For marriages, position n-3 shows entries n-3 to n with the last slot empty, so 5 marriages give
// 2. For rows of 3, 10 entries fill rows 0 to 3, and (10-1)/3-2 = 1 shows rows 1 to 4 with row 4
// empty. Small lists clamp to 0.
int SlotMaximum(const SheetSlots& s) {
    const int n = ListCount(s);
    const int a = s.IsMarriage() ? n - 3 : (n - 1) / 3 - 2;
    return a < 0 ? 0 : a;
}

WideString GetSlotButtonHint(bool linked) { return GetLangText(linked ? "SmallGoto" : "SmallNewPerson"); }

// Entry i is step x position + k, and cells past the list end show empty text. In link-completion
// mode, only a slot with text and no stored link keeps its button enabled.
void FillSlots(SheetSlots& s, const TPerson* person, bool linkCompletion) {
    const int base = s.step * s.position;
    for (int k = 0; k < s.count; ++k) {
        const int i = base + k;
        SheetSlot& slot = s.cells[static_cast<std::size_t>(k)];
        const bool inList = i < ListCount(s);
        const WideString& entry = inList ? s.list[static_cast<std::size_t>(i)].Text : WideString();
        if (s.IsMarriage()) {
            slot.date = inList ? GetDelimitedFieldW(entry, 0, kTab) : WideString();
            slot.place = inList ? GetDelimitedFieldW(entry, 1, kTab) : WideString();
            slot.text = inList ? GetDelimitedFieldW(entry, 2, kTab) : WideString();
        } else {
            slot.text = entry;
            slot.buttonCaption = Decimal(i + 1) + u".";
        }
        slot.dateMarked = slot.placeMarked = false;
        TPerson* linked = StoredRelative(s, person, i);
        // A sibling or child slot past the working list still shows the hint of a stored link at
        // that index.
        slot.editHint = linked && (inList || !s.IsMarriage()) ? PersonInfoText(linked) : WideString();
        slot.buttonHint = GetSlotButtonHint(linked != nullptr);
        slot.buttonEnabled = !linkCompletion || (!slot.text.empty() && !linked);
    }
    s.barVisible = s.maximum > 0;
    UpdateDeleteIcons(s, person, linkCompletion);
}

void ReadSlots(SheetSlots& s) {
    const int base = s.step * s.topRow;
    for (int k = 0; k < s.count; ++k) {
        const int i = base + k;
        const SheetSlot& slot = s.cells[static_cast<std::size_t>(k)];
        const WideString text = s.IsMarriage() ? JoinMarriageText(slot.date, slot.place, slot.text) : slot.text;
        if (i < ListCount(s)) {
            RelativeListItem& item = s.list[static_cast<std::size_t>(i)];
            item.Text = text;
            // An emptied slot loses its link.
            if (slot.text.empty()) item.Object = nullptr;
        } else {
            // Rows between the list's end and this slot keep their places.
            while (ListCount(s) < i) s.list.push_back({s.IsMarriage() ? WideString(u"\t\t") : WideString(), nullptr});
            s.list.push_back({text, nullptr});
        }
    }
    const WideString empty = s.IsMarriage() ? WideString(u"\t\t") : WideString();
    while (!s.list.empty() && s.list.back().Text == empty) s.list.pop_back();
}

void ScrollSlots(SheetSlots& s, int newPosition, const TPerson* person, bool linkCompletion) {
    // Reading back before position changes keeps the texts at the entries they were filled from.
    // Negative positions are clamped to 0.
    ReadSlots(s);
    s.position = newPosition < 0 ? 0 : newPosition;
    const int a = SlotMaximum(s);
    s.maximum = a > s.position ? a : s.position;
    FillSlots(s, person, linkCompletion);
    s.topRow = s.position;
}

void LeaveLastRow(SheetSlots& s) {
    // The last row is the last 3 slots, or the last slot for marriages, where a date or place also
    // counts as shown.
    const int first = s.IsMarriage() ? s.count - 1 : s.count - 3;
    bool shows = false;
    for (int k = first; k < s.count; ++k) {
        const SheetSlot& slot = s.cells[static_cast<std::size_t>(k)];
        shows = shows || !slot.text.empty() || (s.IsMarriage() && (!slot.date.empty() || !slot.place.empty()));
    }
    if (shows && s.position >= s.maximum) ++s.maximum;
    s.barVisible = s.maximum > 0;
}

void UpdateDeleteIcons(SheetSlots& s, const TPerson* person, bool linkCompletion) {
    for (int k = 0; k < s.count; ++k) {
        SheetSlot& slot = s.cells[static_cast<std::size_t>(k)];
        // Indexes by position, like FillSlots.
        const bool linked = StoredRelative(s, person, s.step * s.position + k) != nullptr;
        slot.deleteVisible = !slot.text.empty() && !(linkCompletion && linked);
    }
}

void DisableSlotButtons(SheetSlots& s) {
    for (SheetSlot& slot : s.cells) slot.buttonEnabled = false;
}
