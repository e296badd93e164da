#pragma once
// The search-and-replace dialog. Its values and rules are in
// mainwin/SuchNachFormState.h and the command around it in
// mainwin/SearchCommand.h; the form copies widgets to and from the state.
// Modal result 1 for OK, 2 for Cancel or Esc.

#include <QDialog>

#include "mainwin/SuchNachFormState.h"

class MainView;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

class TSuchNachForm : public QDialog {
    Q_OBJECT
public:
    explicit TSuchNachForm(QWidget* parent = nullptr);
    ~TSuchNachForm() override;

    void FormCreate();
    void FormShow();
    void OKClick();
    void AbbruchClick();
    void OptionenClick();
    void LadenClick();
    void SpeichernClick();
    // Shows the dialog, searches and goes on to the hits (see ExecuteSearch).
    void ExecuteSearchDialog(bool searchOnly, MainView& view);
    // The main window's repeat-search command.
    void RepeatSearchClick(MainView& view);

    QPushButton* OK = nullptr;
    QPushButton* Abbruch = nullptr;
    QPushButton* Optionen = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* SuchSeite = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Suchbegriff = nullptr;
    QCheckBox* PhonetischeSuche = nullptr;
    QRadioButton* alleWoerter = nullptr;
    QRadioButton* einesderWoerter = nullptr;
    QRadioButton* genauerText = nullptr;
    QWidget* SuchlistSeite = nullptr;
    QPlainTextEdit* SWListe = nullptr;
    QPushButton* Laden = nullptr;
    QPushButton* Speichern = nullptr;
    QWidget* ErsetzSeite = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Suchwoerter = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Ersetzwoerter = nullptr;
    QCheckBox* Suchliste = nullptr;
    QCheckBox* GeschlosseneGruppe = nullptr;

    // The dialog's values; SearchOnly and HideReplace are set before a show.
    SuchNachFormState State;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void StoreWidgets();
    void LoadWidgets();
    void SetWordMode(int mode);
};

extern TSuchNachForm* SuchNachForm;
