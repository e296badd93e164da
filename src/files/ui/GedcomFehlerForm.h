#pragma once
// The GEDCOM import report window: the five lists of the last import's
// report (ImportReport, files/GedcomReport.h) on five pages, the switch that
// shows it after every import, and saving the report as a text file.

#include <QDialog>

#include <string>

#include "platform/Seam.h"

class QCheckBox;
class QFileDialog;
class QListWidget;
class QPushButton;
class QTabWidget;

class TGedcomFehlerForm : public QDialog {
    Q_OBJECT
public:
    explicit TGedcomFehlerForm(QWidget* parent = nullptr);
    ~TGedcomFehlerForm() override;

    void FormCreate();
    // Fills the lists from ImportReport (the sorted ones sorted once here),
    // ticks the switch from ShowGedcomReport, shows the first page.
    void FormShow();
    void OptionenClick();
    void OKClick();
    void SpeichernClick();
    void ShowGRCheckBoxClick();
    int ShowModal();

    // The name the save dialog suggests for a family file: its name without
    // folder and extension, followed by "-Gedcom.txt".
    static std::string SuggestedReportName(const std::string& familyFile);
    // Whether the list needs a horizontal scroll bar for its widest item.
    static bool NeedsHorizontalBar(const QListWidget* list);

    QTabWidget* PageControl1 = nullptr;
    QWidget* Allgemein = nullptr;
    QWidget* Ignoriert = nullptr;
    QWidget* Ersetzt = nullptr;
    QWidget* Uebernommen = nullptr;
    QWidget* Sonstiges = nullptr;
    QListWidget* AllgemeinList = nullptr;
    QListWidget* IgnoriertList = nullptr;
    QListWidget* ErsetztList = nullptr;
    QListWidget* UebernommenList = nullptr;
    QListWidget* SonstigesList = nullptr;
    QPushButton* Optionen = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Speichern = nullptr;
    QCheckBox* ShowGRCheckBox = nullptr;
    QFileDialog* GedcomReportSaveDialog = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QListWidget* ListOf(int index) const;
};

extern TGedcomFehlerForm* GedcomFehlerForm;

// What the report window reaches above it: the options dialog opened on its
// page "GEDCOM-Import", and the offer to open a written file with its
// program. The program's entry installs them; the defaults do nothing more.
class GedcomReportHost {
public:
    GedcomReportHost() = default;
    virtual ~GedcomReportHost() = default;
    GedcomReportHost(const GedcomReportHost&) = delete;
    GedcomReportHost& operator=(const GedcomReportHost&) = delete;

    virtual void OpenImportOptions() {}
    virtual void OfferToOpenFile(const std::string& /*path*/) {}
};

// The installed host.
GedcomReportHost& ReportHost();

// Installs a host for its lifetime, then puts back what was installed before.
using ScopedGedcomReportHost = Seam<GedcomReportHost>::Scoped;
