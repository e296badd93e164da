#pragma once
// The pick dialogs' person lists on the screen: a list model over PersonRows
// (rows made when the view asks for them, ticks kept in the rows), the text
// measure of a font, the edit-and-list pair of the go-to and start-person
// dialogs, and the widening of a dialog to its widest row.

#include <QAbstractListModel>
#include <QFont>
#include <QHash>
#include <QObject>

#include <array>
#include <functional>

#include "mainwin/PersonPickList.h"

class QDialog;
class QKeyEvent;
class QListView;
class QPushButton;
class QTimer;
class QWidget;
class TTntLookupEdit;

// The rows tell the model of their changes through their observer; whoever
// owns both clears the observer before the rows or the model go.
class PersonRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    PersonRowsModel(PersonRows& rows, bool checkable, QObject* parent = nullptr);
    ~PersonRowsModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    PersonRows& Rows() { return rows_; }
    // Width every row asks for (the list's horizontal extent) and its height.
    void SetExtent(int width);
    int Extent() const { return extent_; }
    void SetRowHeight(int height) { rowHeight_ = height; }
    // Repaints these rows after their ticks changed.
    void RowChanged(int row);
    void AllChanged();

    // The user ticked (true) or unticked a row; the tick is already stored.
    std::function<void(int row, bool checked)> onClickCheck;

private:
    PersonRows& rows_;
    bool checkable_;
    int extent_ = 0;
    int rowHeight_ = 17;
};

// Widths in a font: advances of single characters from a table, whole texts measured.
class QtTextMeasure : public TextMeasure {
public:
    explicit QtTextMeasure(const QFont& font);
    int CharAdvance(char16_t c) const override;
    int TextWidth(WideStringView text) const override;
    std::string Key() const override;

private:
    QFont font_;
    std::array<int, 256> latin_{};
    mutable QHash<char16_t, int> others_;
};

// The list font of the pick dialogs: 15-pixel Arial.
QFont PersonListFont();
// A list view showing the model in rows of equal height, named name.
QListView* MakePersonListView(const char* name, PersonRowsModel* model, QWidget* parent);
// The dialog's "OK" (default) and "Abbruch" buttons of the pick dialogs.
void MakeOkAbbruch(QDialog* dialog, QPushButton*& ok, QPushButton*& abbruch);
// Fills the rows from the family in the view's font; then the dialog widens
// (with widen) by what the list lacks of width, never beyond the screen
// width, and the list scrolls sideways to its widest row unless it is wide
// enough. A hidden dialog does the fitting in its show handler (ApplyPendingFit).
void FillAllPersons(QDialog& dialog, AllPersonsList& rows, QListView& view, bool widen, bool checkAll = false);
void ApplyPendingFit(QDialog& dialog, QListView& list);
// The selected row of a view, -1 for none; selects (and shows at the top) a row or none.
int SelectedRow(const QListView& view);
void SelectRow(QListView& view, int row, bool toTop);

// The look-up edit and the list of every person in the go-to and start-person
// dialogs: typing a name selects its first row, the cursor keys walk the
// rows, a click on a row takes its name.
class PersonFinder : public QObject {
    Q_OBJECT
public:
    PersonFinder(TTntLookupEdit& edit, QListView& list, AllPersonsList& rows, QObject* parent = nullptr);

    void LEPersonChange();
    // True when the key was consumed.
    bool LEPersonKeyDown(QKeyEvent* event);
    void LBPersonenClick();
    // The edit takes the row's name and the row is selected.
    void TakeRow(int row);
    // While the list is shown, idle time prepares the names' index for the
    // edit's completion (sorted as the edit completes).
    void PrepareWhileIdle();

private:
    TTntLookupEdit& edit_;
    QListView& list_;
    AllPersonsList& rows_;
    bool selecting_ = false; // the edit selects a row: the row must not rewrite the edit
    QTimer* idle_ = nullptr;
};
