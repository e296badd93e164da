#pragma once
// Replays display lists onto a QPainter and measures text for them at the
// reference device's resolution, with the design's font names mapped to
// installed families.

#include <QFont>
#include <QRectF>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/DisplayList.h"
#include "platform/Printer.h"

class QFontMetricsF;
class QPainter;

// The Qt font for a design font at its pixel height (-font.Height()).
QFont QtFontFor(const TFont& font);

// Draws the list in its own device pixels; the caller's transform maps them
// onto the target (a scale for the preview's zoom, the printer's resolution).
void ReplayDisplayList(QPainter& painter, const DisplayList& page);
// The same for those operations only (indexes into page.Ops(), in drawing order), as a
// screen shows them: a line thinner than a pixel after the painter's scale is one pixel wide.
void ReplayDisplayListOps(QPainter& painter, const DisplayList& page, const std::vector<std::uint32_t>& ops);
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
