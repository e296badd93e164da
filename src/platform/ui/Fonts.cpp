/*
 * Maps stored font family names to installed families through one table, either by direct lookup
 * or by registering each pair as a Qt font substitution.
 */
#include "platform/ui/Fonts.h"

#include <QFont>

namespace {

struct FontMapping {
    const char* stored;
    const char* installed;
};

constexpr FontMapping FontTable[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Trebuchet MS", "DejaVu Sans"},
    {"MS Sans Serif", "DejaVu Sans"},
};

} // namespace

QString MapFontFamily(const QString& storedName) {
    // The comparison ignores case, so "arial" maps like "Arial", and the first matching row wins.
    for (const auto& m : FontTable)
        if (storedName.compare(QLatin1String(m.stored), Qt::CaseInsensitive) == 0) return QString::fromLatin1(m.installed);
    return storedName;
}

void InstallFontSubstitutions() {
    for (const auto& m : FontTable) QFont::insertSubstitution(QString::fromLatin1(m.stored), QString::fromLatin1(m.installed));
}
