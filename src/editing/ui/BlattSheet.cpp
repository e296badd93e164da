// The person sheet's behaviour: showing, storing, closing, the bottom
// buttons, scrolling the group and the page change. The rules are headless
// (editing/); here widgets are copied to and from their state.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeWidget>

#include "app/Language.h"
#include "app/Settings.h"
#include "app/ui/FormConventions.h"
#include "controls/ui/TntLookupEdit.h"
#include "controls/ui/TntPictureComboBox.h"
#include "editing/EditingHost.h"
#include "editing/SheetNavigation.h"
#include "editing/SheetTagTrees.h"
#include "editing/ui/AttachmentsPage.h"
#include "editing/ui/BlattForm.h"
#include "model/LookupLists.h"
#include "model/Person.h"
#include "platform/QtStrings.h"
#include "platform/ui/ModalDialogs.h"
#include "reports/PersonSummary.h"

// Runs the person sheet by copying between its widgets and the headless BlattFormState. ShowSheet
// derives State from CurrentPerson and CopyToWidgets writes it out; StoreSheet reads the widgets
// back with CopyFromWidgets before StoreSheetState writes the person. OK and the navigation steps
// commit first and stop when the store asks to stay on the person, while Cancel and every other
// close go through done, which puts back a refused store and falls back to the navigator. The
// filling_ flag is raised while the form sets widgets itself, so eventFilter's focus-out handling
// ignores those changes.
int LinkCompletionMode = 0;

namespace {


// Mirrors a SheetTreeNode tree into the view recursively: with a null parent the items become
// top-level, each child is hung below its node's item, and nodes flagged as tags get tagIcon.
void AddTreeNodes(QTreeWidget* view, QTreeWidgetItem* parent, const std::vector<SheetTreeNode>& nodes,
                  const QIcon& tagIcon) {
    for (const SheetTreeNode& n : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(view);
        item->setText(0, ToQString(n.text));
        if (n.tag) item->setIcon(0, tagIcon);
        AddTreeNodes(view, item, n.children, tagIcon);
    }
}

} // namespace

int TBlattForm::ShowModal() { return ExecModal(*this); }

// FormShow runs after the base handling on every showing, so the Shift state, the lookup lists and
// the sheet's contents are read again each time the dialog appears.
void TBlattForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Each look-up edit gets its list's items only while UseLookupLists is nonzero; otherwise its list
// is set to null, so a changed setting takes effect at the next showing. The marriage place edits
// are cast because they are created as look-up edits.
void TBlattForm::BindLookupLists() {
    const bool on = UseLookupLists != 0;
    auto bind = [on](TTntLookupEdit* edit, const LookupList& list) { edit->SetStringList(on ? &list.Items() : nullptr); };
    for (TTntLookupEdit* e : {vGebOrt, vGestOrt, TaufeZu, EinsegnungZu, BegrIn}) bind(e, PlaceList);
    for (const SlotWidgets& w : Ehe) bind(static_cast<TTntLookupEdit*>(w.place), PlaceList);
    bind(Konfession, ReligionList);
    bind(vBeruf, OccupationList);
    bind(vGeburtsname, SurnameList);
    bind(vNachname, SurnameList);
    bind(TaufeIn, ChurchList);
    bind(EinsegnungIn, ChurchList);
}

void TBlattForm::FormShow() {
    FormShowConventions(this);
    // The extra-tag page is visible only when Shift is held at show time; a set ShiftHeld replaces
    // the real keyboard query.
    const bool shift = ShiftHeld ? ShiftHeld() : (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
    PageControlMain->setTabVisible(PageSonstiges, shift);
    BindLookupLists();
    const QString placeHint = ToQString(GetLangText("PlaceFormat"));
    for (QWidget* w : {static_cast<QWidget*>(TaufeZu), static_cast<QWidget*>(BegrIn), static_cast<QWidget*>(vGestOrt),
                       static_cast<QWidget*>(vGebOrt)})
        w->setToolTip(placeHint);
    for (const SlotWidgets& w : Ehe) w.place->setToolTip(placeHint);
    TaufeIn->setToolTip(QString());
    EinsegnungIn->setToolTip(QString());
    ShowSheet();
    setAcceptDrops(false);
    // In link-completion mode ShowSheet has already chosen the visible pages and the current page,
    // so the start page is not applied.
    if (LinkCompletionMode) return;
    if (StartPage != 0) {
        // StartPage counts main pages from 1, so 5 selects index 4. Values of 100 and above select
        // the church page, and 101 to 103 also pick its sub-tab at index StartPage - 101 (102
        // gives sub-tab 1). Anything outside PageEltern..PageBilder falls back to the parents
        // page.
        int page = StartPage >= 100 ? PageKirche : StartPage - 1;
        if (page < PageEltern || page > PageBilder) page = PageEltern;
        // filling_ is raised while the indices change; the page's own handling then runs once
        // through the explicit PageControlMainChange call.
        filling_ = true;
        PageControlMain->setCurrentIndex(page);
        if (StartPage >= 101 && StartPage <= 103) PageControlKirche->setCurrentIndex(StartPage - 101);
        filling_ = false;
        // The navigator's picture: the n-th picture, not the n-th row.
        if (StartPage == 8 && StartPicture >= 0) Attachments->SelectPicture(StartPicture);
        // Cleared so that a later showing opens on the parents page unless the opener sets a start
        // page again.
        StartPage = 0;
        PageControlMainChange();
    } else {
        filling_ = true;
        PageControlMain->setCurrentIndex(PageEltern);
        PageControlKirche->setCurrentIndex(0);
        filling_ = false;
        if (vTitel->isEnabled()) vTitel->setFocus();
    }
}

// Modes is refreshed from LinkCompletionMode and HitList before ShowSheetState derives State. The
// tag trees are filled only when their tab is visible, and a blank person loads null into the
// attachments page.
void TBlattForm::ShowSheet() {
    Modes.linkCompletion = LinkCompletionMode != 0;
    Modes.hitList = HitList != nullptr;
    ShowSheetState(State, CurrentPerson, Modes);
    CopyToWidgets();
    if (PageControlMain->isTabVisible(PageSonstiges)) FillTrees();
    ShowNavButtons();
    Attachments->Load(CurrentPerson && !IsBlankPerson(CurrentPerson) ? CurrentPerson.get() : nullptr);
    UpdateSheetCaption();
    if (vTitel->isEnabled()) vTitel->setFocus();
}

// Memos are set separately because FieldEdit returns null for them. In link-completion mode State
// decides which pages are visible and which is current; otherwise every page from PageEltern to
// PageBilder is shown.
void TBlattForm::CopyToWidgets() {
    filling_ = true;
    for (int i = 0; i < SF_Count; ++i)
        if (QLineEdit* e = FieldEdit(i)) e->setText(ToQString(State.fields[static_cast<std::size_t>(i)]));
    MemoAnmerk->setPlainText(ToQString(State.fields[SF_Notes]));
    MemoQuell->setPlainText(ToQString(State.fields[SF_Sources]));
    vGeschlechtCB->setCurrentIndex(State.sexIndex);
    for (const SheetSlots* s : {&State.siblings, &State.children, &State.marriages}) SlotsToWidgets(*s);

    Vater->setToolTip(ToQString(State.fatherHint));
    Mutter->setToolTip(ToQString(State.motherHint));
    VaterButton->setToolTip(ToQString(State.fatherButton.hint));
    MutterButton->setToolTip(ToQString(State.motherButton.hint));
    VaterButton->setEnabled(State.fatherButton.enabled);
    MutterButton->setEnabled(State.motherButton.enabled);
    VaterLoeschen->setVisible(State.fatherDeleteVisible);
    MutterLoeschen->setVisible(State.motherDeleteVisible);
    FillMenus();

    if (Modes.linkCompletion) {
        for (int page = PageEltern; page <= PageBilder; ++page)
            PageControlMain->setTabVisible(page, State.pageVisible[static_cast<std::size_t>(page)]);
        if (State.linkCompletionPage >= 0) PageControlMain->setCurrentIndex(State.linkCompletionPage);
    } else {
        for (int page = PageEltern; page <= PageBilder; ++page) PageControlMain->setTabVisible(page, true);
    }
    filling_ = false;
}

// The marks keep each edit's modified flag, so StoreSheetState can tell which fields the user
// changed.
void TBlattForm::CopyFromWidgets() {
    for (int i = 0; i < SF_Count; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        if (QLineEdit* e = FieldEdit(i)) {
            State.fields[at] = ToWide(e->text());
            State.marks[at] = e->isModified();
        }
    }
    // A memo the user did not touch keeps its text as shown.
    const std::pair<QPlainTextEdit*, int> memos[] = {{MemoAnmerk, SF_Notes}, {MemoQuell, SF_Sources}};
    for (auto [memo, field] : memos)
        if (memo->document()->isModified()) State.fields[static_cast<std::size_t>(field)] = ToWide(memo->toPlainText());
    State.sexIndex = vGeschlechtCB->currentIndex();
    // Only the first count rows of each group are read back, matching what SlotsToWidgets wrote.
    for (SheetSlots* s : {&State.siblings, &State.children, &State.marriages}) SlotsFromWidgets(*s);
}

// Groups are told apart by address; any group other than siblings or children maps to the marriage
// widgets.
SlotWidgets* TBlattForm::WidgetsOf(const SheetSlots& group) {
    if (&group == &State.siblings) return Geschw.data();
    if (&group == &State.children) return Kind.data();
    return Ehe.data();
}

QScrollBar* TBlattForm::BarOf(const SheetSlots& group) const {
    if (&group == &State.siblings) return GeschwScrollBar;
    if (&group == &State.children) return KindScrollBar;
    return EhenScrollBar;
}

// The previous filling_ is restored rather than cleared, because CopyToWidgets calls this while
// already filling. Marriage rows show date and place, the other groups show the button caption;
// row k shows cells[k].
void TBlattForm::SlotsToWidgets(const SheetSlots& group) {
    const bool wasFilling = filling_;
    filling_ = true;
    SlotWidgets* widgets = WidgetsOf(group);
    for (int k = 0; k < group.count; ++k) {
        const SheetSlot& s = group.cells[static_cast<std::size_t>(k)];
        SlotWidgets& w = widgets[k];
        w.edit->setText(ToQString(s.text));
        w.edit->setToolTip(ToQString(s.editHint));
        if (group.IsMarriage()) {
            w.date->setText(ToQString(s.date));
            w.place->setText(ToQString(s.place));
        } else {
            w.button->setText(ToQString(s.buttonCaption));
        }
        w.button->setToolTip(ToQString(s.buttonHint));
        w.button->setEnabled(s.buttonEnabled);
        w.remove->setVisible(s.deleteVisible);
    }
    QScrollBar* bar = BarOf(group);
    // The bar's range and position are set while filling_ is raised, taking maximum and position
    // from the group.
    bar->setRange(0, group.maximum);
    bar->setValue(group.position);
    bar->setVisible(group.barVisible);
    filling_ = wasFilling;
}

// Only the user's inputs come back: the text and, for marriages, date and place with their
// modified marks. Captions, hints and enabled states are derived by the headless code and are not
// read.
void TBlattForm::SlotsFromWidgets(SheetSlots& group) {
    SlotWidgets* widgets = WidgetsOf(group);
    for (int k = 0; k < group.count; ++k) {
        SheetSlot& s = group.cells[static_cast<std::size_t>(k)];
        const SlotWidgets& w = widgets[k];
        s.text = ToWide(w.edit->text());
        if (group.IsMarriage()) {
            s.date = ToWide(w.date->text());
            s.place = ToWide(w.place->text());
            s.dateMarked = w.date->isModified();
            s.placeMarked = w.place->isModified();
        }
    }
}

void TBlattForm::FillMenus() {
    // The items are made when a menu opens: a person with hundreds of
    // relatives is shown without building hundreds of menu items.
    menusDirty_ = true;
    // The three menu buttons follow State's flags even while their items are still unbuilt.
    SBGeschwister->setEnabled(State.siblingMenuButton);
    SBEhen->setEnabled(State.marriageMenuButton);
    SBKinder->setEnabled(State.childMenuButton);
}

// A request rebuilds all three menus when they are dirty, or when the requested menu is empty.
// Each action's data is entry + 1, so entry 0 is stored as 1.
void TBlattForm::BuildMenuItems(QMenu* menu) {
    if (!menusDirty_ && !menu->isEmpty()) return;
    const std::pair<QMenu*, const std::vector<BlattFormState::MenuItem>*> menus[] = {
        {PopupMenuGeschwister, &State.siblingMenu}, {PopupMenuEhen, &State.marriageMenu},
        {PopupMenuKinder, &State.childMenu}};
    for (auto [m, items] : menus) {
        m->clear();
        for (const BlattFormState::MenuItem& item : *items) {
            QAction* a = m->addAction(ToQString(item.caption));
            a->setData(item.entry + 1); // the item's Tag
            a->setEnabled(State.menuItemsEnabled);
        }
    }
    menusDirty_ = false;
}

// Both trees are cleared and rebuilt from CurrentPerson, expanded fully and scrolled so their
// first top-level item is at the top.
void TBlattForm::FillTrees() {
    TreeViewIndi->clear();
    TreeViewMarr->clear();
    const QIcon tagIcon = style()->standardIcon(QStyle::SP_FileIcon);
    AddTreeNodes(TreeViewIndi, nullptr, PersonTagNodes(CurrentPerson), tagIcon);
    AddTreeNodes(TreeViewMarr, nullptr, MarriageTagNodes(CurrentPerson), tagIcon);
    for (QTreeWidget* view : {TreeViewIndi, TreeViewMarr}) {
        view->expandAll();
        if (view->topLevelItemCount() > 0) view->scrollToItem(view->topLevelItem(0), QAbstractItemView::PositionAtTop);
    }
}

void TBlattForm::ShowNavButtons() {
    const SheetNavButtons b = SheetNavButtonStates(Modes.linkCompletion);
    const std::pair<QToolButton*, bool> states[] = {{SBtnZZZurueck, b.first}, {SBtnZZurueck, b.prevInitial},
                                                    {SBtnZurueck, b.back},    {SBtnVor, b.forward},
                                                    {SBtnVVor, b.nextInitial}, {SBtnVVVor, b.last},
                                                    {SBtnDelete, b.remove}};
    // A disabled button's hint is empty, so the stored hint survives: enabled keeps its hint,
    // disabled clears it, and enabling again restores it from the property.
    for (auto [button, enabled] : states) {
        // The hint shows only while the button can be used; the translated one is kept aside.
        if (!button->toolTip().isEmpty()) button->setProperty("enabledHint", button->toolTip());
        button->setEnabled(enabled);
        button->setToolTip(enabled ? button->property("enabledHint").toString() : QString());
    }
}

void TBlattForm::UpdateSheetCaption() { setWindowTitle(ToQString(SheetCaption())); }

// Attachments are written through the callback while StoreSheetState stores the person; the
// result's proceed is false when the input check asked to stay.
bool TBlattForm::StoreSheet(bool guessSex) {
    CopyFromWidgets();
    SheetStoreOptions options;
    options.guessSex = guessSex;
    options.storeAttachments = [this](TPerson* person) { Attachments->Store(person); };
    const SheetStoreResult result = StoreSheetState(State, options);
    // What was stored now counts as shown.
    MemoAnmerk->document()->setModified(false);
    MemoQuell->document()->setModified(false);
    return result.proceed;
}

// Only runs with a family list loaded and unless the opener cleared UpdateNavigatorOnClose.
void TBlattForm::RecentreNavigator() {
    if (!FamilyList || !UpdateNavigatorOnClose) return;
    Host().ShowPersonWithPartner(CurrentPerson);
    Host().SetNavigatorVisible(true);
}

// When the navigator holds persons its centre becomes current, or the best start person when there
// is none; otherwise the best start person is chosen and shown with its partner.
void TBlattForm::FallBackToNavigator() {
    if (!FamilyList) return;
    if (Host().NavigatorHoldsPersons()) {
        if (TPerson* centre = Host().NavigatorCentre()) CurrentPerson = centre;
        if (!CurrentPerson) CurrentPerson = FindBestStartPerson(FamilyList);
    } else {
        CurrentPerson = FindBestStartPerson(FamilyList);
        Host().ShowPersonWithPartner(CurrentPerson);
    }
    Host().SetNavigatorVisible(true);
}

// A refused store keeps the dialog open on the same person.
void TBlattForm::SBtnOKClick() {
    if (!CommitSheet()) return;
    // A new person left blank was not kept: go on as after Cancel.
    if (!CurrentPerson) FallBackToNavigator();
    RecentreNavigator();
    done(1);
}

// The person count and main caption are refreshed only when UndoRefusedStore reports that
// something was put back.
void TBlattForm::PutBackRefusedStore() {
    if (!UndoRefusedStore(State)) return;
    Host().UpdatePersonCount();
    Host().UpdateCaption();
}

void TBlattForm::SBtnCancelClick() {
    PutBackRefusedStore();
    RecentreNavigator();
    done(2);
}

// closing_ makes a nested call during closing return at once. The result is set before FormClose,
// because FormClose reads result() to decide on the navigator fallback.
void TBlattForm::done(int result) {
    if (closing_) return;
    closing_ = true;
    if (result != 1) PutBackRefusedStore();
    setResult(result);
    FormClose();
    QDialog::done(result);
    closing_ = false;
}

// Resets the opener's inputs and the global modes, so the next opening starts as a plain sheet.
void TBlattForm::FormClose() {
    if (result() != 1) FallBackToNavigator();
    StartPage = 0;
    NewPersonMode = 0;
    LinkCompletionMode = 0;
    UpdateNavigatorOnClose = 1;
}

// When another person becomes current after the deletion the sheet shows that person; otherwise
// the dialog closes as Cancel does.
void TBlattForm::SBtnDeleteClick() {
    if (!DeleteSheetPerson()) return;
    Host().UpdatePersonCount();
    if (CurrentPerson) ShowSheet();
    else SBtnCancelClick();
}

void TBlattForm::SBtnClipboardClick() {
    QGuiApplication::clipboard()->setText(ToQString(FormatPersonSummary(CurrentPerson)));
}

// The step happens only when the commit (with sex guessing) lets the sheet leave the person; the
// sheet is then refilled for the new CurrentPerson.
void TBlattForm::Step(SheetStep step) {
    if (!CommitSheet()) return;
    StepSheet(step);
    ShowSheet();
}

// The visible rows are read back first so their edits are kept in the group's cells before
// ScrollSlots moves the window; the rows are then rewritten from the group.
void TBlattForm::ScrollChange(SheetSlots& group, int position) {
    SlotsFromWidgets(group);
    ScrollSlots(group, position, CurrentPerson, Modes.linkCompletion);
    // The slot buttons stay disabled while a hit list is walked.
    if (Modes.hitList) DisableSlotButtons(group);
    SlotsToWidgets(group);
}

// LeaveLastRow may change the group's maximum and bar visibility; only the bar is updated, under
// filling_, and the rows are not rewritten.
void TBlattForm::SlotRowExit(SheetSlots& group) {
    SlotsFromWidgets(group);
    LeaveLastRow(group);
    QScrollBar* bar = BarOf(group);
    filling_ = true;
    bar->setRange(0, group.maximum);
    bar->setVisible(group.barVisible);
    filling_ = false;
}

void TBlattForm::PageControlMainChange() {
    const int page = PageControlMain->currentIndex();
    auto focus = [](QWidget* w) {
        if (w->isEnabled()) w->setFocus();
    };
    switch (page) {
    case PageEltern:
        // Returning to the parents page re-reads every group and rebuilds the menus, since
        // relatives' names may have been edited on the group pages.
        for (SheetSlots* s : {&State.siblings, &State.children, &State.marriages}) SlotsFromWidgets(*s);
        RebuildSheetMenus(State);
        FillMenus();
        focus(VaterButton);
        break;
    case PageGeschwister: focus(Geschw[0].button); break;
    case PageEhen: focus(Ehe[0].date); break;
    case PageKinder: focus(Kind[0].button); break;
    case PageKirche: focus(Konfession); break;
    case PageAnmerkungen: focus(MemoAnmerk); break;
    case PageQuellen: focus(MemoQuell); break;
    // The pictures page reselects its current row.
    case PageBilder: Attachments->SelectAttachment(Attachments->SelectedRow()); break;
    default: break;
    }
    // Drops are accepted only while the pictures page is current.
    setAcceptDrops(page == PageBilder);
}

int TBlattForm::SelectedAttachmentRow() const { return Attachments->SelectedRow(); }

// A right click on a slot's button opens its context menu; a left click in a slot's edit goes to
// SlotEditClick. Focus entering a memo puts the cursor at its end. Focus leaving the edits of
// sibling or child rows 9 to 11, or the fourth marriage's date, place or partner edit, runs
// SlotRowExit for that group unless filling_ is set.
bool TBlattForm::eventFilter(QObject* watched, QEvent* event) {
    RelationSlot slot;
    bool isEdit = false;
    if (event->type() == QEvent::MouseButtonRelease && SlotOf(watched, slot, isEdit)) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::RightButton && !isEdit) OpenContextMenu(slot);
        else if (button == Qt::LeftButton && isEdit) SlotEditClick(slot.kind, slot.index);
    } else if (event->type() == QEvent::FocusIn) {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(watched)) memo->moveCursor(QTextCursor::End);
    } else if (event->type() == QEvent::FocusOut && !filling_) {
        for (int k = 9; k < 12; ++k) {
            if (watched == Geschw[static_cast<std::size_t>(k)].edit) SlotRowExit(State.siblings);
            if (watched == Kind[static_cast<std::size_t>(k)].edit) SlotRowExit(State.children);
        }
        if (watched == Ehe[3].date || watched == Ehe[3].place || watched == Ehe[3].edit) SlotRowExit(State.marriages);
    }
    // Every event is passed on to the base filter, so none is consumed here.
    return QDialog::eventFilter(watched, event);
}
