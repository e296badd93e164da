#pragma once
// A one-line edit that completes what the user types from a list of texts:
// as soon as the typed text begins an entry, the rest of the entry is
// appended and selected, so typing on replaces it and Enter or Tab accepts
// it. Backspace, Delete and the arrow keys never complete, nor does a text
// the program sets; Esc restores the
// text the edit had when it got the focus, and when there is nothing to
// restore it passes on, so the dialog closes as with Cancel.

#include <QLineEdit>

#include <vector>

#include "controls/LookupCompletion.h"
#include "platform/WideString.h"

class TTntLookupEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TTntLookupEdit(QWidget* parent = nullptr);

    // The entries to complete from; not owned (several edits may share one
    // list), null for none. The list is only read, never reordered or thinned,
    // so a list that runs parallel to other rows stays so.
    void SetStringList(const std::vector<WideString>* list) {
        list_ = list;
        source_ = nullptr;
    }
    // In place of a list: a source that completes from an index (not owned,
    // asked at each keystroke, so it may change its entries between them).
    void SetLookupSource(const LookupSource* source) {
        source_ = source;
        list_ = nullptr;
    }
    const std::vector<WideString>* StringList() const { return source_ ? &source_->LookupEntries() : list_; }
    // True: the first match in the locale's order wins; false: in list order.
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted) { sorted_ = sorted; }

    bool Armed() const { return armed_; }
    const QString& EntryText() const { return entryText_; }

signals:
    // After the edit's own change handling (OnChange of the forms that use it).
    void OnChange();
    // Every key before the completion rules see it (OnKeyDown of the forms that use it).
    void OnKeyDown(QKeyEvent* event);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void Change();

    const std::vector<WideString>* list_ = nullptr;
    const LookupSource* source_ = nullptr;
    bool sorted_ = true;
    bool armed_ = false;
    bool inChange_ = false;
    QString entryText_;
};
