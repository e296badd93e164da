#pragma once
// Drawing and measuring wide text on a painter, rotated text, pictures
// fitted into a rectangle and colour conversions of pictures.

#include <QImage>
#include <QPainter>
#include <QString>

class QWidget;

// Writes the text with its top-left corner at the point (no line breaks interpreted).
void CanvasTextOutW(QPainter& canvas, int x, int y, const QString& text);
// The height the text needs: its number of lines (CR, LF or CR LF break them) times the line height.
int MeasureTextW(const QPainter& canvas, const QString& text);
// The width the text needs: its widest line, tabs every eight average characters,
// "&" counting as a visible character.
int DrawCanvasTextW(const QPainter& canvas, const QString& text);
// Draws the text at the point with a temporary "Arial" font of the given
// character height, turned by angle degrees counter-clockwise.
void DrawRotatedText(QPainter& canvas, int x, int y, int angle, int height, const QString& text);
// Stretches the picture into the rectangle, keeping its proportions (centred) when asked.
void DrawGraphicFitted(QPainter& canvas, int left, int top, int right, int bottom, const QImage& graphic,
                       bool keepProportions);
// In place, as 32-bit pixels: sepia tones and grey tones.
void SepiaBitmap(QImage& bitmap);
void GrayscaleBitmap(QImage& bitmap);
// True when the point lies inside the control's rectangle, edges included.
bool PointInMemo(int x, int y, const QWidget* memo);
