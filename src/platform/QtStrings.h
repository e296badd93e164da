#pragma once
// The one conversion between Qt's text and ours. Wide text and QString are both
// UTF-16, so that conversion copies the code units and loses nothing either way;
// a std::string here is UTF-8 (file names, language texts read as UTF-8).

#include <string>

#include <QString>

#include "platform/WideString.h"

inline QString ToQString(const WideString& text) { return QString::fromStdU16String(text); }
inline QString ToQString(const std::string& utf8) { return QString::fromStdString(utf8); }
inline WideString ToWide(const QString& text) { return text.toStdU16String(); }
