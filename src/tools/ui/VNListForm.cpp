/*
 * Builds and runs the first-name list dialog: a tab control with an info page and two pages that
 * each hold one memo inside a group box, plus OK and cancel buttons. Every show reloads both memos
 * from the male and female first-name lists and returns to the info page. OK hands both memo texts
 * as UTF-16 to StoreFirstNameMemos and ends with 1, while cancel ends with 2 and stores nothing.
 * The menu row opens the global form only when it exists.
 */
#include "tools/ui/VNListForm.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/ui/FormConventions.h"
#include "model/FirstNames.h"
#include "platform/QtStrings.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"
#include "tools/FirstNameLists.h"

// Set from outside this file; the menu command does nothing while it is null.
TVNListForm* VNListForm = nullptr;

namespace {

QLabel* InfoLabel(const char* name, const QString& text, QWidget* parent, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// Wrapping is off so a long line is never split into two visible lines that could look like two
// names.
QPlainTextEdit* NameMemo(const char* name, QWidget* parent) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    font.setBold(true);
    memo->setFont(font);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    return memo;
}

// Returns the page and hands the new group box and memo back through the reference parameters, so
// the constructor fills its members in one call; the page has no parent until addTab takes it.
QWidget* MemoPage(const char* pageName, QGroupBox*& group, const char* groupName, const QString& caption,
                  QPlainTextEdit*& memo, const char* memoName) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(pageName));
    group = new QGroupBox(caption, page);
    group->setObjectName(QString::fromLatin1(groupName));
    memo = NameMemo(memoName, group);
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(memo);
    auto* outer = new QVBoxLayout(page);
    outer->addWidget(group);
    return page;
}

} // namespace

TVNListForm::TVNListForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "VNListForm", QStringLiteral("Vornamenslisten"));
    resize(330, 349);
    setProperty("helpContext", 465);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheetInfo = new QWidget;
    TabSheetInfo->setObjectName(QStringLiteral("TabSheetInfo"));
    Label1 = InfoLabel("Label1", QStringLiteral("%programname% versucht, das Geschlecht einer Person automatisch zu erkennen."),
                       TabSheetInfo);
    Label2 = InfoLabel("Label2", QStringLiteral("In seltenen Fällen kann diese Erkennung falsch sein."), TabSheetInfo);
    Label3 = InfoLabel("Label3", QString::fromUtf8("Hier können Vornamen ergänzt werden, um die Erkennung zu verbessern."),
                       TabSheetInfo);
    Label5 = InfoLabel("Label5", QStringLiteral("HINWEIS:"), TabSheetInfo, true);
    Label6 = InfoLabel("Label6", QString::fromUtf8("Normalerweise muss hier nichts geändert werden."), TabSheetInfo, true);
    Label7 = InfoLabel("Label7",
                       QString::fromUtf8("Fügen Sie nur einzelne Vornamen hinzu, wenn das Geschlecht falsch erkannt wird."),
                       TabSheetInfo, true);
    auto* info = new QVBoxLayout(TabSheetInfo);
    for (QLabel* label : {Label1, Label2, Label3, Label5, Label6, Label7}) info->addWidget(label);
    info->addStretch();
    TabSheet1 = MemoPage("TabSheet1", GroupBox1, "GroupBox1", QStringLiteral("männliche Vornamen (einer pro Zeile)"),
                         _MMemo, "_MMemo");
    TabSheet2 = MemoPage("TabSheet2", GroupBox2, "GroupBox2", QStringLiteral("weibliche Vornamen (einer pro Zeile)"),
                         _WMemo, "_WMemo");
    PageControl1->addTab(TabSheetInfo, QStringLiteral("Info"));
    PageControl1->addTab(TabSheet1, QString::fromUtf8("männlich"));
    PageControl1->addTab(TabSheet2, QStringLiteral("weiblich"));

    MakeOkCancelButtons(this, OK, "OK", Abbruch, "Abbruch", QStringLiteral("&Abbrechen"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(RightAlignedRow({OK, Abbruch}));

    // Switching to a name tab moves focus and the caret into that tab's memo.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
    // Cancel ends with 2 without reading the memos, so any edits are dropped.
    connect(Abbruch, &QPushButton::clicked, this, [this] { done(2); });
}

void TVNListForm::FormCreate() {
    FormCreateConventions(this);
    PageControl1->setCurrentWidget(TabSheetInfo);
}

// Runs FormShow after the base class on every show, so each opening starts from the stored lists
// and a cancelled edit never carries into the next one.
void TVNListForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TVNListForm::FormShow() {
    FormShowConventions(this);
    _MMemo->setPlainText(ToQString(FirstNameMemoText(MaleFirstNames)));
    _WMemo->setPlainText(ToQString(FirstNameMemoText(FemaleFirstNames)));
    // Set after filling the memos, so a show always lands on the info page even if a name tab was
    // current when the dialog last closed.
    PageControl1->setCurrentWidget(TabSheetInfo);
    OK->setFocus();
}

// Picks the memo of the current tab; on the info page there is none and nothing changes.
void TVNListForm::PageControl1Change() {
    QPlainTextEdit* memo = PageControl1->currentWidget() == TabSheet1   ? _MMemo
                           : PageControl1->currentWidget() == TabSheet2 ? _WMemo
                                                                        : nullptr;
    if (!memo) return;
    memo->setFocus();
    QTextCursor cursor = memo->textCursor();
    // Position 0 puts the caret before the first name, so the memo shows its top rather than where
    // the caret was left.
    cursor.setPosition(0);
    memo->setTextCursor(cursor);
}

void TVNListForm::OKClick() {
    // The memos are stored before done(1), so the lists are already updated when ShowModal returns
    // 1.
    StoreFirstNameMemos(_MMemo->toPlainText().toStdU16String(), _WMemo->toPlainText().toStdU16String());
    done(1);
}

int TVNListForm::ShowModal() { return ExecModal(*this); }

MenuCommandRows FirstNameMenuCommands() {
    return {{"Vornamensliste1", [] {
                 if (VNListForm) VNListForm->ShowModal();
             }}};
}
