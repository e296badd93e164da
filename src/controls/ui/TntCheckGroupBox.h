#pragma once
// A group box whose caption is a check box: checking or unchecking it enables
// or disables the controls inside the frame. The box applies its enabling
// rules itself (a checkable QGroupBox would disable its children on its own).
//
// - CheckedEnables true: the children are enabled while Checked is true;
//   false: while it is false. The check box itself is never disabled by them.
// - A plain group box inside passes the state on to its own children (one
//   level); a check group box inside keeps its own controls disabled while
//   its own rule says so.
// - A caption wider than the frame is taken and shown elided.

#include <QCheckBox>
#include <QGroupBox>

#include "platform/ui/Translatable.h"

class TXCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
};

class TTntCheckCustomGroupBox : public QGroupBox, public TranslatableCaption {
    Q_OBJECT
public:
    explicit TTntCheckCustomGroupBox(QWidget* parent = nullptr);

    QString GetCaption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool GetChecked() const;
    // Sets the check box (a change runs CheckBoxClick), then runs CheckBoxClick once more.
    void SetChecked(bool checked);
    bool CheckedEnables() const { return checkedEnables_; }
    void SetCheckedEnables(bool on);
    // Whether the children should be enabled now.
    bool GetEnable() const;
    // Right: the caption text right of the box (every form uses it).
    void SetBoxAlignment(Qt::Alignment alignment);

    TXCheckBox* CheckBox() const { return checkBox_; }

    // TranslatableCaption
    QString CaptionText() const override { return GetCaption(); }
    void SetCaptionText(const QString& text) override { SetCaption(text); }

signals:
    void OnClick();
    // After a click of the check box has been applied.
    void OnCheckBoxClick();

protected:
    virtual void CheckBoxClick();
    virtual void EnableControls(QWidget* control, bool enable);
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void AdjustCheckBounds();
    // The box's own Enabled flag (not what its parents make of it).
    bool OwnEnabled() const { return !testAttribute(Qt::WA_ForceDisabled); }

    TXCheckBox* checkBox_ = nullptr;
    QString caption_;
    bool checkedEnables_ = true;
    bool ownEnabled_ = true;
};

class TTntCheckGroupBox : public TTntCheckCustomGroupBox {
    Q_OBJECT
public:
    using TTntCheckCustomGroupBox::TTntCheckCustomGroupBox;
};
