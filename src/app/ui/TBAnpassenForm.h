#pragma once
// Which plain buttons of the main tool bar are shown: one check-list item per
// plain button (separators, buttons with a menu and the poster button not
// counted). OK stores "TBButtonVisibility" at once and applies it.

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QListWidget;
class QPushButton;
class QToolBar;

class TTBAnpassenForm : public QDialog {
    Q_OBJECT
public:
    explicit TTBAnpassenForm(QWidget* parent = nullptr);
    ~TTBAnpassenForm() override;

    void TntFormCreate();
    void FormCreate() { TntFormCreate(); }
    // Runs the dialog on the tool bar; 1 after OK.
    int ShowModal(QToolBar* toolBar);
    void ButtonOKClick();

    // The buttons a flags character stands for, in tool-bar order.
    static std::vector<QAction*> PlainButtons(const QToolBar* toolBar);

    QToolBar* ToolBar = nullptr;
    // Applies the flags text; unset: the main window's ApplyToolButtonVisibility.
    std::function<void(const std::string&)> ApplyVisibility;
    QListWidget* TBButtonsListe = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonNein = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TTBAnpassenForm* TBAnpassenForm;
