#pragma once
// The picture size dialog of the chart export: the proposal as the
// recommended maximum and two edits for the chosen size that keep the
// proposal's ratio. The values live in BildgroesseFormState
// (charts/PictureSize.h); the form copies them.

#include <QDialog>

#include "charts/BildgroesseFormState.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TBildgroesseForm : public QDialog {
    Q_OBJECT
public:
    explicit TBildgroesseForm(QWidget* parent = nullptr);
    ~TBildgroesseForm() override;

    void FormCreate();
    // Runs the dialog modally for PictureWidth x PictureHeight (through the
    // modal dialog seam); after OK (1) they hold the chosen size, else (2) they stay.
    int ShowModal();

    void reject() override;

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* MaxBreite = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* MaxHoehe = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* MyBreite = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* MyHoehe = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Abbruch = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void MyBreiteExit();
    void MyHoeheExit();
    void OKClick();
    void Load();
    void Store();

    BildgroesseFormState state_;
};

extern TBildgroesseForm* BildgroesseForm;

// Proposes the size for a poster of width x height metafile units into
// PictureWidth and PictureHeight and asks it in the dialog: true after OK
// (the chosen size in both), false when cancelled (the export ends).
bool AskPictureSize(std::int64_t width, std::int64_t height);
