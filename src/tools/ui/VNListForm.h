#pragma once
// The first-name list dialog: an info page and one memo for each list of
// first names that the sex guess consults; OK stores both memos into the
// lists and the first-name file (tools/FirstNameLists.h).

#include <QDialog>

#include "app/MenuCommand.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

class TVNListForm : public QDialog {
    Q_OBJECT
public:
    explicit TVNListForm(QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    void PageControl1Change();
    void OKClick();
    int ShowModal();

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetInfo = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QPlainTextEdit* _MMemo = nullptr;
    QWidget* TabSheet2 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QPlainTextEdit* _WMemo = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Abbruch = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TVNListForm* VNListForm;

// "Vornamensliste1".
MenuCommandRows FirstNameMenuCommands();
