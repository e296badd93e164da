#pragma once
// The options dialog: a tree of pages on the left, the pages on the right.
// Showing it fills every page from the settings globals (OptionenFormState), OK
// checks the page margins, copies the pages back, writes the GEDCOM scenario
// and runs the general and print savers; Cancel changes nothing.

#include <QDialog>

#include <vector>

#include "app/OptionenFormState.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

class TOptionenForm : public QDialog {
    Q_OBJECT
public:
    // Page indices, in node order.
    enum Page {
        PageAllgemein = 0, PageVerzeichnisse, PageSuche, PageDrucken, PageDruckenAllgemein, PageDruckenListen,
        PageDruckenTafeln, PageDruckenAhnentafelPoster, PageDruckenStammtafelPoster, PageGedcom, PageDatenschutz,
        PageDateiverknuepfung, PagePlausi, PageCount
    };

    explicit TOptionenForm(QWidget* parent = nullptr);
    ~TOptionenForm() override;

    void FormCreate();
    // Runs the dialog; 1 after OK.
    int ShowModal();

    // The page to open at the next show (-1: the page shown last).
    int StartPageIndex = 0;
    std::string BackgroundPictureFile;

    int ActivePage() const;
    QWidget* PageWidget(int index) const;
    // A control of the dialog by object name (tests and the binding).
    QWidget* Control(const char* name) const;

    void TabTreeViewClick();
    void _PageControl1Change();
    void UnterkategorieClick(int tag);
    void OKClick();
    void HTMLFarbwahlClick();
    void FolderButtonClick(int index);
    void MarkAlleClick() { SetSearchFieldChecks(true); }
    void MarkKeineClick() { SetSearchFieldChecks(false); }
    void SetSearchFieldChecks(bool value);
    void LinkAhnClick();
    void LinkGedClick();
    void FontwhlenClick();
    void SelectBackgroundPictureClick();
    void Speichern1Click();
    void Kopieren1Click();
    void Lschen1Click();
    void SzenariowahlChange();
    void UpdateGedcomTab();
    void FormatChange();
    void UpdateEnabling();

    // The auto-save rule of OK: a new interval restarts the timer, then it
    // runs exactly when asked to.
    static void ApplyAutoSaveTimer(QTimer& timer, int minutes, bool on);

    QTreeWidget* TabTreeView = nullptr;
    QStackedWidget* _PageControl1 = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Abbruch = nullptr;
    QFrame* ColorPanel = nullptr;
    QListWidget* AllgemeineOptionen = nullptr;
    QListWidget* PlausiOptionen = nullptr;
    QLineEdit* FolderEdits[5] = {};
    QLineEdit* TextModuleEdits[12] = {};  // the six symbols, four margins, font name and size
    QSpinBox* AbstandZwischenRahmen = nullptr;
    QLineEdit* BackgroundPictureNameEdit = nullptr;
    QLineEdit* TafelUeberschriftEdit = nullptr;
    QComboBox* Szenariowahl = nullptr;
    QMenu* SzenarioPopup = nullptr;
    QTabWidget* GedcomImportPageControl = nullptr;
    QPlainTextEdit* _IgnoreList = nullptr;
    QPlainTextEdit* _ReplaceList = nullptr;
    QComboBox* _cbDatumstrenner = nullptr;
    QComboBox* cbDatumsformat = nullptr;
    QLabel* Datumsbeispiel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The page frames (title band and body), then one builder per page filling its body.
    void BuildPages();
    void CreateGeneralPage(QVBoxLayout* body);
    void CreateFoldersPage(QVBoxLayout* body);
    void CreateSearchPage(QVBoxLayout* body);
    void CreatePrintPage(QVBoxLayout* body);
    void CreatePrintGeneralPage(QVBoxLayout* body);
    void CreatePrintListsPage(QVBoxLayout* body);
    void CreatePrintChartsPage(QVBoxLayout* body);
    void CreateAncestorPosterPage(QVBoxLayout* body);
    void CreateDescendantPosterPage(QVBoxLayout* body);
    void CreateGedcomPage(QVBoxLayout* body);
    void CreatePrivacyPage(QVBoxLayout* body, QObject* digits);
    void CreateFileAssociationPage(QVBoxLayout* body);
    void CreatePlausiPage(QVBoxLayout* body, QObject* digits);
    void FillPages();
    void ReadPages();
    void ShowScenario();
    void ReadScenario();
    void ShowDateExample();
    void SyncMaxAge(int page);
    void SetPage(int index);
    int ColorOfPanel() const;
    void SetPanelColor(int color);

    OptionenFormState state_;
    ScenarioPage scenario_;
    std::vector<QTreeWidgetItem*> nodes_;
    bool fillingScenario_ = false;
};

extern TOptionenForm* OptionenForm;
