#pragma once
// The one progress window of long operations: a small stay-on-top window with
// a bar whose positions run from 0 to 270. While it is shown the main window
// is disabled and the cursor is the hourglass.

#include <QDialog>

#include "platform/ProgressSeam.h"

class TQProgressBar;

class TProgressForm : public QDialog, public ProgressSink {
    Q_OBJECT
public:
    explicit TProgressForm(QWidget* parent = nullptr);
    ~TProgressForm() override;

    void FormCreate();

    // ProgressSink
    void SetCaption(const WideString& caption) override;
    void Show() override;
    void SetPosition(int position) override;
    void ProcessEvents() override;
    void Close() override;
    bool IsVisible() const override;

    TQProgressBar* ProgressBar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool busy_ = false; // the main window is disabled and the hourglass shows
};

extern TProgressForm* ProgressForm;
