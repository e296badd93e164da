#pragma once
// Replays display lists onto a QPainter and measures text for them at the
// reference device's resolution, with the stored (Windows) font names mapped
// to installed families.

#include <QFont>
#include <QRectF>

#include <cstdint>
#include <map>
#include <span>
#include <memory>
#include <tuple>

#include "platform/DisplayList.h"
#include "platform/Printer.h"

class QFontMetricsF;
class QPainter;

// The Qt font for a stored font at its pixel height (-font.Height()).
QFont QtFontFor(const TFont& font);

// Draws the list in its own device pixels; the caller's transform maps them
// onto the target (a scale for the preview's zoom, the printer's resolution).
void ReplayDisplayList(QPainter& painter, const DisplayList& page);
// Draws only the operations ops (positions in page.Ops(), in drawing order).
void ReplayDisplayListOps(QPainter& painter, const DisplayList& page, std::span<const std::uint32_t> ops);
// Draws the list stretched into the target rectangle of the painter's coordinates.
void ReplayDisplayListInto(QPainter& painter, const DisplayList& page, const QRectF& target);

// Advances of real fonts. Text is drawn without kerning, as the printer's
// text extents count it, so a width is the sum of its characters' advances,
// cached per font; scripts that need shaping are measured whole.
class QtTextMetrics : public TextMetrics {
public:
    QtTextMetrics();
    ~QtTextMetrics() override;
    int TextWidth(const TFont& font, WideStringView text) const override;
    int TextHeight(const TFont& font) const override;
    // Forgets the fonts; their metrics must go before the application does.
    void Clear();

private:
    struct Entry;
    Entry& EntryFor(const TFont& font) const;
    using Key = std::tuple<std::string, int, int>;
    mutable std::map<Key, std::unique_ptr<Entry>> cache_;
    mutable Entry* last_ = nullptr;
    mutable Key lastKey_;
};
