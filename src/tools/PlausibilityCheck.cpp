/*
 * Checks the whole family in two passes over the person list after it has been sorted and
 * numbered. Pass 1 reports each person whose relation flags show unlinked relatives. Pass 2 hands
 * each person to one PlausibilityEngine. In stop mode, the first finding ends the run with -1.
 * PlausiRows gathers the findings as dialog rows, drops a repeated finding, and follows deleted
 * persons and cleared families through a person holder. The rows then become either the report
 * text or a tab-separated findings file.
 */
#include "tools/PlausibilityCheck.h"

#include <algorithm>
#include <optional>

#include "app/Language.h"
#include "app/Progress.h"
#include "model/FamilyOrder.h"
#include "model/Person.h"
#include "model/PersonHolders.h"
#include "model/PersonTexts.h"
#include "model/Relatives.h"
#include "platform/FileOps.h"
#include "platform/UiServices.h"

int CheckWholeFamily(bool listMode, const PlausiOptions& options, PlausiSink& sink,
                     std::optional<CalendarDate> today) {
    // Without a family, nothing is shown and the result is 0.
    if (!FamilyList) return 0;
    const ScopedWaitCursor wait;
    ProgressSetCaption(GetLangText("ExamineData"));
    ProgressShow();
    SortPersonList();
    // The sort leaves FamilyList on the last person: the first is looked up
    // once, in the chain the sort collected, not by a walk back per pass.
    TPerson* const first = CollectedChain(FamilyList).front();
    // The numbers set here are the WorkNumber values that both passes pass to ShowProgress as
    // their position.
    SetProgressCount(NumberPersonList(first));
    // The missing-file rule looks into the same few folders for every person.
    std::optional<ScopedFolderListings> listings;
    // The optional lives until the function returns, so the listings cover both passes and not
    // only the first.
    if (options.suchtBilder) listings.emplace();

    int found = 0;
    for (TPerson* p = first; p; p = p->Next) {
        // This shows the progress position for pass 1 of 2.
        ShowProgress(static_cast<int>(p->WorkNumber), 1, 2);
        if (GetUnlinkedRelationFlags(p) == 0) continue;
        sink.Deliver({p, GetLangText("LinksNotComplete"), PageLinkCompletion, "LinksNotComplete", 0});
        // In stop mode, the progress window is closed before leaving, as on every return once it
        // has been shown.
        if (!listMode) {
            ProgressClose();
            return -1;
        }
        ++found;
    }
    // The engine is built only after pass 1, so in stop mode an unlinked relative ends the run
    // before any rule runs.
    PlausibilityEngine engine(options, today);
    for (TPerson* p = first; p; p = p->Next) {
        ShowProgress(static_cast<int>(p->WorkNumber), 2, 2);
        const int result = engine.Check(p, {listMode, false}, sink);
        // A negative result means the engine stopped at a finding. Its count is not added.
        if (result < 0) {
            ProgressClose();
            return -1;
        }
        found += result;
    }
    ProgressClose();
    return found;
}

WideString LoneLfToCrLf(WideStringView text) {
    WideString out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR is inserted only where none precedes. For example, "a\nb\r\nc" becomes
        // "a\r\nb\r\nc", and the existing pair is left alone.
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) out += u'\r';
        out += text[i];
    }
    return out;
}

PlausiRows::PlausiRows() {
    PersonHolder holder;
    holder.onPersonGone = [this](TPerson* gone, TPerson*) {
        // This removes every row of the deleted person, wherever it stands. When the person had no
        // rows, nothing is erased and onRowsRemoved is not called.
        const auto end = std::remove_if(rows_.begin(), rows_.end(), [gone](const PlausiRow& r) { return r.person == gone; });
        if (end == rows_.end()) return;
        rows_.erase(end, rows_.end());
        if (onRowsRemoved) onRowsRemoved();
    };
    holder.onFamilyCleared = [this] {
        if (rows_.empty()) return;
        rows_.clear();
        if (onRowsRemoved) onRowsRemoved();
    };
    // The returned id is kept so that the destructor can unregister the same holder.
    holder_ = AddPersonHolder(std::move(holder));
}

PlausiRows::~PlausiRows() { RemovePersonHolder(holder_); }

void PlausiRows::Deliver(const PlausiFinding& finding) { Add(finding.person, finding.message, finding.page, finding.key); }

void PlausiRows::Add(TPerson* person, WideStringView message, int page, std::string_view key) {
    // The message is normalized before the comparison below, so a message with lone LFs matches a
    // stored row of the same text.
    PlausiRow row{person, LoneLfToCrLf(message), page, std::string(key)};
    // A relative linked twice gives the same finding twice; it is one row. A person's findings arrive together.
    for (auto it = rows_.rbegin(); it != rows_.rend() && it->person == person; ++it)
        if (it->page == row.page && it->key == row.key && it->message == row.message) return;
    rows_.push_back(std::move(row));
}

void PlausiRows::Clear() { rows_.clear(); }

WideString PlausiReportText(const WideString& title, const WideString& headline, const std::vector<PlausiRow>& rows) {
    // The layout is the one given in the header: title, blank line, headline, blank line, then one
    // block per row.
    WideString text = title + u"\r\n\r\n" + headline + u"\r\n\r\n";
    for (const PlausiRow& row : rows) {
        text += u"* ";
        text += PersonListText(row.person);
        text += u"\r\n";
        text += row.message;
        text += u"\r\n\r\n";
    }
    return text;
}

std::string PlausiFindingsTsv(const std::vector<PlausiRow>& rows,
                              const std::function<std::string(const TPerson*)>& refOf) {
    std::string out;
    for (const PlausiRow& row : rows) {
        std::string message = WideToUtf8(row.message);
        // One line of four fields whatever the message holds: tabs and line
        // breaks are escaped, and so is the escape character itself.
        std::string escaped;
        for (std::size_t i = 0; i < message.size(); ++i) {
            // The CR of a CR LF pair is skipped, so the LF alone writes one "\n". For example,
            // "a\r\nb" gives "a\nb" with a literal backslash and n, while a lone CR also gives
            // "\n".
            if (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n') continue;
            switch (message[i]) {
            case '\r':
            case '\n': escaped += "\\n"; break;
            case '\t': escaped += "\\t"; break;
            case '\\': escaped += "\\\\"; break;
            default: escaped += message[i];
            }
        }
        // refOf is called once per row and supplies the first field.
        out += refOf(row.person) + '\t' + std::to_string(row.page) + '\t' + row.key + '\t' + escaped + '\n';
    }
    return out;
}
