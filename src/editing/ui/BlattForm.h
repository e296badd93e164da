#pragma once
// The person sheet: the modal dialog that shows and edits CurrentPerson with
// its names, life data, relatives, church data, notes, sources, attachments
// and extra tags. Its state and rules are in editing/PersonSheet.h,
// editing/SheetSlots.h and editing/SheetNavigation.h; the form copies widgets
// to and from them. Modal result 1 after OK, 2 otherwise.

#include <QDialog>

#include <array>
#include <functional>

#include "editing/PersonSheet.h"
#include "editing/RelationEntry.h"
#include "editing/SheetNavigation.h"

class AttachmentsPage;
class QGroupBox;
class QLabel;
class QLineEdit;
class QAction;
class QMenu;
class QPlainTextEdit;
class QScrollBar;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QWidget;
class TImageList;
class TTntLookupEdit;
class TTntPictureComboBox;

// 1 while the sheet is opened to link relatives known only by name.
extern int LinkCompletionMode;

// The widgets of one relation slot.
struct SlotWidgets {
    QToolButton* button = nullptr;
    QLineEdit* edit = nullptr;   // the name edit (a marriage's partner edit)
    QLineEdit* date = nullptr;   // marriages: EheAm
    QLineEdit* place = nullptr;  // marriages: EheIn (a look-up edit)
    QToolButton* remove = nullptr; // the delete icon
};

class TBlattForm : public QDialog {
    Q_OBJECT
public:
    explicit TBlattForm(QWidget* parent = nullptr);
    ~TBlattForm() override;

    void FormCreate();
    void FormShow();
    void FormClose();
    int ShowModal();

    // Fills every control from CurrentPerson.
    void ShowSheet();
    // Writes every control into CurrentPerson; false when the input check
    // asked to stay on the person (the data is stored either way).
    bool StoreSheet(bool guessSex);
    bool CommitSheet() { return StoreSheet(true); }
    void SBtnOKClick();
    void SBtnCancelClick();
    void SBtnDeleteClick();
    void SBtnClipboardClick();
    void Step(SheetStep step);
    void UpdateSheetCaption();
    void PageControlMainChange();
    void ScrollChange(SheetSlots& group, int position);
    void SlotRowExit(SheetSlots& group);

    // Slot actions. A button or menu item (fromEdit false) makes the linked
    // or newly entered relative the sheet's person; a click into the slot's
    // edit keeps the person and shows the new link. kind: 'L', 'N' or RK_*.
    // While the sheet stays on its person, the focus ends on the slot clicked.
    void SlotClick(int kind, int entry, bool fromEdit);
    // A click into a slot edit: reacts only on a slot without a linked person.
    void SlotEditClick(int kind, int entry);
    // The context menu of a slot; its item removes the relation.
    void OpenContextMenu(RelationSlot slot);
    void EintragloeschenClick();
    // A delete icon, or the context menu's item: "RemoveLink" and both sides.
    void RemoveSlot(RelationSlot slot);

    // The attachment row selected now (-1 none).
    int SelectedAttachmentRow() const;

    // Inputs of the opener.
    int StartPage = 0;
    unsigned char UpdateNavigatorOnClose = 1;
    // With StartPage 8: the picture of the navigator to select (n-th picture).
    int StartPicture = -1;
    // Whether a Shift key is held (the extra-tag page's tab); tests replace it.
    std::function<bool()> ShiftHeld;

    BlattFormState State;
    SheetModes Modes;

    QGroupBox* vGroupBox2 = nullptr;
    QLineEdit* vTitel = nullptr;
    QLineEdit* vVorname = nullptr;
    QLineEdit* vZweitname = nullptr;
    TTntLookupEdit* vNachname = nullptr;
    TTntLookupEdit* vGeburtsname = nullptr;
    QLineEdit* vSpitznamen = nullptr;
    QLineEdit* vGebDatum = nullptr;
    TTntLookupEdit* vGebOrt = nullptr;
    TTntLookupEdit* vBeruf = nullptr;
    QLineEdit* vGestDatum = nullptr;
    TTntLookupEdit* vGestOrt = nullptr;
    TTntPictureComboBox* vGeschlechtCB = nullptr;

    QTabWidget* PageControlMain = nullptr;
    std::array<QWidget*, 9> Pages{}; // TSEltern .. TSSonstiges
    QToolButton* VaterButton = nullptr;
    QLineEdit* Vater = nullptr;
    QToolButton* VaterLoeschen = nullptr;
    QToolButton* MutterButton = nullptr;
    QLineEdit* Mutter = nullptr;
    QToolButton* MutterLoeschen = nullptr;
    QToolButton* SBGeschwister = nullptr;
    QToolButton* SBEhen = nullptr;
    QToolButton* SBKinder = nullptr;
    QMenu* PopupMenuGeschwister = nullptr;
    QMenu* PopupMenuEhen = nullptr;
    QMenu* PopupMenuKinder = nullptr;
    QMenu* ContextMenu = nullptr;
    QAction* Eintragloeschen = nullptr;
    std::array<SlotWidgets, 12> Geschw{};
    std::array<SlotWidgets, 12> Kind{};
    std::array<SlotWidgets, 4> Ehe{};
    QScrollBar* GeschwScrollBar = nullptr;
    QScrollBar* KindScrollBar = nullptr;
    QScrollBar* EhenScrollBar = nullptr;

    TTntLookupEdit* Konfession = nullptr;
    QTabWidget* PageControlKirche = nullptr;
    QWidget* TSTaufe = nullptr;
    QWidget* TSEinsegnung = nullptr;
    QWidget* TSBegraebnis = nullptr;
    QLineEdit* TaufeAm = nullptr;
    TTntLookupEdit* TaufeIn = nullptr;
    TTntLookupEdit* TaufeZu = nullptr;
    QLineEdit* TaufePaten = nullptr;
    QLineEdit* EinsegnungAm = nullptr;
    TTntLookupEdit* EinsegnungIn = nullptr;
    TTntLookupEdit* EinsegnungZu = nullptr;
    QLineEdit* BegrAm = nullptr;
    TTntLookupEdit* BegrIn = nullptr;
    QPlainTextEdit* MemoAnmerk = nullptr;
    QPlainTextEdit* MemoQuell = nullptr;
    AttachmentsPage* Attachments = nullptr; // the attachments page's contents
    QTreeWidget* TreeViewIndi = nullptr;
    QTreeWidget* TreeViewMarr = nullptr;

    QToolButton* SBtnDelete = nullptr;
    QToolButton* SBtnClipboard = nullptr;
    QToolButton* SBtnZZZurueck = nullptr;
    QToolButton* SBtnZZurueck = nullptr;
    QToolButton* SBtnZurueck = nullptr;
    QToolButton* SBtnVor = nullptr;
    QToolButton* SBtnVVor = nullptr;
    QToolButton* SBtnVVVor = nullptr;
    QToolButton* SBtnCancel = nullptr;
    QToolButton* SBtnOK = nullptr;

    // The text edit of each SheetField (memos are not among them: null there).
    QLineEdit* FieldEdit(int field) const;

    void done(int result) override;
    void reject() override { SBtnCancelClick(); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreatePersonGroup();
    void CreateParentsPage();
    QWidget* CreateSlotsPage(int page, const char* edit, const char* button, const char* remove,
                             std::array<SlotWidgets, 12>& cells, QScrollBar*& bar, const char* barName);
    QWidget* CreateMarriagesPage();
    QWidget* CreateChurchPage();
    void CreateButtonRow();
    void BindLookupLists();
    void CopyToWidgets();
    void CopyFromWidgets();
    void SlotsToWidgets(const SheetSlots& group);
    void SlotsFromWidgets(SheetSlots& group);
    void FillMenus();
    // Fills the three popup menus from State when they are out of date.
    void BuildMenuItems(QMenu* menu);
    void FillTrees();
    void ConnectSlotActions();
    // The slot that a mouse release on watched addresses (false: none).
    bool SlotOf(QObject* watched, RelationSlot& slot, bool& isEdit) const;
    SheetSlots* GroupOf(int kind);
    // The edit or button that shows the slot's entry now; null when no slot shows it.
    QWidget* SlotWidget(int kind, int entry, bool edit);
    // SlotClick without putting the focus back.
    void SlotAction(int kind, int entry, bool fromEdit);
    void ShowNavButtons();
    void FallBackToNavigator();
    void RecentreNavigator();
    // Leaving without storing: what a refused store wrote goes back.
    void PutBackRefusedStore();
    QScrollBar* BarOf(const SheetSlots& group) const;
    SlotWidgets* WidgetsOf(const SheetSlots& group);

    std::array<QLineEdit*, SF_Count> fieldEdits_{};
    TImageList* sexImages_ = nullptr;
    bool filling_ = false;
    bool menusDirty_ = true;
    bool closing_ = false;
    RelationSlot contextSlot_;
};

extern TBlattForm* BlattForm;
