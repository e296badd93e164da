#pragma once
// The attachments page of the person sheet: the list of attached files with
// their titles, the buttons to add, remove and reorder them, the preview and
// the info tab. The rows live in an AttachmentList (editing/Attachments.h);
// this widget only shows them and forwards its handlers.

#include <QList>
#include <QUrl>
#include <QWidget>

#include <memory>

#include "editing/Attachments.h"

class QFileDialog;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QDropEvent;
class QDragEnterEvent;
class QResizeEvent;
class QShowEvent;
class QImage;
struct TPerson;

class AttachmentsPage : public QWidget {
public:
    explicit AttachmentsPage(QWidget* parent);
    ~AttachmentsPage() override;

    // Fills the rows from the person's media list; null empties the page.
    void Load(TPerson* person);
    // Writes the rows back into the person's media list, only when they differ from it.
    void Store(TPerson* person);
    // Rows or titles differ from what Load read.
    bool Changed() const;
    // Selects the row of the n-th picture (from 0) of the loaded media list.
    void SelectPicture(int pictureIndex);
    // The selected entry (0-based), -1 when none.
    int SelectedRow() const;

    AttachmentList& List() { return list_; }
    const AttachmentList& List() const { return list_; }

    // Handlers, public for the sheet and the tests.
    void PicLoadClick();
    void PicDelClick();
    void PicUpMouseUp();
    void PicDownMouseUp();
    void VorschauClick();
    void SelectAttachment(int entry);
    void AddAttachmentFile(const std::string& path);
    // Files dropped from the desktop, in the order given; what is not a local file is passed over.
    void DropFiles(const QList<QUrl>& urls);
    // What the preview shows now: the decoded picture's size (0 x 0 for none).
    QSize PreviewPictureSize() const;
    QFileDialog* OpenPictureDialog1 = nullptr; // title and filter of the file dialog
    bool PreviewShowsPicture() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void FillGrid();
    void UpdateButtons();
    void ShowAttachmentPreview(const std::string& path);
    void ClearPreview();
    void ShowAttachmentInfo(int entry);
    void ScalePreview();
    void TitleEdited(int row, int column);

    AttachmentList list_;
    TPerson* person_ = nullptr;
    bool filling_ = false;
    QTableWidget* grid_ = nullptr;      // BilderListe
    QPushButton* picLoad_ = nullptr;
    QPushButton* picDel_ = nullptr;
    QToolButton* picUp_ = nullptr;
    QToolButton* picDown_ = nullptr;
    QTabWidget* pages_ = nullptr;       // PageControlBild
    QLabel* preview_ = nullptr;         // Vorschau
    QLabel* path1_ = nullptr;
    QLabel* path2_ = nullptr;
    QLabel* size_ = nullptr;
    QLabel* format_ = nullptr;
    std::unique_ptr<QImage> shown_;
    bool previewIsPicture_ = false;
    std::string previewPath_;
    QSize pictureSize_;
};
