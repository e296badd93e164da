/*
 * Shows a statistic in a dialog with two tabs: a pie chart with eight legend rows plus a rest row,
 * and a three-column grid. Fill hands the raw entries to LayoutStatistic, and ShowView copies the
 * resulting StatisticView into the form. The pie, the legend labels, the summary label and the
 * grid model all read from that one copy. Saving asks ChooseStatisticFile for a path and a filter
 * row: row 1 writes the table, and rows 2 to 6 render the chart tab into an image and write it in
 * the matching picture format. RunStatisticCommand counts one kind under a wait cursor and shows
 * the form modally.
 */
#include "tools/ui/StatistikForm.h"

#include <QAbstractTableModel>
#include <QFileDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

#include "app/FileAssociations.h"
#include "app/Language.h"
#include "app/ui/FormConventions.h"
#include "controls/ui/Win95pie.h"
#include "model/Person.h"
#include "platform/MessageBox.h"
#include "platform/PictureWriters.h"
#include "platform/QtStrings.h"
#include "platform/UiServices.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/PictureExport.h"

TStatistikForm* StatistikForm = nullptr;

// The grid's rows straight from the laid-out statistic: the view asks only
// for the rows it shows.
class StatisticGridModel final : public QAbstractTableModel {
public:
    explicit StatisticGridModel(QObject* parent) : QAbstractTableModel(parent) {}
    // The view pointer is swapped between the begin and the end of a reset, so the table reads
    // rows and headers again. The pointer targets the form's own view_, which ShowView assigns
    // before calling this.
    void Reset(const StatisticView* view) {
        beginResetModel();
        view_ = view;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override {
        // Without a view there are zero rows, so the grid stays empty before the first Fill.
        return parent.isValid() || !view_ ? 0 : static_cast<int>(view_->rows.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!view_ || role != Qt::DisplayRole || !index.isValid()) return {};
        const StatisticEntry& e = view_->rows[static_cast<std::size_t>(index.row())];
        switch (index.column()) {
        // Column 0 numbers the rows from 1, column 1 shows the entry's text and column 2 its
        // count.
        case 0: return index.row() + 1;
        case 1: return ToQString(e.text);
        default: return e.count;
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !view_) return {};
        if (section == 1) return ToQString(view_->columnCaption);
        if (section == 2) return ToQString(view_->countCaption);
        // The number column has an empty header.
        return QString();
    }

private:
    const StatisticView* view_ = nullptr;
};

namespace {

// Colours of the legend, as the pie's slices; the rest in the pie's free colour.
const QColor kLegendColors[8] = {Qt::blue, Qt::cyan, Qt::red, Qt::green, Qt::yellow, Qt::gray, Qt::lightGray, Qt::white};
const QColor kRestColor = Qt::magenta;

QLabel* ColorPanel(const QString& name, const QColor& color, QWidget* parent) {
    auto* panel = new QLabel(parent);
    panel->setObjectName(name);
    panel->setFixedSize(56, 22);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, color);
    // Blue and gray panels get white text, so the percentage stays readable; every other colour
    // gets black text.
    palette.setColor(QPalette::WindowText, color == Qt::blue || color == Qt::gray ? Qt::white : Qt::black);
    panel->setPalette(palette);
    return panel;
}

// A legend text: whole where it fits, else cut with "…" and shown whole as its tip
// (a long place name does not widen the legend or vanish at its edge).
class LegendText : public QLabel {
public:
    using QLabel::QLabel;
    void SetWholeText(const QString& text) {
        whole_ = text;
        Elide();
    }
    // Width hints of 0 stop a long text from widening the legend: the layout gives the label only
    // the room it has, while the height stays the label's own.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override { return {0, QLabel::sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        Elide();
    }

private:
    void Elide() {
        // The text is elided against the current content width. A text that fits comes back
        // unchanged and gets no tooltip, so a resize that makes room removes the tooltip again.
        const QString shown = fontMetrics().elidedText(whole_, Qt::ElideRight, contentsRect().width());
        setText(shown);
        setToolTip(shown == whole_ ? QString() : whole_);
    }
    QString whole_;
};

void SetLegendText(QLabel* label, const QString& text) {
    // A label that is not a LegendText gets the text unchanged, without eliding.
    if (auto* legend = dynamic_cast<LegendText*>(label)) legend->SetWholeText(text);
    else label->setText(text);
}

QWidget* LegendRow(const QString& name, QLabel*& colorPanel, const QString& colorName, QLabel*& text,
                   const QString& textName, const QColor& color, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    colorPanel = ColorPanel(colorName, color, row);
    text = new LegendText(row);
    text->setObjectName(textName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->addWidget(colorPanel);
    // The stretch factor 1 gives the text all the width the fixed 56-pixel colour panel leaves.
    layout->addWidget(text, 1);
    return row;
}

// Maps the filter row to a picture format, in the order of the filter string: 2 is BMP and 6 is
// TIFF. Row 1 (CSV) and any other row give no format, so SaveTo handles row 1 before asking.
std::optional<PictureFileType> PictureTypeOfRow(int row) {
    switch (row) {
    case 2: return PictureFileType::Bmp;
    case 3: return PictureFileType::Gif;
    case 4: return PictureFileType::Jpeg;
    case 5: return PictureFileType::Png;
    case 6: return PictureFileType::Tiff;
    default: return std::nullopt;
    }
}

} // namespace

TStatistikForm::TStatistikForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "StatistikForm", QStringLiteral("Statistik"));
    resize(632, 401);
    setProperty("helpContext", 463);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet1->setAutoFillBackground(true);
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Grafik"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Details"));

    Pie = new TWin95PieChart(TabSheet1);
    Pie->setObjectName(QStringLiteral("Pie"));
    Pie->setFixedSize(383, 269);
    Pie->SetDepth(40);
    PanelRechts = new QWidget(TabSheet1);
    PanelRechts->setObjectName(QStringLiteral("PanelRechts"));
    PanelRechts->setFixedWidth(210);
    auto* legend = new QVBoxLayout(PanelRechts);
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setSpacing(1);
    legend->addStretch(1); // the rows stand at the bottom
    // Eight legend rows match the eight colours and the eight pie slices. Each row's colour panel
    // and text go into ColorPanels and Texts at the same index as the row in Panels.
    for (int i = 0; i < 8; ++i) {
        const QString n = QString::number(i + 1);
        Panels[static_cast<std::size_t>(i)] =
            LegendRow(QStringLiteral("Panel") + n, ColorPanels[static_cast<std::size_t>(i)], QStringLiteral("ColorPanel") + n,
                      Texts[static_cast<std::size_t>(i)], QStringLiteral("_Text") + n, kLegendColors[i], PanelRechts);
        legend->addWidget(Panels[static_cast<std::size_t>(i)]);
    }
    PanelRest = LegendRow(QStringLiteral("PanelRest"), ColorPanelRest, QStringLiteral("ColorPanelRest"), _TextRest,
                          QStringLiteral("_TextRest"), kRestColor, PanelRechts);
    legend->addWidget(PanelRest);
    PanelUnten = new QWidget(PanelRechts);
    PanelUnten->setObjectName(QStringLiteral("PanelUnten"));
    // An empty 8-pixel strip keeps the rest row off the bottom edge of the legend.
    PanelUnten->setFixedHeight(8);
    legend->addWidget(PanelUnten);
    auto* chart = new QHBoxLayout(TabSheet1);
    chart->addWidget(Pie, 0, Qt::AlignCenter);
    chart->addWidget(PanelRechts);

    StringGrid1 = new QTableView(TabSheet2);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    model_ = new StatisticGridModel(this);
    StringGrid1->setModel(model_);
    QFont gridFont(QStringLiteral("Arial"));
    gridFont.setPixelSize(15);
    StringGrid1->setFont(gridFont);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(18);
    // Rows have a fixed height of 18 pixels, while the columns stay resizable by the user.
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGrid1->setColumnWidth(0, 35);
    StringGrid1->setColumnWidth(1, 340);
    StringGrid1->setColumnWidth(2, 153);
    auto* details = new QVBoxLayout(TabSheet2);
    details->addWidget(StringGrid1);

    _xofy = new QLabel(this);
    _xofy->setObjectName(QStringLiteral("_xofy"));
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setDefault(true);
    Speichern = new QPushButton(QStringLiteral("Speichern..."), this);
    Speichern->setObjectName(QStringLiteral("Speichern"));
    StatistikSaveDialog = new QFileDialog(this);
    StatistikSaveDialog->setObjectName(QStringLiteral("StatistikSaveDialog"));
    StatistikSaveDialog->setWindowTitle(QStringLiteral("Statistik speichern"));
    StatistikSaveDialog->setProperty(
        "filter", QStringLiteral("CSV-Datei (*.csv)|*.csv|Bitmap (*.bmp)|*.bmp|GIF Image (*.gif)|*.gif|"
                                 "JPEG-Grafikdatei (*.jpg)|*.jpg|Portable Network Graphic (*.png)|*.png|"
                                 "TIFF-Grafikdatei (*.tif)|*.tif"));

    auto* bottom = new QHBoxLayout;
    // The summary label takes all the spare width, which pushes the buttons to the right.
    bottom->addWidget(_xofy, 1);
    bottom->addWidget(Speichern);
    bottom->addWidget(OK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(bottom);

    connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(Speichern, &QPushButton::clicked, this, [this] { SpeichernClick(); });
}

TStatistikForm::~TStatistikForm() = default;

void TStatistikForm::TntFormCreate() { FormCreateConventions(this); }

void TStatistikForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TStatistikForm::FormShow() {
    FormShowConventions(this);
    PageControl1->setCurrentWidget(TabSheet1);
    OK->setFocus();
}

void TStatistikForm::OKClick() { done(1); }

void TStatistikForm::Fill(const WideString& title, const WideString& columnCaption, std::vector<StatisticEntry> entries,
                          int total) {
    // Forwards to the full Fill with textList set to false and the person count left to its
    // default.
    Fill(title, columnCaption, false, std::move(entries), total);
}

void TStatistikForm::Fill(const WideString& title, const WideString& columnCaption, bool textList,
                          std::vector<StatisticEntry> entries, int total, int persons) {
    // A negative person count makes the form count the persons itself through
    // CountStatisticPersons.
    ShowView(LayoutStatistic(title, columnCaption, textList, std::move(entries), total,
                             persons < 0 ? CountStatisticPersons() : persons));
}

void TStatistikForm::ShowView(const StatisticView& view) {
    // The view is copied into view_ first, because the grid model keeps a pointer to it and saving
    // reads it later.
    view_ = view;
    setWindowTitle(ToQString(view_.caption));
    // The pie divides by its maximum: with nothing to show it keeps its old
    // values and is hidden.
    if (view_.pieMaximum > 0) {
        Pie->SetMaximum(view_.pieMaximum);
        Pie->SetValue(view_.pieMaximum);
        // Slices 1 to 8 take values[0] to values[7].
        for (int i = 1; i <= 8; ++i) Pie->SetSliceValue(i, view_.values[static_cast<std::size_t>(i - 1)]);
    }
    // Every legend row is refreshed, hidden rows too, so none of them keeps text or percentages
    // from an earlier statistic.
    for (std::size_t i = 0; i < 8; ++i) {
        const StatisticLegendRow& row = view_.legend[i];
        Panels[i]->setVisible(row.visible);
        SetLegendText(Texts[i], ToQString(row.text));
        ColorPanels[i]->setText(ToQString(row.percent));
    }
    PanelRest->setVisible(view_.rest.visible);
    ColorPanelRest->setText(ToQString(view_.rest.percent));
    SetLegendText(_TextRest, ToQString(view_.rest.text));
    _xofy->setText(ToQString(view_.summary));
    // The grid is reset only after view_ has been assigned, so it reads the new rows and captions.
    model_->Reset(&view_);
    Pie->setVisible(view_.pieVisible);
    // Saving is offered only while the pie is shown, and the pie is repainted only then.
    Speichern->setVisible(view_.pieVisible);
    if (view_.pieVisible) Pie->update();
}

QImage TStatistikForm::ChartTabImage() {
    // The chart tab is laid out and painted even while the grid shows or the
    // window is hidden; switching back paints nothing in between.
    QWidget* shown = PageControl1->currentWidget();
    const bool hidden = !isVisible();
    if (hidden) {
        // WA_DontShowOnScreen lets a hidden form be shown for layout and rendering without
        // appearing on screen. Both the attribute and the hidden state are restored below.
        setAttribute(Qt::WA_DontShowOnScreen, true);
        show();
    }
    PageControl1->setCurrentWidget(TabSheet1);
    // Activating the layout gives the pie and the legend their sizes even when the tab has never
    // been shown before.
    if (TabSheet1->layout()) TabSheet1->layout()->activate();
    QImage image(TabSheet1->size(), QImage::Format_RGB888);
    // A new QImage's pixels are uninitialized, so the image is filled with the window colour
    // before the tab paints over it.
    image.fill(palette().color(QPalette::Window));
    {
        // The painter ends with this block, before the tab is switched back.
        QPainter painter(&image);
        TabSheet1->render(&painter);
    }
    // The tab the user was on is restored, so saving from the grid leaves the grid showing.
    PageControl1->setCurrentWidget(shown);
    if (hidden) {
        hide();
        setAttribute(Qt::WA_DontShowOnScreen, false);
    }
    return image;
}

bool TStatistikForm::SaveTo(const std::string& path, int row) {
    // Row 1 writes the table from view_ and needs no image.
    if (row == 1) return WriteStatisticTable(path, view_);
    const std::optional<PictureFileType> type = PictureTypeOfRow(row);
    if (!type) return false;
    const QImage image = ChartTabImage();
    // A null image, such as one from a zero-size tab, counts as a failed save.
    if (image.isNull()) return false;
    return WritePictureFile(path, *type, RowsOf(image));
}

void TStatistikForm::SpeichernClick() {
    // The default filter row is 2 on the chart tab (index 0) and 1 on the details tab (index 1):
    // BMP from the chart, CSV from the grid.
    const StatisticSaveChoice choice =
        ChooseStatisticFile(2 - PageControl1->currentIndex(), view_.caption,
                            StatistikSaveDialog->windowTitle().toStdU16String(),
                            StatistikSaveDialog->property("filter").toString().toStdU16String());
    if (!choice.chosen) return;
    bool written = false;
    {
        const ScopedWaitCursor wait;
        written = SaveTo(choice.path, choice.row);
    }
    // Any failed write shows a single error message and offers no file to open.
    if (!written) {
        ShowMessageBox(GetLangText("ErrorWhileSaving"), MB_OK | MB_ICONHAND);
        return;
    }
    OfferToOpenFile(choice.path);
}

int TStatistikForm::ShowModal() { return ExecModal(*this); }

void RunStatisticCommand(StatisticKind kind) {
    // StatisticCommands is indexed by the kind here, while the menu takes each row's own kind, so
    // a row's position and its kind have to agree.
    const StatisticCommand& command = StatisticCommands()[static_cast<std::size_t>(kind)];
    StatisticCount count;
    {
        const ScopedWaitCursor wait;
        count = CountStatistic(kind, true);
    }
    if (!StatistikForm) return;
    // The title and the column caption are looked up in the language texts. The counted persons
    // are passed along, so Fill counts persons itself only when that number is negative.
    StatistikForm->Fill(GetLangText(command.titleKey), GetLangText(command.columnKey), command.textList,
                        std::move(count.entries), count.total, count.persons);
    StatistikForm->ShowModal();
}

MenuCommandRows StatisticMenuCommands() {
    MenuCommandRows rows;
    for (const StatisticCommand& command : StatisticCommands()) {
        const StatisticKind kind = command.kind;
        // Each lambda captures its kind by value, which gives one menu row per command in the
        // order of the table.
        rows.push_back({command.menuItem, [kind] { RunStatisticCommand(kind); }});
    }
    return rows;
}
