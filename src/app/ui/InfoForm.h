/*
 * Declares the about dialog, whose pointer members are the child widgets its constructor builds,
 * and the global InfoForm pointer that its destructor resets.
 */
#pragma once
// The about window: product picture, name and version.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TInfoForm(QWidget* parent = nullptr);
    ~TInfoForm() override;

    void FormCreate();
    void OKClick();
    int ShowModal();

    QPushButton* OK = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* Image = nullptr;
    QLabel* VersionLabel = nullptr; // "_VersionLabel"

protected:
    void showEvent(QShowEvent* event) override;
};

extern TInfoForm* InfoForm;
