#pragma once
// The tip-of-the-day component: holds the tips and shows one of them in a
// small stay-on-top dialog ("TDailyTip") that it builds in code. The dialog
// runs modally through the modal-dialog seam; while it is open, showing again
// only brings it to the front.

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "platform/ui/Translatable.h"
#include "controls/TipsLogic.h"

class QCheckBox;
class QLabel;
class QPushButton;

class TTipDialog : public QDialog {
    Q_OBJECT
public:
    explicit TTipDialog(QWidget* parent = nullptr);

    QWidget* PaintBox = nullptr;
    QLabel* TipLabel = nullptr;
    QCheckBox* CheckBox = nullptr;
    QPushButton* NextButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QString Headline;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class TTntTips : public QObject, public TranslatableTips {
    Q_OBJECT
public:
    explicit TTntTips(QObject* owner = nullptr);
    ~TTntTips() override;

    QString Caption() const { return caption_; }
    void SetCaption(const QString& text);
    QString Headline() const { return headline_; }
    void SetHeadline(const QString& text) { headline_ = text; }
    QString Startinfo() const { return startinfo_; }
    void SetStartinfo(const QString& text) { startinfo_ = text; }
    QString Next() const { return next_; }
    void SetNext(const QString& text) { next_ = text; }
    QString Close() const { return close_; }
    void SetClose(const QString& text) { close_ = text; }
    int CurrentTip() const { return currentTip_; }
    void SetCurrentTip(int index);
    bool ShowOnStartup() const { return showOnStartup_; }
    void SetShowOnStartUp(bool show) { showOnStartup_ = show; }
    const QStringList& Tips() const { return tips_; }
    // A null list is ignored; CurrentTip is lowered to the last tip.
    void SetTips(const QStringList* tips);

    // Centred on the work area.
    void ShowTip();
    // Centred on the rectangle (the main window's), kept inside the work area.
    void ShowTipRect(const TipAnchorRect& rect);
    virtual void DoShowTip(const TipAnchorRect& rect);

    // The open dialog, null when none.
    TTipDialog* Dialog() const { return dialog_; }

    // TranslatableTips
    QString TipsCaption() const override { return caption_; }
    void SetTipsCaption(const QString& text) override { SetCaption(text); }
    QString TipsHeadline() const override { return headline_; }
    void SetTipsHeadline(const QString& text) override { SetHeadline(text); }
    QString TipsStartinfo() const override { return startinfo_; }
    void SetTipsStartinfo(const QString& text) override { SetStartinfo(text); }
    QString TipsNext() const override { return next_; }
    void SetTipsNext(const QString& text) override { SetNext(text); }
    QString TipsClose() const override { return close_; }
    void SetTipsClose(const QString& text) override { SetClose(text); }
    void ClearTips() override { tips_.clear(); }
    void AddTip(const QString& text) override { tips_.push_back(text); }

signals:
    void OnNextTip(QObject* sender);
    void OnCloseDialog(QObject* sender);

private:
    void BuildDialog(const TipAnchorRect& rect);
    void UpdateDialogCaption();
    void NextClick();
    void CloseClick();

    QString caption_;
    QString headline_;
    QString startinfo_;
    QString next_;
    QString close_;
    int currentTip_ = -1;
    bool showOnStartup_ = true;
    QStringList tips_;
    QPointer<TTipDialog> dialog_;
};

// The tip icon: 32 x 32, in many colours or in the 16 of a low colour depth.
QPixmap TipIcon(bool manyColours);
