#pragma once
// The message box with the check box "immer anzeigen": an OK box or a Yes/No
// box for notices the user may turn off. Modal results: 1 OK, 6 Yes, 7 No,
// 2 when the close box is used; Escape presses OK in an OK box and No in a
// Yes/No box.

#include <QDialog>
#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

class TMsgBoxForm : public QDialog {
    Q_OBJECT
public:
    explicit TMsgBoxForm(QWidget* parent = nullptr);
    ~TMsgBoxForm() override;

    void FormCreate();

    void SetupMessage(bool alwaysShow, int mode, const QString& text);
    void SetupOkMessage(bool alwaysShow, const QString& text);
    void SetupYesNoMessage(bool alwaysShow, const QString& text);
    void SetupYesNoMessageDefault(bool alwaysShow, const QString& text, int defaultYes);
    bool IsAlwaysShowChecked() const;
    // Runs the box modally (through the modal dialog seam).
    int ShowModal();

    void done(int result) override;
    void reject() override;

    int BoxMode = 1;    // 1 OK box, 2 Yes/No box
    int DefaultYes = 0; // 1: Yes is the default button of a Yes/No box

    QFrame* IconPanel = nullptr;
    QLabel* IconPaintBox = nullptr;
    QFrame* TextPanel = nullptr;
    QLabel* MsgText = nullptr; // "_MsgText": keeps the text it is given
    QFrame* Panel2 = nullptr;
    QFrame* Bevel1 = nullptr;
    QCheckBox* MsgOption = nullptr;
    QFrame* Panel3 = nullptr;
    QPushButton* MsgBoxOK = nullptr;
    QPushButton* MsgBoxNo = nullptr;
    QPushButton* MsgBoxYes = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    QPushButton* CancelButton() const;
    QPushButton* DefaultButton() const;
};

extern TMsgBoxForm* MsgBoxForm;
