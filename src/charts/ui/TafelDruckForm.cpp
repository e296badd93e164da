/*
 * Runs the chart-print dialog: four tabs for the chart kinds, each with its generation, frame
 * width, start position and style settings, plus a look tab with the frame choice, frame picture
 * previews and fonts, and a data tab of checkable fields and options. All values live in state_:
 * Load copies a state into the widgets under the loading_ guard, and Store copies them back.
 * FormCreate loads the saved state once. Each show stores, lets the state refresh itself from
 * Chart and reloads. OK closes with result 1 only when the state accepts the chart.
 */
#include "charts/ui/TafelDruckForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/Settings.h"
#include "app/ui/FormConventions.h"
#include "app/ui/OptionenForm.h"
#include "charts/FramePicture.h"
#include "platform/Colors.h"
#include "platform/QtStrings.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/DisplayListPainter.h"
#include "platform/ui/ModalDialogs.h"

TTafelDruckForm* TafelDruckForm = nullptr;

namespace {

// Size in pixels of both preview labels and of the pixmaps drawn for them; PlaceFramePreview fits
// each picture into this area.
constexpr int kPreviewWidth = 160;
constexpr int kPreviewHeight = 80;

QSpinBox* Spin(QWidget* parent, const char* name, int min, int max, int value) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(min, max);
    spin->setValue(value);
    return spin;
}

QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    // An empty list leaves no entry selected (-1) instead of index 0.
    combo->setCurrentIndex(items.isEmpty() ? -1 : 0);
    return combo;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
    auto* check = new QCheckBox(caption, parent);
    check->setObjectName(QString::fromLatin1(name));
    return check;
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QStringList ToStrings(const std::vector<WideString>& items) {
    QStringList out;
    for (const WideString& item : items) out.push_back(ToQString(item));
    return out;
}

std::vector<WideString> FromCombo(const QComboBox* combo) {
    std::vector<WideString> items;
    for (int i = 0; i < combo->count(); ++i) items.push_back(ToWide(combo->itemText(i)));
    return items;
}

void LoadCombo(QComboBox* combo, const StyleBox& box) {
    // Clearing and refilling emit index changes; the blocker keeps them from reaching any
    // connected handler while the state's entries and index are restored.
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(ToStrings(box.Items));
    combo->setCurrentIndex(box.Index);
}

void StoreCombo(const QComboBox* combo, StyleBox& box) {
    // Both the entries and the chosen index go back, so the state keeps the list as shown along
    // with the choice.
    box.Items = FromCombo(combo);
    box.Index = combo->currentIndex();
}

// The picture fitted into the preview on white, as the state places it.
QPixmap PreviewPixmap(const TMyPicture& picture, const FramePreview& place) {
    QPixmap pixmap(kPreviewWidth, kPreviewHeight);
    pixmap.fill(Qt::white);
    // The placement's edges become a rectangle: left 10, top 5, right 150, bottom 75 gives a 140
    // by 70 box at (10, 5).
    const QRect box(place.left, place.top, place.right - place.left, place.bottom - place.top);
    // A picture with a display list is replayed into the box; otherwise its raw pixels are drawn.
    if (const DisplayList* drawing = picture.Metafile()) {
        QPainter painter(&pixmap);
        ReplayDisplayListInto(painter, *drawing, box);
        return pixmap;
    }
    const TPicture& g = picture.Graphic();
    // The pixels are read in place as 32-bit ARGB, four bytes a pixel, so a row is Width * 4
    // bytes; drawImage then scales them into the box. This QImage constructor does not copy the
    // buffer, which stays alive through the draw.
    const QImage image(reinterpret_cast<const uchar*>(g.Pixels.data()), g.Width, g.Height, g.Width * 4,
                       QImage::Format_ARGB32);
    QPainter painter(&pixmap);
    painter.drawImage(box, image);
    return pixmap;
}

} // namespace

TTafelDruckForm::TTafelDruckForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "TafelDruckForm", QStringLiteral("Drucken einer Tafel"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The tab index equals the tag CreateKindPage uses to pick each page's widgets.
    const char* kinds[4] = {"Ahnentafel (seitenbasiert)", "Ahnentafel", "Stammtafel", "Sanduhr"};
    for (int tag = 0; tag < 4; ++tag) PageControl1->addTab(CreateKindPage(tag), QString::fromUtf8(kinds[tag]));
    // Only a starting choice; Load sets the saved tab from the state.
    PageControl1->setCurrentIndex(1);
    // The four chart kinds stay readable side by side: the dialog widens to them in every language.
    PageControl1->tabBar()->setUsesScrollButtons(false);
    layout->addWidget(PageControl1);

    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->addTab(CreateLookPage(), QStringLiteral("Darstellung"));
    PageControl2->addTab(CreateDataPage(), QStringLiteral("Daten"));
    layout->addWidget(PageControl2);

    OK = new QPushButton(QStringLiteral("&OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setDefault(true);
    Abbruch = new QPushButton(QStringLiteral("&Abbruch"), this);
    Abbruch->setObjectName(QStringLiteral("Abbruch"));
    Optionen2 = new QPushButton(QStringLiteral("Optionen..."), this);
    Optionen2->setObjectName(QStringLiteral("Optionen2"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Optionen2);
    buttons->addStretch(1);
    buttons->addWidget(OK);
    buttons->addWidget(Abbruch);
    layout->addLayout(buttons);

    // The handlers are connected after the pages exist, because CreateKindPage and CreateLookPage
    // create the widgets they refer to.
    connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(Abbruch, &QPushButton::clicked, this, [this] { done(2); });
    connect(Optionen2, &QPushButton::clicked, this, [this] { Optionen2Click(); });
    connect(NichtAlleGen, &QCheckBox::toggled, this, [this] { NichtAlleGenClick(); });
    connect(SelectHF, &QPushButton::clicked, this, [this] { SelectHFClick(); });
    connect(SelectFF, &QPushButton::clicked, this, [this] { SelectFFClick(); });
    connect(_Kastenwahl, &QComboBox::currentIndexChanged, this, [this] { _KastenwahlChange(); });
    // The style boxes react to activated, which fires only for a user's choice, so refilling them
    // from the state does not call their handlers again.
    connect(ATStilCB, &QComboBox::activated, this, [this] { ATStilCBChange(); });
    connect(STStilCB, &QComboBox::activated, this, [this] { STStilCBChange(); });
    connect(SUATStilCB, &QComboBox::activated, this, [this] { SUATStilCBChange(); });
    connect(SUSTStilCB, &QComboBox::activated, this, [this] { SUSTStilCBChange(); });
}

// Closing the form down clears the chart's repeated-person list.
TTafelDruckForm::~TTafelDruckForm() { FormDestroy(); }

QWidget* TTafelDruckForm::CreateKindPage(int tag) {
    // Indexed by tag, so tag runs from 0 to 3.
    static const char* const names[4] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4"};
    auto* page = new QWidget(this);
    page->setObjectName(QString::fromLatin1(names[tag]));
    page->setProperty("Tag", tag);
    auto* form = new QFormLayout(page);
    const QStringList topBottom{QStringLiteral("oben"), QStringLiteral("unten")};
    switch (tag) {
    case 0:
        TabSheet1 = page;
        AnzGen = Spin(page, "AnzGen", 2, 32, 4);
        NichtAlleGen = Check(page, "NichtAlleGen", QStringLiteral("nur bis zur Generation"));
        MaxAnzGen = Spin(page, "MaxAnzGen", 2, 99, 4);
        // Off until NichtAlleGen is checked; NichtAlleGenClick and Load keep it that way.
        MaxAnzGen->setEnabled(false);
        form->addRow(Label(page, "LabelAnzGen", QStringLiteral("Generationen pro Seite")), AnzGen);
        form->addRow(NichtAlleGen, MaxAnzGen);
        break;
    case 1:
        TabSheet2 = page;
        RahmenBreiteAT = Spin(page, "RahmenBreiteAT", 2, 99, 40);
        StartPosAT = Combo(page, "StartPosAT", topBottom);
        ATStilCB = Combo(page, "ATStilCB", ToStrings(AncestorStyleItems()));
        form->addRow(Label(page, "LabelRahmenBreiteAT", QStringLiteral("Rahmenbreite [mm]")), RahmenBreiteAT);
        form->addRow(Label(page, "LabelStartPosAT", QStringLiteral("Proband")), StartPosAT);
        form->addRow(Label(page, "LabelATStil", QStringLiteral("Stil")), ATStilCB);
        break;
    case 2:
        TabSheet3 = page;
        RahmenBreiteST = Spin(page, "RahmenBreiteST", 2, 99, 40);
        StartPosST = Combo(page, "StartPosST", topBottom);
        STStilCB = Combo(page, "STStilCB", ToStrings(DescendantStyleItems()));
        form->addRow(Label(page, "LabelRahmenBreiteST", QStringLiteral("Rahmenbreite [mm]")), RahmenBreiteST);
        form->addRow(Label(page, "LabelStartPosST", QStringLiteral("Proband")), StartPosST);
        form->addRow(Label(page, "LabelSTStil", QStringLiteral("Stil")), STStilCB);
        break;
    // Tag 3 gets both an ancestor and a descendant style box, filled from the same item lists as
    // the other tabs' boxes.
    default:
        TabSheet4 = page;
        RahmenBreiteSU = Spin(page, "RahmenBreiteSU", 2, 99, 40);
        StartPosSU = Combo(page, "StartPosSU", {QStringLiteral("Nachfahren oben"), QStringLiteral("Vorfahren oben")});
        SUATStilCB = Combo(page, "SUATStilCB", ToStrings(AncestorStyleItems()));
        SUSTStilCB = Combo(page, "SUSTStilCB", ToStrings(DescendantStyleItems()));
        form->addRow(Label(page, "LabelRahmenBreiteSU", QStringLiteral("Rahmenbreite [mm]")), RahmenBreiteSU);
        form->addRow(Label(page, "LabelStartPosSU", QStringLiteral("Anordnung")), StartPosSU);
        form->addRow(Label(page, "LabelSUATStil", QStringLiteral("Stil der Vorfahren")), SUATStilCB);
        form->addRow(Label(page, "LabelSUSTStil", QStringLiteral("Stil der Nachfahren")), SUSTStilCB);
        break;
    }
    return page;
}

QWidget* TTafelDruckForm::CreateLookPage() {
    TabSheetDarstellung = new QWidget(this);
    QWidget* page = TabSheetDarstellung;
    page->setObjectName(QStringLiteral("TabSheetDarstellung"));
    auto* grid = new QGridLayout(page);
    _Kastenwahl = new QComboBox(page);
    _Kastenwahl->setObjectName(QStringLiteral("_Kastenwahl"));
    grid->addWidget(Label(page, "LabelRahmen", QStringLiteral("Rahmen")), 0, 0);
    grid->addWidget(_Kastenwahl, 0, 1, 1, 2);
    // Each preview puts an image label and a not-found label in the same grid cell; ShowPreviews
    // makes exactly one of them visible.
    auto preview = [&](QLabel*& image, QLabel*& noFile, const char* imageName, const char* labelName, int column) {
        image = new QLabel(page);
        image->setObjectName(QString::fromLatin1(imageName));
        image->setFixedSize(kPreviewWidth, kPreviewHeight);
        noFile = Label(page, labelName, QStringLiteral("Datei nicht gefunden"));
        noFile->setFixedSize(kPreviewWidth, kPreviewHeight);
        noFile->setAlignment(Qt::AlignCenter);
        noFile->setAutoFillBackground(true);
        grid->addWidget(image, 1, column);
        grid->addWidget(noFile, 1, column);
    };
    preview(ImageM, NoFileTextM, "ImageM", "NoFileTextM", 1);
    preview(ImageW, NoFileTextW, "ImageW", "NoFileTextW", 2);
    auto fontRow = [&](QLineEdit*& edit, QPushButton*& button, const char* labelName, const char* editName,
                       const char* buttonName, const QString& caption, int row) {
        edit = new QLineEdit(page);
        edit->setObjectName(QString::fromLatin1(editName));
        // The font edits are disabled; their text changes only through the "..." button and
        // SelectFont, which writes a family name.
        edit->setEnabled(false);
        button = new QPushButton(QStringLiteral("..."), page);
        button->setObjectName(QString::fromLatin1(buttonName));
        grid->addWidget(Label(page, labelName, caption), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(button, row, 2);
    };
    fontRow(HeaderFont, SelectHF, "LabelHeaderFont", "HeaderFont", "SelectHF", QStringLiteral("Schrift Überschrift"), 2);
    fontRow(FrameFont, SelectFF, "LabelFrameFont", "FrameFont", "SelectFF", QStringLiteral("Schrift Rahmen"), 3);
    return page;
}

QWidget* TTafelDruckForm::CreateDataPage() {
    TabSheetDaten = new QWidget(this);
    QWidget* page = TabSheetDaten;
    page->setObjectName(QStringLiteral("TabSheetDaten"));
    auto* layout = new QHBoxLayout(page);
    TafelDatenListe = new QListWidget(page);
    TafelDatenListe->setObjectName(QStringLiteral("TafelDatenListe"));
    // The items' positions are the indices of the state's DataItems in Load and Store, so their
    // order must stay in step with it.
    for (const char* item : {"Vornamen", "Geburtsname", "Beruf", "Konfession", "Geburtsdatum", "Geburtsort",
                             "Sterbedatum", "Sterbeort", "Hochzeitsdatum"}) {
        auto* row = new QListWidgetItem(QString::fromUtf8(item), TafelDatenListe);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(TafelDatenListe);
    auto* checks = new QVBoxLayout;
    NurErsterVorname = Check(page, "NurErsterVorname", QStringLiteral("nur Rufnamen"));
    OrtstexteKuerzen = Check(page, "OrtstexteKuerzen", QStringLiteral("Ortstexte kürzen"));
    UnbekanntesDatum = Check(page, "UnbekanntesDatum", QStringLiteral("\"...\" bei unbekanntem Datum"));
    AlternativKirchdatum = Check(page, "AlternativKirchdatum", QStringLiteral("alternativ Taufe/Begräbnis"));
    NurJahreszahlen = Check(page, "NurJahreszahlen", QStringLiteral("nur Jahreszahlen"));
    MitBild = Check(page, "MitBild", QStringLiteral("mit Bild"));
    for (QCheckBox* c : {NurErsterVorname, OrtstexteKuerzen, UnbekanntesDatum, AlternativKirchdatum, NurJahreszahlen, MitBild})
        checks->addWidget(c);
    checks->addStretch(1);
    layout->addLayout(checks);
    return page;
}

void TTafelDruckForm::FormCreate() {
    FormCreateConventions(this);
    // The look tab is shown first; the saved state is then read and copied to the widgets.
    PageControl2->setCurrentWidget(TabSheetDarstellung);
    state_.Load();
    Load(state_);
}

void TTafelDruckForm::FormDestroy() { Chart.RepeatedPersonList.clear(); }

void TTafelDruckForm::Load(const TafelDruckFormState& s) {
    // Set while the widgets are filled, so _KastenwahlChange does not take the filling for the
    // user's choice.
    loading_ = true;
    PageControl1->setCurrentIndex(s.Tab);
    AnzGen->setValue(s.AnzGen);
    NichtAlleGen->setChecked(s.NichtAlleGen);
    MaxAnzGen->setValue(s.MaxAnzGen);
    // The enabled state follows the loaded value directly, because toggled fires only when the
    // check actually changes.
    MaxAnzGen->setEnabled(s.NichtAlleGen);
    RahmenBreiteAT->setValue(s.RahmenBreiteAT);
    RahmenBreiteST->setValue(s.RahmenBreiteST);
    RahmenBreiteSU->setValue(s.RahmenBreiteSU);
    StartPosAT->setCurrentIndex(s.StartPosAT);
    StartPosST->setCurrentIndex(s.StartPosST);
    StartPosSU->setCurrentIndex(s.StartPosSU);
    {
        const QSignalBlocker block(_Kastenwahl);
        _Kastenwahl->clear();
        // Only the names' shown forms enter the box; Store hands back only the index.
        for (const std::string& name : s.Kastenwahl.Names) _Kastenwahl->addItem(ToQString(FrameStyleShownName(name)));
        _Kastenwahl->setCurrentIndex(s.KastenwahlIndex);
    }
    HeaderFont->setText(QString::fromUtf8(s.HeaderFont.c_str()));
    FrameFont->setText(QString::fromUtf8(s.FrameFont.c_str()));
    // The loop stops at the shorter of the list and DataItems: with 9 items and 7 values, the last
    // two items keep their check.
    for (int i = 0; i < TafelDatenListe->count() && i < static_cast<int>(s.DataItems.size()); ++i)
        TafelDatenListe->item(i)->setCheckState(s.DataItems[static_cast<std::size_t>(i)] ? Qt::Checked : Qt::Unchecked);
    NurErsterVorname->setChecked(s.NurErsterVorname);
    OrtstexteKuerzen->setChecked(s.OrtstexteKuerzen);
    UnbekanntesDatum->setChecked(s.UnbekanntesDatum);
    AlternativKirchdatum->setChecked(s.AlternativKirchdatum);
    NurJahreszahlen->setChecked(s.NurJahreszahlen);
    MitBild->setChecked(s.MitBild);
    loading_ = false;
    // The style boxes are filled from state_ after the guard is cleared; every call here passes
    // state_ as s.
    LoadStyleBoxes();
}

void TTafelDruckForm::LoadStyleBoxes() {
    LoadCombo(ATStilCB, state_.ATStilCB);
    LoadCombo(STStilCB, state_.STStilCB);
    LoadCombo(SUATStilCB, state_.SUATStilCB);
    LoadCombo(SUSTStilCB, state_.SUSTStilCB);
}

void TTafelDruckForm::Store(TafelDruckFormState& s) const {
    s.Tab = PageControl1->currentIndex();
    s.AnzGen = AnzGen->value();
    s.NichtAlleGen = NichtAlleGen->isChecked();
    s.MaxAnzGen = MaxAnzGen->value();
    s.RahmenBreiteAT = RahmenBreiteAT->value();
    s.RahmenBreiteST = RahmenBreiteST->value();
    s.RahmenBreiteSU = RahmenBreiteSU->value();
    s.StartPosAT = StartPosAT->currentIndex();
    s.StartPosST = StartPosST->currentIndex();
    s.StartPosSU = StartPosSU->currentIndex();
    StoreCombo(ATStilCB, s.ATStilCB);
    StoreCombo(STStilCB, s.STStilCB);
    StoreCombo(SUATStilCB, s.SUATStilCB);
    StoreCombo(SUSTStilCB, s.SUSTStilCB);
    // Only the frame index is kept; the names stay as the state gave them.
    s.KastenwahlIndex = _Kastenwahl->currentIndex();
    s.HeaderFont = HeaderFont->text().toStdString();
    s.FrameFont = FrameFont->text().toStdString();
    for (int i = 0; i < TafelDatenListe->count() && i < static_cast<int>(s.DataItems.size()); ++i)
        s.DataItems[static_cast<std::size_t>(i)] = TafelDatenListe->item(i)->checkState() == Qt::Checked;
    s.NurErsterVorname = NurErsterVorname->isChecked();
    s.OrtstexteKuerzen = OrtstexteKuerzen->isChecked();
    s.UnbekanntesDatum = UnbekanntesDatum->isChecked();
    s.AlternativKirchdatum = AlternativKirchdatum->isChecked();
    s.NurJahreszahlen = NurJahreszahlen->isChecked();
    s.MitBild = MitBild->isChecked();
}

// The raw modal result goes back: 1 from an accepted OK, 2 from Abbruch.
int TTafelDruckForm::ShowModal() { return ExecModal(*this); }

void TTafelDruckForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TTafelDruckForm::FormShow() {
    FormShowConventions(this);
    // The not-found labels fill their background with the navigator colour, built from its red,
    // green and blue parts.
    QPalette palette = NoFileTextM->palette();
    palette.setColor(QPalette::Window, QColor(GetRValue(static_cast<TColor>(NavigatorColor)),
                                              GetGValue(static_cast<TColor>(NavigatorColor)),
                                              GetBValue(static_cast<TColor>(NavigatorColor))));
    NoFileTextM->setPalette(palette);
    NoFileTextW->setPalette(palette);
    // The style boxes' entries as the language gave them.
    Store(state_);
    state_.Show(Chart);
    Load(state_);
    // The previews follow the reloaded frame index and the chart's picture files.
    ShowPreviews();
    OK->setFocus();
}

void TTafelDruckForm::ShowPreviews() {
    // With no frame chosen neither file is read, and both previews show the not-found text.
    const bool chosen = state_.KastenwahlIndex >= 0;
    TMyPicture male, female;
    const bool maleRead = chosen && male.LoadFromFile(Chart.MaleFramePictureFile);
    const bool femaleRead = chosen && female.LoadFromFile(Chart.FemaleFramePictureFile);
    const FramePreview m = PlaceFramePreview(maleRead ? &male : nullptr, kPreviewWidth, kPreviewHeight);
    // The female placement is computed with the male result passed in as well.
    const FramePreview w = PlaceFramePreview(femaleRead ? &female : nullptr, kPreviewWidth, kPreviewHeight, &m);
    ImageM->setVisible(m.shown);
    NoFileTextM->setVisible(!m.shown);
    ImageW->setVisible(w.shown);
    NoFileTextW->setVisible(!w.shown);
    // Pixmaps are drawn only for shown previews, so a picture that failed to load is never drawn.
    if (m.shown) ImageM->setPixmap(PreviewPixmap(male, m));
    if (w.shown) ImageW->setPixmap(PreviewPixmap(female, w));
}

void TTafelDruckForm::_KastenwahlChange() {
    // Ignored while Load fills the box; otherwise the state applies the new frame to Chart before
    // the previews reload its picture files.
    if (loading_) return;
    state_.KastenwahlIndex = _Kastenwahl->currentIndex();
    state_.KastenwahlChange(Chart);
    ShowPreviews();
}

void TTafelDruckForm::NichtAlleGenClick() { MaxAnzGen->setEnabled(NichtAlleGen->isChecked()); }

void TTafelDruckForm::SelectFont(QLineEdit* edit) {
    QFontDialog dialog(this);
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    // The font starts from the edit's family text at 20 points for the dialog's sample; only the
    // chosen family is written back, and cancelling leaves the edit as it was.
    QFont font(edit->text());
    font.setPointSize(20);
    dialog.setCurrentFont(font);
    if (ExecModal(dialog) == QDialog::Accepted) edit->setText(dialog.selectedFont().family());
}

void TTafelDruckForm::SelectHFClick() { SelectFont(HeaderFont); }

void TTafelDruckForm::SelectFFClick() { SelectFont(FrameFont); }

// box names the state's member for the box that changed. Store comes first so the state works on
// the current widgets, and all four boxes are then refilled from the state.
void TTafelDruckForm::StyleBoxChange(StyleBox TafelDruckFormState::*box) {
    Store(state_);
    state_.StyleBoxChanged(state_.*box);
    LoadStyleBoxes();
}

void TTafelDruckForm::Optionen2Click() {
    // Chart styles are applied from the current values before the options dialog opens, even when
    // OptionenForm is absent.
    Store(state_);
    state_.ApplyChartStyles();
    if (!OptionenForm) return;
    OptionenForm->StartPageIndex = TOptionenForm::PageDrucken;
    // Only a confirmed options dialog (1) lets the state take the options over and refreshes the
    // widgets.
    if (OptionenForm->ShowModal() != 1) return;
    state_.OptionsConfirmed();
    Load(state_);
}

void TTafelDruckForm::OKClick() {
    Store(state_);
    // When the state rejects the values the dialog stays open.
    if (state_.Ok(Chart)) done(1);
}
