#pragma once
// Where a dialog goes on the screen and what every form does when it is
// created and shown.

class QWidget;

// Left and top edge for a window of the given size: centred over the main
// window once it has finished its first show, else over the screen's work area.
int CenteredLeft(int width);
int CenteredTop(int height);

// Create handler: the form's font.
void FormCreateConventions(QWidget* form);
// Show handler: the form stays above the main window and is centred.
void FormShowConventions(QWidget* form);
