#pragma once
// The main window's tool-bar and menu icons, drawn in code at 16 and 24 pixels.

#include <QIcon>
#include <QString>

// The icon of a tool button or menu item by its object name; a null icon for
// names without one. Both sizes are in the icon; the disabled look comes
// from the icon engine.
QIcon MainIcon(const QString& name);
