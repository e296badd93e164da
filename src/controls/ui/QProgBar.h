#pragma once
// The block progress bar: a colour run along the bar, shaded across it like a
// glass or metal cylinder, optionally cut into blocks with gaps, inside a
// rounded frame, with an optional caption. It paints the precomputed columns
// of its headless state (controls/BarState.h) and repaints only when the mark
// of the position along its width moves.

#include <QFont>
#include <QString>
#include <QWidget>

#include "controls/BarState.h"

class TQProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit TQProgressBar(QWidget* parent = nullptr);

    // The headless state at the current size.
    const TQProgressBarState& State();

    TQBarOrientation orientation() const { return state_.orientation(); }
    void SetOrientation(TQBarOrientation o);
    TQBarKind barKind() const { return state_.barKind(); }
    void SetBarKind(TQBarKind kind);
    TQBarLook barLook() const { return state_.barLook(); }
    void SetBarLook(TQBarLook look);
    bool roundCorner() const { return cornerRadius_ > 0; }
    void SetRoundCorner(bool on);
    TColor backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(TColor c);
    TColor barColor() const { return state_.barColor(); }
    void SetBarColor(TColor c);
    TColor startColor() const { return state_.startColor(); }
    void SetStartColor(TColor c);
    TColor finalColor() const { return state_.finalColor(); }
    void SetFinalColor(TColor c);
    bool showInactivePos() const { return state_.showInactivePos(); }
    void SetShowInactivePos(bool on);
    bool invertInactPos() const { return state_.invertInactPos(); }
    void SetInvertInactPos(bool on);
    TColor inactivePosColor() const { return state_.inactivePosColor(); }
    void SetInactivePosColor(TColor c);
    bool shaped() const { return shaped_; }
    void SetShaped(bool on);
    TColor shapeColor() const { return shapeColor_; }
    void SetShapeColor(TColor c);
    int blockSize() const { return state_.blockSize(); }
    void SetBlockSize(int v);
    int spaceSize() const { return state_.spaceSize(); }
    void SetSpaceSize(int v);
    bool showFullBlock() const { return state_.showFullBlock(); }
    void SetShowFullBlock(bool on);
    int Maximum() const { return state_.Maximum(); }
    void SetMaximum(int v);
    int Position() const { return state_.Position(); }
    void SetPosition(int v);
    bool hideOnTerminate() const { return hideOnTerminate_; }
    void SetHideOnTerminate(bool on) { hideOnTerminate_ = on; }
    QString caption() const { return caption_; }
    void SetCaption(const QString& s);
    Qt::Alignment captionAlign() const { return captionAlign_; }
    void SetCaptionAlign(Qt::Alignment a);
    QFont font() const { return font_; }
    void SetFont(const QFont& f);
    bool AutoCaption() const { return autoCaption_; }
    void SetAutoCaption(bool on);
    bool AutoHint() const { return autoHint_; }
    void SetAutoHint(bool on) { autoHint_ = on; }
    bool ShowPosAsPct() const { return showPosAsPct_; }
    void SetShowPosAsPct(bool on) { showPosAsPct_ = on; }

    // Paint events seen so far (tests count repaints).
    int PaintCount() const { return paintCount_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Sync();
    void PlaceCaption();
    void Repaint() { update(); }

    TQProgressBarState state_;
    int cornerRadius_ = 5;
    TColor backgroundColor_ = 0xFFFFFF;
    bool shaped_ = true;
    TColor shapeColor_ = RGBColor(0, 60, 116);
    bool hideOnTerminate_ = false;
    QString caption_;
    Qt::Alignment captionAlign_ = Qt::AlignLeft;
    QFont font_;
    bool autoCaption_ = false;
    bool autoHint_ = false;
    bool showPosAsPct_ = false;
    int captionX_ = 0;
    int captionY_ = 0;
    int paintCount_ = 0;
};

QColor ToQColor(TColor c);
