#pragma once
// The product picture of the splash and about windows (440 x 200 pixels) and
// the white panel that shows it with the version.

#include <QPixmap>

class QFrame;
class QLabel;
class QWidget;

QPixmap ProductPicture();

struct PicturePanel {
    QFrame* panel = nullptr;   // "Panel1": white, bordered
    QLabel* image = nullptr;   // "Image": the picture, centred
    QLabel* version = nullptr; // "_VersionLabel": centred, built-in text "Version "
};
// Creates the panel in owner; the picture is loaded by the form's create handler.
PicturePanel CreatePicturePanel(QWidget* owner);
