#pragma once
// A list of text rows for a list view whose rows live with their owner: the
// owner hands the count and a function giving a row's text, made only when
// the view shows the row; ticks, where the rows have them, stay in the
// owner's vector. A fill is one reset whatever the count (a list widget
// fills in time quadratic in its rows).

#include <QAbstractListModel>

#include <functional>
#include <vector>

class QListView;
class QWidget;

class TextRowsModel : public QAbstractListModel {
public:
    using RowText = std::function<QString(int row)>;

    explicit TextRowsModel(QObject* parent = nullptr);

    // Shows count rows; ticks (null for rows without a check box) must hold count entries.
    void SetRows(int count, RowText text, std::vector<bool>* ticks = nullptr);
    void Clear() { SetRows(0, {}); }
    // Repaints every row after the owner changed texts or ticks of the same rows.
    void AllChanged();

    QString Text(int row) const;
    bool Ticked(int row) const;
    // Ticks or unticks a row as a click on its box does.
    void SetTicked(int row, bool ticked);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The user ticked (true) or unticked a row; the tick is already stored.
    std::function<void(int row, bool checked)> onClickCheck;

private:
    int count_ = 0;
    RowText text_;
    std::vector<bool>* ticks_ = nullptr;
};

// A list view named name over a new model of its own, rows of equal height.
QListView* MakeTextRowsView(const char* name, QWidget* parent, TextRowsModel*& model);
// The model of such a view.
TextRowsModel& RowsOf(const QListView& view);
// The current row of a view when it is selected, else -1; makes a row current
// and selected (none for -1).
int CurrentSelectedRow(const QListView& view);
void SetCurrentRow(QListView& view, int row);
