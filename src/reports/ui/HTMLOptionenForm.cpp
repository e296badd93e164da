/*
 * Builds the HTML options dialog: a title box, an options group with the family-book switches, and
 * a tab page of six page colours with a live sample panel and a font choice. ShowModal takes a
 * fresh HTMLOptionenFormState from the settings, and LoadState copies it into the widgets and
 * redraws the colour glyphs and samples. Colour clicks change the state at once; OKClick stores
 * the switches and font, applies the state and closes with 1. The title is not part of the state:
 * callers preset and read HTMLTitel.
 */
#include "reports/ui/HTMLOptionenForm.h"

#include <QBitmap>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/ui/FormConventions.h"
#include "app/ui/OptionenForm.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"

// Null until created; FormReportDialogs falls back to the default questions while it is.
THTMLOptionenForm* HTMLOptionenForm = nullptr;

namespace {

// Windows colour values keep red in the low byte.
QColor FromWindows(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }
// The inverse of FromWindows: QColor(0, 128, 255) gives 0 | 0x8000 | 0xFF0000 = 0xFF8000.
int ToWindows(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// Index i of these names and labels is the button for state.colors[i]: 0 the background, 1 to 5
// the text colours.
const char* const ButtonNames[6] = {"HTMLCol", "HTMLCol1", "HTMLCol2", "HTMLCol3", "HTMLCol4", "HTMLCol5"};
const char* const ButtonLabels[6] = {"&Hintergrund (wenn kein Bild back.jpg gefunden wird)", "Normal&text",
                                     "&Verknüpfungstext", "Text &aktiver Verknüpfungen",
                                     "Text &benutzter Verknüpfungen", "&Mauszeiger über Verknüpfung"};
// Sample i shows state.colors[i + 1], so the five captions follow the five text colours of
// ButtonLabels.
const char* const SampleCaptions[5] = {"Normaltext", "Verknüpfungstext", "Ausgewählte Verknüpfung",
                                       "Benutzte Verknüpfung", "Maus über Verknüpfung"};

} // namespace

THTMLOptionenForm::THTMLOptionenForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "HTMLOptionenForm", QStringLiteral("HTML Optionen"));
    auto* layout = new QVBoxLayout(this);

    auto* titleGroup = TitelGroupBox = NamedWidget(new QGroupBox(QStringLiteral("Überschrift"), this), "TitelGroupBox");
    HTMLTitel = NamedWidget(new QLineEdit(titleGroup), "HTMLTitel");
    (new QVBoxLayout(titleGroup))->addWidget(HTMLTitel);
    layout->addWidget(titleGroup);

    // The three switches are shown only when the family book asks for them.
    OptionenGroupBox = NamedWidget(new QGroupBox(QStringLiteral("Optionen"), this), "OptionenGroupBox");
    QGroupBox* optionGroup = OptionenGroupBox;
    auto* optionLayout = new QGridLayout(optionGroup);
    Bildausgabe = NamedWidget(new QCheckBox(QStringLiteral("Bilder auf Personenseiten ausgeben"), optionGroup), "Bildausgabe");
    Datenschutz = NamedWidget(new QCheckBox(QStringLiteral("Datenschutz"), optionGroup), "Datenschutz");
    DatenschutzOptionen = NamedWidget(new QPushButton(QStringLiteral("..."), optionGroup), "DatenschutzOptionen");
    optionLayout->addWidget(Bildausgabe, 0, 0, 1, 2);
    optionLayout->addWidget(Datenschutz, 1, 0);
    optionLayout->addWidget(DatenschutzOptionen, 1, 1);
    // Hidden by default; AskFamilyBookOptions shows them for one run and hides them again.
    Bildausgabe->setVisible(false);
    Datenschutz->setVisible(false);
    DatenschutzOptionen->setVisible(false);
    layout->addWidget(optionGroup);

    auto* pages = PageControl1 = NamedWidget(new QTabWidget(this), "PageControl1");
    auto* page = NamedWidget(new QWidget(pages), "TSBenutzerdefiniert");
    pages->addTab(page, QStringLiteral("Benutzerdefiniert"));
    auto* colourGroup = NamedWidget(new QGroupBox(QStringLiteral("Seitenfarben"), page), "FarbenGroupBox");
    (new QVBoxLayout(page))->addWidget(colourGroup);
    auto* grid = new QGridLayout(colourGroup);
    for (int i = 0; i < 6; ++i) {
        ColorButtons[i] = NamedWidget(new QToolButton(colourGroup), ButtonNames[i]);
        ColorButtons[i]->setIconSize(QSize(40, 14));
        auto* label = new QLabel(QString::fromUtf8(ButtonLabels[i]), colourGroup);
        label->setObjectName(QStringLiteral("%1Label").arg(QString::fromLatin1(ButtonNames[i])));
        label->setBuddy(ColorButtons[i]);
        grid->addWidget(ColorButtons[i], i, 0);
        grid->addWidget(label, i, 1);
        // i is captured by value, so each button passes its own colour index.
        connect(ColorButtons[i], &QToolButton::clicked, this, [this, i] { ColorButtonClick(i); });
    }
    SamplePanel = NamedWidget(new QFrame(colourGroup), "SamplePanel");
    SamplePanel->setFrameShape(QFrame::Panel);
    SamplePanel->setAutoFillBackground(true);
    auto* sampleLayout = new QVBoxLayout(SamplePanel);
    for (int i = 0; i < 5; ++i) {
        SampleTexts[i] = new QLabel(QString::fromUtf8(SampleCaptions[i]), SamplePanel);
        SampleTexts[i]->setObjectName(QStringLiteral("SampleText%1").arg(i + 1));
        sampleLayout->addWidget(SampleTexts[i]);
    }
    // The sample panel spans all six colour rows beside the buttons.
    grid->addWidget(SamplePanel, 0, 2, 6, 1);
    auto* fontLabel = NamedWidget(new QLabel(QStringLiteral("Schriftart:"), colourGroup), "SchriftartLabel");
    _HTMLFontCB = NamedWidget(new QComboBox(colourGroup), "_HTMLFontCB");
    // The item order is the font index kept in state.font and passed to HtmlSampleFont.
    _HTMLFontCB->addItems({QStringLiteral("Roman"), QStringLiteral("Sans Serif"), QStringLiteral("Courier")});
    fontLabel->setBuddy(_HTMLFontCB);
    grid->addWidget(fontLabel, 6, 0);
    grid->addWidget(_HTMLFontCB, 6, 1);
    connect(_HTMLFontCB, &QComboBox::currentIndexChanged, this, [this] { _HTMLFontCBChange(); });
    layout->addWidget(pages);

    MakeOkCancelButtons(this, OK, "OK", Abbruch, "Abbruch", QStringLiteral("&Abbruch"));
    layout->addLayout(RightAlignedRow({OK, Abbruch}));
    connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(Abbruch, &QPushButton::clicked, this, [this] { done(2); });
    connect(DatenschutzOptionen, &QPushButton::clicked, this, [this] { DatenschutzOptionenClick(); });

    // One colour dialog is created with the form and reused for each colour button.
    ColorDialog1 = NamedWidget(new QColorDialog(this), "ColorDialog1");
}

void THTMLOptionenForm::FormCreate() { FormCreateConventions(this); }

int THTMLOptionenForm::ShowModal() {
    // Settings are read again on every run, so colour changes from a cancelled run are dropped:
    // only OKClick applies the state.
    state = HTMLOptionenFormState::FromSettings();
    LoadState();
    return ExecModal(*this);
}

void THTMLOptionenForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void THTMLOptionenForm::FormShow() {
    FormShowConventions(this);
    // The report lists show none of the switches: no empty group then.
    OptionenGroupBox->setVisible(!Bildausgabe->isHidden() || !Datenschutz->isHidden() ||
                                 !DatenschutzOptionen->isHidden());
}

void THTMLOptionenForm::LoadState() {
    Bildausgabe->setChecked(state.pictures);
    Datenschutz->setChecked(state.privacy);
    _HTMLFontCB->setCurrentIndex(state.font);
    UpdateColorButtons();
    // Called directly because setCurrentIndex emits no change signal when the index stays the
    // same, which would leave the samples in an old font.
    _HTMLFontCBChange();
}

void THTMLOptionenForm::StoreState() {
    state.pictures = Bildausgabe->isChecked();
    state.privacy = Datenschutz->isChecked();
    // currentIndex is -1 with no selection; that is stored as font 0.
    state.font = std::max(0, _HTMLFontCB->currentIndex());
}

void THTMLOptionenForm::UpdateColorButtons() {
    // A 40 x 14 glyph: silver (transparent), a black frame, the colour inside.
    for (int i = 0; i < 6; ++i) {
        QPixmap glyph(40, 14);
        glyph.fill(QColor(0xC0, 0xC0, 0xC0));
        QPainter painter(&glyph);
        // A QRect from two corners includes both, so the frame is 38 x 12 pixels inside a 1-pixel
        // silver border and the colour fills the inner 36 x 10.
        painter.fillRect(QRect(QPoint(1, 1), QPoint(38, 12)), Qt::black);
        painter.fillRect(QRect(QPoint(2, 2), QPoint(37, 11)), FromWindows(state.colors[i]));
        painter.end();
        // Every silver pixel becomes transparent, so only the frame and the colour show on the
        // button.
        glyph.setMask(glyph.createMaskFromColor(QColor(0xC0, 0xC0, 0xC0), Qt::MaskInColor));
        ColorButtons[i]->setIcon(QIcon(glyph));
    }
    for (int i = 0; i < 5; ++i) {
        QPalette palette = SampleTexts[i]->palette();
        // Text colours are 1 to 5; colour 0 fills the panel background below.
        palette.setColor(QPalette::WindowText, FromWindows(state.colors[i + 1]));
        SampleTexts[i]->setPalette(palette);
    }
    QPalette panel = SamplePanel->palette();
    panel.setColor(QPalette::Window, FromWindows(state.colors[0]));
    SamplePanel->setPalette(panel);
}

void THTMLOptionenForm::ColorButtonClick(int index) {
    ColorDialog1->setCurrentColor(FromWindows(state.colors[index]));
    // Cancelling the colour dialog leaves the state and the glyphs as they were.
    if (ExecModal(*ColorDialog1) != QDialog::Accepted) return;
    state.colors[index] = ToWindows(ColorDialog1->currentColor());
    UpdateColorButtons();
}

void THTMLOptionenForm::_HTMLFontCBChange() {
    const QFont font(QString::fromLatin1(HtmlSampleFont(_HTMLFontCB->currentIndex())));
    for (QLabel* sample : SampleTexts) sample->setFont(font);
}

// Opens the general options on their privacy page; the result is not read and the switch here is
// not changed.
void THTMLOptionenForm::DatenschutzOptionenClick() {
    if (OptionenForm == nullptr) return;
    OptionenForm->StartPageIndex = TOptionenForm::PageDatenschutz;
    OptionenForm->ShowModal();
}

void THTMLOptionenForm::OKClick() {
    StoreState();
    // The state is applied before done(1), so this happens before ShowModal returns 1.
    state.Apply();
    done(1);
}
