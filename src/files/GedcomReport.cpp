/*
 * Holds the import report's five lists with the counts of repeated findings, and turns them into
 * the report file's text. List maps an index to its vector, and the const form reuses it. Append
 * moves another report's items and repeats behind this one's, shifting the repeats' item indexes
 * first. SortedReportItems orders a list for display and puts each counted kind's "and N more"
 * item after its last shown item; ReportText and ImportReportFileBytes build the file from that,
 * and the write and save functions pass those bytes on.
 */
#include "files/GedcomReport.h"

#include "files/ReportFiles.h"

#include <algorithm>
#include <numeric>

#include "app/Language.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/Locale.h"
#include "platform/MessageBox.h"

GedcomReport ImportReport;

std::vector<WideString>& GedcomReport::List(int index) {
    switch (index) {
    case ReportAllgemein: return AllgemeinList;
    case ReportIgnoriert: return IgnoriertList;
    case ReportErsetzt: return ErsetztList;
    case ReportUebernommen: return UebernommenList;
    // Every index other than the first four, including any out of range, goes to the other list.
    default: return SonstigesList;
    }
}

const std::vector<WideString>& GedcomReport::List(int index) const {
    return const_cast<GedcomReport*>(this)->List(index);
}

void GedcomReport::Clear() {
    for (int i = 0; i < ReportListCount; ++i) List(i).clear();
    Repeats.clear();
}

bool GedcomReport::Empty() const {
    for (int i = 0; i < ReportListCount; ++i)
        if (!List(i).empty()) return false;
    return true;
}

void GedcomReport::Append(GedcomReport&& other) {
    // The other report's items move behind ours: their indexes too.
    for (GedcomReportRepeats& r : other.Repeats) {
        // The offset is taken before the lists are joined below. For example, with 5 items here
        // and the other's shown indexes 0 and 2, those become 5 and 7.
        const std::size_t offset = List(r.list).size();
        for (std::size_t& i : r.shown) i += offset;
        Repeats.push_back(std::move(r));
    }
    other.Repeats.clear();
    for (int i = 0; i < ReportListCount; ++i) {
        auto& to = List(i);
        auto& from = other.List(i);
        // An empty list takes the other's storage whole rather than moving items one by one.
        if (to.empty()) {
            to = std::move(from);
        } else {
            to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
        }
        // From is left empty either way, whatever state the move left it in.
        from.clear();
    }
}

GedcomReportRepeats& GedcomReport::RepeatsOf(int list, std::string_view kind) {
    // A handful of kinds: a search is quicker than any map.
    for (GedcomReportRepeats& r : Repeats)
        if (r.list == list && r.kind == kind) return r;
    if (Repeats.empty()) Repeats.reserve(8); // a damaged line brings several kinds at once
    GedcomReportRepeats& r = Repeats.emplace_back();
    r.kind = kind;
    r.list = list;
    return r;
}

bool IsSortedReportList(int index) {
    return index == ReportIgnoriert || index == ReportErsetzt || index == ReportUebernommen;
}

std::vector<WideString> SortedReportItems(const GedcomReport& report, int index) {
    const auto& items = report.List(index);
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Unsorted lists and lists of fewer than two items keep their arrival order. The stable sort
    // keeps items of equal rank in arrival order too.
    if (IsSortedReportList(index) && items.size() >= 2) {
        // One collation key per item, so that 100,000 items sort at once; line
        // numbers sort by value.
        const std::vector<std::uint32_t> ranks = LocaleRanksTextW(items, true);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ranks[a] < ranks[b]; });
    }
    // Each counted kind's total goes after the place its last shown item took.
    std::vector<std::pair<std::size_t, WideString>> totals;
    std::vector<std::size_t> place;
    for (const GedcomReportRepeats& r : report.Repeats) {
        // A kind gets no total item when nothing was counted beyond the shown items or when none
        // was shown.
        if (r.list != index || r.more == 0 || r.shown.empty()) continue;
        // The inverse of order, built only once and only when some kind needs it: place[item] is
        // that item's position in the output.
        if (place.empty()) {
            place.resize(items.size());
            for (std::size_t at = 0; at < order.size(); ++at) place[order[at]] = at;
        }
        // For example, shown items 1 and 4 sorted to positions 3 and 0 give last = 3, so the total
        // follows output position 3.
        std::size_t last = 0;
        for (std::size_t i : r.shown)
            if (i < place.size()) last = std::max(last, place[i]);
        totals.emplace_back(last, FormatLangTextS("AndMoreFindings", Utf8ToWide(FormatGroupedNumber(r.more))));
    }
    // Stable, so totals that fall after the same position keep the order of Repeats.
    std::stable_sort(totals.begin(), totals.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<WideString> out;
    out.reserve(items.size() + totals.size());
    auto total = totals.begin();
    for (std::size_t at = 0; at < order.size(); ++at) {
        out.push_back(items[order[at]]);
        // Every total whose position is at goes right after that item, as totals are sorted by
        // position.
        for (; total != totals.end() && total->first == at; ++total) out.push_back(std::move(total->second));
    }
    return out;
}

void ClearImportReport() { ImportReport.Clear(); }

namespace {

const char* const kHeadingKeys[ReportListCount] = {
    LANG_KEY("BigGeneral"), LANG_KEY("BigIgnored"), LANG_KEY("BigReplaced"),
    LANG_KEY("BigTakeOver"), LANG_KEY("BigOther")};

WideString ReportText(const GedcomReport& report) {
    WideString text;
    for (int i = 0; i < ReportListCount; ++i) {
        text += GetLangText(kHeadingKeys[i]);
        // A heading is written even for an empty list; the extra line end follows only a list with
        // items.
        text += u":\r\n\r\n";
        const std::vector<WideString> items = SortedReportItems(report, i);
        for (const WideString& item : items) {
            text += u"  ";
            text += item;
            text += u"\r\n";
        }
        if (!items.empty()) text += u"\r\n";
    }
    return text;
}

} // namespace

std::string ImportReportFileBytes(const GedcomReport& report, WideStringView further) {
    WideString text = ReportText(report);
    for (std::size_t at = 0, line = 0; at < further.size(); ++line) {
        std::size_t end = further.find(u'\n', at);
        if (end == WideStringView::npos) end = further.size();
        text += line == 0 ? WideString(further.substr(at, end - at)) + u"\r\n\r\n"
                          : u"  " + WideString(further.substr(at, end - at)) + u"\r\n";
        at = end + 1;
    }
    // One more line end closes the further text, as it does each list with items.
    if (!further.empty()) text += u"\r\n";
    return TextReportBytes(text);
}

int WriteImportReportFile(const std::string& path, const GedcomReport& report, bool* diskFull) {
    // No further text is passed here, so this file holds only the report's lists.
    return WriteReportFile(path, ImportReportFileBytes(report), diskFull);
}

bool SaveImportReportFile(const std::string& path, const GedcomReport& report, WideStringView further) {
    return SaveReportFile(path, ImportReportFileBytes(report, further));
}
