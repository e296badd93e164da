#pragma once
// The choice of a style sheet found in the folder of an HTML file. Created
// once at start; ChooseCssFile runs it.

#include <QDialog>

#include <string>

class QComboBox;
class QPushButton;
class QShowEvent;

class TCSSSelectForm : public QDialog {
    Q_OBJECT
public:
    explicit TCSSSelectForm(QWidget* parent = nullptr);
    void FormCreate();

    QComboBox* cbCSSFile = nullptr;
    QPushButton* OK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TCSSSelectForm* CSSSelectForm;

// The style sheet for an HTML file at targetPath, a file name without folder;
// empty for none. No dialog when the folder holds no style sheet (or the form
// does not exist).
std::string ChooseCssFile(const std::string& targetPath);
