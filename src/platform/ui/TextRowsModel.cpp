/*
 * Adapts rows owned elsewhere to Qt's list model. SetRows stores a row count, a text function that
 * is called on demand, and an optional pointer to the owner's tick vector, all inside one model
 * reset. data answers the display and check-state roles from these. setData writes a check state
 * straight into the owner's vector and then calls onClickCheck. The free helpers build a read-only
 * list view over its own model, get that model back, and read or set the selected current row.
 */
#include "platform/ui/TextRowsModel.h"

#include <QItemSelectionModel>
#include <QListView>

#include <utility>

TextRowsModel::TextRowsModel(QObject* parent) : QAbstractListModel(parent) {}

void TextRowsModel::SetRows(int count, RowText text, std::vector<bool>* ticks) {
    // The reset brackets all three assignments, so attached views drop their cached rows before
    // the count, the text function and the tick vector change together.
    beginResetModel();
    count_ = count;
    text_ = std::move(text);
    ticks_ = ticks;
    endResetModel();
}

void TextRowsModel::AllChanged() {
    // With no rows there is no valid index to name, so nothing is emitted; otherwise one signal
    // covers rows 0 to count-1.
    if (count_ > 0) emit dataChanged(index(0, 0), index(count_ - 1, 0));
}

QString TextRowsModel::Text(int row) const { return row >= 0 && row < count_ && text_ ? text_(row) : QString(); }

bool TextRowsModel::Ticked(int row) const {
    // Only the row is range-checked, so the owner's vector must hold at least count_ entries.
    return ticks_ && row >= 0 && row < count_ && (*ticks_)[static_cast<std::size_t>(row)];
}

// This goes through setData, so a real change also emits dataChanged and calls onClickCheck.
void TextRowsModel::SetTicked(int row, bool ticked) { setData(index(row, 0), ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole); }

int TextRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

QVariant TextRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count_) return {};
    if (role == Qt::DisplayRole) return Text(index.row());
    if (role == Qt::CheckStateRole && ticks_) return Ticked(index.row()) ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool TextRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !ticks_ || !index.isValid() || index.row() >= count_) return false;
    const bool checked = value.toInt() == Qt::Checked;
    const auto row = static_cast<std::size_t>(index.row());
    // An unchanged tick reports success but emits nothing and skips onClickCheck.
    if ((*ticks_)[row] == checked) return true;
    (*ticks_)[row] = checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    // The callback runs after the vector is written and the view is notified.
    if (onClickCheck) onClickCheck(index.row(), checked);
    return true;
}

Qt::ItemFlags TextRowsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractListModel::flags(index);
    // Rows are user-checkable only when there is a tick vector; MakeTextRowsView turns edit
    // triggers off, so the view can change only the ticks.
    if (ticks_ && index.isValid()) f |= Qt::ItemIsUserCheckable;
    return f;
}

QListView* MakeTextRowsView(const char* name, QWidget* parent, TextRowsModel*& model) {
    auto* view = new QListView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setUniformItemSizes(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view is the model's parent, so the model is deleted with the view.
    model = new TextRowsModel(view);
    view->setModel(model);
    return view;
}

// static_cast does no check, so the view's model must be a TextRowsModel, as MakeTextRowsView sets
// it up.
TextRowsModel& RowsOf(const QListView& view) { return *static_cast<TextRowsModel*>(view.model()); }

int CurrentSelectedRow(const QListView& view) {
    const QModelIndex current = view.currentIndex();
    // A current row that is not selected counts as no row.
    if (!current.isValid() || !view.selectionModel()->isSelected(current)) return -1;
    return current.row();
}

void SetCurrentRow(QListView& view, int row) {
    QItemSelectionModel* selection = view.selectionModel();
    // Out-of-range rows, including -1, clear the selection instead of moving it.
    if (row < 0 || row >= view.model()->rowCount()) {
        selection->clear();
        return;
    }
    const QModelIndex index = view.model()->index(row, 0);
    // ClearAndSelect makes the row both current and the only selected row, which is what
    // CurrentSelectedRow needs in order to report it.
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    view.scrollTo(index);
}
