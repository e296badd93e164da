#pragma once

#include <string>
// The main window. For now only the frame: menus for the language and help,
// the settings at start and at the end, the language at the first show and the
// closing of the splash window.

#include <QMainWindow>

class QAction;
class QMenu;
class QTimer;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    void FormCreate();
    // A click on a language item.
    void LanguageClick(int index);

    bool ReadyFlag = false; // set at the end of the first show
    std::string SafetyFileName; // this run's safety file, registered at the first show

    QMenu* Datei = nullptr;
    QAction* DateiBeenden = nullptr;
    QMenu* Sprache = nullptr;
    QMenu* Hilfe = nullptr;
    QAction* MenuItemInhalt = nullptr;
    QAction* TippszurEingabe = nullptr;
    QTimer* SplashTimer = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    void SplashTimerTimer();

    bool firstShowDone_ = false;
    bool closed_ = false;
};

extern TMainForm* MainForm;
