/*
 * Paints a progress bar whose colours come from a headless state kept at the widget's size. Each
 * setter first brings the state to the current size through Sync, then changes it and schedules a
 * repaint. SetPosition repaints only when the state reports that the mark moved. paintEvent draws
 * the optional rounded frame, writes the state's columns pixel by pixel into an image, and then
 * draws the caption at the place PlaceCaption computed from the font and alignment.
 */
#include "controls/ui/QProgBar.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTimer>

QColor ToQColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

TQProgressBar::TQProgressBar(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::NoFocus);
    resize(64, 16);
    // Sized here as well, because a widget that is not shown gets no resize event yet.
    state_.Resize(64, 16);
}

const TQProgressBarState& TQProgressBar::State() {
    Sync();
    return state_;
}

void TQProgressBar::Sync() {
    // A widget that is not shown gets its resize event only at the show.
    if (state_.Width() != width() || state_.Height() != height()) state_.Resize(width(), height());
}

void TQProgressBar::SetOrientation(TQBarOrientation o) {
    Sync();
    state_.SetOrientation(o);
    // The state may choose other dimensions for the new orientation, and the widget is resized to
    // match.
    if (state_.Width() != width() || state_.Height() != height()) resize(state_.Width(), state_.Height());
    Repaint();
}

void TQProgressBar::SetBarKind(TQBarKind kind) { Sync(); state_.SetBarKind(kind); Repaint(); }
void TQProgressBar::SetBarLook(TQBarLook look) { Sync(); state_.SetBarLook(look); Repaint(); }
// 5 when on; paintEvent uses half of it, 2.5, as the corner radius.
void TQProgressBar::SetRoundCorner(bool on) { cornerRadius_ = on ? 5 : 0; Repaint(); }
void TQProgressBar::SetBackgroundColor(TColor c) { backgroundColor_ = c; Repaint(); }
void TQProgressBar::SetBarColor(TColor c) { Sync(); state_.SetBarColor(c); Repaint(); }
void TQProgressBar::SetStartColor(TColor c) { Sync(); state_.SetStartColor(c); Repaint(); }
void TQProgressBar::SetFinalColor(TColor c) { Sync(); state_.SetFinalColor(c); Repaint(); }
void TQProgressBar::SetShowInactivePos(bool on) { Sync(); state_.SetShowInactivePos(on); Repaint(); }
void TQProgressBar::SetInvertInactPos(bool on) { Sync(); state_.SetInvertInactPos(on); Repaint(); }
void TQProgressBar::SetInactivePosColor(TColor c) { Sync(); state_.SetInactivePosColor(c); Repaint(); }
void TQProgressBar::SetShaped(bool on) { shaped_ = on; Repaint(); }
void TQProgressBar::SetShapeColor(TColor c) { shapeColor_ = c; Repaint(); }
void TQProgressBar::SetBlockSize(int v) { Sync(); state_.SetBlockSize(v); Repaint(); }
void TQProgressBar::SetSpaceSize(int v) { Sync(); state_.SetSpaceSize(v); Repaint(); }
void TQProgressBar::SetShowFullBlock(bool on) { Sync(); state_.SetShowFullBlock(on); Repaint(); }
void TQProgressBar::SetMaximum(int v) { Sync(); state_.SetMaximum(v); Repaint(); }

void TQProgressBar::SetPosition(int v) {
    // An unchanged position returns before anything else, so neither the hint nor the hide timer
    // fires again.
    if (v == state_.Position()) return;
    Sync();
    const bool moved = state_.SetPosition(v);
    // With a maximum of 0 the position is stored, but no hint, repaint or hiding follows.
    if (state_.Maximum() == 0) return;
    if (autoHint_)
        setToolTip(showPosAsPct_ ? QString::number(state_.Percentage(), 'g', 15) + QStringLiteral(" %")
                                 : QString::number(state_.Position()));
    if (moved) Repaint();
    if (hideOnTerminate_ && v == state_.Maximum())
        QTimer::singleShot(100, this, &QWidget::hide);
}

void TQProgressBar::SetCaption(const QString& s) {
    caption_ = s;
    PlaceCaption();
    Repaint();
}

void TQProgressBar::SetCaptionAlign(Qt::Alignment a) {
    captionAlign_ = a;
    PlaceCaption();
    Repaint();
}

void TQProgressBar::SetFont(const QFont& f) {
    font_ = f;
    PlaceCaption();
    Repaint();
}

void TQProgressBar::SetAutoCaption(bool on) { autoCaption_ = on; Repaint(); }

void TQProgressBar::PlaceCaption() {
    const QFontMetrics fm(font_);
    // Centred vertically: a height of 16 with a 13-pixel font gives y 1.
    captionY_ = (height() - fm.height()) / 2;
    const int w = fm.horizontalAdvance(caption_);
    // AlignHCenter wins over AlignRight, and anything else starts at 0. With width 64 and text 20
    // wide, centre gives 22 and right gives 43.
    if (captionAlign_ & Qt::AlignHCenter) captionX_ = (width() - w) / 2;
    else if (captionAlign_ & Qt::AlignRight) captionX_ = width() - w - 1;
    else captionX_ = 0;
}

void TQProgressBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    state_.Resize(width(), height());
    PlaceCaption();
}

void TQProgressBar::paintEvent(QPaintEvent*) {
    ++paintCount_;
    Sync();
    QPainter painter(this);
    if (shaped_) {
        painter.setPen(QPen(ToQColor(shapeColor_), 1));
        painter.setBrush(ToQColor(backgroundColor_));
        // The corner value is the diameter of the corner ellipse.
        const qreal r = cornerRadius_ / 2.0;
        painter.drawRoundedRect(QRectF(0, 0, width() - 1, height() - 1), r, r);
    }
    const TQProgressBarState& s = state_;
    // The columns go into a transparent image, so the frame drawn first shows wherever no column
    // pixel is set.
    QImage pixels(size(), QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    const bool horizontal = s.orientation() == boHorizontal;
    const int thickness = horizontal ? height() : width();
    // Inset rows on both sides are skipped: thickness 16 with Inset 2 draws rows 1 to 14.
    const int acrossFirst = s.Inset() - 1, acrossLast = thickness - s.Inset();
    // DrawAt decides, for each step along the bar, whether it gets its own column, the inactive
    // column or nothing.
    for (int p = 0; p <= s.UsefulLength(); ++p) {
        const TQProgressBarState::Draw how = s.DrawAt(p);
        if (how == TQProgressBarState::Draw::None) continue;
        const std::vector<TColor>& column =
            how == TQProgressBarState::Draw::Own ? s.Columns()[std::size_t(p)] : s.InactiveColumn();
        for (int a = acrossFirst; a <= acrossLast; ++a) {
            if (column.empty()) break;
            // Positions past either end of the column reuse its first or last colour.
            const TColor c = column[std::size_t(std::clamp(a, 0, int(column.size()) - 1))];
            const int x = horizontal ? p : a;
            // Vertical bars grow upward: p = 0 is the bottom row.
            const int y = horizontal ? a : height() - 1 - p;
            if (x >= 0 && y >= 0 && x < width() && y < height())
                pixels.setPixel(x, y, 0xFF000000u | (uint(GetRValue(c)) << 16) | (uint(GetGValue(c)) << 8) | uint(GetBValue(c)));
        }
    }
    painter.drawImage(0, 0, pixels);
    if (autoCaption_) {
        // On each paint the auto caption replaces whatever caption was set before.
        caption_ = showPosAsPct_ ? QString::number(s.Percentage(), 'g', 15) + QLatin1Char('%') : QString::number(s.Position());
        PlaceCaption();
    }
    if (!caption_.isEmpty()) {
        painter.setFont(font_);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(captionX_, captionY_ + QFontMetrics(font_).ascent(), caption_);
    }
}
