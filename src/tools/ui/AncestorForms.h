#pragma once
// The two dialogs of the common ancestor: the pick of two persons (also the
// merge pair list's "add") and the view of the two lines of descent
// (CommonAncestor.h computes what it shows).

#include <QDialog>
#include <vector>

#include "model/HeldPersonLists.h"
#include "model/PersonHolders.h"
#include "platform/WideString.h"

class QFrame;
class QGroupBox;
class QPushButton;
class TTntLookupEdit;

class TGVAuswahlForm : public QDialog {
public:
    explicit TGVAuswahlForm(QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    void FormClose();
    void SelectAhnPathClick();
    void Button1Click();
    void OKClick();
    // Caption and help context; the modal result (1: FirstPerson and SecondPerson chosen).
    int ExecuteWithCaption(const WideString& caption, int helpContext);

    QGroupBox* PersonGroup1 = nullptr;
    TTntLookupEdit* LEPerson1 = nullptr;
    QPushButton* SelectAhnPath = nullptr;
    QGroupBox* PersonGroup2 = nullptr;
    TTntLookupEdit* LEPerson2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Abbruch = nullptr;
    PersonPtr FirstPerson;
    PersonPtr SecondPerson;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The name list: surname first, one entry per person in list order.
    std::vector<WideString> names_;
    PersonList persons_;
    // The family the names were made from (FamilyGeneration, FamilyList).
    bool namesMade_ = false;
    unsigned long long namesGeneration_ = 0;
    const TPerson* namesAnchor_ = nullptr;
    int Find(const QString& text) const;
    void Pick(bool first);
};

class TGemVorfahrForm : public QDialog {
public:
    explicit TGemVorfahrForm(QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    void GVPersonClick();
    void GVClick(int tag);

    QPushButton* _GVPerson = nullptr;
    QPushButton* Panels[16] = {}; // by Tag: _GVL8 ... _GVL1, _GVR8 ... _GVR1
    QFrame* Connectors[16] = {};  // Bevel1 ... Bevel16: the line into the panel of the same Tag
    QPushButton* OK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TGVAuswahlForm* GVAuswahlForm;
extern TGemVorfahrForm* GemVorfahrForm;
