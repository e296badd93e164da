/*
 * Shows the family navigator as a panel of labels, two history combo boxes, a read-only memo and a
 * picture, built from the control template and kept in step with Model. The model's onChanged
 * callback drives UpdateFromModel, which copies texts, hints, colours and visibility into the
 * widgets, and its list callback schedules one queued Refill. Clicks, double clicks and context
 * menus on child controls reach eventFilter and become Model calls, chosen by each control's name
 * and navTag. Resizing places the controls again from the template's placements, and paintEvent
 * draws the lines that join the person and child boxes.
 */
#include "mainwin/ui/NavigatorPanel.h"

#include <QAbstractListModel>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>

#include "app/Language.h"
#include "app/Settings.h"
#include "mainwin/NavigatorLayout.h"
#include "mainwin/NavigatorPrint.h"
#include "mainwin/ui/NavigatorImages.h"
#include "model/BidiIsolation.h"
#include "model/HeldPersonLists.h"
#include "model/Person.h"
#include "platform/MessageBox.h"
#include "platform/PictureReaders.h"
#include "platform/Printer.h"
#include "platform/QtStrings.h"
#include "platform/UiServices.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/PictureImage.h"

// One of the history lists as the drop-down list's items.
class HistoryListModel : public QAbstractListModel {
public:
    // Holds only a reference, so the list must outlive the model. Counts and texts are read on
    // each request, which is why Reset is needed after the list changes.
    HistoryListModel(PersonTextList& list, QObject* parent) : QAbstractListModel(parent), list_(list) {}
    // A flat list: only the invalid root index has rows.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : list_.Count(); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= list_.Count()) return {};
        return QString::fromStdU16String(list_[index.row()].Text);
    }
    // The reset changes no data of its own. It only makes the attached combo box ask again for
    // rows and texts after the history list has changed.
    void Reset() {
        beginResetModel();
        endResetModel();
    }

private:
    PersonTextList& list_;
};

namespace {

// A person box: a name too long for the box ends in an ellipsis.
class BoxLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Replaces QLabel's own painting: the text is always centred and elided at the right to the
    // content width, less 2 pixels on each side.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        drawFrame(&p);
        const QRect area = contentsRect().adjusted(2, 0, -2, 0);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(area, Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

// Only the red, green and blue channels are taken, so the colour is always opaque.
QColor ToQColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

void SetBackground(QWidget* w, TColor colour) {
    const QColor c = ToQColor(colour);
    // Skipping an unchanged colour avoids a palette change on each of the frequent model updates.
    if (w->palette().color(QPalette::Window) == c) return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
}

void SetHint(QWidget* w, const WideString& hint) {
    // Right-to-left runs in the hint are isolated first, and the tooltip is set only when its text
    // differs.
    const QString text = ToQString(IsolateRightToLeftRuns(hint));
    if (w->toolTip() != text) w->setToolTip(text);
}

// The memo shows the summary's CR LF breaks as lines.
QString MemoText(const WideString& text) {
    QString q = ToQString(IsolateRightToLeftRuns(text));
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return q;
}

} // namespace

// The panel starts hidden; later Model.panelVisible decides whether it shows. The callbacks are
// set only after the controls exist, because UpdateFromModel uses them.
TNavigatorPanel::TNavigatorPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("NavigatorPanel"));
    setAutoFillBackground(true);
    CreateControls();
    CreatePopupMenus();
    Model.onChanged = [this] { UpdateFromModel(); };
    Model.onListsChanged = [this] { ScheduleRefill(); };
    hide();
}

TNavigatorPanel::~TNavigatorPanel() {
    // Clearing the callbacks stops the model from calling back into this panel.
    Model.onChanged = nullptr;
    Model.onListsChanged = nullptr;
}

// Controls are made in template order, and ordered_ keeps that order, which LayoutNavigator relies
// on to pair each widget with the placement at the same index. The template must supply every
// named slot, because up_, down_ and the others, and persons_[1], are used without a check after
// the loop.
void TNavigatorPanel::CreateControls() {
    const auto& controls = NavigatorTemplate();
    for (const NavigatorTemplateControl& c : controls) {
        const QString name = QString::fromLatin1(c.name.data(), static_cast<qsizetype>(c.name.size()));
        QWidget* w = nullptr;
        if (name == QLatin1String("PersonZurueck") || name == QLatin1String("PersonVor")) {
            auto* combo = new QComboBox(this);
            // The Vor combo shows the forward history and the Zurueck combo the back history. Each
            // model is owned by its combo, and choosing an entry passes its row to the model.
            auto* model = new HistoryListModel(name == QLatin1String("PersonVor") ? ForwardHistory : BackHistory, combo);
            combo->setModel(model);
            if (name == QLatin1String("PersonVor")) {
                personVor_ = combo;
                forwardModel_ = model;
                connect(combo, &QComboBox::activated, this, [this](int i) { Model.VorClick(i); });
            } else {
                personZurueck_ = combo;
                backModel_ = model;
                connect(combo, &QComboBox::activated, this, [this](int i) { Model.ZurueckClick(i); });
            }
            w = combo;
        } else if (name == QLatin1String("PersonenInfo")) {
            personenInfo_ = new QPlainTextEdit(this);
            personenInfo_->setReadOnly(true);
            // The filter goes on the viewport, because mouse events arrive there and not on the
            // text edit itself.
            personenInfo_->viewport()->installEventFilter(this);
            w = personenInfo_;
        } else if (name == QLatin1String("_BildPanel")) {
            bildPanel_ = new QLabel(this);
            bildPanel_->setAlignment(Qt::AlignCenter);
            bildPanel_->setWordWrap(true);
            bildPanel_->setAutoFillBackground(true);
            bildPanel_->setFrameStyle(QFrame::Box | QFrame::Plain);
            // The picture label is a child of the picture panel, not of this panel, so it is not
            // in ordered_. Control finds it by name separately.
            bild_ = new QLabel(bildPanel_);
            bild_->setObjectName(QStringLiteral("Bild"));
            bild_->setAlignment(Qt::AlignCenter);
            bild_->installEventFilter(this);
            bildPanel_->installEventFilter(this);
            w = bildPanel_;
        } else {
            // navTag holds the template tag that ClickOn later passes to the model.
            QLabel* label = c.kind == NavigatorControlKind::Box ? new BoxLabel(this) : new QLabel(this);
            label->installEventFilter(this);
            label->setProperty("navTag", c.tag);
            if (c.kind == NavigatorControlKind::Box) {
                label->setAutoFillBackground(true);
                label->setFrameStyle(QFrame::Box | QFrame::Plain);
                label->setAlignment(Qt::AlignCenter);
                label->setCursor(Qt::PointingHandCursor);
                // Boxes whose names start with _Person go into persons_ by tag; every other box is
                // a child box and goes into kinds_ by tag.
                if (name.startsWith(QLatin1String("_Person")))
                    persons_[static_cast<std::size_t>(c.tag)] = label;
                else
                    kinds_[static_cast<std::size_t>(c.tag)] = label;
            } else if (c.kind == NavigatorControlKind::Label) {
                label->setAlignment(Qt::AlignCenter);
                label->setCursor(Qt::PointingHandCursor);
                if (name.startsWith(QLatin1String("Mehr"))) {
                    label->setText(QStringLiteral("<"));
                    mehr_[static_cast<std::size_t>(c.tag)] = label;
                } else if (name.startsWith(QLatin1String("NochMehr"))) {
                    label->setText(QStringLiteral(">"));
                    // The slot is the number after the 8-character prefix, less one: NochMehr2
                    // goes to index 1.
                    nochMehr_[static_cast<std::size_t>(name.mid(8).toInt() - 1)] = label;
                } else if (name == QLatin1String("PicLast")) {
                    label->setText(QStringLiteral("<"));
                    picLast_ = label;
                } else {
                    label->setText(QStringLiteral(">"));
                    picNext_ = label;
                }
            } else {
                label->setAlignment(Qt::AlignCenter);
                label->setCursor(Qt::PointingHandCursor);
                // An image control whose name matches none of these becomes vor_.
                QLabel** slot = name == QLatin1String("Up")        ? &up_
                                : name == QLatin1String("Down")    ? &down_
                                : name == QLatin1String("Add")     ? &add_
                                : name == QLatin1String("Swap")    ? &swap_
                                : name == QLatin1String("Edit")    ? &edit_
                                : name == QLatin1String("Zurueck") ? &zurueck_
                                                                   : &vor_;
                *slot = label;
            }
            w = label;
        }
        w->setObjectName(name);
        QFont font = w->font();
        // A template font size of 0 or less keeps the default size; bold is always set from the
        // template.
        if (c.fontSize > 0) font.setPointSize(c.fontSize);
        font.setBold(c.bold);
        w->setFont(font);
        w->setGeometry(c.left, c.top, c.width, c.height);
        ordered_.push_back(w);
    }
    up_->setToolTip(QStringLiteral("10 Kinder zurück"));
    down_->setToolTip(QStringLiteral("10 Kinder vor"));
    add_->setToolTip(QStringLiteral("Kind hinzufügen"));
    swap_->setToolTip(QStringLiteral("nächster Partner"));
    edit_->setToolTip(QStringLiteral("Person editieren"));
    // Only the centre box takes keyboard focus, and it keeps the arrow cursor because ClickOn does
    // nothing for tag 1.
    persons_[1]->setFocusPolicy(Qt::StrongFocus);
    persons_[1]->setCursor(Qt::ArrowCursor);
    // Starting at the template's size matches the geometries just set until the first real layout.
    resize(NavigatorTemplateWidth, NavigatorTemplateHeight);
}

void TNavigatorPanel::CreatePopupMenus() {
    personPopup_ = new QMenu(this);
    personPopup_->setObjectName(QStringLiteral("PersonPopupMenu"));
    // Each action gets an object name, so the menu preparers can find it with findChild.
    auto add = [](QMenu* menu, const char* name, const char* caption, bool checkable = false) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(checkable);
        return a;
    };
    connect(add(personPopup_, "Personaufrufen1", "Person editieren"), &QAction::triggered, this,
            [this] { Model.EditClick(); });
    connect(add(personPopup_, "alsStartpersonfestlegen", "als Startperson festlegen", true), &QAction::triggered,
            this, [this] {
                // The owner learns of the new start person only through onStartPersonChanged, and
                // only if that is set.
                Model.alsStartpersonfestlegenClick();
                if (onStartPersonChanged) onStartPersonChanged();
            });
    connect(add(personPopup_, "zurStartpersongehen", "zur Startperson gehen"), &QAction::triggered, this,
            [this] { Model.zurStartpersongehenClick(); });
    personPopup_->addSeparator();
    connect(add(personPopup_, "nurRufnamenanzeigen", "nur Rufnamen anzeigen", true), &QAction::triggered, this,
            [this] {
                Model.nurRufnamenanzeigenClick();
                if (onSwitchesChanged) onSwitchesChanged();
            });
    connect(add(personPopup_, "Vornamenzuerstanzeigen", "Vornamen zuerst anzeigen", true), &QAction::triggered,
            this, [this] {
                Model.VornamenzuerstanzeigenClick();
                if (onSwitchesChanged) onSwitchesChanged();
            });
    personPopup_->addSeparator();
    connect(add(personPopup_, "Personenblattdrucken", "Personenblatt drucken..."), &QAction::triggered, this, [this] {
        // Printing the person sheet is left to the owner's callback; without one the item does
        // nothing.
        if (onPrintPersonSheet) onPrintPersonSheet();
    });
    connect(add(personPopup_, "Navigatordrucken", "Navigator drucken"), &QAction::triggered, this,
            [this] { NavigatordruckenClick(); });

    bildPopup_ = new QMenu(this);
    bildPopup_->setObjectName(QStringLiteral("BildPopupMenu"));
    connect(add(bildPopup_, "Personaufrufen", "Person editieren"), &QAction::triggered, this,
            [this] { Model.BildClick(); });
    connect(add(bildPopup_, "Bildausblenden", "Bild ausblenden", true), &QAction::triggered, this,
            [this] {
                Model.BildausblendenClick();
                if (onSwitchesChanged) onSwitchesChanged();
            });
}

// A linear search over the template controls by object name. Bild is not among them and is checked
// last; any other unknown name gives null.
QWidget* TNavigatorPanel::Control(const QString& name) const {
    for (QWidget* w : ordered_)
        if (w->objectName() == name) return w;
    return name == QLatin1String("Bild") ? bild_ : nullptr;
}

// ---- From the model ----------------------------------------------------------------------

void TNavigatorPanel::UpdateFromModel() {
    SetBackground(this, Model.panelColour);
    // Each box's text is set only when it changed, and its hint and colour setters skip unchanged
    // values too, so repeated updates cause little repainting.
    auto fillBox = [](QLabel* label, const NavigatorBox& box) {
        const QString text = ToQString(box.text);
        if (label->text() != text) label->setText(text);
        SetHint(label, box.hint);
        SetBackground(label, box.colour);
        label->setVisible(box.visible);
    };
    // persons_ and kinds_ are indexed straight from the model's arrays, so the template must fill
    // every slot up to NavigatorSlotCount and NavigatorChildBoxes.
    for (int t = 0; t < NavigatorSlotCount; ++t)
        fillBox(persons_[static_cast<std::size_t>(t)], Model.persons[static_cast<std::size_t>(t)]);
    for (int k = 0; k < NavigatorChildBoxes; ++k) {
        fillBox(kinds_[static_cast<std::size_t>(k)], Model.kinds[static_cast<std::size_t>(k)]);
        mehr_[static_cast<std::size_t>(k)]->setVisible(Model.mehr[static_cast<std::size_t>(k)].visible);
        SetHint(mehr_[static_cast<std::size_t>(k)], Model.mehr[static_cast<std::size_t>(k)].hint);
    }
    for (std::size_t i = 0; i < nochMehr_.size(); ++i) {
        nochMehr_[i]->setVisible(Model.nochMehr[i].visible);
        SetHint(nochMehr_[i], Model.nochMehr[i].hint);
    }
    up_->setVisible(Model.upVisible);
    down_->setVisible(Model.downVisible);
    add_->setVisible(Model.addVisible);
    swap_->setVisible(Model.swapVisible);
    // The edit button's visibility is asked of the model each time rather than stored.
    edit_->setVisible(Model.SheetAvailable());
    // The history combos are reset only when the model's history serial moves, so a choice made in
    // them otherwise stays. After a reset each shows its first entry, or none (-1) when its list
    // is empty.
    if (historySerial_ != Model.historySerial) {
        historySerial_ = Model.historySerial;
        backModel_->Reset();
        forwardModel_->Reset();
        personZurueck_->setCurrentIndex(BackHistory.Empty() ? -1 : 0);
        personVor_->setCurrentIndex(ForwardHistory.Empty() ? -1 : 0);
    }
    personZurueck_->setEnabled(Model.backEnabled);
    zurueck_->setVisible(Model.backEnabled);
    personVor_->setEnabled(Model.forwardEnabled);
    vor_->setVisible(Model.forwardEnabled);
    const QString memo = MemoText(Model.info);
    if (personenInfo_->toPlainText() != memo) personenInfo_->setPlainText(memo);
    // The picture is loaded again only when the picture serial moves, because ApplyPicture reads
    // and decodes the file.
    if (pictureSerial_ != Model.pictureSerial) {
        pictureSerial_ = Model.pictureSerial;
        ApplyPicture();
    }
    if (Model.panelVisible != isVisible()) setVisible(Model.panelVisible);
    update();
    // While the panel and the centre box are shown, each update returns focus to the centre box.
    if (isVisible() && persons_[1]->isVisible()) persons_[1]->setFocus();
}

void TNavigatorPanel::ApplyPicture() {
    const NavigatorPicture& pic = Model.picture;
    SetBackground(bildPanel_, pic.panelColour);
    bildPanel_->setText(ToQString(pic.caption));
    SetHint(bildPanel_, pic.hint);
    SetHint(bild_, pic.hint);
    picLast_->setVisible(pic.picLast);
    picNext_->setVisible(pic.picNext);
    // The old image is dropped first, so an empty path or a failed load leaves the picture label
    // empty.
    loaded_ = QImage();
    if (!pic.path.empty()) {
        PictureOptions options;
        // The label's current size, at least 1 by 1, goes to the reader as the box to fit.
        options.boxWidth = std::max(bild_->width(), 1);
        options.boxHeight = std::max(bild_->height(), 1);
        QImage image = LoadViewPicture(pic.path, options).image;
        // Only PNG images that have an alpha channel are flattened onto the panel colour.
        if (!image.isNull() && pic.png && image.hasAlphaChannel()) {
            // Transparent parts take the panel's colour.
            QImage flat(image.size(), QImage::Format_RGB32);
            flat.fill(ToQColor(pic.panelColour));
            QPainter p(&flat);
            p.drawImage(0, 0, image);
            p.end();
            image = flat;
        }
        loaded_ = image;
        // A file that cannot be shown says so rather than leaving the box blank.
        if (loaded_.isNull()) {
            SetBackground(bildPanel_, clSilver);
            bildPanel_->setText(ToQString(GetLangText("PictureUnreadable")));
        }
    }
    FitPicture();
}

void TNavigatorPanel::FitPicture() {
    if (loaded_.isNull()) {
        bild_->clear();
        return;
    }
    // Scaling keeps the aspect ratio inside the label: a 400×200 image in a 100×100 label becomes
    // 100×50.
    const QSize box(std::max(bild_->width(), 1), std::max(bild_->height(), 1));
    bild_->setPixmap(QPixmap::fromImage(loaded_.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TNavigatorPanel::ScheduleRefill() {
    // Many list changes before the event loop runs lead to a single Refill. The flag is cleared
    // just before Refill, so a change made during Refill schedules another.
    if (refillPending_) return;
    refillPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refillPending_ = false;
            Model.Refill();
        },
        Qt::QueuedConnection);
}

// ---- Layout ------------------------------------------------------------------------------

void TNavigatorPanel::LayoutNavigator() {
    // Layout is skipped while the panel has no area.
    if (width() <= 0 || height() <= 0) return;
    const std::vector<NavigatorPlacement> placements = ::LayoutNavigator(width(), height());
    const auto& controls = NavigatorTemplate();
    // Widgets and placements are paired by index, and the loop stops at the shorter list.
    for (std::size_t i = 0; i < ordered_.size() && i < placements.size(); ++i) {
        const NavigatorPlacement& p = placements[i];
        QWidget* w = ordered_[i];
        if (p.fontSize > 0 && w->font().pointSize() != p.fontSize) {
            QFont font = w->font();
            font.setPointSize(p.fontSize);
            w->setFont(font);
        }
        w->setGeometry(p.left, p.top, p.width, p.height);
        if (controls[i].kind == NavigatorControlKind::Image && p.bitmapId != 0) {
            auto* label = static_cast<QLabel*>(w);
            // The bitmapId property remembers the id on show, so the pixmap is replaced only when
            // the placement asks for a different one.
            if (label->property("bitmapId").toInt() != p.bitmapId) {
                label->setPixmap(NavigatorBitmap(p.bitmapId));
                label->setProperty("bitmapId", p.bitmapId);
            }
        }
    }
    // The picture sits 5 pixels inside its panel, and each side is at least 1 pixel.
    bild_->setGeometry(5, 5, std::max(bildPanel_->width() - 10, 1), std::max(bildPanel_->height() - 10, 1));
    // Only a picture that did load is decoded again; otherwise the current image is refitted or
    // cleared.
    if (!Model.picture.path.empty() && !loaded_.isNull()) {
        // A larger box deserves a sharper decode.
        ApplyPicture();
    } else {
        FitPicture();
    }
    // The flag lets showEvent skip a second layout; hideEvent clears it, so the next show lays the
    // panel out again.
    NavigatorLaidOut = true;
    update();
}

void TNavigatorPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutNavigator();
}

void TNavigatorPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!NavigatorLaidOut) LayoutNavigator();
}

void TNavigatorPanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    NavigatorLaidOut = false;
}

// The family tree's connecting lines between the boxes.
void TNavigatorPanel::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    // The +1 is needed because QRect::right() is one pixel left of the true right edge.
    auto rightMid = [](const QWidget* w) { return QPoint(w->geometry().right() + 1, w->geometry().center().y()); };
    auto leftMid = [](const QWidget* w) { return QPoint(w->geometry().left(), w->geometry().center().y()); };
    auto connect = [&](const QWidget* from, const QWidget* a, const QWidget* b) {
        const QPoint start = rightMid(from);
        // The vertical line stands halfway between the child box's right edge and the upper
        // parent's left edge.
        const int x = (start.x() + a->geometry().left()) / 2;
        p.drawLine(start, QPoint(x, start.y()));
        p.drawLine(QPoint(x, leftMid(a).y()), QPoint(x, leftMid(b).y()));
        p.drawLine(QPoint(x, leftMid(a).y()), leftMid(a));
        p.drawLine(QPoint(x, leftMid(b).y()), leftMid(b));
    };
    // The boxes form a binary tree in which box k's parents are boxes 2k and 2k+1: box 3 joins
    // boxes 6 and 7, and k up to 7 reaches box 15. persons_ must therefore hold at least 16 boxes.
    for (int k = 1; k <= 7; ++k)
        connect(persons_[static_cast<std::size_t>(k)], persons_[static_cast<std::size_t>(2 * k)],
                persons_[static_cast<std::size_t>(2 * k + 1)]);
    // The children hang on the centre's left side.
    int top = -1, bottom = -1;
    const QWidget* centre = persons_[1];
    // The children's shared vertical line stands halfway between the first child box's right edge
    // and the centre box's left edge.
    const int x = (kinds_[0]->geometry().right() + 1 + centre->geometry().left()) / 2;
    for (const QLabel* kind : kinds_) {
        // Child boxes without text get no line, and top and bottom track the span of those that
        // are drawn.
        if (kind->text().isEmpty()) continue;
        const int y = kind->geometry().center().y();
        p.drawLine(rightMid(kind), QPoint(x, y));
        top = top < 0 ? y : std::min(top, y);
        bottom = std::max(bottom, y);
    }
    if (top >= 0) {
        const int cy = centre->geometry().center().y();
        // The vertical line covers both the children and the centre's middle, so it meets the
        // centre's line even when every child is above or below it.
        p.drawLine(QPoint(x, std::min(top, cy)), QPoint(x, std::max(bottom, cy)));
        p.drawLine(QPoint(x, cy), leftMid(centre));
    }
}

// ---- Clicks and menus ----------------------------------------------------------------------

bool TNavigatorPanel::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        // A left-button release counts as a click only while the pointer is still over the
        // control, so dragging off cancels it. The memo's viewport is left out so its text can be
        // selected, and a handled click is consumed.
        if (mouse->button() == Qt::LeftButton && w && w->rect().contains(mouse->position().toPoint()) &&
            watched != personenInfo_->viewport()) {
            ClickOn(watched);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (watched == personenInfo_->viewport()) {
            Model.EditClick();
            return true;
        }
        break;
    case QEvent::ContextMenu: {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        // The picture and its panel share one menu; among the boxes only the centre one opens the
        // person menu here, with tag 1.
        if (watched == bild_ || watched == bildPanel_) {
            BildPopupMenuPopup();
            bildPopup_->popup(menuEvent->globalPos());
            return true;
        }
        if (watched == persons_[1]) {
            ShowPersonPopup(1, menuEvent->globalPos());
            return true;
        }
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void TNavigatorPanel::contextMenuEvent(QContextMenuEvent* event) {
    // Over the memo its own menu opens.
    if (personenInfo_->geometry().contains(event->pos())) return;
    // Tag 0 hides the items that belong to the centre person only.
    ShowPersonPopup(0, event->globalPos());
}

void TNavigatorPanel::ShowPersonPopup(int tag, const QPoint& globalPos) {
    PersonPopupMenuPopup(tag);
    personPopup_->popup(globalPos);
}

void TNavigatorPanel::ClickOn(QObject* control) {
    const int tag = control->property("navTag").toInt();
    const QString name = control->objectName();
    if (name.startsWith(QLatin1String("_Person"))) {
        // Clicking the centre box does nothing. The other person boxes and the NochMehr labels
        // pass their tag to PersonClick, and child boxes and Mehr labels pass theirs to KindClick.
        if (tag != 1) Model.PersonClick(tag);
    } else if (name.startsWith(QLatin1String("NochMehr"))) {
        Model.PersonClick(tag);
    } else if (name.startsWith(QLatin1String("_Kind")) || name.startsWith(QLatin1String("Mehr"))) {
        Model.KindClick(tag);
    } else if (control == up_) {
        Model.UpClick();
    } else if (control == down_) {
        Model.DownClick();
    } else if (control == add_) {
        Model.AddClick();
    } else if (control == swap_) {
        Model.SwapClick();
    } else if (control == edit_) {
        Model.EditClick();
    } else if (control == zurueck_) {
        // The back and forward buttons use the combo's current row, which is -1 when the history
        // is empty.
        Model.ZurueckClick(personZurueck_->currentIndex());
    } else if (control == vor_) {
        Model.VorClick(personVor_->currentIndex());
    } else if (control == picLast_) {
        Model.PicLastClick();
    } else if (control == picNext_) {
        Model.PicNextClick();
    } else if (control == bild_ || control == bildPanel_) {
        Model.BildClick();
    }
}

void TNavigatorPanel::PersonPopupMenuPopup(int tag) {
    personPopup_->setProperty("navTag", tag);
    auto item = [this](const char* name) { return personPopup_->findChild<QAction*>(QString::fromLatin1(name)); };
    const bool centre = tag == 1;
    item("Personaufrufen1")->setVisible(centre && Model.SheetAvailable());
    item("alsStartpersonfestlegen")->setVisible(centre);
    // Checked only in start-person mode 2 when the start person is the current one.
    item("alsStartpersonfestlegen")->setChecked(StartPersonMode == 2 && StartPerson.get() == CurrentPerson.get());
    item("nurRufnamenanzeigen")->setChecked(NurRufnamenImNavigator != 0);
    item("Vornamenzuerstanzeigen")->setChecked(VornamenZuerstImNavigator != 0);
    // Offered only in mode 2, when a start person exists and is not the current one.
    item("zurStartpersongehen")->setVisible(StartPersonMode == 2 && StartPerson && StartPerson.get() != CurrentPerson.get());
    // Without a printersAvailable callback, both print items stay enabled.
    const bool printers = printersAvailable ? printersAvailable() : true;
    item("Personenblattdrucken")->setEnabled(printers);
    item("Navigatordrucken")->setEnabled(printers);
}

void TNavigatorPanel::BildPopupMenuPopup() {
    auto item = [this](const char* name) { return bildPopup_->findChild<QAction*>(QString::fromLatin1(name)); };
    // Checked means NavigatorBild is 0.
    item("Bildausblenden")->setChecked(NavigatorBild == 0);
    item("Personaufrufen")->setVisible(Model.SheetAvailable());
}

// ---- Commands ----------------------------------------------------------------------------

void TNavigatorPanel::NavigatordruckenClick() {
    NavigatorPrintResult result;
    {
        // The wait cursor's scope ends before any error message appears.
        ScopedWaitCursor wait;
        // The panel is rendered as it is shown and converted to 32-bit ARGB, so each scanline can
        // be copied as whole pixels into the packed Width×Height buffer. A 300×200 grab fills
        // 60,000 entries.
        const QImage image = grab().toImage().convertToFormat(QImage::Format_ARGB32);
        TPicture picture;
        picture.Width = image.width();
        picture.Height = image.height();
        std::vector<std::uint32_t>& pixels = picture.Pixels.Write();
        pixels.resize(static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height));
        for (int y = 0; y < picture.Height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            std::copy(row, row + picture.Width, pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.Width);
        }
        result = PrintNavigatorPicture(Printer(), picture);
    }
    if (!result.ok) ShowMessageBox(GetLangText("ErrorPrintingNavigator"), MB_OK);
}

void TNavigatorPanel::PersonentextkopierenClick() {
    // The raw summary goes to the clipboard, without the isolation and line-break changes made for
    // the memo.
    QGuiApplication::clipboard()->setText(ToQString(Model.info));
}

void TNavigatorPanel::NavigatorfarbeFestlegenClick() {
    QColorDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    dialog.setCurrentColor(ToQColor(static_cast<TColor>(NavigatorColor)));
    if (ExecModal(dialog) != QDialog::Accepted) return;
    const QColor chosen = dialog.currentColor();
    // The chosen colour is stored in NavigatorColor and in the model, and UpdateFromModel applies
    // it at once.
    NavigatorColor = static_cast<int>(RGBColor(chosen.red(), chosen.green(), chosen.blue()));
    Model.panelColour = static_cast<TColor>(NavigatorColor);
    UpdateFromModel();
}
