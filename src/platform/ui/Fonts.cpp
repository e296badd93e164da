#include "platform/ui/Fonts.h"

#include <QFont>

namespace {

struct FontMapping {
    const char* design;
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

QString MapFontFamily(const QString& designName) {
    for (const auto& m : FontTable)
        if (designName.compare(QLatin1String(m.design), Qt::CaseInsensitive) == 0) return QString::fromLatin1(m.installed);
    return designName;
}

void InstallFontSubstitutions() {
    for (const auto& m : FontTable) QFont::insertSubstitution(QString::fromLatin1(m.design), QString::fromLatin1(m.installed));
}
