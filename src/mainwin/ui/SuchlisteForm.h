#pragma once
// The hit list: the persons of HitList sorted by name; go-to makes the chosen
// one the current person, "Alles ersetzen" replaces in every hit and leaves
// the list open. Modal result 1 after a go-to, 2 for Cancel.

#include <QDialog>

#include <functional>
#include <vector>

#include "mainwin/SearchCommand.h"

class QGroupBox;
class QListView;
class QPushButton;
class TextRowsModel;

class TSuchlisteForm : public QDialog {
    Q_OBJECT
public:
    explicit TSuchlisteForm(QWidget* parent = nullptr);
    ~TSuchlisteForm() override;

    void TntFormCreate();
    void FormCreate(); // what CreateAppForm calls
    void FormShow();
    void OKClick();
    void AllesErsetzenClick();
    // Shows the hits modally, the replace button shown or not; replaced is
    // called after the replace, while the list stays open.
    int ShowHits(bool replaceButtonShown, std::function<void()> replaced = {});

    QGroupBox* Person = nullptr;
    QListView* LBPersonen = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Abbruch = nullptr;
    QPushButton* AllesErsetzen = nullptr;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<HitListItem> items_;
    WideString texts_; // the texts of items_
    TextRowsModel* rows_ = nullptr;
    std::function<void()> replaced_;
};

extern TSuchlisteForm* SuchlisteForm;
