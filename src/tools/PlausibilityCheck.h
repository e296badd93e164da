#pragma once
// The plausibility check of the whole family without its windows: the steps
// between the hourglass and the result (sort by name, numbering, pass 1 for
// relatives named but not linked, pass 2 the rules of every person), the
// rows the result dialog shows, and the text report of those rows.
//
// - The family list stays sorted by name and the work numbers set.
// - Rows hold their person through the person holders: a deleted person's
//   rows go with their messages and pages; a cleared family empties them.
// - The report's text only; its bytes and its writing are those of every
//   text report (files/ReportFiles.h).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/Plausibility.h"

// Steps 2-7 of the check. List mode: every finding (pass 1's "LinksNotComplete"
// rows first, page 0) to the sink; the result is their number. Stop mode: the
// first finding to the sink and -1; 0 when there was none. 0 without a family.
int CheckWholeFamily(bool listMode, const PlausiOptions& options, PlausiSink& sink,
                     std::optional<CalendarDate> today = std::nullopt);

// One row of the result dialog.
struct PlausiRow {
    TPerson* person = nullptr;
    WideString message; // lone LF made CR LF
    int page = 0;
    std::string key;
};

// Every LF not preceded by CR becomes CR LF.
WideString LoneLfToCrLf(WideStringView text);

// The rows of the result dialog; a sink of the engine in list mode.
class PlausiRows final : public PlausiSink {
public:
    PlausiRows();
    ~PlausiRows() override;

    void Deliver(const PlausiFinding& finding) override;
    // Appends a row, unless the person's rows just before hold the same finding.
    void Add(TPerson* person, WideStringView message, int page, std::string_view key = {});
    void Clear();
    const std::vector<PlausiRow>& Rows() const { return rows_; }
    int Count() const { return static_cast<int>(rows_.size()); }
    // Called after rows were removed because their person was deleted.
    std::function<void()> onRowsRemoved;

private:
    std::vector<PlausiRow> rows_;
    int holder_ = -1;
};

// The report as SpeichernClick writes it: title, CR LF CR LF, headline,
// CR LF CR LF, then per row "* " row text CR LF message CR LF CR LF.
WideString PlausiReportText(const WideString& title, const WideString& headline, const std::vector<PlausiRow>& rows);
// The findings file of the test driver: "REF TAB PAGE TAB KEY TAB MESSAGE" per
// row; in messages CR LF, LF and CR are written "\n", a tab "\t" and a
// backslash "\\"; refOf names the person.
std::string PlausiFindingsTsv(const std::vector<PlausiRow>& rows, const std::function<std::string(const TPerson*)>& refOf);
