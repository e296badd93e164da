#pragma once
// The picture viewer: one attached picture or file at a time, large, in a
// window of the main window's size. Single-person mode steps through the
// person sheet's attachment rows (stored or not); side-list mode steps
// through the media of the persons in the list at the right and on to the
// next or previous person. The mode is the visibility of MenuPanel, which
// the opener sets. Modal result 1 after "Gehe zu ..." (CurrentPerson is then
// the chosen person), 2 otherwise. The viewer changes no rows and no media.

#include <QDialog>
#include <QImage>

#include <string>
#include <vector>

class AttachmentList;
class QFrame;
class QLabel;
class QListView;
class QPushButton;
class QToolButton;
class QWidget;
class TextRowsModel;
struct TPerson;

class TPicViewForm : public QDialog {
    Q_OBJECT
public:
    explicit TPicViewForm(QWidget* parent = nullptr);
    ~TPicViewForm() override;

    void FormCreate();
    void FormShow();
    void FormPaint();
    void ShowPicture(int index);
    void SBtnZZZurueckClick();
    void SBtnZurueckClick();
    void SBtnVorClick();
    void SBtnVVVorClick();
    void SBtnCancelClick();
    void PersListClick();
    void GoButtonClick();
    void BigPictureClick();

    // Single-person mode on the sheet's rows, opened on one entry; modal.
    int ShowSheetAttachments(const AttachmentList& rows, int index);
    // Side-list mode: the opener fills the list, then shows the viewer.
    void ClearPersonList();
    void AddListPerson(const QString& line, TPerson* person);
    void SetSideListMode(bool on);
    bool SideListMode() const;
    int ShowModal();

    int PictureIndex = 0;
    TPerson* ViewPerson = nullptr;
    const AttachmentList* SheetRows = nullptr;

    QWidget* LeftPanel = nullptr;
    QFrame* MainPanel = nullptr;
    QLabel* PicturePanel = nullptr;
    QLabel* BigPicture = nullptr;
    QWidget* BottomPanel = nullptr;
    QWidget* ButtonPanel = nullptr;
    QToolButton* SBtnZZZurueck = nullptr;
    QToolButton* SBtnZurueck = nullptr;
    QToolButton* SBtnVor = nullptr;
    QToolButton* SBtnVVVor = nullptr;
    QToolButton* SBtnCancel = nullptr;
    QWidget* MenuPanel = nullptr;
    QFrame* Splitter = nullptr;
    QListView* PersList = nullptr;
    QPushButton* GoButton = nullptr;

    // The shown picture's decoded size (empty when none), for tests.
    QSize ShownPictureSize() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    int Count() const;
    std::string PathOf(int index) const;
    void SelectListLine(int line);
    int ListLine() const;
    // The list view follows rows added since the last show.
    void SyncList();
    void ScaleShown();

    QImage shown_;
    bool shownIsPicture_ = false;
    QSize shownSize_;
    // The side list's rows: its lines and their persons.
    std::vector<QString> lines_;
    std::vector<TPerson*> linePersons_;
    TextRowsModel* listRows_ = nullptr;
};

extern TPicViewForm* PicViewForm;
