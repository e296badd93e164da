/*
 * Makes a group box whose title is a check box that switches the box's child widgets on or off.
 * Every toggle runs CheckBoxClick, which emits OnClick, sets each direct child and the children of
 * plain group boxes inside to GetEnable, and then emits OnCheckBoxClick. GetEnable follows the
 * check mark, or its inverse when checkedEnables_ is off. When the box's own enabled flag changes,
 * EnableControls walks the children recursively and respects the check rules of nested boxes.
 */
#include "controls/ui/TntCheckGroupBox.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QPainter>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

constexpr int kCheckLeft = 6;

// WA_ForceDisabled is set only by the widget's own setEnabled(false), so this reads the widget's
// own flag and not one inherited from a parent.
bool OwnEnabledOf(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

QList<QWidget*> ChildWidgets(QWidget* w) { return w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly); }

} // namespace

TTntCheckCustomGroupBox::TTntCheckCustomGroupBox(QWidget* parent) : QGroupBox(parent) {
    setTitle(QStringLiteral(" "));
    checkBox_ = new TXCheckBox(this);
    checkBox_->setAutoFillBackground(true);
    checkBox_->move(kCheckLeft, 0);
    checkBox_->resize(18, QFontMetrics(font()).height());
    // The toggled connection is made after this, so setting the initial check mark does not run
    // CheckBoxClick.
    checkBox_->setChecked(true);
    connect(checkBox_, &QCheckBox::toggled, this, [this] { CheckBoxClick(); });
}

void TTntCheckCustomGroupBox::SetBoxAlignment(Qt::Alignment alignment) {
    // Left alignment puts the box to the right of its text by reversing the check box's layout
    // direction.
    checkBox_->setLayoutDirection(alignment & Qt::AlignLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

void TTntCheckCustomGroupBox::SetCaption(const QString& caption) {
    // A caption that does not fit is still taken (the previous language's
    // caption would be wrong) and shown shortened.
    caption_ = caption;
    AdjustCheckBounds();
}

void TTntCheckCustomGroupBox::AdjustCheckBounds() {
    const QFontMetrics fm(checkBox_->font());
    // The text's room is the width less the left offset, 19 pixels for the indicator and 1 more,
    // never negative: a width of 200 leaves 174.
    const int room = std::max(width() - kCheckLeft - 19 - 1, 0);
    const QString shown = fm.horizontalAdvance(caption_) <= room ? caption_ : fm.elidedText(caption_, Qt::ElideRight, room);
    checkBox_->setText(shown);
    // The full caption becomes the tooltip only when it had to be shortened.
    checkBox_->setToolTip(shown == caption_ ? QString() : caption_);
    // The box needs its indicator and spacing beside the text.
    QStyleOptionButton option;
    option.initFrom(checkBox_);
    // Reserves at least 21 pixels beside the text, or more when the style's indicator and spacing
    // need it.
    const int extra = std::max(21, style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, checkBox_) +
                                       style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, checkBox_) + 4);
    checkBox_->setGeometry(kCheckLeft, 0, fm.horizontalAdvance(shown) + extra,
                           std::max(fm.height(), checkBox_->sizeHint().height()));
    checkBox_->update();
    update();
}

bool TTntCheckCustomGroupBox::GetChecked() const { return checkBox_->isChecked(); }

void TTntCheckCustomGroupBox::SetChecked(bool checked) {
    checkBox_->setChecked(checked);
    // Called directly because toggled is not emitted when the state is unchanged; on a change the
    // handler therefore runs twice.
    CheckBoxClick();
}

void TTntCheckCustomGroupBox::SetCheckedEnables(bool on) {
    checkedEnables_ = on;
    // A disabled box leaves its children alone until it is enabled again.
    if (isEnabled()) CheckBoxClick();
}

bool TTntCheckCustomGroupBox::GetEnable() const { return checkedEnables_ ? GetChecked() : !GetChecked(); }

void TTntCheckCustomGroupBox::CheckBoxClick() {
    emit OnClick();
    const bool e = GetEnable();
    for (QWidget* child : ChildWidgets(this)) {
        if (child == checkBox_) continue;
        // Children of a plain group box are set one level down; a nested check group box is set
        // only itself.
        if (qobject_cast<QGroupBox*>(child) && !qobject_cast<TTntCheckCustomGroupBox*>(child))
            for (QWidget* inner : ChildWidgets(child)) inner->setEnabled(e);
        child->setEnabled(e);
    }
    emit OnCheckBoxClick();
}

void TTntCheckCustomGroupBox::changeEvent(QEvent* event) {
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        checkBox_->setFont(font());
        AdjustCheckBounds();
    } else if (event->type() == QEvent::EnabledChange && OwnEnabled() != ownEnabled_) {
        // Only the box's own flag counts: a parent's change reaches the
        // children through Qt, not through these rules.
        ownEnabled_ = OwnEnabled();
        EnableControls(this, ownEnabled_);
    }
}

void TTntCheckCustomGroupBox::paintEvent(QPaintEvent*) {
    // The frame's top line runs through the middle of the check box, whose
    // filled background hides it there.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel shift keeps the one-pixel line on whole pixels.
    painter.drawRoundedRect(QRectF(rect().adjusted(0, checkBox_->height() / 2, -1, -1)).translated(0.5, 0.5), 2, 2);
}

void TTntCheckCustomGroupBox::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    AdjustCheckBounds();
}

void TTntCheckCustomGroupBox::EnableControls(QWidget* control, bool enable) {
    const QList<QWidget*> children = ChildWidgets(control);
    if (!children.isEmpty()) {
        // The check box is enabled when the box's own flag, its check rule or the requested state
        // allows it.
        if (control == this) checkBox_->setEnabled(OwnEnabled() || GetEnable() || enable);
        for (QWidget* child : children) {
            // Once this box's rule disables its children, no child is visited.
            if (!GetEnable()) break;
            EnableControls(child, enable);
        }
        return;
    }
    auto* box = qobject_cast<TTntCheckCustomGroupBox*>(control->parentWidget());
    // Widgets inside a nested box whose rule disables them stay as they are; only that box's check
    // box follows, and only while the nested box's own flag is on.
    if (box && !box->GetEnable()) {
        if (control == box->CheckBox() && OwnEnabledOf(box)) control->setEnabled(enable);
        return;
    }
    control->setEnabled(enable);
}
