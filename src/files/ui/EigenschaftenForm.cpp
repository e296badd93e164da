/*
 * Builds and runs the file properties dialog over one FileProperties value. Each show reloads
 * State through LoadFileProperties and copies it into the widgets. Changing either date combo box
 * passes both current indices to ChooseDateFormat and redraws the example from State. OK copies
 * the originator and the start-person choice back and hands State to ApplyFileProperties. The
 * global EigenschaftenForm points at the form while it exists and is cleared by its destructor,
 * and FileFormHooks tests it before showing the dialog.
 */
#include "files/ui/EigenschaftenForm.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/ui/FormConventions.h"
#include "app/ui/ProductPicture.h"
#include "files/GedcomImport.h"
#include "platform/QtStrings.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"

// Null until a form is assigned here; FileFormHooks answers false while it is null.
TEigenschaftenForm* EigenschaftenForm = nullptr;

namespace {


// A caption label given an object name, like every other widget the form creates.
QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TEigenschaftenForm::TEigenschaftenForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "EigenschaftenForm", QStringLiteral("Eigenschaften"));
    resize(440, 330);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Each page is created without a parent; addTab makes the tab widget its parent, so the pages
    // are deleted with it. Tabs appear in call order: page 0 is the originator, page 3 the date
    // format.
    auto page = [this](const char* name, const QString& caption) {
        auto* w = new QWidget;
        w->setObjectName(QString::fromLatin1(name));
        PageControl1->addTab(w, caption);
        return w;
    };
    TabSheet1 = page("TabSheet1", QStringLiteral("Erstellt durch"));
    TabSheet2 = page("TabSheet2", QStringLiteral("Startperson"));
    TabSheet3 = page("TabSheet3", QStringLiteral("Allgemein"));
    TabSheet4 = page("TabSheet4", QStringLiteral("Datumsformat"));

    // Originator.
    Namenzeile = new QLineEdit(TabSheet1);
    Namenzeile->setObjectName(QStringLiteral("Namenzeile"));
    Adressenzeilen = new QPlainTextEdit(TabSheet1);
    Adressenzeilen->setObjectName(QStringLiteral("Adressenzeilen"));
    Adressenzeilen->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* originator = new QGridLayout(TabSheet1);
    originator->addWidget(NamedLabel("Label1", QStringLiteral("Name:"), TabSheet1), 0, 0);
    originator->addWidget(Namenzeile, 0, 1);
    originator->addWidget(NamedLabel("Label2", QStringLiteral("Adresse:"), TabSheet1), 1, 0, Qt::AlignTop);
    originator->addWidget(Adressenzeilen, 1, 1);

    // Start person.
    Startperson = new QGroupBox(QStringLiteral("Startperson im Navigator"), TabSheet2);
    Startperson->setObjectName(QStringLiteral("Startperson"));
    Startperson->setProperty("radioGroup", true);
    auto* radios = new QVBoxLayout(Startperson);
    const char* const items[] = {"[1] bestimmt durch Programmautomatik", "[2] zuletzt ausgewählte Person",
                                 "[3] aktuell ausgewählte Person", "keine Änderung"};
    // One button per StartpersonItems slot. A button's index is the value OKClick stores in
    // State.startPersonItem, so reordering these texts changes what a stored value means.
    for (int i = 0; i < 4; ++i) {
        StartpersonItems[i] = new QRadioButton(QString::fromUtf8(items[i]), Startperson);
        radios->addWidget(StartpersonItems[i]);
    }
    NaviMode = new QLabel(TabSheet2);
    NaviMode->setObjectName(QStringLiteral("NaviMode"));
    auto* start = new QGridLayout(TabSheet2);
    start->addWidget(Startperson, 0, 0, 1, 2);
    start->addWidget(NamedLabel("Label3", QStringLiteral("aktuell:"), TabSheet2), 1, 0);
    start->addWidget(NaviMode, 1, 1);
    start->setColumnStretch(1, 1);
    start->setRowStretch(2, 1);

    // File facts.
    ABIcon = new QLabel(TabSheet3);
    ABIcon->setObjectName(QStringLiteral("ABIcon"));
    auto fact = [this](const char* name) {
        auto* label = new QLabel(TabSheet3);
        label->setObjectName(QString::fromLatin1(name));
        // File facts can be selected with the mouse, so their text can be copied.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    FileName = fact("_FileName");
    FileType = fact("_FileType");
    FileDir = fact("_FileDir");
    // A fixed width, so ShowFileDir elides the folder against the same 280 pixels on every show.
    FileDir->setFixedWidth(280);
    FileDir->setWordWrap(true);
    FileSize = fact("_FileSize");
    OrgProg = fact("_OrgProg");
    auto* facts = new QGridLayout(TabSheet3);
    facts->addWidget(ABIcon, 0, 0);
    facts->addWidget(FileName, 0, 1);
    facts->addWidget(NamedLabel("Label4", QStringLiteral("Typ:"), TabSheet3), 1, 0);
    facts->addWidget(FileType, 1, 1);
    facts->addWidget(NamedLabel("Label5", QStringLiteral("Speicherort:"), TabSheet3), 2, 0);
    facts->addWidget(FileDir, 2, 1);
    facts->addWidget(NamedLabel("Label6", QString::fromUtf8("Größe:"), TabSheet3), 3, 0);
    facts->addWidget(FileSize, 3, 1);
    facts->addWidget(NamedLabel("Label7", QStringLiteral("Originalprogramm:"), TabSheet3), 4, 0);
    facts->addWidget(OrgProg, 4, 1);
    facts->setColumnStretch(1, 1);
    facts->setRowStretch(5, 1);

    // Date format.
    GroupBox1 = new QGroupBox(QStringLiteral("Datumsformat der Eingabefelder"), TabSheet4);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    cbDatumstrenner = new QComboBox(GroupBox1);
    cbDatumstrenner->setObjectName(QStringLiteral("_cbDatumstrenner"));
    cbDatumsformat = new QComboBox(GroupBox1);
    cbDatumsformat->setObjectName(QStringLiteral("cbDatumsformat"));
    // An item's index is the format index kept in State.formatIndex. FormShow selects it directly
    // and FormatChange passes it on to ChooseDateFormat, so this order has to match the one that
    // function uses.
    cbDatumsformat->addItems({QStringLiteral("TT.MM.JJJJ"), QStringLiteral("MM.TT.JJJJ"), QStringLiteral("JJJJ.MM.TT"),
                              QStringLiteral("JJJJ.TT.MM")});
    Datumsbeispiel = new QLabel(GroupBox1);
    Datumsbeispiel->setObjectName(QStringLiteral("Datumsbeispiel"));
    Datumsbeispiel->setFrameShape(QFrame::Panel);
    Datumsbeispiel->setFrameShadow(QFrame::Sunken);
    auto* date = new QGridLayout(GroupBox1);
    date->addWidget(NamedLabel("Label8", QStringLiteral("Datumstrennzeichen:"), GroupBox1), 0, 0);
    date->addWidget(cbDatumstrenner, 0, 1);
    date->addWidget(NamedLabel("Label9", QStringLiteral("Format:"), GroupBox1), 1, 0);
    date->addWidget(cbDatumsformat, 1, 1);
    date->addWidget(NamedLabel("Label10", QStringLiteral("Beispiel:"), GroupBox1), 2, 0);
    date->addWidget(Datumsbeispiel, 2, 1);
    auto* datePage = new QVBoxLayout(TabSheet4);
    datePage->addWidget(GroupBox1);
    datePage->addStretch();
    // A change in either combo box derives the format again from both current indices. FormShow
    // blocks these signals while it refills the boxes.
    connect(cbDatumstrenner, &QComboBox::currentIndexChanged, this, [this] { FormatChange(); });
    connect(cbDatumsformat, &QComboBox::currentIndexChanged, this, [this] { FormatChange(); });

    MakeOkCancelButtons(this, OK, "OK", Abbruch, "Abbruch", QStringLiteral("&Abbrechen"));
    connect(OK, &QPushButton::clicked, this, &TEigenschaftenForm::OKClick);
    connect(Abbruch, &QPushButton::clicked, this, &QDialog::reject);
    // Keeps Cancel from becoming the default button when it takes focus, so Enter does not cancel
    // the dialog.
    Abbruch->setAutoDefault(false);
    auto* buttons = RightAlignedRow({OK, Abbruch});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
}

TEigenschaftenForm::~TEigenschaftenForm() {
    // Clears the global only if it still points at this form, so deleting a second instance leaves
    // the first one reachable.
    if (EigenschaftenForm == this) EigenschaftenForm = nullptr;
}

void TEigenschaftenForm::FormCreate() {
    FormCreateConventions(this);
    // The product picture is scaled to 48 pixels high, keeping its aspect ratio, with smooth
    // filtering.
    ABIcon->setPixmap(ProductPicture().scaledToHeight(48, Qt::SmoothTransformation));
}

void TEigenschaftenForm::showEvent(QShowEvent* event) {
    // Every show reloads the state, so edits left by a cancelled show are discarded.
    QDialog::showEvent(event);
    FormShow();
}

void TEigenschaftenForm::FormShow() {
    FormShowConventions(this);
    PageControl1->setCurrentWidget(TabSheet1);
    // Fills State from the file's properties, with ImportSourceProgram as the second input.
    // Everything below reads this fresh State.
    LoadFileProperties(State, ImportSourceProgram);

    Namenzeile->setText(ToQString(State.name));
    Adressenzeilen->setPlainText(ToQString(State.address));
    Namenzeile->setFocus();

    // The start person always begins at the no-change button, whatever was chosen last time. Only
    // OKClick turns the choice into a stored value.
    StartpersonItems[StartPersonNoChange]->setChecked(true);
    NaviMode->setText(ToQString(State.naviMode));

    {
        // Without these blockers, clear, addItem and setCurrentIndex would each emit
        // currentIndexChanged and run FormatChange halfway through the fill. For example, right
        // after clear the separator index would be -1, and State would change before its saved
        // indices are restored.
        const QSignalBlocker blockSeparators(cbDatumstrenner);
        const QSignalBlocker blockFormats(cbDatumsformat);
        cbDatumstrenner->clear();
        // One item per separator character, so State.separatorIndex indexes into State.separators.
        for (char c : State.separators) cbDatumstrenner->addItem(QString(QLatin1Char(c)));
        cbDatumstrenner->setCurrentIndex(State.separatorIndex);
        cbDatumsformat->setCurrentIndex(State.formatIndex);
    }
    // Set directly, because the blocked signals never ran FormatChange.
    Datumsbeispiel->setText(ToQString(State.example));

    FileName->setText(ToQString(State.fileName));
    FileType->setText(ToQString(State.fileType));
    ShowFileDir();
    FileSize->setText(ToQString(State.fileSize));
    OrgProg->setText(ToQString(State.creatingProgram));
}

// The folder shortened in its middle to the label's width; the whole folder as hint when shortened.
void TEigenschaftenForm::ShowFileDir() {
    const QString folder = ToQString(State.fileDir);
    // ElideMiddle keeps the start and end of the path and puts an ellipsis in place of the middle.
    // The text is measured in the label's font against its current width.
    const QString shown = QFontMetrics(FileDir->font()).elidedText(folder, Qt::ElideMiddle, FileDir->width());
    FileDir->setText(shown);
    // The tooltip is empty when the whole folder fits, so no hint appears then.
    FileDir->setToolTip(shown != folder ? folder : QString());
}

void TEigenschaftenForm::FormatChange() {
    // ChooseDateFormat updates State, whose example ShowDateExample then shows.
    ChooseDateFormat(State, cbDatumstrenner->currentIndex(), cbDatumsformat->currentIndex());
    ShowDateExample();
}

void TEigenschaftenForm::ShowDateExample() { Datumsbeispiel->setText(ToQString(State.example)); }

void TEigenschaftenForm::OKClick() {
    State.name = ToWide(Namenzeile->text());
    State.address = ToWide(Adressenzeilen->toPlainText());
    // FormShow checks one button, and buttons in one group box exclude each other, so the single
    // checked index becomes startPersonItem.
    for (int i = 0; i < 4; ++i)
        if (StartpersonItems[i]->isChecked()) State.startPersonItem = i;
    // Applied before accept, so the caller sees result 1 only after the properties are written.
    ApplyFileProperties(State);
    accept();
}

// Returns 1 after OK (QDialog::Accepted) and 2 after any cancel, which goes through reject.
int TEigenschaftenForm::ShowModal() { return ExecModal(*this); }

// Cancel, Escape and the close box give the modal result 2.
void TEigenschaftenForm::reject() { done(2); }
