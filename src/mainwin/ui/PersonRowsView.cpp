/*
 * Puts PersonRows on the screen. PersonRowsModel adapts the rows to a QListView: it forwards the
 * rows' observer calls to Qt's removal and reset signals and stores ticks back into the rows.
 * QtTextMeasure gives widths in a font to AllPersonsList::Fill, which records the widest row.
 * FillAllPersons leaves that width on the view as a pending fit, and ApplyPendingFit uses it once
 * the dialog is visible to widen the dialog and set the model's extent. PersonFinder ties a
 * look-up edit to the list, and its selecting_ flag keeps a selection made from the edit from
 * writing back into the edit.
 */
#include "mainwin/ui/PersonRowsView.h"

#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLayout>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

#include "controls/ui/TntLookupEdit.h"
#include "model/BidiIsolation.h"
#include "platform/QtStrings.h"
#include "platform/UiServices.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/Fonts.h"

namespace {
// Wait before the first preparation step after PrepareWhileIdle; later steps follow at zero delay.
constexpr int kIdleDelayMs = 50;
} // namespace

// ---- PersonRowsModel -----------------------------------------------------------------

PersonRowsModel::PersonRowsModel(PersonRows& rows, bool checkable, QObject* parent)
    : QAbstractListModel(parent), rows_(rows), checkable_(checkable) {
    // The rows call these around removing one row and around a reset, so a view over this model
    // updates its row count and drops indexes to rows that went. Other changes to the rows need
    // RowChanged or AllChanged to repaint.
    rows_.observer.beforeRemove = [this](int row) { beginRemoveRows(QModelIndex(), row, row); };
    rows_.observer.afterRemove = [this] { endRemoveRows(); };
    rows_.observer.beforeReset = [this] { beginResetModel(); };
    rows_.observer.afterReset = [this] { endResetModel(); };
}

PersonRowsModel::~PersonRowsModel() = default;

// A flat list: only the invisible root has children.
int PersonRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_.Count(); }

QVariant PersonRowsModel::data(const QModelIndex& index, int role) const {
    // An index at or past Count answers nothing.
    if (!index.isValid() || index.row() >= rows_.Count()) return {};
    switch (role) {
    // Each display text is made only when the view asks, from RowText passed through
    // IsolateRightToLeftRuns.
    case Qt::DisplayRole: return ToQString(IsolateRightToLeftRuns(rows_.RowText(index.row())));
    case Qt::CheckStateRole:
        if (!checkable_) return {};
        return rows_.Checked(index.row()) ? Qt::Checked : Qt::Unchecked;
    // Every row reports the same size, and a view with uniform item sizes takes it from one row.
    // The width is extent_ but at least 1, so an extent of 0 gives width 1 and no horizontal
    // scrolling.
    case Qt::SizeHintRole: return QSize(std::max(extent_, 1), rowHeight_);
    default: return {};
    }
}

// Only tick changes are accepted. The tick is stored and repainted before onClickCheck runs, so
// the handler sees the new state and may change other rows.
bool PersonRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!checkable_ || role != Qt::CheckStateRole || !index.isValid()) return false;
    // A partial check state counts as unticked.
    const bool checked = value.toInt() == Qt::Checked;
    rows_.SetChecked(index.row(), checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    if (onClickCheck) onClickCheck(index.row(), checked);
    return true;
}

Qt::ItemFlags PersonRowsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractListModel::flags(index);
    if (checkable_ && index.isValid()) f |= Qt::ItemIsUserCheckable;
    return f;
}

void PersonRowsModel::SetExtent(int width) {
    if (extent_ == width) return;
    // Rows of equal size: the view takes the new width from a new layout.
    emit layoutAboutToBeChanged();
    // Set between the two signals, so the view asks for the size hint again after layoutChanged.
    extent_ = width;
    emit layoutChanged();
}

void PersonRowsModel::RowChanged(int row) {
    // Rows outside the list are ignored, so a caller may pass a row such as -1 without checking
    // first.
    if (row < 0 || row >= rows_.Count()) return;
    const QModelIndex i = index(row);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

void PersonRowsModel::AllChanged() {
    // An empty list signals nothing; index(-1) would be invalid.
    if (rows_.Count() > 0) emit dataChanged(index(0), index(rows_.Count() - 1), {Qt::CheckStateRole});
}

// ---- QtTextMeasure -------------------------------------------------------------------

QtTextMeasure::QtTextMeasure(const QFont& font) : font_(font) {
    const QFontMetrics metrics(font_);
    // The first 256 code points are measured once here; any other character is measured on first
    // use and kept in others_.
    for (int c = 0; c < 256; ++c) latin_[std::size_t(c)] = metrics.horizontalAdvance(QChar(c));
}

int QtTextMeasure::CharAdvance(char16_t c) const {
    if (c < 256) return latin_[c];
    auto it = others_.constFind(c);
    if (it != others_.constEnd()) return *it;
    const int w = QFontMetrics(font_).horizontalAdvance(QChar(c));
    others_.insert(c, w);
    return w;
}

int QtTextMeasure::TextWidth(WideStringView text) const {
    // A whole text goes to QFontMetrics in one call rather than as a sum of CharAdvance values.
    return QFontMetrics(font_).horizontalAdvance(QString::fromUtf16(text.data(), qsizetype(text.size())));
}

// Built from QFont::key, so equal fonts give equal keys.
std::string QtTextMeasure::Key() const { return font_.key().toStdString(); }

// ---- Helpers -------------------------------------------------------------------------

QFont PersonListFont() {
    QFont font(MapFontFamily(QStringLiteral("Arial")));
    font.setPixelSize(15);
    return font;
}

QListView* MakePersonListView(const char* name, PersonRowsModel* model, QWidget* parent) {
    auto* view = new QListView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setUniformItemSizes(true); // a hundred thousand rows: no row is laid out before it shows
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setModel(model);
    return view;
}

void MakeOkAbbruch(QDialog* dialog, QPushButton*& ok, QPushButton*& abbruch) {
    MakeOkCancelButtons(dialog, ok, "OK", abbruch, "Abbruch", QStringLiteral("&Abbrechen"));
    // Focusing Abbruch does not make it the default, so Enter keeps meaning OK.
    abbruch->setAutoDefault(false);
}

void FillAllPersons(QDialog& dialog, AllPersonsList& rows, QListView& view, bool widen, bool checkAll) {
    auto* model = qobject_cast<PersonRowsModel*>(view.model());
    // The measure lives only for this call.
    const QtTextMeasure measure(view.font());
    // Row height is the font height plus 2, e.g. a font 17 pixels high gives rows of 19. It is set
    // before Fill.
    if (model) model->SetRowHeight(QFontMetrics(view.font()).height() + 2);
    rows.Fill(&measure, checkAll);
    // The widest width and the widen flag wait on the view as a QPoint (x the width, y 1 or 0)
    // until ApplyPendingFit reads and clears them.
    view.setProperty("kgPendingFit", QPoint(rows.Widest(), widen ? 1 : 0));
    if (dialog.isVisible()) ApplyPendingFit(dialog, view);
}

// Widths are known once the dialog is laid out: a hidden dialog fits its list when it shows.
void ApplyPendingFit(QDialog& dialog, QListView& list) {
    // No property means no fill is pending, so later shows do nothing. Clearing it before fitting
    // makes each fill fit once.
    const QVariant pending = list.property("kgPendingFit");
    if (!pending.isValid() || !dialog.isVisible()) return;
    list.setProperty("kgPendingFit", QVariant());
    const int widest = pending.toPoint().x();
    const bool widen = pending.toPoint().y() != 0;
    int listWidth = list.width();
    // Example: dialog 480, list 440, widest 600, screen 1920. wanted = min(480+600-440, 1920) =
    // 640, the list counts as 600, and the dialog grows by 160 and moves left by 80. The extent
    // becomes 0. On a 500-wide screen wanted is 500, the list counts as 460 and the extent becomes
    // 600.
    if (widen && widest > listWidth) {
        const int screen = Ui().PrimaryScreenSize().width;
        const int wanted = std::min(dialog.width() + widest - listWidth, std::max(screen, dialog.width()));
        // Assumes the list grows by as much as the dialog does.
        listWidth += wanted - dialog.width();
        const int grown = wanted - dialog.width();
        dialog.resize(wanted, dialog.height());
        // A dialog that grows while shown stays on the screen.
        dialog.move(std::max(0, std::min(dialog.x() - grown / 2, screen - wanted)), dialog.y());
    }
    // No horizontal scrolling when the list is wide enough for its widest row.
    if (auto* model = qobject_cast<PersonRowsModel*>(list.model())) model->SetExtent(listWidth >= widest ? 0 : widest);
}

int SelectedRow(const QListView& view) {
    // With single selection the first selected index is the only one; no selection model or no
    // selection gives -1.
    const QModelIndexList selected = view.selectionModel() ? view.selectionModel()->selectedIndexes() : QModelIndexList();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void SelectRow(QListView& view, int row, bool toTop) {
    QItemSelectionModel* selection = view.selectionModel();
    if (!selection) return;
    // Any row outside the model clears the selection.
    if (row < 0 || row >= view.model()->rowCount()) {
        selection->clear();
        return;
    }
    const QModelIndex index = view.model()->index(row, 0);
    // Setting the current index fires currentChanged, which PersonFinder watches, so the finder
    // sets selecting_ around its own calls.
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // toTop puts a typed name's row at the top; a key or a click only scrolls the row into sight.
    view.scrollTo(index, toTop ? QAbstractItemView::PositionAtTop : QAbstractItemView::EnsureVisible);
}

// ---- PersonFinder --------------------------------------------------------------------

PersonFinder::PersonFinder(TTntLookupEdit& edit, QListView& list, AllPersonsList& rows, QObject* parent)
    : QObject(parent), edit_(edit), list_(list), rows_(rows) {
    connect(&edit_, &TTntLookupEdit::OnChange, this, &PersonFinder::LEPersonChange);
    connect(&edit_, &TTntLookupEdit::OnKeyDown, this, [this](QKeyEvent* event) { LEPersonKeyDown(event); });
    connect(&list_, &QListView::clicked, this, &PersonFinder::LBPersonenClick);
    // Walking the list with the keys takes the names as a click does.
    connect(list_.selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        // selecting_ is set while the finder selects, so only rows the user moves to in the list
        // reach TakeRow. Without it, a partly typed name would be replaced by the whole name of
        // its row.
        if (!selecting_ && current.isValid()) TakeRow(current.row());
    });
    idle_ = new QTimer(this);
    idle_->setSingleShot(true);
    // Each timeout does one PrepareLookupStep and restarts at zero delay while that returns true
    // and the list is shown. A hidden list ends the chain until PrepareWhileIdle runs again.
    connect(idle_, &QTimer::timeout, this, [this] {
        // One group of names per turn, so a key pressed meanwhile waits little.
        if (list_.isVisible() && rows_.PrepareLookupStep(edit_.Sorted())) idle_->start(0);
    });
}

void PersonFinder::PrepareWhileIdle() {
    // Not before the dialog has painted itself.
    idle_->start(kIdleDelayMs);
}

void PersonFinder::LEPersonChange() {
    selecting_ = true;
    SelectRow(list_, rows_.FindName(edit_.text().toStdU16String()), true);
    selecting_ = false;
}

bool PersonFinder::LEPersonKeyDown(QKeyEvent* event) {
    const int key = event->key();
    // Up and Down move through the list instead of the edit's cursor. With nothing selected, Down
    // does nothing, and at either end the key is still consumed.
    if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
    const int row = SelectedRow(list_);
    if (key == Qt::Key_Up && row > 0) TakeRow(row - 1);
    if (key == Qt::Key_Down && row >= 0 && row + 1 < rows_.Count()) TakeRow(row + 1);
    event->accept();
    return true;
}

void PersonFinder::LBPersonenClick() {
    const int row = SelectedRow(list_);
    if (row >= 0) TakeRow(row);
}

void PersonFinder::TakeRow(int row) {
    if (row < 0 || row >= rows_.Count()) return;
    {
        // The name is a whole entry: it must not run the completion or the search again.
        const QSignalBlocker block(&edit_);
        // Relies on PersonNames having one entry per row, in row order.
        edit_.setText(ToQString(rows_.PersonNames()[std::size_t(row)]));
    }
    // Keeps the currentChanged handler from calling TakeRow again for the same row.
    selecting_ = true;
    SelectRow(list_, row, false);
    selecting_ = false;
}
