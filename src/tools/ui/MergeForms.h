#pragma once
// The two dialogs of the merge: the pair list (tick, untick, add pairs by
// hand, Start or Cancel) over a MergePairList, and the report (merged, not
// merged, still to check; save as a text file; open the persons still to
// check). The forms only copy the headless lists into their widgets and back.

#include <QDialog>

#include "tools/DuplicateMerge.h"

class QFileDialog;
class QGroupBox;
class QLabel;
class QListView;
class QPushButton;
class QTabWidget;
class QWidget;
class TextRowsModel;

class TVerschmelzlisteForm : public QDialog {
public:
    explicit TVerschmelzlisteForm(QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    void ShowPairCount();
    void MarkAlleClick();
    void MarkKeineClick();
    void HinzufuegenClick();
    // Shows the list of the pairs and returns the modal result; the ticks go back into the list.
    int Execute(MergePairList& list);

    QGroupBox* Person = nullptr;
    QListView* VerschmelzPersonen = nullptr;
    QPushButton* MarkAlle = nullptr;
    QPushButton* MarkKeine = nullptr;
    QPushButton* Hinzufuegen = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Abbruch = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Load();
    MergePairList* list_ = nullptr;
    TextRowsModel* rows_ = nullptr;
};

class TVerschmelzerForm : public QDialog {
public:
    explicit TVerschmelzerForm(QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    // The report's lists and labels.
    void Fill(const MergeReport& report);
    void SpeichernClick();
    void PruefenClick();
    // The horizontal extent of a list: 0 when its longest line fits.
    static int ScrollExtent(const QListView* list);

    QTabWidget* PageControl1 = nullptr;
    QWidget* VerschmolzenTab = nullptr;
    QWidget* NichtVerschmolzenTab = nullptr;
    QWidget* NochPruefenTab = nullptr;
    QLabel* VerschmolzenPersonLabel = nullptr;
    QLabel* NichtVerschmolzenPersonLabel = nullptr;
    QLabel* PruefPersonLabel = nullptr;
    QListView* VerschmolzenList = nullptr;
    QListView* NichtVerschmolzenList = nullptr;
    QListView* ProtokollList = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Speichern = nullptr;
    QPushButton* Pruefen = nullptr;
    QFileDialog* VerschmelzReportSaveDialog = nullptr; // holds the title and filter of the save dialog

protected:
    void showEvent(QShowEvent* event) override;

private:
    MergeReport report_;
};

extern TVerschmelzlisteForm* VerschmelzlisteForm;
extern TVerschmelzerForm* VerschmelzerForm;
