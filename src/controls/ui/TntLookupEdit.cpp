#include "controls/ui/TntLookupEdit.h"

#include <QKeyEvent>

#include "controls/LookupCompletion.h"

TTntLookupEdit::TTntLookupEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}

void TTntLookupEdit::focusInEvent(QFocusEvent* event) {
    entryText_ = text();
    QLineEdit::focusInEvent(event);
}

void TTntLookupEdit::keyPressEvent(QKeyEvent* event) {
    emit OnKeyDown(event);
    switch (event->key()) {
    case Qt::Key_Escape:
        // Restoring the text must not complete it again.
        armed_ = false;
        if (text() == entryText_) {
            // Nothing to restore: the key is the dialog's Cancel.
            event->ignore();
            return;
        }
        setText(entryText_);
        selectAll();
        event->accept();
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: armed_ = false; break;
    default: armed_ = true; break;
    }
    QLineEdit::keyPressEvent(event);
    // Only the key's own change completes: a text the program sets later
    // (the next person's name in the sheet) stays as it is.
    armed_ = false;
}

void TTntLookupEdit::Change() {
    // Setting the completed text runs the change handling again; that inner
    // run would find the completed entry itself and add nothing.
    if (!inChange_ && armed_ && (list_ || source_) && !text().isEmpty()) {
        const QString typed = text();
        const WideString wide = typed.toStdU16String();
        const int index = source_ ? source_->LookupComplete(wide, sorted_) : FindCompletion(wide, *list_, sorted_);
        if (index >= 0) {
            const WideString& entry = (*StringList())[std::size_t(index)];
            const qsizetype l = typed.size();
            if (std::size_t(l) < entry.size()) {
                inChange_ = true;
                setText(typed + QString::fromUtf16(entry.data() + l, qsizetype(entry.size()) - l));
                inChange_ = false;
            }
            setSelection(int(l), int(text().size() - l));
            setModified(true);
        }
    }
    emit OnChange();
}
