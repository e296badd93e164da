#pragma once
// The data equaliser's dialog: the options of tools/DataEqualizer.h loaded
// from the settings when it opens, stored by OK and by "Übernehmen"; the run
// itself is the command's (EqualizeData after OK).

#include <QDialog>

#include "app/MenuCommand.h"
#include "tools/DataEqualizer.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TTntCheckGroupBox;

class TDatenangleicherForm : public QDialog {
    Q_OBJECT
public:
    explicit TDatenangleicherForm(QWidget* parent = nullptr);

    void TntFormCreate();
    void FormCreate() { TntFormCreate(); }
    void FormShow();
    void Aenderung();
    void UebernehmenClick();
    void OKClick();
    void StoreOptions();
    // The run with the options as the controls show them.
    EqualizeResult EqualizeData();
    int ShowModal();

    // The controls to and from the options.
    void Load(const EqualizerOptions& options);
    EqualizerOptions Options() const;

    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* Ascii2Ansi = nullptr;
    QCheckBox* TrimFields = nullptr;
    QCheckBox* GeschwisterErneuern = nullptr;
    TTntCheckGroupBox* GebnameLassen = nullptr;
    QRadioButton* GebnameGrossKlein = nullptr;
    QRadioButton* GebnameGross = nullptr;
    TTntCheckGroupBox* GKPChange = nullptr;
    QGroupBox* GKPVornamen = nullptr;
    QRadioButton* GKPRufname = nullptr;
    QRadioButton* GKPAlleVornamen = nullptr;
    QGroupBox* GKPGebname = nullptr;
    QRadioButton* GKPKeinGebname = nullptr;
    QRadioButton* GKPImmerGebname = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Abbruch = nullptr;
    QPushButton* Uebernehmen = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TDatenangleicherForm* DatenangleicherForm;

// The command: the dialog, on OK the run, then the navigator (through the
// editing host) on the current person or the best start person.
void RunDataEqualizer();
// "Datenangleichen" (F7) and "TBAngleichen".
MenuCommandRows EqualizerMenuCommands();
