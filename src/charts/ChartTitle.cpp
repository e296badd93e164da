/*
 * Builds a poster's default title from the chart-kind prefix and the start person. Without the
 * siblings flag, it appends the full name. With it, TitleGroup collects the sibling group, and
 * BuildChartTitle joins the group's call names and then appends the start person's birth name.
 */
#include "charts/ChartTitle.h"

#include <vector>

#include "app/Language.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/RecordTexts.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"

namespace {

// The group's order is the order in which the child or sibling lookups return persons, and null
// results are skipped. Only in the no-parent case is the start person added explicitly, at the
// front.
std::vector<const TPerson*> TitleGroup(const TPerson* start) {
    std::vector<const TPerson*> group;
    if (start->Father) {
        // These are only the children the father has with this mother, which is null when the
        // mother is unknown.
        const int n = CountChildrenWith(start->Father, start->Mother);
        for (int i = 0; i < n; ++i)
            if (const TPerson* c = GetNthChildWith(start->Father, i, start->Mother)) group.push_back(c);
    } else if (start->Mother) {
        const int n = CountChildrenWith(start->Mother, nullptr);
        for (int i = 0; i < n; ++i)
            if (const TPerson* c = GetNthChildWith(start->Mother, i, nullptr)) group.push_back(c);
    } else {
        group.push_back(start);
        const int n = GetSiblingCount(start);
        for (int i = 0; i < n; ++i)
            if (const TPerson* s = GetSibling(start, i)) group.push_back(s);
    }
    return group;
}

} // namespace

WideString BuildChartTitle(WideStringView titleStart, const TPerson* start, bool siblings, bool callNameOnly) {
    WideString title(titleStart);
    // A null start yields the prefix alone, with no trailing space.
    if (!start) return title;
    if (!siblings) {
        title += u' ';
        title += BuildFullNameW(start, callNameOnly);
        return title;
    }
    const std::vector<const TPerson*> group = TitleGroup(start);
    const WideString andWord = GetLangText("And");
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (i > 0) {
            // Tracing three names A, B and C gives " A", then " A, B", then " A, B And C". With
            // two names the result is " A And B", with no comma before the word.
            if (i + 1 == group.size()) {
                title += u' ';
                title += andWord;
            } else {
                title += u',';
            }
        }
        title += u' ';
        title += GetCallNameW(StoredToWide(group[i]->GivenNames.c_str()));
    }
    title += u' ';
    // Only the start person's birth name is used, even if a sibling's birth name differs.
    title += StoredToWide(start->BirthName.c_str());
    return title;
}
