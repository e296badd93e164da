#pragma once
// Font names stay in settings and files as they were written (Windows font
// names); at drawing time they map through this table to families installed
// on Debian.

#include <QString>

// The installed family for a stored font name; other names pass unchanged.
QString MapFontFamily(const QString& storedName);
// Registers the table with Qt, so a QFont that names a stored font finds its family.
void InstallFontSubstitutions();
