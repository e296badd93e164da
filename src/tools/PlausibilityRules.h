#pragma once
// Inside the plausibility engine: the state of one person's check that the
// rule rows share, the back-link index, and the two halves of the rule list.
// Not for use outside src/tools/Plausibility*.cpp.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/Dates.h"
#include "model/Person.h"
#include "platform/PointerMap.h"
#include "tools/Plausibility.h"

namespace plausi_detail {

// Day, month, year and era of a date text as ReadDmyDate gives them, with the text.
struct Dmy : DmyDate {
    const char* text = nullptr;
    bool YearGiven() const { return year > 0; }
};
Dmy ReadDmy(const char* text);
bool After(const Dmy& a, const Dmy& b);        // a after b
bool AfterOrEqual(const Dmy& a, const Dmy& b); // a on or after b
int YearsBetween(const Dmy& from, const Dmy& to);
// The years from a birth to a later event as the age rules count them: whole
// years, or where an uncertain part made those negative, the difference of
// the years as read (counted through both eras when one lies before ours).
int AgeYears(const Dmy& birth, const Dmy& event);

// Where a relative's list links a person: the first entry and how many do.
// Short lists are walked; a long list is indexed once for as long as the
// engine lives (ForgetLister drops the index when the list changed). An index
// is a bit set over numbers given to the persons of indexed lists, so the
// indexes of a thousand children listing each other stay small enough for the
// cache; partner lists also keep their links in a hash table.
class BackLinks {
public:
    enum Kind { Children = 0, Siblings = 1, Partners = 2 };
    explicit BackLinks(bool literal) : literal_(literal) {}

    bool Lists(Kind kind, const TPerson* lister, const TPerson* candidate);
    // IndexOfSinglePartner: the only entry linking candidate, -2 several, -1 none.
    int SinglePartnerIndex(const TPerson* lister, const TPerson* candidate);
    void ForgetLister(const TPerson* lister);

private:
    struct Link {
        int first = 0;
        int count = 0;
    };
    struct ListIndex {
        std::vector<std::uint64_t> members; // bit n: the person numbered n is listed
        PointerMap<Link> links;             // partners only: by partner
    };
    // The index of a long list, built when first asked; null for a short list.
    const ListIndex* IndexOf(Kind kind, const TPerson* lister);
    bool IsMember(const ListIndex& index, const TPerson* candidate) const;
    int NumberOf(const TPerson* person) const;
    int Number(const TPerson* person);

    bool literal_;
    std::unordered_map<const TPerson*, ListIndex> index_[3];
    PointerMap<int> numbers_; // person numbers
    int numbered_ = 0;
};

// The relatives already met in one of the person's lists, with the first
// entry that linked each. Short lists are compared in a vector; from 16
// relatives on they go into a table that keeps its room from person to
// person (no allocation per relative).
template <class Entry>
class SeenList {
public:
    void Clear() {
        small_.clear();
        table_.Clear();
        inTable_ = false;
    }
    // The first entry that linked person, or null (and person is added with entry).
    const Entry* SeenOrAdd(const TPerson* person, const Entry* entry) {
        if (!person) return nullptr;
        if (!inTable_) {
            for (const auto& [p, e] : small_)
                if (p == person) return e;
            if (small_.size() < 16) {
                small_.emplace_back(person, entry);
                return nullptr;
            }
            for (const auto& [p, e] : small_) table_.TryEmplace(p, e);
            inTable_ = true;
        }
        const auto [first, added] = table_.TryEmplace(person, entry);
        return added ? nullptr : *first;
    }

private:
    std::vector<std::pair<const TPerson*, const Entry*>> small_;
    PointerMap<const Entry*> table_; // keeps its room from list to list
    bool inTable_ = false;
};

struct Checker {
    Checker(const PlausiOptions& o, CalendarDate t, BackLinks& links) : options(o), today(t), backLinks(links) {}

    const PlausiOptions& options;
    CalendarDate today;
    BackLinks& backLinks;

    TPerson* person = nullptr;
    PlausiCheckMode mode;
    PlausiSink* sink = nullptr;
    int count = 0;
    bool stopped = false;
    bool rowQuiet = false; // the running row is left out under quiet

    // The person's own dates, read once.
    Dmy birth, baptism, confirmation, death, burial;

    SeenList<TRelativeEntry> seenRelatives;
    SeenList<TPartnerEntry> seenPartners;

    // Delivers a finding of the running row.
    void Report(TPerson* on, WideString text, std::string_view key, int page, int rule);
};

// Runs the relations half (rules 1-21) and the dates half (rules 22-68);
// each returns early once the checker has stopped.
void RunRelationRules(Checker& c);
void RunDateRules(Checker& c);

WideString Text(const char* stored);

} // namespace plausi_detail
