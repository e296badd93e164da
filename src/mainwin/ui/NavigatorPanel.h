#pragma once
// The navigator's widgets over the headless TNavigator: person and child
// boxes, generation markers, button images, history lists, the picture and
// the summary memo, laid out from the layout template at every resize.
// The widgets only copy the model's state and hand clicks back to it.

#include <QImage>
#include <QWidget>

#include <array>
#include <string>

#include "mainwin/Navigator.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class HistoryListModel;

class TNavigatorPanel : public QWidget {
    Q_OBJECT
public:
    explicit TNavigatorPanel(QWidget* parent = nullptr);
    ~TNavigatorPanel() override;

    TNavigator Model;

    // The widget of a template control by its name, or null.
    QWidget* Control(const QString& name) const;
    QLabel* PersonBox(int tag) const { return persons_[static_cast<std::size_t>(tag)]; }
    QLabel* KindBox(int k) const { return kinds_[static_cast<std::size_t>(k)]; }
    QLabel* Bild() const { return bild_; }
    QLabel* BildPanel() const { return bildPanel_; }
    QComboBox* PersonZurueck() const { return personZurueck_; }
    QComboBox* PersonVor() const { return personVor_; }
    QPlainTextEdit* PersonenInfo() const { return personenInfo_; }
    QMenu* PersonPopupMenu() const { return personPopup_; }
    QMenu* BildPopupMenu() const { return bildPopup_; }
    // The picture as loaded (null when none), before it is fitted to the box.
    const QImage& LoadedPicture() const { return loaded_; }

    // Copies the model's state to the widgets.
    void UpdateFromModel();
    void LayoutNavigator();
    // 1 once laid out since it became visible.
    bool NavigatorLaidOut = false;

    // The commands of the View menu that belong to the navigator.
    void NavigatordruckenClick();
    void PersonentextkopierenClick();
    void NavigatorfarbeFestlegenClick();
    // Prepares the popup menus as they open (check marks, visible items).
    void PersonPopupMenuPopup(int tag);
    void BildPopupMenuPopup();
    // Whether a printer exists (personal sheet and navigator printing).
    std::function<bool()> printersAvailable;
    // The start-person item changed (the main window enables its menu item).
    std::function<void()> onStartPersonChanged;
    // A display switch changed through a popup menu (the main menu's check marks follow).
    std::function<void()> onSwitchesChanged;
    // The context menu's personal sheet of the current person.
    std::function<void()> onPrintPersonSheet;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CreateControls();
    void CreatePopupMenus();
    void ApplyPicture();
    void FitPicture();
    void ClickOn(QObject* control);
    void ShowPersonPopup(int tag, const QPoint& globalPos);
    void ScheduleRefill();

    std::array<QLabel*, NavigatorSlotCount> persons_{};
    std::array<QLabel*, NavigatorChildBoxes> kinds_{};
    std::array<QLabel*, NavigatorChildBoxes> mehr_{};
    std::array<QLabel*, 8> nochMehr_{};
    QLabel* up_ = nullptr;
    QLabel* down_ = nullptr;
    QLabel* add_ = nullptr;
    QLabel* swap_ = nullptr;
    QLabel* edit_ = nullptr;
    QLabel* zurueck_ = nullptr;
    QLabel* vor_ = nullptr;
    QComboBox* personZurueck_ = nullptr;
    QComboBox* personVor_ = nullptr;
    HistoryListModel* backModel_ = nullptr;
    HistoryListModel* forwardModel_ = nullptr;
    QLabel* bildPanel_ = nullptr;
    QLabel* bild_ = nullptr;
    QLabel* picLast_ = nullptr;
    QLabel* picNext_ = nullptr;
    QPlainTextEdit* personenInfo_ = nullptr;
    QMenu* personPopup_ = nullptr;
    QMenu* bildPopup_ = nullptr;
    std::vector<QWidget*> ordered_; // in template order

    QImage loaded_;
    int pictureSerial_ = -1;
    int historySerial_ = -1;
    bool refillPending_ = false;
};
