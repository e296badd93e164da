// The person sheet's relation slots: buttons, edits, popup menu items, the
// context menu and the delete icons.
#include <QAction>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>

#include "editing/SlotActions.h"
#include "editing/ui/BlattForm.h"
#include "controls/ui/TntPictureComboBox.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/Relations.h"
#include "model/Relatives.h"

namespace {

// Kinds 'L' and 'N' are the father and mother slots: each is one fixed button and edit pair used
// with entry 0, while all other kinds live in scrolling groups.
bool IsParentKind(int kind) { return kind == 'L' || kind == 'N'; }

} // namespace

// Sibling, child and partner kinds map to their group in State; the parent kinds and any other
// kind give nullptr, which callers take as the father and mother path.
SheetSlots* TBlattForm::GroupOf(int kind) {
    switch (kind) {
    case RK_Sibling: return &State.siblings;
    case RK_Child: return &State.children;
    case RK_Partner: return &State.marriages;
    default: return nullptr;
    }
}

// Wires each slot widget: the context menu's delete action, the two parent rows, every visible row
// of the three groups and the three popup menus. Each group's widget array is indexed by row up to
// count.
void TBlattForm::ConnectSlotActions() {
    ContextMenu = new QMenu(this);
    ContextMenu->setObjectName(QStringLiteral("ContextMenu"));
    Eintragloeschen = ContextMenu->addAction(QString::fromUtf8("Eintrag löschen"));
    Eintragloeschen->setObjectName(QStringLiteral("Eintragloeschen"));
    connect(Eintragloeschen, &QAction::triggered, this, [this] { EintragloeschenClick(); });

    connect(VaterButton, &QToolButton::clicked, this, [this] { SlotClick('L', 0, false); });
    connect(MutterButton, &QToolButton::clicked, this, [this] { SlotClick('N', 0, false); });
    connect(VaterLoeschen, &QToolButton::clicked, this, [this] { RemoveSlot({'L', 0}); });
    connect(MutterLoeschen, &QToolButton::clicked, this, [this] { RemoveSlot({'N', 0}); });
    // The filter lets the form see these widgets' events; SlotOf maps each watched object back to
    // its slot.
    for (QWidget* w : {static_cast<QWidget*>(VaterButton), static_cast<QWidget*>(MutterButton),
                       static_cast<QWidget*>(Vater), static_cast<QWidget*>(Mutter)})
        w->installEventFilter(this);

    const std::pair<SlotWidgets*, SheetSlots*> groups[] = {
        {Geschw.data(), &State.siblings}, {Kind.data(), &State.children}, {Ehe.data(), &State.marriages}};
    for (auto [widgets, group] : groups) {
        SheetSlots* g = group;
        for (int k = 0; k < g->count; ++k) {
            SlotWidgets& w = widgets[k];
            const int tag = k + 1;
            // The entry is taken at click time: the slots scroll.
            connect(w.button, &QToolButton::clicked, this,
                    [this, g, tag] { SlotClick(g->kind, SlotEntry(g->kind, g->topRow, tag).index, false); });
            connect(w.remove, &QToolButton::clicked, this,
                    [this, g, tag] { RemoveSlot(SlotEntry(g->kind, g->topRow, tag)); });
            w.button->installEventFilter(this);
            w.edit->installEventFilter(this);
        }
    }
    // Menu actions carry 1-based entries: data 3 opens entry 2.
    const std::pair<QMenu*, int> menus[] = {
        {PopupMenuGeschwister, RK_Sibling}, {PopupMenuEhen, RK_Partner}, {PopupMenuKinder, RK_Child}};
    for (auto [menu, kind] : menus) {
        const int k = kind;
        connect(menu, &QMenu::triggered, this, [this, k](QAction* a) { SlotClick(k, a->data().toInt() - 1, false); });
    }
}

// Inverse of SlotWidget for a watched button or edit. On no match it returns false, with isEdit
// false and slot untouched.
bool TBlattForm::SlotOf(QObject* watched, RelationSlot& slot, bool& isEdit) const {
    isEdit = false;
    if (watched == VaterButton || watched == Vater) {
        slot = {'L', 0};
        isEdit = watched == Vater;
        return true;
    }
    if (watched == MutterButton || watched == Mutter) {
        slot = {'N', 0};
        isEdit = watched == Mutter;
        return true;
    }
    const std::pair<const SlotWidgets*, const SheetSlots*> groups[] = {
        {Geschw.data(), &State.siblings}, {Kind.data(), &State.children}, {Ehe.data(), &State.marriages}};
    for (auto [widgets, group] : groups)
        for (int k = 0; k < group->count; ++k) {
            if (watched != widgets[k].button && watched != widgets[k].edit) continue;
            isEdit = watched == widgets[k].edit;
            // topRow is read now, so the same widget names a different entry after the group
            // scrolls.
            slot = SlotEntry(group->kind, group->topRow, k + 1);
            return true;
        }
    return false;
}

QWidget* TBlattForm::SlotWidget(int kind, int entry, bool edit) {
    if (IsParentKind(kind)) {
        if (kind == 'L') return edit ? static_cast<QWidget*>(Vater) : VaterButton;
        return edit ? static_cast<QWidget*>(Mutter) : MutterButton;
    }
    SheetSlots* g = GroupOf(kind);
    if (!g) return nullptr;
    // Turns the entry back into a visible row: with step 2 and topRow 3, entry 7 gives row 1.
    // Entries scrolled out of view give nullptr.
    const int k = entry - g->step * g->topRow;
    if (k < 0 || k >= g->count) return nullptr;
    const SlotWidgets& w = WidgetsOf(*g)[k];
    return edit ? static_cast<QWidget*>(w.edit) : w.button;
}

void TBlattForm::SlotClick(int kind, int entry, bool fromEdit) {
    // What the user types after the click, and after any question it asks,
    // goes to the slot clicked (a menu item: where the focus was), never to
    // the first field that showing the sheet focuses.
    QPointer<QWidget> origin = SlotWidget(kind, entry, fromEdit);
    // A scrolled-out entry, as from a popup menu, has no visible widget, so the widget holding the
    // focus is kept instead.
    if (!origin || !origin->isVisible()) origin = focusWidget();
    const TPerson* shown = CurrentPerson.get();
    SlotAction(kind, entry, fromEdit);
    // Focus goes back only when the same person is still shown and the widget survived, visible
    // and enabled. QPointer turns null if the widget was destroyed.
    if (origin && CurrentPerson.get() == shown && origin->isVisible() && origin->isEnabled()) origin->setFocus();
}

void TBlattForm::SlotAction(int kind, int entry, bool fromEdit) {
    // A child slot stores without the sex guess: the sex is determined below.
    if (!(kind == RK_Child ? StoreSheet(false) : CommitSheet())) return;
    // A new person left blank was not kept: there is no one to link.
    if (!CurrentPerson) {
        ShowSheet();
        return;
    }
    // Parents come from the person's records and ignore entry; a group entry outside the list
    // leaves linked null.
    TPerson* linked = nullptr;
    if (kind == 'L') linked = GetFather(CurrentPerson);
    else if (kind == 'N') linked = GetMother(CurrentPerson);
    else if (SheetSlots* g = GroupOf(kind); g && entry >= 0 && entry < static_cast<int>(g->list.size()))
        linked = g->list[static_cast<std::size_t>(entry)].Object;
    // An existing relative is simply opened. For a child, the current person's sex is settled
    // first and its result marks the sheet modified.
    if (linked) {
        if (kind == RK_Child) SetModified(DetermineSex(CurrentPerson));
        CurrentPerson = linked;
    } else {
        // With no one linked, RunSlotEntry handles the slot and returns the person to show next.
        CurrentPerson = RunSlotEntry(CurrentPerson, {kind, entry}, fromEdit);
    }
    ShowSheet();
}

void TBlattForm::SlotEditClick(int kind, int entry) {
    // A slot that already holds a linked person returns here, before any commit or navigation.
    if (IsParentKind(kind)) {
        if (CurrentPerson && (kind == 'L' ? GetFather(CurrentPerson) : GetMother(CurrentPerson))) return;
    } else if (SheetSlots* g = GroupOf(kind); g && entry < static_cast<int>(g->list.size()) &&
                                              g->list[static_cast<std::size_t>(entry)].Object) {
        return;
    }
    // Combo index -1 means no sex is chosen yet. After DetermineSex the combo shows Sex - 1, so
    // Sex 1 selects index 0.
    if (kind == RK_Child && vGeschlechtCB->currentIndex() < 0) {
        // A child needs to know which parent this person is.
        if (!CommitSheet() || !CurrentPerson) return;
        SetModified(DetermineSex(CurrentPerson));
        vGeschlechtCB->setCurrentIndex(CurrentPerson->Sex - 1);
    }
    SlotClick(kind, entry, true);
}

// The popup returns at once, so the slot is kept for the delete action. Deletion is enabled only
// when the slot has a relation text.
void TBlattForm::OpenContextMenu(RelationSlot slot) {
    contextSlot_ = slot;
    const bool named = CurrentPerson && GetRelationText(slot.kind, CurrentPerson, slot.index);
    Eintragloeschen->setEnabled(named);
    ContextMenu->popup(QCursor::pos());
}

void TBlattForm::EintragloeschenClick() { RemoveSlot(contextSlot_); }

void TBlattForm::RemoveSlot(RelationSlot slot) {
    contextSlot_ = slot;
    if (!CurrentPerson) return;
    // The removal changes both records at once; the slot then shows it.
    SheetSlots* g = GroupOf(slot.kind);
    if (g) {
        // The group's widgets are read into its state before the removal, so that list is current
        // when it is changed and refilled below.
        SlotsFromWidgets(*g);
        ReadSlots(*g);
    }
    if (!RemoveRelationEntry(CurrentPerson, slot)) return;
    if (g) {
        // The removed entry is blanked, the group refilled from the person, then written back to
        // the widgets; hit-list mode also disables the slot buttons.
        if (slot.index < static_cast<int>(g->list.size())) g->list[static_cast<std::size_t>(slot.index)] = {};
        FillSlots(*g, CurrentPerson, Modes.linkCompletion);
        if (Modes.hitList) DisableSlotButtons(*g);
        SlotsToWidgets(*g);
        return;
    }
    // Parent slots have no group: the field, its shown text, the edit, both tooltips and the
    // delete button are reset by hand. With link completion the button stays disabled.
    const bool father = slot.kind == 'L';
    const int field = father ? SF_Father : SF_Mother;
    QLineEdit* edit = father ? Vater : Mutter;
    QToolButton* button = father ? VaterButton : MutterButton;
    State.fields[static_cast<std::size_t>(field)].clear();
    State.shown[static_cast<std::size_t>(field)].clear();
    edit->clear();
    edit->setModified(false);
    edit->setToolTip(QString());
    (father ? VaterLoeschen : MutterLoeschen)->hide();
    button->setToolTip(QString::fromStdU16String(GetSlotButtonHint(false)));
    if (Modes.linkCompletion) button->setEnabled(false);
}
