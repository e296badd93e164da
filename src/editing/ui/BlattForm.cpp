/*
 * Builds the person sheet dialog TBlattForm. It has a fixed size, a person group of name, date and
 * place edits, and a nine-page tab control. The pages hold the parents, twelve sibling and twelve
 * child slots in rows of three with scroll bars, four marriage rows, church data, notes and
 * sources memos, attachments, and two read-only extra-tag trees. A navigation and OK/Cancel row
 * sits at the bottom. While building, each data edit is recorded in fieldEdits_ under its SF_
 * number, and FieldEdit looks it up there. Signal handlers are skipped while filling_ is set. The
 * constructor must create the pages before the Create* helpers, which look them up in Pages.
 */
#include "editing/ui/BlattForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/ui/FormConventions.h"
#include "app/ui/FormTranslation.h"
#include "controls/ui/ImageList.h"
#include "controls/ui/TntLookupEdit.h"
#include "controls/ui/TntPictureComboBox.h"
#include "editing/ui/AttachmentsPage.h"
#include "platform/ui/DialogFrame.h"

// The global sheet instance; it stays null until something assigns it.
TBlattForm* BlattForm = nullptr;

namespace {

// Appends k padded to two digits, so Numbered("Kind", 3) gives "Kind03" and k = 12 gives "Kind12".
QString Numbered(const char* base, int k) { return QString::fromLatin1(base) + QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')); }

QLabel* Label(const char* name, const char* text, QWidget* parent) {
    return NamedWidget(new QLabel(QString::fromUtf8(text), parent), name);
}

QToolButton* ToolButton(const char* name, const char* text, const char* hint, QWidget* parent) {
    auto* b = NamedWidget(new QToolButton(parent), name);
    b->setText(QString::fromUtf8(text));
    if (hint) b->setToolTip(QString::fromUtf8(hint));
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    return b;
}

// The "×" delete icon starts hidden and takes no focus, so tabbing skips it.
QToolButton* DeleteIcon(const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("\u00d7"));
    b->setAutoRaise(true);
    b->setFixedSize(18, 18);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->hide();
    return b;
}

QLineEdit* RelationEdit(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

} // namespace

// Steps must run in this order. The person group comes before the pages; Pages is filled before
// the page builders index it; the button row exists before the layout adds its buttons;
// ConnectSlotActions runs once all slots exist.
TBlattForm::TBlattForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "BlattForm", QStringLiteral("Personenblatt"));
    setFixedSize(632, 423);

    CreatePersonGroup();
    PageControlMain = NamedWidget(new QTabWidget(this), "PageControlMain");
    // Narrow tabs, so all nine fit the fixed width in every language.
    PageControlMain->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 5px; }"));
    struct PageDef {
        const char* name;
        const char* caption;
    };
    // The Page* constants index Pages, so this order must match them.
    const PageDef pages[9] = {{"TSEltern", "Eltern"},
                              {"TSGeschwister", "Geschwister"},
                              {"TSEhen", "Ehen"},
                              {"TSKinder", "Kinder"},
                              {"TSKirche", "Kirche"},
                              {"TSAnmerkungen", "Anmerkungen"},
                              {"TSQuellen", "Quellen"},
                              {"TSBilder", "Bilder/Dateien"},
                              {"TSSonstiges", "Sonstiges"}};
    for (int i = 0; i < 9; ++i) {
        auto* page = NamedWidget(new QWidget, pages[i].name);
        Pages[static_cast<std::size_t>(i)] = page;
        PageControlMain->addTab(page, QString::fromUtf8(pages[i].caption));
    }
    CreateParentsPage();
    CreateSlotsPage(PageGeschwister, "Geschw", "GeschwButton", "GeschwLoeschen", Geschw, GeschwScrollBar,
                    "GeschwScrollBar");
    CreateMarriagesPage();
    CreateSlotsPage(PageKinder, "Kind", "KindButton", "KindLoeschen", Kind, KindScrollBar, "KindScrollBar");
    CreateChurchPage();

    MemoAnmerk = NamedWidget(new QPlainTextEdit(Pages[PageAnmerkungen]), "MemoAnmerk");
    (new QVBoxLayout(Pages[PageAnmerkungen]))->addWidget(MemoAnmerk);
    MemoQuell = NamedWidget(new QPlainTextEdit(Pages[PageQuellen]), "MemoQuell");
    (new QVBoxLayout(Pages[PageQuellen]))->addWidget(MemoQuell);
    // Both memos report their events to this form's eventFilter.
    for (QPlainTextEdit* memo : {MemoAnmerk, MemoQuell}) memo->installEventFilter(this);
    // The notes field has no line edit, so FieldEdit returns null for it.
    fieldEdits_[SF_Notes] = nullptr;

    Attachments = new AttachmentsPage(Pages[PageBilder]);
    (new QVBoxLayout(Pages[PageBilder]))->addWidget(Attachments);

    // Extra tags: read only; value nodes can be selected and copied.
    auto* indi = NamedWidget(new QGroupBox(QStringLiteral("Personendaten"), Pages[PageSonstiges]), "GroupBoxIndi");
    auto* marr = NamedWidget(new QGroupBox(QStringLiteral("Ehedaten"), Pages[PageSonstiges]), "GroupBoxMarr");
    TreeViewIndi = NamedWidget(new QTreeWidget(indi), "TreeViewIndi");
    TreeViewMarr = NamedWidget(new QTreeWidget(marr), "TreeViewMarr");
    // Both trees are read-only. Copy is a widget shortcut, so it acts only when that tree has
    // focus, and it copies column 0 of the current item.
    for (auto [box, tree] : {std::pair{indi, TreeViewIndi}, std::pair{marr, TreeViewMarr}}) {
        tree->setHeaderHidden(true);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        (new QVBoxLayout(box))->addWidget(tree);
        auto* copy = new QShortcut(QKeySequence::Copy, tree, nullptr, nullptr, Qt::WidgetShortcut);
        // The pointer is copied into a plain variable because a lambda can't capture a structured
        // binding before C++20.
        QTreeWidget* t = tree;
        connect(copy, &QShortcut::activated, this, [t] {
            if (QTreeWidgetItem* item = t->currentItem()) QGuiApplication::clipboard()->setText(item->text(0));
        });
    }
    auto* extra = new QHBoxLayout(Pages[PageSonstiges]);
    extra->addWidget(indi);
    extra->addWidget(marr);

    CreateButtonRow();
    ConnectSlotActions();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(vGroupBox2);
    layout->addWidget(PageControlMain, 1);
    auto* row = new QHBoxLayout;
    for (QToolButton* b : {SBtnDelete, SBtnClipboard}) row->addWidget(b);
    row->addStretch();
    // The six navigation buttons go from first person to last, between two stretches.
    for (QToolButton* b : {SBtnZZZurueck, SBtnZZurueck, SBtnZurueck, SBtnVor, SBtnVVor, SBtnVVVor}) row->addWidget(b);
    row->addStretch();
    for (QToolButton* b : {SBtnCancel, SBtnOK}) row->addWidget(b);
    layout->addLayout(row);

    // Tab changes made while filling_ is set do not run PageControlMainChange.
    connect(PageControlMain, &QTabWidget::currentChanged, this, [this] {
        if (!filling_) PageControlMainChange();
    });
    // Page Up and Page Down step through the persons from every control.
    const std::pair<QKeySequence, SheetStep> keys[] = {{QKeySequence(Qt::Key_PageUp), SheetStep::Back},
                                                       {QKeySequence(Qt::Key_PageDown), SheetStep::Forward},
                                                       {QKeySequence(Qt::SHIFT | Qt::Key_PageUp), SheetStep::PrevInitial},
                                                       {QKeySequence(Qt::SHIFT | Qt::Key_PageDown), SheetStep::NextInitial}};
    // The shortcuts are owned by the dialog with the default window context, so they work from any
    // control on it. step is copied to s for the lambda, for the same capture reason.
    for (const auto& [key, step] : keys) {
        auto* shortcut = new QShortcut(key, this);
        const SheetStep s = step;
        connect(shortcut, &QShortcut::activated, this, [this, s] { Step(s); });
    }
}

TBlattForm::~TBlattForm() = default;

void TBlattForm::CreatePersonGroup() {
    vGroupBox2 = NamedWidget(new QGroupBox(QStringLiteral("Person"), this), "vGroupBox2");
    auto* g = new QGridLayout(vGroupBox2);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(3);
    QWidget* p = vGroupBox2;
    vTitel = NamedWidget(new QLineEdit(p), "vTitel");
    vVorname = NamedWidget(new QLineEdit(p), "vVorname");
    vZweitname = NamedWidget(new QLineEdit(p), "vZweitname");
    vNachname = NamedWidget(new TTntLookupEdit(p), "vNachname");
    vGeburtsname = NamedWidget(new TTntLookupEdit(p), "vGeburtsname");
    vSpitznamen = NamedWidget(new QLineEdit(p), "vSpitznamen");
    vGebDatum = NamedWidget(new QLineEdit(p), "vGebDatum");
    vGebOrt = NamedWidget(new TTntLookupEdit(p), "vGebOrt");
    vBeruf = NamedWidget(new TTntLookupEdit(p), "vBeruf");
    vGestDatum = NamedWidget(new QLineEdit(p), "vGestDatum");
    vGestOrt = NamedWidget(new TTntLookupEdit(p), "vGestOrt");
    vGeschlechtCB = NamedWidget(new TTntPictureComboBox(p), "vGeschlechtCB");
    // The sex combo shows icons from this list next to its three entries.
    sexImages_ = CreateSexImageList(this);
    vGeschlechtCB->SetIconList(sexImages_);
    vGeschlechtCB->addItems({QString::fromUtf8("männlich"), QStringLiteral("weiblich"), QStringLiteral("unbekannt")});

    struct Cell {
        const char* label;
        const char* text;
        QWidget* edit;
        int row, col;
    };
    // Each label sits in the given row and its edit in the row below, so the four label rows take
    // grid rows 0 to 7.
    const Cell cells[] = {
        {"vLabelTitel", "Titel:", vTitel, 0, 0},
        {"vLabelVorname", "Vornamen:", vVorname, 0, 1},
        {"vLabelZweitname", "weitere Vornamen:", vZweitname, 0, 2},
        {"vLabelGeburtsname", "Geburtsname:", vGeburtsname, 2, 0},
        {"vLabelNachname", "Familienname:", vNachname, 2, 1},
        {"vLabelSpitznamen", "Rufnamen, Spitznamen:", vSpitznamen, 2, 2},
        {"vLabelGebDatum", "geboren am:", vGebDatum, 4, 0},
        {"vLabelGebOrt", "in:", vGebOrt, 4, 1},
        {"vLabelBeruf", "Beruf:", vBeruf, 4, 2},
        {"vLabelGestDatum", "gestorben am:", vGestDatum, 6, 0},
        {"vLabelGestOrt", "in:", vGestOrt, 6, 1},
        {"vLabelGeschlecht", "Geschlecht:", vGeschlechtCB, 6, 2},
    };
    for (const Cell& c : cells) {
        g->addWidget(Label(c.label, c.text, p), c.row, c.col);
        g->addWidget(c.edit, c.row + 1, c.col);
    }
    // The order must match the SF_ numbers from 0 to SF_DeathPlace. The sex combo is not a line
    // edit and gets no field.
    QLineEdit* edits[] = {vTitel, vVorname, vZweitname, vNachname, vGeburtsname, vSpitznamen,
                          vGebDatum, vGebOrt, vBeruf, vGestDatum, vGestOrt};
    for (int i = 0; i <= SF_DeathPlace; ++i) fieldEdits_[static_cast<std::size_t>(i)] = edits[i];
}

void TBlattForm::CreateParentsPage() {
    QWidget* page = Pages[PageEltern];
    auto* g = new QGridLayout(page);
    VaterButton = ToolButton("VaterButton", "Vater:", nullptr, page);
    Vater = RelationEdit(QStringLiteral("Vater"), page);
    VaterLoeschen = DeleteIcon(QStringLiteral("VaterLoeschen"), page);
    MutterButton = ToolButton("MutterButton", "Mutter:", nullptr, page);
    Mutter = RelationEdit(QStringLiteral("Mutter"), page);
    MutterLoeschen = DeleteIcon(QStringLiteral("MutterLoeschen"), page);
    // Both parent buttons get the same least width, so the two edits line up.
    for (QToolButton* b : {VaterButton, MutterButton}) b->setMinimumWidth(80);
    g->addWidget(VaterButton, 0, 0);
    g->addWidget(Vater, 0, 1);
    g->addWidget(VaterLoeschen, 0, 2);
    g->addWidget(MutterButton, 1, 0);
    g->addWidget(Mutter, 1, 1);
    g->addWidget(MutterLoeschen, 1, 2);
    fieldEdits_[SF_Father] = Vater;
    fieldEdits_[SF_Mother] = Mutter;

    SBGeschwister = ToolButton("SBGeschwister", "Geschwister...", nullptr, page);
    SBEhen = ToolButton("SBEhen", "Ehen...", nullptr, page);
    SBKinder = ToolButton("SBKinder", "Kinder...", nullptr, page);
    PopupMenuGeschwister = NamedWidget(new QMenu(this), "PopupMenuGeschwister");
    PopupMenuEhen = NamedWidget(new QMenu(this), "PopupMenuEhen");
    PopupMenuKinder = NamedWidget(new QMenu(this), "PopupMenuKinder");
    // Each popup menu is filled by BuildMenuItems just before it shows. Its button pops it up at
    // the mouse position.
    const std::pair<QToolButton*, QMenu*> menus[] = {
        {SBGeschwister, PopupMenuGeschwister}, {SBEhen, PopupMenuEhen}, {SBKinder, PopupMenuKinder}};
    auto* row = new QHBoxLayout;
    for (auto [button, menu] : menus) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        QMenu* m = menu;
        connect(m, &QMenu::aboutToShow, this, [this, m] { BuildMenuItems(m); });
        connect(button, &QToolButton::clicked, this, [m] { m->popup(QCursor::pos()); });
        row->addWidget(button);
    }
    row->addStretch();
    // The row of menu buttons spans all three columns; the stretch below keeps everything at the
    // top.
    g->addLayout(row, 2, 0, 1, 3);
    g->setRowStretch(3, 1);
}

// Lays out 12 slots, each a numbered button, a read-only edit and a delete icon, in rows of three.
// Slot k goes to row k / 3, starting at column (k % 3) × 3. For example, k = 7 gives row 2 with
// its button in column 3, its edit in 4 and its icon in 5, named with "08".
QWidget* TBlattForm::CreateSlotsPage(int pageIndex, const char* edit, const char* button, const char* remove,
                                     std::array<SlotWidgets, 12>& cells, QScrollBar*& bar, const char* barName) {
    QWidget* page = Pages[static_cast<std::size_t>(pageIndex)];
    auto* outer = new QHBoxLayout(page);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(2);
    for (int k = 0; k < 12; ++k) {
        SlotWidgets& w = cells[static_cast<std::size_t>(k)];
        w.button = new QToolButton(page);
        w.button->setObjectName(Numbered(button, k + 1));
        w.button->setText(QStringLiteral("%1.").arg(k + 1));
        w.button->setMinimumWidth(34);
        w.button->setCursor(Qt::PointingHandCursor);
        w.edit = RelationEdit(Numbered(edit, k + 1), page);
        w.remove = DeleteIcon(Numbered(remove, k + 1), page);
        const int row = k / 3;
        const int col = (k % 3) * 3;
        g->addWidget(w.button, row, col);
        g->addWidget(w.edit, row, col + 1);
        g->addWidget(w.remove, row, col + 2);
        // Only the edits of the last visible row, slots 10 to 12, report to eventFilter.
        if (k >= 9) w.edit->installEventFilter(this);
    }
    g->setRowStretch(4, 1);
    outer->addLayout(g, 1);
    bar = NamedWidget(new QScrollBar(Qt::Vertical, page), barName);
    // The bar starts hidden with no range.
    bar->setPageStep(3);
    bar->setRange(0, 0);
    bar->hide();
    outer->addWidget(bar);
    // Siblings scroll State.siblings and children State.children. The lambda keeps a reference to
    // that member of the form.
    SheetSlots& state = pageIndex == PageGeschwister ? State.siblings : State.children;
    connect(bar, &QScrollBar::valueChanged, this, [this, &state](int value) {
        if (!filling_) ScrollChange(state, value);
    });
    return page;
}

// Builds four marriage rows below a heading row: date, place, a "mit" button, the partner edit and
// a delete icon. Grid row k + 1 holds marriage k.
QWidget* TBlattForm::CreateMarriagesPage() {
    QWidget* page = Pages[PageEhen];
    auto* outer = new QHBoxLayout(page);
    auto* g = new QGridLayout;
    g->addWidget(Label("LabelEheAm", "am", page), 0, 0);
    g->addWidget(Label("LabelEheIn", "in", page), 0, 1);
    for (int k = 0; k < 4; ++k) {
        SlotWidgets& w = Ehe[static_cast<std::size_t>(k)];
        w.date = new QLineEdit(page);
        w.date->setObjectName(Numbered("EheAm", k + 1));
        auto* place = new TTntLookupEdit(page);
        place->setObjectName(Numbered("EheIn", k + 1));
        w.place = place;
        w.button = new QToolButton(page);
        w.button->setObjectName(Numbered("ButtonEhe", k + 1));
        w.button->setText(QStringLiteral("mit"));
        w.button->setCursor(Qt::PointingHandCursor);
        w.edit = RelationEdit(Numbered("EheMit", k + 1), page);
        w.remove = DeleteIcon(Numbered("EheLoeschen", k + 1), page);
        g->addWidget(w.date, k + 1, 0);
        g->addWidget(w.place, k + 1, 1);
        g->addWidget(w.button, k + 1, 2);
        g->addWidget(w.edit, k + 1, 3);
        g->addWidget(w.remove, k + 1, 4);
    }
    // The date, place and partner edit of the fourth row report to eventFilter.
    for (QWidget* w : {static_cast<QWidget*>(Ehe[3].date), static_cast<QWidget*>(Ehe[3].place),
                       static_cast<QWidget*>(Ehe[3].edit)})
        w->installEventFilter(this);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 2);
    g->setRowStretch(5, 1);
    outer->addLayout(g, 1);
    EhenScrollBar = NamedWidget(new QScrollBar(Qt::Vertical, page), "EhenScrollBar");
    EhenScrollBar->setPageStep(3);
    EhenScrollBar->setRange(0, 0);
    EhenScrollBar->hide();
    outer->addWidget(EhenScrollBar);
    // Like the slot pages, scrolling is ignored while filling_ is set.
    connect(EhenScrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!filling_) ScrollChange(State.marriages, value);
    });
    return page;
}

QWidget* TBlattForm::CreateChurchPage() {
    QWidget* page = Pages[PageKirche];
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(Label("LabelKonfession", "Konfession:", page));
    Konfession = NamedWidget(new TTntLookupEdit(page), "Konfession");
    top->addWidget(Konfession, 1);
    v->addLayout(top);
    PageControlKirche = NamedWidget(new QTabWidget(page), "PageControlKirche");
    TSTaufe = NamedWidget(new QWidget, "TSTaufe");
    TSEinsegnung = NamedWidget(new QWidget, "TSEinsegnung");
    TSBegraebnis = NamedWidget(new QWidget, "TSBegraebnis");
    PageControlKirche->addTab(TSTaufe, QStringLiteral("Taufe"));
    PageControlKirche->addTab(TSEinsegnung, QStringLiteral("Einsegnung"));
    PageControlKirche->addTab(TSBegraebnis, QString::fromUtf8("Begräbnis"));
    v->addWidget(PageControlKirche, 1);

    TaufeAm = NamedWidget(new QLineEdit(TSTaufe), "TaufeAm");
    TaufeIn = NamedWidget(new TTntLookupEdit(TSTaufe), "TaufeIn");
    TaufeZu = NamedWidget(new TTntLookupEdit(TSTaufe), "TaufeZu");
    TaufePaten = NamedWidget(new QLineEdit(TSTaufe), "TaufePaten");
    EinsegnungAm = NamedWidget(new QLineEdit(TSEinsegnung), "EinsegnungAm");
    EinsegnungIn = NamedWidget(new TTntLookupEdit(TSEinsegnung), "EinsegnungIn");
    EinsegnungZu = NamedWidget(new TTntLookupEdit(TSEinsegnung), "EinsegnungZu");
    EinsegnungZu->setToolTip(QStringLiteral("Ort"));
    BegrAm = NamedWidget(new QLineEdit(TSBegraebnis), "BegrAm");
    BegrIn = NamedWidget(new TTntLookupEdit(TSBegraebnis), "BegrIn");

    struct Row {
        QWidget* page;
        const char* label;
        const char* text;
        QLineEdit* edit;
    };
    const Row rows[] = {
        {TSTaufe, "LabelTaufeAm", "am:", TaufeAm},
        {TSTaufe, "LabelTaufeIn", "in (Kirche):", TaufeIn},
        {TSTaufe, "LabelTaufeZu", "zu (Ort):", TaufeZu},
        {TSTaufe, "LabelTaufePaten", "Paten:", TaufePaten},
        {TSEinsegnung, "LabelEinsegnungAm", "am:", EinsegnungAm},
        {TSEinsegnung, "LabelEinsegnungIn", "in (Kirche):", EinsegnungIn},
        {TSEinsegnung, "LabelEinsegnungZu", "zu (Ort):", EinsegnungZu},
        {TSBegraebnis, "LabelBegrAm", "am:", BegrAm},
        {TSBegraebnis, "LabelBegrIn", "in:", BegrIn},
    };
    // Two fields a line, so the edits keep their height on the low page.
    for (QWidget* sub : {TSTaufe, TSEinsegnung, TSBegraebnis}) {
        // Fields fill each tab two to a grid row: field n gets row n / 2, with its label in column
        // (n % 2) × 2 and its edit next to it. Baptism's four fields take two rows; the stretch
        // row (n + 1) / 2 is 2 there, 2 for three fields and 1 for two.
        auto* g = new QGridLayout(sub);
        g->setContentsMargins(6, 4, 6, 4);
        g->setVerticalSpacing(4);
        int n = 0;
        for (const Row& row : rows) {
            if (row.page != sub) continue;
            g->addWidget(Label(row.label, row.text, sub), n / 2, (n % 2) * 2);
            g->addWidget(row.edit, n / 2, (n % 2) * 2 + 1);
            ++n;
        }
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
        g->setRowStretch((n + 1) / 2, 1);
    }
    // The ten church edits take the consecutive numbers SF_Church0 to SF_Church0 + 9 in this
    // order.
    QLineEdit* church[10] = {Konfession, TaufeAm, TaufeIn, TaufeZu, TaufePaten,
                             EinsegnungAm, EinsegnungIn, EinsegnungZu, BegrAm, BegrIn};
    for (int i = 0; i < 10; ++i) fieldEdits_[static_cast<std::size_t>(SF_Church0 + i)] = church[i];
    return page;
}

void TBlattForm::CreateButtonRow() {
    struct Def {
        // Points at the member that receives the button, so the loop below creates and stores all
        // ten.
        QToolButton** button;
        const char* name;
        QStyle::StandardPixmap icon;
        const char* hint;
    };
    const Def defs[] = {
        {&SBtnDelete, "SBtnDelete", QStyle::SP_TrashIcon, "Person löschen"},
        {&SBtnClipboard, "SBtnClipboard", QStyle::SP_FileDialogContentsView, "in Zwischenablage kopieren"},
        {&SBtnZZZurueck, "SBtnZZZurueck", QStyle::SP_MediaSkipBackward, "zur ersten Person"},
        {&SBtnZZurueck, "SBtnZZurueck", QStyle::SP_MediaSeekBackward, "zum letzten Anfangsbuchstaben"},
        {&SBtnZurueck, "SBtnZurueck", QStyle::SP_ArrowLeft, "eine Person zurück"},
        {&SBtnVor, "SBtnVor", QStyle::SP_ArrowRight, "eine Person vor"},
        {&SBtnVVor, "SBtnVVor", QStyle::SP_MediaSeekForward, "zum nächsten Anfangsbuchstaben"},
        {&SBtnVVVor, "SBtnVVVor", QStyle::SP_MediaSkipForward, "zur letzten Person"},
        {&SBtnCancel, "SBtnCancel", QStyle::SP_DialogCancelButton, "Abbrechen"},
        {&SBtnOK, "SBtnOK", QStyle::SP_DialogOkButton, "OK"},
    };
    for (const Def& d : defs) {
        // Icon-only buttons: the text is empty and the hint goes to the tooltip.
        QToolButton* b = ToolButton(d.name, "", d.hint, this);
        b->setIcon(style()->standardIcon(d.icon));
        b->setFixedSize(28, 30);
        *d.button = b;
    }
    connect(SBtnDelete, &QToolButton::clicked, this, [this] { SBtnDeleteClick(); });
    connect(SBtnClipboard, &QToolButton::clicked, this, [this] { SBtnClipboardClick(); });
    connect(SBtnZZZurueck, &QToolButton::clicked, this, [this] { Step(SheetStep::First); });
    connect(SBtnZZurueck, &QToolButton::clicked, this, [this] { Step(SheetStep::PrevInitial); });
    connect(SBtnZurueck, &QToolButton::clicked, this, [this] { Step(SheetStep::Back); });
    connect(SBtnVor, &QToolButton::clicked, this, [this] { Step(SheetStep::Forward); });
    connect(SBtnVVor, &QToolButton::clicked, this, [this] { Step(SheetStep::NextInitial); });
    connect(SBtnVVVor, &QToolButton::clicked, this, [this] { Step(SheetStep::Last); });
    connect(SBtnCancel, &QToolButton::clicked, this, [this] { SBtnCancelClick(); });
    connect(SBtnOK, &QToolButton::clicked, this, [this] { SBtnOKClick(); });
}

// Applies the form font and conventions, then starts on page 0 with UpdateNavigatorOnClose set to
// 1.
void TBlattForm::FormCreate() {
    SetFormFontName(this, QString::fromLatin1(FormFontName));
    FormCreateConventions(this);
    StartPage = 0;
    UpdateNavigatorOnClose = 1;
}

QLineEdit* TBlattForm::FieldEdit(int field) const {
    // Any number outside 0 to SF_Count − 1 gives null, as does a field recorded without an edit,
    // such as the notes.
    return field >= 0 && field < SF_Count ? fieldEdits_[static_cast<std::size_t>(field)] : nullptr;
}
