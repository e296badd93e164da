#pragma once
// The name search dialog: shows the two name buffers (birth name, completed
// from the family's surnames, and first names) and on OK writes the trimmed
// input back into them; Cancel leaves them as they were.
//
// Use: fill NameSearchSurname and NameSearchGivenNames (SetNameBuffer), then
// ShowModal(): 1 means the buffers hold the user's input, 2 cancelled.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TTntLookupEdit;

class TPersSuche1Form : public QDialog {
    Q_OBJECT
public:
    explicit TPersSuche1Form(QWidget* parent = nullptr);
    ~TPersSuche1Form() override;

    int ShowModal();

    void TntFormCreate();
    void FormCreate() { TntFormCreate(); }
    void FormShow();
    void OKClick();

    QLabel* Label1 = nullptr;
    TTntLookupEdit* EditNachnamen = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* EditVornamen = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Abbruch = nullptr;

    void reject() override;
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TPersSuche1Form* PersSuche1Form;
