#pragma once
// The design's font names stay in settings and files; at drawing time they
// map through this table to families installed on Debian.

#include <QString>

// The installed family for a design font name; other names pass unchanged.
QString MapFontFamily(const QString& designName);
// Registers the table with Qt, so a QFont that names a design font finds its family.
void InstallFontSubstitutions();
