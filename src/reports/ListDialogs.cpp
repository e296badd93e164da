/*
 * Converts between the list print settings and the headless states of the list dialog and the
 * ancestor-list options dialog. Load reads ListPrintOptions and related globals and clamps
 * out-of-range values into radio indices. Apply writes the values back and skips any radio index
 * of -1. The list dialog's Apply also stores the descendant line rule and saves the print
 * settings. EditNumber16 turns the options dialog's edit texts back into 16-bit numbers.
 */
#include "reports/ListDialogs.h"

#include <string>

#include "app/Settings.h"
#include "reports/ListOptions.h"

namespace {

// Keeps the low 16 bits, read as signed: 0xFFFF gives -1, and 70000 (0x11170) gives 4464.
std::int16_t Low16(std::uint64_t value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFFu)); }

WideString Decimal(int value) { return AsciiToWide(std::to_string(value)); }

} // namespace

std::int16_t EditNumber16(WideStringView text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10 + static_cast<std::uint64_t>(text[i] - u'0'); // wraps; only the low bits count
    // Negates in two's complement before cutting: "-1" gives all ones and so -1, " 12abc" gives
    // 12, and "x" gives 0.
    return Low16(negative ? ~value + 1 : value);
}

ListDruckFormState ListDruckFormState::Load() {
    ListDruckFormState s;
    const TListPrintOptions& o = ListPrintOptions;
    s.page = o.Liste >= 0 && o.Liste <= 4 ? o.Liste : 0;
    s.ancestorOrder = o.ALSortierung != 0 ? 1 : 0;
    // Any Partner value other than 0 or 1 shows the third button.
    s.inLaws = o.Partner == 0 ? 0 : o.Partner == 1 ? 1 : 2;
    s.familyOrder = o.FLSortierung != 0 ? 1 : 0;
    s.originator = (o.PersDaten & 8) != 0;
    s.church = (o.PersDaten & 4) != 0;
    s.notes = (o.PersDaten & 1) != 0;
    s.sources = (o.PersDaten & 2) != 0;
    s.livingOnly = o.GLnurLebende != 0;
    s.callNamesOnly = o.GLKurznamen != 0;
    s.pictures = PbPrintPics != 0;
    s.descendants = DescendantListLineRule();
    return s;
}

int ListDruckFormState::PersDaten() const {
    // With notes and church ticked, the result is 1 | 4 = 5.
    return (notes ? 1 : 0) | (sources ? 2 : 0) | (church ? 4 : 0) | (originator ? 8 : 0);
}

bool ListDruckFormState::Apply() const {
    TListPrintOptions& o = ListPrintOptions;
    o.Liste = static_cast<std::int16_t>(page);
    if (ancestorOrder >= 0) o.ALSortierung = static_cast<std::int16_t>(ancestorOrder);
    if (inLaws >= 0) o.Partner = static_cast<std::int16_t>(inLaws);
    if (familyOrder >= 0) o.FLSortierung = static_cast<std::int16_t>(familyOrder);
    o.PersDaten = static_cast<std::int16_t>(PersDaten());
    o.GLnurLebende = livingOnly ? 1 : 0;
    o.GLKurznamen = callNamesOnly ? 1 : 0;
    PbPrintPics = pictures ? 1 : 0;
    // This is written first, and SavePrintSettings is called on the next line regardless, so both
    // writes run even when one fails.
    const bool written = WriteSettingInt("Druck", "ZuDruckendeNF", descendants);
    return SavePrintSettings() && written;
}

ALOptionenFormState ALOptionenFormState::Load() {
    ALOptionenFormState s;
    const TListPrintOptions& o = ListPrintOptions;
    s.siblings = o.Geschwister != 0;
    s.genMax = Decimal(o.GenMax);
    s.genLast = Decimal(o.GenLetzt);
    s.line = o.Linie == 0 ? 0 : o.Linie == 1 ? 1 : 2;
    s.order = o.ALSortierung != 0 ? 1 : 0;
    s.generations = o.GenArt == 0 ? 0 : o.GenArt == 1 ? 1 : 2;
    return s;
}

void ALOptionenFormState::Apply() const {
    TListPrintOptions& o = ListPrintOptions;
    if (line >= 0) o.Linie = static_cast<std::int16_t>(line);
    if (order >= 0) o.ALSortierung = static_cast<std::int16_t>(order);
    if (generations >= 0) o.GenArt = static_cast<std::int16_t>(generations);
    o.Geschwister = siblings ? 1 : 0;
    o.GenMax = EditNumber16(genMax);
    o.GenLetzt = EditNumber16(genLast);
}
