#pragma once
// The start-up window: the product picture and version while the forms are
// created. A click anywhere on it hides it; the main window frees it.

#include <QWidget>

class QFrame;
class QLabel;

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);
    ~TSplashForm() override;

    void FormCreate();
    void CloseIt();

    QFrame* Panel1 = nullptr;
    QLabel* Image = nullptr;
    QLabel* VersionLabel = nullptr; // "_VersionLabel"

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

extern TSplashForm* SplashForm;
// Closes and frees the splash window when it still exists.
void FreeSplashForm();
