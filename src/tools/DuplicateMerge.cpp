#include "tools/DuplicateMerge.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "app/FileUtils.h"
#include "app/Language.h"
#include "files/GedcomExport.h"
#include "files/GedcomWriter.h"
#include "model/ChangeDates.h"
#include "model/ChangeState.h"
#include "model/DuplicateTests.h"
#include "model/FamilyOrder.h"
#include "model/GedcomDate.h"
#include "model/Media.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/RecordTexts.h"
#include "model/RelativeMarks.h"
#include "model/TagLines.h"
#include "model/Relatives.h"
#include "model/TagTree.h"
#include "model/TextChanges.h"
#include "model/TextShares.h"
#include "platform/CStrings.h"
#include "platform/FileOps.h"
#include "platform/Locale.h"
#include "platform/PathParts.h"
#include "platform/PointerMap.h"
#include "platform/StoredText.h"
#include "tools/MergeShares.h"
#include "tools/PersonLinkIndex.h"

// ---- Pair list ---------------------------------------------------------------

WideString MergePairRow(const TPerson* first, const TPerson* second) {
    return FormatSurnameFirstExW(first, true) + u" / " + FormatSurnameFirstExW(second, true);
}

bool AreDirectRelatives(const TPerson* a, const TPerson* b) {
    if (!a || !b) return false;
    return a->Father == b || a->Mother == b || b->Father == a || b->Mother == a || HasChild(a, b) || HasChild(b, a) ||
           HasPartner(a, b) || HasPartner(b, a);
}

void MergePairList::Clear() {
    MergeFirst.Clear();
    MergeSecond.Clear();
    rows.clear();
    ticks.clear();
}

void MergePairList::Append(TPerson* first, TPerson* second) {
    MergeFirst.Add(first);
    MergeSecond.Add(second);
    rows.push_back(MergePairRow(first, second));
    ticks.push_back(true);
}

void MergePairList::MarkAll(bool ticked) {
    for (std::size_t i = ticks.size(); i-- > 0;) ticks[i] = ticked;
}

WideString MergePairList::Caption() const {
    return GetLangText("MeltTogether") + u" [" + FormatLangTextI(Count() == 1 ? "XPair" : "XPairs", Count()) + u"]";
}

std::string MergePairList::AddByHand(TPerson* first, TPerson* second) {
    if (!first || !second || first == second) return "SelectedSamePerson";
    if (AreDirectRelatives(first, second)) return "CannotMergeRelatives";
    Append(first, second);
    return {};
}

// ---- Merge -------------------------------------------------------------------

namespace {

using namespace merge_detail;

bool IsRefusedPair(const TPerson* a, const TPerson* b) {
    return AreDistinctPersons(a, b, true) && !AreDistinctPersons(a, b, false);
}

void MergeInto(OwnedText& old, const OwnedText& added) { MergeTexts(old, added.get()); }

// A copy of the text merged with another, as the entries' names are merged.
void MergeCopy(OwnedText& old, const OwnedText& added) {
    OwnedText copy(old.get());
    MergeTexts(copy, added.get());
    old = std::move(copy);
}

// What the last run left to check beside the joined fields: dates and kept
// values that disagreed (the surviving person keeps one, the other stands in
// the report beside it), kept lines joined, associations of a person with
// itself. An entry follows its person through later merges of the run and
// is dropped with it.
struct DatesKeptApart {
    PersonList persons;
    std::vector<WideString> lines;
};

DatesKeptApart& KeptDates() {
    static DatesKeptApart kept;
    return kept;
}

// The file's references of the copies merged in the last run, each with the
// reference of the copy it went into (persons and partnerships alike).
std::vector<std::pair<std::string, std::string>>& MergedRefs() {
    static std::vector<std::pair<std::string, std::string>> refs;
    return refs;
}

// Pointer lines that said something else in the two copies (a family's
// HUSB): the merge may make them name one record, which only its end knows.
struct PointersKeptApart {
    PersonList persons;
    std::vector<std::string> paths, kept, other;
    void Clear() {
        persons.Clear();
        paths.clear();
        kept.clear();
        other.clear();
    }
};

PointersKeptApart& PointersApart() {
    static PointersKeptApart apart;
    return apart;
}

void NoteToCheck(TPerson* holder, WideString line) {
    KeptDates().persons.Add(holder);
    KeptDates().lines.push_back(u"  - " + std::move(line));
}

// The joined texts (" ; ") the merged persons had before the last run: the
// report's "still to check" lists only those the merge made, so two equal
// copies of a person whose text held " ; " are nothing to check.
DatesKeptApart& JoinsBefore() {
    static DatesKeptApart before;
    return before;
}

// A date stays one date: where joining would make "date ; date", the holder
// keeps its own and the other goes to the report.
void MergeDate(TPerson* holder, OwnedText& date, const OwnedText& added) {
    if (JoinTexts(date.view(), added.view()).sideBySide) {
        NoteToCheck(holder, u">" + DecodeStoredText(date.view()) + u" ; " + DecodeStoredText(added.view()) + u"<");
        return;
    }
    MergeCopy(date, added);
}

const TTagNode* FirstNamed(const TTagNode* tree, std::string_view tag) {
    while (tree && tree->Tag.view() != tag) tree = tree->NextSibling.get();
    return tree;
}

template <class Entry>
std::vector<Entry*> EntriesOf(const std::unique_ptr<Entry>& head) {
    std::vector<Entry*> out;
    for (Entry* e = head.get(); e; e = e->Next.get()) out.push_back(e);
    return out;
}

// The same into a buffer kept from merge to merge.
template <class Entry>
const std::vector<Entry*>& EntriesOf(const std::unique_ptr<Entry>& head, std::vector<Entry*>& out) {
    out.clear();
    for (Entry* e = head.get(); e; e = e->Next.get()) out.push_back(e);
    return out;
}

// One top-level node with its subtree as text, for telling whether a tree
// already holds it. Where a line's text stands (its share) is no part of
// what it says, unless shares tells two pieces of one person apart.
std::string NodeText(const TTagNode* node, bool shares = false) {
    std::string out;
    std::vector<std::pair<const TTagNode*, int>> stack{{node, 0}};
    while (!stack.empty()) {
        auto [n, level] = stack.back();
        stack.pop_back();
        out += std::to_string(level) + ' ' + n->Tag.str() + ' ' + n->Value.str();
        if (shares && n->Share) out += ' ' + std::to_string(n->Share);
        out += '\n';
        std::vector<const TTagNode*> children;
        for (const TTagNode* c = n->FirstChild.get(); c; c = c->NextSibling.get()) children.push_back(c);
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(*it, level + 1);
    }
    return out;
}

// ---- Kept lines of the two copies ----------------------------------------

// The group of a top-level line whose first occurrence the record's own
// fields fill (the export writes the fields into it): the first line of a
// group in F's tree joins E's first, a further one is an event of its own.
// A baptism may be read as BAPM, a confirmation as BLES; an occupation's
// or religion's line without value is the one its field's text fills.
std::string_view FieldLineGroup(const TTagNode* line) {
    const std::string_view tag = line->Tag.view();
    if (tag == "BAPM") return "CHR";
    if (tag == "BLES") return "CONF";
    if (tag == "OCCU") return line->Value.empty() ? "OCCU" : std::string_view();
    if (tag == "RELI") return line->Value.empty() ? "RELI" : std::string_view();
    static constexpr std::string_view kGroups[] = {"BIRT", "CHR", "CONF", "DEAT", "BURI", "MARR", "NAME"};
    const auto it = std::find(std::begin(kGroups), std::end(kGroups), tag);
    return it == std::end(kGroups) ? std::string_view() : *it;
}

// Whether the line below a field line stands for a field of the record (the
// birth's date, a name piece): the fields were merged and reported already.
bool IsFieldLine(std::string_view group, std::string_view tag);

// Kept lines of free text, which two copies join as their fields join.
bool IsFreeTextTag(std::string_view tag) {
    static constexpr std::string_view kTags[] = {"CAUS", "AGNC", "RELI", "TYPE", "PLAC", "ADDR", "ADR1",
                                                 "ADR2", "ADR3", "CITY", "STAE", "CTRY", "TITL", "RELA"};
    return std::find(std::begin(kTags), std::end(kTags), tag) != std::end(kTags);
}

// How strictly a RESN line holds the person back: privacy before
// confidential before locked.
int Strictness(std::string_view restriction) {
    static constexpr std::string_view kOrder[] = {"locked", "confidential", "privacy"};
    for (int i = 3; i-- > 0;)
        if (CompareStringsNoCase(std::string(restriction).c_str(), kOrder[i].data()) == 0) return i + 1;
    return 0;
}

// The events and attributes of persons and families, whose lines have the
// same structure below them: those of GEDCOM 5.5.1, the church's ordinances and FACT.
bool IsEventTag(std::string_view tag) {
    static constexpr std::string_view kMore[] = {"BAPL", "CONL", "ENDL", "FACT", "SLGC", "SLGS"};
    return IsGedcomEventTag(tag) || std::find(std::begin(kMore), std::end(kMore), tag) != std::end(kMore);
}

// Whether GEDCOM 5.5.1 allows the tag only once below a line of the tag
// parent (empty: below the record line of a person or a family). The
// reference line the import keeps is the record's one.
bool AllowedOnce(std::string_view parent, std::string_view tag, bool family) {
    using List = std::initializer_list<std::string_view>;
    auto in = [tag](List tags) { return std::find(tags.begin(), tags.end(), tag) != tags.end(); };
    if (parent.empty())
        return in({kKeptRefTag, "RESN", "RIN", "CHAN"}) ||
               (family ? in({"HUSB", "WIFE", "NCHI"}) : in({"SEX", "RFN", "AFN"}));
    if (IsEventTag(parent))
        return in({"TYPE", "DATE", "PLAC", "ADDR", "AGE", "AGNC", "CAUS", "RELI", "RESN", "FAMC", "HUSB", "WIFE",
                   "TEMP", "STAT"});
    if (parent == "NAME") return in({"NPFX", "GIVN", "NICK", "SPFX", "SURN", "NSFX", "TYPE", "_MARNM"});
    if (parent == "PLAC") return in({"FORM", "MAP"});
    if (parent == "MAP") return in({"LATI", "LONG"});
    if (parent == "ADDR") return in({"ADR1", "ADR2", "ADR3", "CITY", "STAE", "POST", "CTRY"});
    if (parent == "CHAN") return in({"DATE"});
    if (parent == "DATE") return in({"TIME"});
    if (parent == "HUSB" || parent == "WIFE") return in({"AGE"});
    if (parent == "SOUR") return in({"PAGE", "EVEN", "DATA", "QUAY"});
    if (parent == "EVEN") return in({"ROLE"});
    if (parent == "FAMC") return in({"PEDI", "STAT"});
    if (parent == "ASSO") return in({"RELA"});
    if (parent == "OBJE") return in({"FORM", "TITL"});
    if (parent == "FILE") return in({"FORM"});
    return false;
}

// The seconds since midnight a TIME value "h:mm[:ss[.fff]]" names; 0 (no
// time) for one that names no time of a day, however many digits it has.
std::int64_t SecondsOfDay(std::string_view text) {
    int parts[3] = {};
    int count = 0;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (count < 3) {
        const auto [next, error] = std::from_chars(at, end, parts[count]);
        if (error != std::errc() || next == at) return 0;
        ++count;
        at = next;
        if (at == end || *at != ':') break;
        ++at;
    }
    if (count < 2) return 0;
    if (parts[0] < 0 || parts[0] > 23 || parts[1] < 0 || parts[1] > 59 || parts[2] < 0 || parts[2] > 60) return 0;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

// The moment a CHAN line names (its DATE "5 MAR 2021" and the TIME below
// it) as a number that orders moments; -1 when its date cannot be read.
std::int64_t ChangeMoment(const TTagNode* chan) {
    const TTagNode* date = chan->FirstChild.get();
    while (date && date->Tag.view() != "DATE") date = date->NextSibling.get();
    if (!date) return -1;
    const std::string text = date->Value.str();
    char monthWord[4] = {};
    int day = 0, year = 0, length = 0;
    if (std::sscanf(text.c_str(), "%d %3s %d%n", &day, monthWord, &year, &length) != 3 ||
        static_cast<std::size_t>(length) != text.size() || day < 1 || day > 31 || year < 0)
        return -1;
    int month = 0;
    for (int m = 1; m <= 12 && month == 0; ++m)
        if (CompareStringsNoCase(monthWord, GedcomMonthTag(m)) == 0) month = m;
    if (month == 0) return -1;
    const TTagNode* time = FirstNamed(date->FirstChild.get(), "TIME");
    return ((static_cast<std::int64_t>(year) * 12 + month) * 31 + day) * 86400 +
           (time ? SecondsOfDay(time->Value.view()) : 0);
}

// What tells one event from another of its tag: its value, its TYPE, DATE
// and PLAC. F's copy of an event E holds joins it instead of doubling it.
std::string EventIdentity(const TTagNode* event) {
    std::string id = event->Value.str();
    for (std::string_view tag : {"TYPE", "DATE", "PLAC"}) {
        const TTagNode* c = event->FirstChild.get();
        while (c && c->Tag.view() != tag) c = c->NextSibling.get();
        id += '\n';
        if (c) id += c->Value.view();
    }
    return id;
}

// A field text a kept line stands for (the place below BIRT, the church below
// CHR), before and after the merge. The line F brings wins where the merged
// field shows F's text and not E's: the lines below a place, a date or an
// address belong to the text they came with.
struct ShownText {
    std::string_view group, tag;
    std::string first, second; // E's and F's before the merge
    const OwnedText* merged = nullptr;
};

// Joins the kept lines of F's tree into E's. Lines E already holds are not
// added again; F's first line of each field group joins E's; an event E
// holds with the same value, TYPE, DATE and PLAC joins it unless a line of
// another value (an ADDR) makes them two; a line 5.5.1
// allows once below its parent joins the one E holds (its own lines joined
// alike) or replaces it where F's text is the one the merged fields show or
// F's CHAN is the later one; every other line is added behind E's. Where
// such a line says something else than E's: a free text joins as the
// fields join (" ; "), any other value stays E's (of two restrictions the
// stricter) and the report names holder, tag and both values; a field's
// line and the change stamp go quietly, as the fields and the later CHAN
// hold what they said.
class KeptLineJoin {
public:
    KeptLineJoin(bool family, const std::vector<ShownText>& shown, TPerson* holder)
        : family_(family), shown_(shown), holder_(holder) {}

    void Join(TagTreePtr& target, const TTagNode* added) {
        std::vector<TTagNode*> held;
        std::unordered_set<std::string> have;
        TagTreePtr* end = &target;
        for (TTagNode* n = target.get(); n; n = n->NextSibling.get()) {
            held.push_back(n);
            have.insert(NodeText(n));
            end = &n->NextSibling;
        }
        // E's lines the fields fill, and E's events F's copies joined.
        std::vector<const TTagNode*> fieldLines, joined;
        {
            std::vector<std::string_view> groups;
            for (const TTagNode* h : held) {
                const std::string_view group = FieldLineGroup(h);
                if (group.empty() || std::find(groups.begin(), groups.end(), group) != groups.end()) continue;
                groups.push_back(group);
                fieldLines.push_back(h);
            }
        }
        std::vector<std::string_view> groupsMet;
        for (const TTagNode* n = added; n; n = n->NextSibling.get()) {
            const std::string_view tag = n->Tag.view();
            std::string_view group = FieldLineGroup(n);
            if (!group.empty()) {
                if (std::find(groupsMet.begin(), groupsMet.end(), group) != groupsMet.end()) group = {};
                else groupsMet.push_back(group);
            }
            if (!have.insert(NodeText(n)).second) continue;
            TTagNode* same = nullptr;
            for (TTagNode* h : held) {
                if (group.empty() ? AllowedOnce({}, tag, family_) && h->Tag.view() == tag
                                  : FieldLineGroup(h) == group) {
                    same = h;
                    break;
                }
            }
            if (!same && group.empty() && IsEventTag(tag)) {
                const std::string id = EventIdentity(n);
                for (TTagNode* h : held)
                    if (h->Tag.view() == tag && std::find(fieldLines.begin(), fieldLines.end(), h) == fieldLines.end() &&
                        std::find(joined.begin(), joined.end(), h) == joined.end() && EventIdentity(h) == id &&
                        !Conflicting(h, n)) {
                        same = h;
                        joined.push_back(h);
                        break;
                    }
            }
            if (same && tag == "CHAN" && ChangeMoment(n) > ChangeMoment(same)) {
                TakeOver(same, n, "CHAN");
            } else if (same && group.empty() && OtherValue(same, n)) {
                Differing(same, n, {}, std::string(tag));
            } else if (same) {
                JoinChildren(same, n->FirstChild.get(), group, std::string(tag));
            } else {
                *end = CopyNode(n);
                end = &(*end)->NextSibling;
            }
        }
    }

    // The lines below added join those below held, a line of its own tag.
    void JoinBelow(TTagNode* held, const TTagNode* added) {
        JoinChildren(held, added->FirstChild.get(), {}, held->Tag.str());
    }

    // E's shares after the join: its lines' (on the copies of those a
    // line of F's took over) and those of F's lines it copied in, by start.
    void TakeShares(CopyShares& shares) const {
        for (int i = 0; i < 2; ++i) {
            std::vector<TextShare> joined;
            for (const std::vector<TextShare>* of : {&shares.e[i], &shares.f[i]})
                for (TextShare s : *of) {
                    const auto it = copies_.find(s.line);
                    if (it != copies_.end()) s.line = it->second;
                    if (it != copies_.end() || (of == &shares.e[i] && !gone_.count(s.line))) joined.push_back(s);
                }
            std::stable_sort(joined.begin(), joined.end(), [](const TextShare& a, const TextShare& b) { return a.start < b.start; });
            shares.e[i] = std::move(joined);
        }
    }

private:
    bool family_;
    const std::vector<ShownText>& shown_;
    TPerson* holder_;
    std::unordered_map<const TTagNode*, TTagNode*> copies_; // a line and its copy in E's tree
    std::unordered_set<const TTagNode*> gone_;               // E's lines a line of F's took the place of

    // Notes each line of the tree from and its copy to (with the siblings).
    void NoteCopies(const TTagNode* from, TTagNode* to) {
        for (; from && to; from = from->NextSibling.get(), to = to->NextSibling.get()) {
            copies_[from] = to;
            NoteCopies(from->FirstChild.get(), to->FirstChild.get());
        }
    }

    // A copy of the one node: its siblings are not part of it.
    TagTreePtr CopyNode(const TTagNode* n) {
        TagTreePtr copy = CopyTagTree(n);
        copy->NextSibling.reset();
        copies_[n] = copy.get();
        NoteCopies(n->FirstChild.get(), copy->FirstChild.get());
        return copy;
    }

    // Whether a line allowed once says something else than E's.
    static bool OtherValue(const TTagNode* held, const TTagNode* added) {
        return !held->Value.empty() && !added->Value.empty() && held->Value.view() != added->Value.view();
    }

    // Whether the two lines hold a line allowed once with other values: two
    // events then, since one could not hold both.
    bool Conflicting(const TTagNode* held, const TTagNode* added) const {
        for (const TTagNode* a = added->FirstChild.get(); a; a = a->NextSibling.get()) {
            if (!AllowedOnce(held->Tag.view(), a->Tag.view(), family_)) continue;
            for (const TTagNode* h = held->FirstChild.get(); h; h = h->NextSibling.get())
                if (h->Tag.view() == a->Tag.view() && OtherValue(h, a)) return true;
        }
        return false;
    }

    bool SecondShown(std::string_view group, std::string_view tag) const {
        for (const ShownText& s : shown_)
            if (s.group == group && s.tag == tag && s.merged)
                return s.merged->view() == s.second && s.merged->view() != s.first;
        return false;
    }

    // F's line of another value than E's line held, below the line of the
    // field group given (or path, the tags above it).
    void Differing(TTagNode* held, const TTagNode* added, std::string_view group, const std::string& path) {
        const std::string_view tag = held->Tag.view();
        // Pointers that named the copy's record name the one it went into.
        if (tag == kKeptRefTag) MergedRefs().emplace_back(added->Value.str(), held->Value.str());
        // A lost value of the change stamp, a hidden line or a field's line
        // is no loss: its own lines belong to that value (the TIME of another
        // CHAN date) and go with it.
        if (path.rfind("CHAN", 0) == 0 || IsHiddenTag(tag) || (path == tag && tag == "SEX") ||
            (!group.empty() && IsFieldLine(group, tag)))
            return;
        const bool stricter = tag == "RESN" && Strictness(added->Value.view()) > Strictness(held->Value.view());
        if (LooksLikeGedcomPointer(held->Value.view()) && LooksLikeGedcomPointer(added->Value.view())) {
            PointersApart().persons.Add(holder_);
            PointersApart().paths.push_back(path);
            PointersApart().kept.push_back(held->Value.str());
            PointersApart().other.push_back(added->Value.str());
            return;
        }
        const WideString where = DecodeStoredText(path);
        // The name's TYPE is a word of a list, no text.
        if (IsFreeTextTag(tag) && path != "NAME.TYPE") {
            const TextJoin joined = JoinTexts(held->Value.view(), added->Value.view());
            if (joined.sideBySide) NoteToCheck(holder_, where + u": >" + DecodeStoredText(joined.text) + u"<");
            held->Value.assign(joined.text);
            JoinChildren(held, added->FirstChild.get(), {}, path);
            return;
        }
        const WideString kept = DecodeStoredText(stricter ? added->Value.view() : held->Value.view());
        const WideString other = DecodeStoredText(stricter ? held->Value.view() : added->Value.view());
        NoteToCheck(holder_, FormatLangTextSSS("MergeValueNotTaken", where, kept, other));
        if (stricter) TakeOver(held, added, path);
    }

    // F's lines below one of E's; group names the field group of parent when
    // it is the line the fields fill, path the tags down to parent. The
    // dropped copy's name as given goes: it stood for F's name fields.
    void JoinChildren(TTagNode* parent, const TTagNode* added, std::string_view group, const std::string& path) {
        std::vector<TTagNode*> held;
        std::unordered_set<std::string> have;
        TagTreePtr* end = &parent->FirstChild;
        for (TTagNode* n = parent->FirstChild.get(); n; n = n->NextSibling.get()) {
            held.push_back(n);
            have.insert(NodeText(n));
            end = &n->NextSibling;
        }
        for (const TTagNode* n = added; n; n = n->NextSibling.get()) {
            const std::string_view tag = n->Tag.view();
            if (tag == kNameAsGivenTag || !have.insert(NodeText(n)).second) continue;
            TTagNode* same = nullptr;
            if (AllowedOnce(parent->Tag.view(), tag, family_))
                for (TTagNode* h : held)
                    if (h->Tag.view() == tag) {
                        same = h;
                        break;
                    }
            const std::string below = path.empty() ? std::string(tag) : path + "." + std::string(tag);
            if (same && !group.empty() && SecondShown(group, tag)) {
                TakeOver(same, n, below);
            } else if (same && OtherValue(same, n)) {
                Differing(same, n, group, below);
            } else if (same) {
                JoinChildren(same, n->FirstChild.get(), {}, below);
            } else {
                *end = CopyNode(n);
                end = &(*end)->NextSibling;
            }
        }
    }

    // F's line takes the place of E's, with E's lines below it joined to its
    // own (path: the tags down to the line).
    void TakeOver(TTagNode* held, const TTagNode* added, const std::string& path) {
        TagTreePtr old = std::move(held->FirstChild);
        held->Value.assign(added->Value.view());
        held->FirstChild = CopyTagTree(added->FirstChild.get());
        NoteCopies(added->FirstChild.get(), held->FirstChild.get());
        JoinChildren(held, old.get(), {}, path);
        ForEachTagLine(old.get(), [this](const TTagNode& n) { gone_.insert(&n); });
    }
};

// The hidden line with the name as the file gave it (below the first NAME)
// is only followed while the name fields read what it was made of: E's stays
// when it fits the merged name, else F's takes its place where it fits and
// can stand with the lines the name holds (it marks none of F's own lines,
// and no name piece of E is left to double one of its pieces).
void SettleNameAsGiven(TPerson* e, const TTagNode* treeF) {
    TTagNode* name = const_cast<TTagNode*>(FirstNamed(e->TagTree.get(), "NAME"));
    if (!name) return;
    const std::string fields = GedcomNameFields(e);
    TagTreePtr* end = &name->FirstChild;
    bool pieces = false;
    for (TagTreePtr* slot = &name->FirstChild; *slot;) {
        if ((*slot)->Tag.view() == kNameAsGivenTag) {
            if ((*slot)->Value.view() == fields) return;
            TagTreePtr stale = std::move(*slot);
            *slot = std::move(stale->NextSibling);
            continue;
        }
        pieces = pieces || IsGedcomNamePiece((*slot)->Tag.view());
        slot = &(*slot)->NextSibling;
        end = slot;
    }
    const TTagNode* nameF = FirstNamed(treeF, "NAME");
    const TTagNode* givenF = nameF ? FirstNamed(nameF->FirstChild.get(), kNameAsGivenTag) : nullptr;
    if (pieces || !givenF || givenF->Value.view() != fields) return;
    for (const TTagNode* line = givenF->FirstChild.get(); line; line = line->NextSibling.get())
        if (line->Tag.view() == kKeptNameLineTag || line->FirstChild) return;
    TagTreePtr copy = CopyTagTree(givenF);
    copy->NextSibling.reset();
    *end = std::move(copy);
}

// The person's fields that kept lines below its events stand for.
struct EventField {
    std::string_view group, tag;
    OwnedText& (*field)(TPerson&);
};
constexpr EventField kEventFields[] = {
    {"BIRT", "DATE", [](TPerson& p) -> OwnedText& { return p.BirthDate; }},
    {"BIRT", "PLAC", [](TPerson& p) -> OwnedText& { return p.BirthPlace; }},
    {"CHR", "DATE", [](TPerson& p) -> OwnedText& { return p.ExtraTexts[1]; }},
    {"CHR", "ADDR", [](TPerson& p) -> OwnedText& { return p.ExtraTexts[2]; }},
    {"CHR", "PLAC", [](TPerson& p) -> OwnedText& { return p.ExtraTexts[3]; }},
    {"CONF", "DATE", [](TPerson& p) -> OwnedText& { return p.ExtraTexts[5]; }},
    {"CONF", "ADDR", [](TPerson& p) -> OwnedText& { return p.ExtraTexts[6]; }},
    {"CONF", "PLAC", [](TPerson& p) -> OwnedText& { return p.ExtraTexts[7]; }},
    {"DEAT", "DATE", [](TPerson& p) -> OwnedText& { return p.DeathDate; }},
    {"DEAT", "PLAC", [](TPerson& p) -> OwnedText& { return p.DeathPlace; }},
    {"BURI", "DATE", [](TPerson& p) -> OwnedText& { return p.ExtraTexts[8]; }},
    {"BURI", "PLAC", [](TPerson& p) -> OwnedText& { return p.ExtraTexts[9]; }},
};

bool IsFieldLine(std::string_view group, std::string_view tag) {
    if (group == "NAME") return IsGedcomNamePiece(tag) || tag == "_MARNM";
    if (group == "MARR") return tag == "DATE" || tag == "PLAC";
    for (const EventField& row : kEventFields)
        if (row.group == group && row.tag == tag) return true;
    return false;
}

// The event texts of E and F before the merge, each to be read with E's merged field.
std::vector<ShownText> EventTextsBefore(TPerson* e, TPerson* f) {
    std::vector<ShownText> shown;
    if (!e->TagTree || !f->TagTree) return shown;
    shown.reserve(std::size(kEventFields));
    for (const EventField& row : kEventFields)
        shown.push_back({row.group, row.tag, row.field(*e).str(), row.field(*f).str(), &row.field(*e)});
    return shown;
}

class MergeRun {
    // Media files are looked for in the same few folders again and again;
    // nothing is written while the run lasts.
    const ScopedFolderListings listings_;

public:
    // trimNotes: the run behind the search, which trims every text but the
    // notes and sources; those of each copy merged are trimmed as it merges.
    explicit MergeRun(bool trimNotes = false) : trimNotes_(trimNotes) {
        index_.Build();
        KeptDates().persons.Clear();
        KeptDates().lines.clear();
        JoinsBefore().persons.Clear();
        JoinsBefore().lines.clear();
        MergedRefs().clear();
        PointersApart().Clear();
    }

    void Add(TPerson* first, TPerson* second) { pending_.emplace_back(first, second); }

    MergeResult Run() {
        const WrittenSharesCheck check;
        replacedBy_.Reserve(pending_.size());
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            TPerson* e = Resolve(pending_[i].first);
            TPerson* f = Resolve(pending_[i].second);
            if (!e || !f || e == f || AreDirectRelatives(e, f) || IsRefusedPair(e, f)) {
                ++result_.dropped;
                continue;
            }
            if (trimNotes_) {
                TrimNotesAndSources(e);
                TrimNotesAndSources(f);
            }
            Merge(e, f);
        }
        pending_.clear();
        // The kept lines name the survivors first: a family's CHIL line
        // tells the links which child stands in it.
        MoveKeptPointers();
        SettleLinks();
        check.Verify();
        return result_;
    }

private:
    const bool trimNotes_;
    PersonLinkIndex index_;
    const ShareRecordTexts records_{FileTagTree.get()}; // no merge changes what a record shows
    std::vector<std::pair<TPerson*, TPerson*>> pending_;
    PointerMap<TPerson*> replacedBy_;
    PointerMap<bool> joinsNoted_;
    std::vector<TPerson*> survivors_;
    MergeResult result_;
    // Entry lists of the two persons of the merge that runs, kept for the next.
    std::vector<TRelativeEntry*> relativesE_, relativesF_;
    std::vector<TPartnerEntry*> partnersE_, partnersF_;

    TPerson* Resolve(TPerson* p) {
        TPerson* q = p;
        for (TPerson* const* next = replacedBy_.Find(q); next; next = replacedBy_.Find(q)) q = *next;
        // Shorten the chain for the next look-up.
        for (TPerson** next = FindReplacement(p); next && *next != q; next = FindReplacement(p)) {
            p = *next;
            *next = q;
        }
        return q;
    }

    TPerson** FindReplacement(TPerson* p) { return const_cast<TPerson**>(replacedBy_.Find(p)); }

    // Appends the pair unless the two are certainly different or may never be
    // merged; true when appended.
    bool Append(TPerson* k, TPerson* l) {
        if (AreDistinctPersons(k, l, true) || AreDirectRelatives(k, l)) return false;
        pending_.emplace_back(k, l);
        return true;
    }

    void Link(TPerson*& slot, TPerson* from, TPerson* to) {
        slot = to;
        index_.Note(from, to);
    }

    // Twin child entries at one parent: E's entry takes F's name, F's entry is emptied.
    static void MergeTwinEntries(TPerson* parent, const TPerson* e, const TPerson* f) {
        if (!parent) return;
        TRelativeEntry* entryE = nullptr;
        TRelativeEntry* entryF = nullptr;
        for (TRelativeEntry* c = parent->Children.get(); c; c = c->Next.get()) {
            if (c->Person == e && !entryE) entryE = c;
            else if (c->Person == f && !entryF) entryF = c;
        }
        if (!entryE || !entryF) return;
        MergeCopy(entryE->NameText, entryF->NameText);
        entryF->Person = nullptr;
        entryF->NameText.reset();
    }

    // A parent that cannot follow F keeps its entry for F as a name without link.
    static void UnlinkChild(TPerson* parent, const TPerson* child) {
        for (TRelativeEntry* c = parent->Children.get(); c; c = c->Next.get())
            if (c->Person == child) c->Person = nullptr;
    }

    void MergeParent(TPerson* e, TPerson* f, bool father) {
        OwnedText& nameE = father ? e->FatherName : e->MotherName;
        const OwnedText& nameF = father ? f->FatherName : f->MotherName;
        if (nameE.empty() && !nameF.empty()) nameE = OwnedText(nameF.get());
        else if (!nameE.empty() && !nameF.empty() && nameE.view() != nameF.view()) MergeInto(nameE, nameF);

        TPerson*& parentE = father ? e->Father : e->Mother;
        TPerson* parentF = father ? f->Father : f->Mother;
        MergeTwinEntries(parentE, e, f);
        if (parentF != parentE) MergeTwinEntries(parentF, e, f);

        if (parentE && parentF && parentE != parentF) {
            if (!Append(parentE, parentF)) UnlinkChild(parentF, f);
        } else if (!parentE && parentF) {
            Link(parentE, e, parentF);
        }
    }

    // Adds an entry of F to E: the first empty entry or the one linking the
    // relative takes it, else a new one at the end.
    static void AddEntry(TPerson* e, std::unique_ptr<TRelativeEntry>& head, TPerson* relative, const OwnedText& name) {
        if (relative == e) return;
        std::unique_ptr<TRelativeEntry>* slot = &head;
        for (; *slot; slot = &(*slot)->Next) {
            TRelativeEntry* x = slot->get();
            if (relative && x->Person == relative) {
                if (!name.empty()) ReplaceStr(x->NameText, name.get());
                return;
            }
            if (!x->Person && x->NameText.empty()) {
                x->Person = relative;
                x->NameText = OwnedText(name.get());
                return;
            }
        }
        *slot = std::make_unique<TRelativeEntry>();
        (*slot)->Person = relative;
        (*slot)->NameText = OwnedText(name.get());
    }

    void MergeRelatives(TPerson* e, TPerson* f, bool siblings) {
        std::unique_ptr<TRelativeEntry>& headE = siblings ? e->Siblings : e->Children;
        std::unique_ptr<TRelativeEntry>& headF = siblings ? f->Siblings : f->Children;
        const std::vector<TRelativeEntry*>& entriesE = EntriesOf(headE, relativesE_);
        const std::vector<TRelativeEntry*>& entriesF = EntriesOf(headF, relativesF_);
        auto takeOver = [&](TRelativeEntry* d, TRelativeEntry* x) {
            if (d->NameText.view() != x->NameText.view()) MergeCopy(d->NameText, x->NameText);
            Append(d->Person, x->Person);
            x->Person = nullptr;
            x->NameText.reset();
        };
        for (std::size_t i = entriesE.size(); i-- > 0;) {
            TRelativeEntry* d = entriesE[i];
            if (siblings && d->Person == f) {
                d->Person = nullptr;
                d->NameText.reset();
            }
            if (d->NameText.empty()) continue;
            TPerson* k = d->Person;
            bool found = false;
            for (int wanted : {1, -1}) {
                for (std::size_t n = entriesF.size(); n-- > 0 && !found;) {
                    TRelativeEntry* x = entriesF[n];
                    if (ArePossibleDuplicatesEx(k, x->Person, true) != wanted) continue;
                    takeOver(d, x);
                    found = true;
                }
                if (found) break;
            }
            if (found) continue;
            for (std::size_t n = entriesF.size(); n-- > 0;) {
                TRelativeEntry* x = entriesF[n];
                if (x->NameText.empty() || (k && x->Person)) continue;
                if (x->NameText.view() != d->NameText.view()) continue;
                if (x->Person) {
                    d->Person = x->Person;
                    index_.Note(e, x->Person);
                    x->Person = nullptr;
                }
                x->NameText.reset();
                break;
            }
        }
        // What is left of F's entries, a name or a link, goes to E.
        for (std::size_t n = entriesF.size(); n-- > 0;) {
            TRelativeEntry* x = entriesF[n];
            if (x->NameText.empty() && !x->Person) continue;
            if (siblings && x->Person == e) continue;
            if (x->Person == f) continue;
            AddEntry(e, headE, x->Person, x->NameText);
            index_.Note(e, x->Person);
        }
    }

    // An entry without partner that holds a marriage or kept lines: a family
    // of the one spouse, whose values are merged as a couple's.
    static bool IsOnePartnerFamily(const TPartnerEntry& x) {
        return !x.Partner && x.PartnerName.empty() &&
               (!x.MarriageDate.empty() || !x.MarriagePlace.empty() || !x.PartnershipKey.empty());
    }

    // Moves F's partnership tree to E's entry, or joins its lines to E's tree
    // (shown: the marriage texts of both before the merge).
    static void TakePartnership(TPerson* holder, TPartnerEntry* d, TPartnerEntry* x,
                                const std::vector<ShownText>& shown = {}) {
        if (x->PartnershipKey.empty()) return;
        if (d->PartnershipKey.empty()) {
            d->PartnershipKey = std::move(x->PartnershipKey);
            return;
        }
        TTagNode* from = PartnershipTagTrees.Find(x->PartnershipKey.view());
        if (!from) return;
        TTagNode* to = PartnershipTagTrees.Find(d->PartnershipKey.view());
        TagTreePtr tree = to ? CopyTagTree(to) : nullptr;
        KeptLineJoin(true, shown, holder).Join(tree, from);
        PartnershipTagTrees.Add(d->PartnershipKey.view(), std::move(tree));
    }

    static void MergePartnerTexts(TPerson* holder, TPartnerEntry* d, TPartnerEntry* x) {
        const std::vector<ShownText> shown = {
            {"MARR", "DATE", d->MarriageDate.str(), x->MarriageDate.str(), &d->MarriageDate},
            {"MARR", "PLAC", d->MarriagePlace.str(), x->MarriagePlace.str(), &d->MarriagePlace}};
        MergeCopy(d->PartnerName, x->PartnerName);
        MergeCopy(d->MarriagePlace, x->MarriagePlace);
        MergeDate(holder, d->MarriageDate, x->MarriageDate);
        TakePartnership(holder, d, x, shown);
    }

    // The partner's own entries for E and F become one when their marriage data agree.
    static void MergeEntriesAtPartner(TPerson* partner, const TPerson* e, const TPerson* f) {
        TPartnerEntry* forE = nullptr;
        TPartnerEntry* forF = nullptr;
        for (TPartnerEntry* x = partner->Partners.get(); x; x = x->Next.get()) {
            if (x->Partner == e && !forE) forE = x;
            else if (x->Partner == f && !forF) forF = x;
        }
        if (!forE || !forF || forE->MarriageDate.view() != forF->MarriageDate.view() ||
            forE->MarriagePlace.view() != forF->MarriagePlace.view())
            return;
        MergePartnerTexts(partner, forE, forF);
        forF->PartnerName.reset();
        forF->MarriagePlace.reset();
        forF->MarriageDate.reset();
        forF->Partner = nullptr;
    }

    void MergePartners(TPerson* e, TPerson* f) {
        const std::vector<TPartnerEntry*>& entriesE = EntriesOf(e->Partners, partnersE_);
        const std::vector<TPartnerEntry*>& entriesF = EntriesOf(f->Partners, partnersF_);
        std::vector<bool> taken(entriesF.size(), false);
        auto drop = [&](TPartnerEntry* x) {
            x->Partner = nullptr;
            x->PartnerName.reset();
            taken[static_cast<std::size_t>(std::find(entriesF.begin(), entriesF.end(), x) - entriesF.begin())] = true;
        };
        for (std::size_t i = entriesE.size(); i-- > 0;) {
            TPartnerEntry* d = entriesE[i];
            if (d->PartnerName.empty() && !IsOnePartnerFamily(*d)) continue;
            TPerson* k = d->Partner;
            bool found = false;
            for (std::size_t n = entriesF.size(); n-- > 0;) {
                TPartnerEntry* x = entriesF[n];
                TPerson* l = x->Partner;
                const bool match =
                    ArePossibleDuplicatesEx(k, l, true) == 1 ||
                    (NamesSimilar(d->PartnerName.c_str(), x->PartnerName.c_str()) &&
                     NamesSimilar(d->MarriagePlace.c_str(), x->MarriagePlace.c_str()) &&
                     NamesSimilar(d->MarriageDate.c_str(), x->MarriageDate.c_str()) && !AreDistinctPersons(k, l, true));
                if (!match) continue;
                MergePartnerTexts(e, d, x);
                if (k != l) Append(k, l);
                else if (k) MergeEntriesAtPartner(k, e, f);
                drop(x);
                found = true;
                break;
            }
            if (found) continue;
            for (std::size_t n = entriesF.size(); n-- > 0;) {
                TPartnerEntry* x = entriesF[n];
                if (ArePossibleDuplicatesEx(k, x->Partner, true) != -1) continue;
                MergePartnerTexts(e, d, x);
                Append(k, x->Partner);
                drop(x);
                found = true;
                break;
            }
            if (found) continue;
            for (std::size_t n = entriesF.size(); n-- > 0;) {
                TPartnerEntry* x = entriesF[n];
                if (taken[n] || (x->PartnerName.empty() && !IsOnePartnerFamily(*x))) continue;
                TPerson* l = x->Partner;
                // Two families of the one spouse alone are one by the partner both lack.
                const bool sameName = (d->PartnerName.size() >= 4 && d->PartnerName.view() == x->PartnerName.view()) ||
                                      (IsOnePartnerFamily(*d) && IsOnePartnerFamily(*x));
                const bool byName =
                    (!k || !l) && sameName && d->MarriageDate.size() < 4 && x->MarriageDate.size() < 4;
                const bool byDate = d->MarriageDate.size() >= 4 && x->MarriageDate.size() >= 4 &&
                                    d->MarriageDate.view() == x->MarriageDate.view();
                if (!byName && !byDate) continue;
                // Two different linked partners stay two partnerships unless they may be one person.
                if (k && l && k != l && (AreDistinctPersons(k, l, true) || AreDirectRelatives(k, l))) continue;
                if (k && l) Append(k, l);
                else if (!k && l) {
                    Link(d->Partner, e, l);
                }
                MergePartnerTexts(e, d, x);
                drop(x);
                break;
            }
        }
        // The rest of F's partnerships, behind E's last one.
        for (std::size_t n = entriesF.size(); n-- > 0;) {
            TPartnerEntry* x = entriesF[n];
            if (taken[n] || (x->PartnerName.empty() && !x->Partner && !IsOnePartnerFamily(*x))) continue;
            if (x->Partner == e || x->Partner == f) continue;
            // Behind every entry that holds something, a family of kept lines alone too.
            int at = 0, count = 0;
            for (const TPartnerEntry* d = e->Partners.get(); d; d = d->Next.get())
                if (++count, d->Partner || !d->PartnerName.empty() || IsOnePartnerFamily(*d)) at = count;
            CopyPartnerName(e, at, x->PartnerName.c_str());
            CopyMarriagePlace(e, at, x->MarriagePlace.c_str());
            CopyMarriageDate(e, at, x->MarriageDate.c_str());
            SetPartnerLink(e, at, x->Partner);
            SetPartnerFamilyKey(e, at, ""); // the entry, where F's holds kept lines alone
            index_.Note(e, x->Partner);
            TPartnerEntry* d = e->Partners.get();
            for (int j = 0; d && j < at; ++j) d = d->Next.get();
            if (d) TakePartnership(e, d, x);
        }
    }

    static std::string FolderOf(const std::string& path) { return FolderPart(path); }
    static std::string NameOf(const std::string& path) { return FileNamePart(path); }

    static void MergeMedia(TPerson* e, TPerson* f) {
        const std::vector<TMediaEntry*> entriesF = EntriesOf(f->Media);
        for (std::size_t n = entriesF.size(); n-- > 0;) {
            TMediaEntry* x = entriesF[n];
            const std::string pathF = GetMediaFullPath(f, static_cast<int>(n));
            if (pathF.empty()) {
                // Not found now: carried over as it stands unless E has the
                // same entry, whose title then joins F's as texts do.
                if (x->FileName.empty() && x->Title.empty()) continue;
                TMediaEntry* same = nullptr;
                for (TMediaEntry* m = e->Media.get(); m && !same; m = m->Next.get())
                    if (CompareStringsNoCase(m->FileName.c_str(), x->FileName.c_str()) == 0 &&
                        CompareStringsNoCase(m->Folder.c_str(), x->Folder.c_str()) == 0 &&
                        CompareStringsNoCase(m->RelativeFolder.c_str(), x->RelativeFolder.c_str()) == 0)
                        same = m;
                if (same) {
                    MergeInto(same->Title, x->Title);
                    continue;
                }
                std::unique_ptr<TMediaEntry>& end = model_detail::ChainEnd(e->Media);
                end = std::make_unique<TMediaEntry>();
                end->FileName = OwnedText(x->FileName.get());
                end->Title = OwnedText(x->Title.get());
                end->Folder = OwnedText(x->Folder.get());
                end->RelativeFolder = OwnedText(x->RelativeFolder.get());
                continue;
            }
            const int countE = GetMediaCount(e);
            bool matched = false;
            for (int m = countE; m-- > 0;) {
                const std::string pathE = GetMediaFullPath(e, m);
                if (pathE.empty() || CompareStringsNoCase(NameOf(pathE).c_str(), NameOf(pathF).c_str()) != 0) continue;
                if (!SameFileContent(pathE, pathF)) continue;
                // The titles join as texts do.
                OwnedText title(GetMediaTitle(e, m));
                MergeInto(title, x->Title);
                // E's own entry takes the title, however its folder is written
                // (a name found beside the family file has none).
                if (!title.empty()) SetMediaTitle(e, m, title.view());
                matched = true;
                break;
            }
            if (!matched) AddMediaEntryIfNew(e, FolderOf(pathF), "", NameOf(pathF), x->Title.view());
        }
    }

    // F's kept lines the join folded into equal lines of E's leave no text
    // of their own behind: one line stands for one piece. Only pieces F
    // brought (outside E's text in the merged one) go.
    static void DropFoldedTexts(TPerson* e, const CopiesJoin (&joins)[2], CopyShares& shares) {
        for (const bool notes : {true, false}) {
            const TextLanding& first = joins[notes ? 0 : 1].first;
            const std::string_view text = (notes ? e->Notes : e->Sources).view();
            std::vector<TextShare>& held = shares.e[notes ? 0 : 1];
            std::vector<TextEdit> cuts;
            for (const TextShare& s : shares.f[notes ? 0 : 1]) {
                if (s.end > text.size() || s.start == s.end || (s.start < first.end && first.at < s.end)) continue;
                bool kept = false;
                for (const TextShare& h : held) kept = kept || (h.start < s.end && s.start < h.end);
                if (!kept) cuts.push_back(ShareCut(text, held, s));
            }
            CutSharedPieces(*e, notes, held, std::move(cuts));
        }
    }

    static void NoteSexNotTaken(TPerson* e, int other) {
        auto letter = [](int sex) { return WideString(sex == 1 ? u"M" : sex == 2 ? u"F" : u"U"); };
        NoteToCheck(e, FormatLangTextSSS("MergeValueNotTaken", u"SEX", letter(e->Sex), letter(other)));
    }

    // The kept line a field's text fills (it holds the lines of the field,
    // as the occupation's date); null when there is none.
    static TTagNode* FieldTextLine(const TPerson* p, std::string_view tag) {
        TTagNode* line = p->TagTree.get();
        while (line && !(line->Tag.view() == tag && line->Value.empty())) line = line->NextSibling.get();
        return line;
    }

    // Two occupations (or religions) of which one has lines of its own stay
    // two, each with its lines: E's text fills E's line, F's goes on F's
    // line (or one of its own) behind it. Without such lines they join as
    // texts do.
    static void SeparateFieldLines(TPerson* e, TPerson* f, std::string_view tag, OwnedText& textE, OwnedText& textF) {
        if (textE.empty() || textF.empty()) return;
        TTagNode* line = FieldTextLine(f, tag);
        if (!line && !FieldTextLine(e, tag)) return;
        if (!JoinTexts(textE.view(), textF.view()).sideBySide) return;
        if (line) line->Value.assign(textF.view());
        else AddTagValue(f->TagTree, tag, DecodeStoredText(textF.view()));
        // The line the export fills with E's text comes ahead of F's.
        if (!FirstNamed(e->TagTree.get(), tag)) AddTagValue(e->TagTree, tag, u"");
        textF.reset();
    }

    // A note or source record both copies point to with the same line: the
    // join keeps the line once, so the record's text F shows for it goes
    // from F's text with F's line, or the merged text would hold it twice.
    static void DropSharedRecordTexts(const TPerson* e, TPerson* f, CopyShares& shares) {
        std::vector<TextEdit> cuts[2];
        for (const TTagNode* n = f->TagTree.get(); n; n = n->NextSibling.get()) {
            const bool note = n->Tag.view() == "NOTE";
            if ((!note && n->Tag.view() != "SOUR") || !LooksLikeGedcomPointer(n->Value.view())) continue;
            const std::string line = NodeText(n);
            const TTagNode* same = e->TagTree.get();
            while (same && !(same->Tag.view() == n->Tag.view() && NodeText(same) == line)) same = same->NextSibling.get();
            if (!same) continue;
            const TTagNode* record = FileTagTree.get();
            while (record && !SameReference(record->Tag.view(), n->Value.view())) record = record->NextSibling.get();
            const TTagNode* shown = record ? FirstNamed(record->FirstChild.get(), kShownTextTag) : nullptr;
            if (!shown) continue;
            // Only where E shows it too: else F's text is the one left.
            const OwnedText& text = note ? f->Notes : f->Sources;
            const std::vector<TextShare>& ofF = shares.f[note ? 0 : 1];
            if (!ShareShows(shares.e[note ? 0 : 1], *same, (note ? e->Notes : e->Sources).view(), shown->Value.view()) ||
                !ShareShows(ofF, *n, text.view(), shown->Value.view()))
                continue;
            cuts[note ? 0 : 1].push_back(ShareCut(text.view(), ofF, *ShareOfLine(ofF, n)));
        }
        CutSharedPieces(*f, true, shares.f[0], std::move(cuts[0]));
        CutSharedPieces(*f, false, shares.f[1], std::move(cuts[1]));
    }

    // Every kept line that named a merged copy (an ASSO, an ALIA, a FAMC,
    // any other pointer to a person or a family, in a person's, a
    // partnership's or a kept record's lines) names the one it went into
    // (a copy without a reference of its own took the other's with its
    // lines). Lines of a merged person that thereby say the same are one; a
    // person's association with itself, which the merge of two copies
    // naming each other makes, goes into the report.
    void MoveKeptPointers() {
        std::unordered_map<std::string, std::string> renamed;
        for (const auto& [from, to] : MergedRefs())
            if (from != to) renamed[from] = to;
        // Also resolves a copy merged into one merged later to the last.
        NotePointersApart(renamed);
        if (renamed.empty()) return;
        auto rename = [&](TTagNode* tree) {
            bool changed = false;
            ForEachTagLine(tree, [&](TTagNode& n) {
                if (n.Tag.view() == kKeptRefTag || !LooksLikeGedcomPointer(n.Value.view()) || HoldsLiteralValue(n)) return;
                if (const auto it = renamed.find(n.Value.str()); it != renamed.end()) {
                    n.Value.assign(it->second);
                    changed = true;
                }
            });
            return changed;
        };
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
            if (rename(p->TagTree.get())) FoldSamePointers(p);
            for (TPartnerEntry* x = p->Partners.get(); x; x = x->Next.get())
                if (!x->PartnershipKey.empty()) rename(PartnershipTagTrees.Find(x->PartnershipKey.view()));
        }
        // Kept records of no person (a group, a note) may name a copy too.
        rename(FileTagTree.get());
        PointerMap<bool> seen;
        for (TPerson* s : survivors_) {
            s = Resolve(s);
            if (!s || index_.IsRemoved(s) || !seen.TryEmplace(s, true).second) continue;
            FoldSamePointers(s);
            const TTagNode* own = FirstNamed(s->TagTree.get(), kKeptRefTag);
            if (!own) continue;
            for (const TTagNode* n = s->TagTree.get(); n; n = n->NextSibling.get()) {
                if (n->Tag.view() != "ASSO" || n->Value.view() != own->Value.view()) continue;
                const TTagNode* rela = FirstNamed(n->FirstChild.get(), "RELA");
                NoteToCheck(s, FormatLangTextS("MergeSelfAssociation",
                                               DecodeStoredText("ASSO " + n->Value.str() +
                                                                (rela ? " " + rela->Value.str() : std::string()))));
            }
        }
    }

    // Pointer lines the copies held with other values go into the report
    // unless the merge made them name one record.
    static void NotePointersApart(std::unordered_map<std::string, std::string>& renamed) {
        // A copy merged into one merged later names the last.
        for (auto& [from, to] : renamed)
            for (std::size_t hops = renamed.size(); hops-- > 0;) {
                const auto next = renamed.find(to);
                if (next == renamed.end() || next->second == from) break;
                to = next->second;
            }
        auto last = [&](const std::string& ref) -> const std::string& {
            const auto it = renamed.find(ref);
            return it == renamed.end() ? ref : it->second;
        };
        PointersKeptApart& apart = PointersApart();
        for (std::size_t i = 0; i < apart.paths.size(); ++i) {
            TPerson* holder = apart.persons[static_cast<int>(i)];
            if (!holder || last(apart.kept[i]) == last(apart.other[i])) continue;
            NoteToCheck(holder, FormatLangTextSSS("MergeValueNotTaken", DecodeStoredText(apart.paths[i]),
                                                  DecodeStoredText(apart.kept[i]), DecodeStoredText(apart.other[i])));
        }
        apart.Clear();
    }

    // Top-level pointer lines of the person that name one record: a line
    // that says what an earlier one says goes, and a family named twice
    // (FAMC, FAMS) is one line with the lines of both.
    static void FoldSamePointers(TPerson* p) {
        std::vector<TTagNode*> held;
        for (TagTreePtr* slot = &p->TagTree; *slot;) {
            TTagNode* n = slot->get();
            TTagNode* same = nullptr;
            if (LooksLikeGedcomPointer(n->Value.view()))
                for (TTagNode* h : held)
                    if (h->Tag.view() == n->Tag.view() && h->Value.view() == n->Value.view() &&
                        (NodeText(h, true) == NodeText(n, true) || n->Tag.view() == "FAMC" || n->Tag.view() == "FAMS"))
                        same = h;
            if (!same) {
                held.push_back(n);
                slot = &n->NextSibling;
                continue;
            }
            TagTreePtr gone = std::move(*slot);
            *slot = std::move(gone->NextSibling);
            KeptLineJoin(false, {}, p).JoinBelow(same, gone.get());
        }
    }

    // The joined texts a person brings into its first merge of the run.
    void NoteJoinsBefore(TPerson* p) {
        if (!joinsNoted_.TryEmplace(p, true).second) return;
        std::vector<WideString> lines;
        ListTextOccurrences(p, " ; ", &lines);
        for (WideString& line : lines) {
            JoinsBefore().persons.Add(p);
            JoinsBefore().lines.push_back(std::move(line));
        }
    }

    void Merge(TPerson* e, TPerson* f) {
        NoteJoinsBefore(e);
        NoteJoinsBefore(f);
        const std::vector<ShownText> shown = EventTextsBefore(e, f);
        MergeInto(e->BirthName, f->BirthName);
        MergeInto(e->GivenNames, f->GivenNames);
        MergeParent(e, f, true);
        MergeParent(e, f, false);
        MergeRelatives(e, f, false);
        MergeRelatives(e, f, true);
        MergePartners(e, f);
        SeparateFieldLines(e, f, "OCCU", e->Occupation, f->Occupation);
        SeparateFieldLines(e, f, "RELI", e->ExtraTexts[0], f->ExtraTexts[0]);
        for (auto field : {&TPerson::BirthPlace, &TPerson::Occupation, &TPerson::DeathPlace})
            MergeInto(e->*field, f->*field);
        for (auto field : {&TPerson::BirthDate, &TPerson::DeathDate}) MergeDate(e, e->*field, f->*field);
        // Of the church and burial texts, 1, 5 and 8 are dates.
        for (int i = 0; i < 10; ++i) {
            if (i == 1 || i == 5 || i == 8) MergeDate(e, e->ExtraTexts[i], f->ExtraTexts[i]);
            else MergeInto(e->ExtraTexts[i], f->ExtraTexts[i]);
        }
        CopyShares shares;
        for (const bool notes : {true, false}) {
            shares.e[notes ? 0 : 1] = ReadFieldShares(*e, notes, records_).shares;
            shares.f[notes ? 0 : 1] = ReadFieldShares(*f, notes, records_).shares;
        }
        DropSharedRecordTexts(e, f, shares);
        std::vector<std::pair<TTagNode*, std::string>> apart[2] = {TakeApart(e, f, true, shares), TakeApart(e, f, false, shares)};
        // Notes follow each other line by line, never run together.
        const CopiesJoin joins[2] = {JoinCopiesTexts(e, f, true, ShareSeparator::LineBreak, shares),
                                     JoinCopiesTexts(e, f, false, ShareSeparator::Merge, shares)};
        for (const bool notes : {true, false})
            for (const auto& [line, piece] : apart[notes ? 0 : 1])
                shares.f[notes ? 0 : 1].push_back(AppendApart(e, notes, shares.e[notes ? 0 : 1], *line, piece));
        // What F alone knows stays: title, names, sex and the extra tags.
        for (auto field : {&TPerson::Title, &TPerson::CurrentSurname, &TPerson::Nicknames, &TPerson::SecondGivenNames})
            MergeInto(e->*field, f->*field);
        if (e->Sex == 0) e->Sex = f->Sex;
        else if (f->Sex != 0 && f->Sex != e->Sex) NoteSexNotTaken(e, f->Sex);
        std::unordered_set<const TTagNode*> ofFirst;
        for (const std::vector<TextShare>& held : shares.e)
            for (const TextShare& s : held) ofFirst.insert(s.line);
        KeptLineJoin join(false, shown, e);
        join.Join(e->TagTree, f->TagTree.get());
        join.TakeShares(shares);
        DropFoldedTexts(e, joins, shares);
        PlaceSharesApart(e, ofFirst, joins, shares);
        SettleNameAsGiven(e, f->TagTree.get());
        MergeMedia(e, f);
        StampPersonChange(e);

        e->WorkNumber += f->WorkNumber + 1;
        *replacedBy_.TryEmplace(f, e).first = e;
        index_.Remove(f, false, e);
        survivors_.push_back(e);
        ++result_.merged;
    }

    // A safety net behind the passes: no link of a merged person, or of those
    // linking it, is left without its back link.
    void SettleLinks() {
        PointerMap<bool> seen;
        seen.Reserve(survivors_.size());
        std::vector<TPerson*> todo;
        auto add = [&](TPerson* p) {
            if (p && !index_.IsRemoved(p) && seen.TryEmplace(p, true).second) todo.push_back(p);
        };
        for (TPerson* s : survivors_) {
            if (index_.IsRemoved(s)) continue;
            add(s);
            for (TPerson* p : index_.LinkersOf(s)) add(p);
        }
        for (TPerson* p : todo) {
            TidyRelatives(p, p->Children);
            TidyRelatives(p, p->Siblings);
            TidyPartners(p);
            Settle(p);
        }
    }

    // Entries the merge emptied or turned to the person itself go; a second
    // entry linking the same relative (two merged brothers at their sister)
    // gives its name to the first and goes.
    static void TidyRelatives(const TPerson* p, std::unique_ptr<TRelativeEntry>& head) {
        std::vector<TRelativeEntry*> kept;
        for (std::unique_ptr<TRelativeEntry>* slot = &head; *slot;) {
            TRelativeEntry* x = slot->get();
            TRelativeEntry* first = nullptr;
            for (TRelativeEntry* k : kept)
                if (x->Person && k->Person == x->Person) first = k;
            if (first && first->NameText.view() != x->NameText.view()) MergeCopy(first->NameText, x->NameText);
            if (first || x->Person == p || (!x->Person && x->NameText.empty())) {
                *slot = std::move(x->Next);
                continue;
            }
            kept.push_back(x);
            slot = &x->Next;
        }
    }

    // A partnership whose entry the merge emptied (the partner's second entry
    // for the merged pair) goes.
    static void TidyPartners(TPerson* p) {
        for (std::unique_ptr<TPartnerEntry>* slot = &p->Partners; *slot;) {
            TPartnerEntry* x = slot->get();
            if (!x->Partner && x->PartnerName.empty() && x->MarriageDate.empty() && x->MarriagePlace.empty() &&
                x->PartnershipKey.empty()) {
                *slot = std::move(x->Next);
                continue;
            }
            slot = &x->Next;
        }
    }

    void Settle(TPerson* p) {
        for (bool father : {true, false}) {
            TPerson*& parent = father ? p->Father : p->Mother;
            if (parent == p) parent = nullptr;
            if (parent && !HasChild(parent, p)) {
                AddEntry(parent, parent->Children, p, OwnedText(FormatPersonName(p).c_str()));
                index_.Note(parent, p);
            }
        }
        // A child a family of p alone holds beside its own parents' is p's
        // without naming p: that link is one-sided as read.
        for (TRelativeEntry* c = p->Children.get(); c; c = c->Next.get())
            if (c->Person && c->Person->Father != p && c->Person->Mother != p && !StandsInOnePartnerFamilyOf(p, c->Person))
                c->Person = nullptr;
        for (TRelativeEntry* s = p->Siblings.get(); s; s = s->Next.get()) {
            if (s->Person && !HasSibling(s->Person, p)) {
                AddEntry(s->Person, s->Person->Siblings, p, OwnedText(FormatPersonName(p).c_str()));
                index_.Note(s->Person, p);
            }
        }
        for (TPartnerEntry* x = p->Partners.get(); x; x = x->Next.get()) {
            if (x->Partner == p) x->Partner = nullptr;
            if (x->Partner && !HasPartner(x->Partner, p)) {
                TPerson* q = x->Partner;
                const int at = GetPartnerCount(q);
                CopyPartnerName(q, at, BuildPersonName(p, false).c_str());
                SetPartnerLink(q, at, p);
                index_.Note(q, p);
            }
        }
    }
};

} // namespace

MergeResult MergeTickedPairs(MergePairList& list) {
    RefusedFirst.Clear();
    RefusedSecond.Clear();
    std::vector<std::pair<TPerson*, TPerson*>> ticked;
    for (int i = list.Count(); i-- > 0;) {
        if (list.ticks[static_cast<std::size_t>(i)]) continue;
        RefusedFirst.Add(list.MergeFirst[i]);
        RefusedSecond.Add(list.MergeSecond[i]);
    }
    for (int i = 0; i < list.Count(); ++i)
        if (list.ticks[static_cast<std::size_t>(i)]) ticked.emplace_back(list.MergeFirst[i], list.MergeSecond[i]);
    list.Clear();
    // The marks cleared along the chain the search's sort kept, not by a
    // walk back from the last person; the list starts on its first person.
    {
        const std::vector<TPerson*>& chain = CollectedChain(FamilyList);
        if (!chain.empty()) FamilyList = chain.front();
        for (TPerson* p : chain) p->WorkNumber = 0;
    }
    MergeResult result;
    if (FamilyList) {
        MergeRun run(true);
        for (const auto& [a, b] : ticked) run.Add(a, b);
        result = run.Run();
        SortPersonList();
    }
    return result;
}

MergeResult MergeOnePair(TPerson* first, TPerson* second) {
    MergeRun run;
    run.Add(first, second);
    return run.Run();
}

// ---- Report ------------------------------------------------------------------

namespace {

WideString CountLabel(int count) {
    return WideString(Utf8ToWide(std::to_string(count))) + u" " + GetLangText(count == 1 ? "Personxxx" : "Personsxxx");
}

void SortLikeListBox(std::vector<WideString>& lines) {
    std::stable_sort(lines.begin(), lines.end(),
                     [](const WideString& a, const WideString& b) { return LocaleCompareTextW(a, b) < 0; });
}

} // namespace

WideString MergeReport::MergedLabel() const { return CountLabel(mergedCount); }
WideString MergeReport::NotMergedLabel() const { return CountLabel(notMergedCount); }
WideString MergeReport::ToCheckLabel() const { return CountLabel(toCheckCount); }

MergeReport BuildMergeReport() {
    MergeReport report;
    std::unordered_map<const TPerson*, std::vector<WideString>> keptDates;
    const DatesKeptApart& kept = KeptDates();
    for (int i = 0; i < kept.persons.Count(); ++i)
        if (kept.persons[i]) keptDates[kept.persons[i]].push_back(kept.lines[static_cast<std::size_t>(i)]);
    std::unordered_map<const TPerson*, std::vector<WideString>> joinsBefore;
    const DatesKeptApart& before = JoinsBefore();
    for (int i = 0; i < before.persons.Count(); ++i)
        if (before.persons[i]) joinsBefore[before.persons[i]].push_back(before.lines[static_cast<std::size_t>(i)]);
    // Persons left apart under one name: the report says why they were not merged.
    std::unordered_map<WideString, std::vector<TPerson*>> notMergedByName;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        std::vector<WideString> lines;
        ListTextOccurrences(p, " ; ", &lines);
        if (auto it = joinsBefore.find(p); it != joinsBefore.end()) {
            const std::vector<WideString>& had = it->second;
            std::erase_if(lines, [&](const WideString& line) { return std::find(had.begin(), had.end(), line) != had.end(); });
        }
        if (auto it = keptDates.find(p); it != keptDates.end())
            lines.insert(lines.end(), it->second.begin(), it->second.end());
        if (!lines.empty()) {
            report.toCheck.push_back(FormatSurnameFirstW(p));
            report.toCheck.insert(report.toCheck.end(), lines.begin(), lines.end());
            ++report.toCheckCount;
        }
        if (p->WorkNumber > 0) {
            report.merged.push_back(FormatSurnameFirstW(p) + u" [" + Utf8ToWide(std::to_string(p->WorkNumber)) + u"]");
        } else {
            notMergedByName[FormatSurnameFirstW(p)].push_back(p);
        }
    }
    for (auto& [name, persons] : notMergedByName) {
        if (persons.size() == 1) {
            report.notMerged.push_back(name);
            continue;
        }
        for (TPerson* p : persons) {
            const char* reason = "NotMergedTooLittle";
            for (TPerson* q : persons) {
                if (q == p) continue;
                if (IsRefusedPair(p, q)) reason = "NotMergedRefused";
                else if (AreDirectRelatives(p, q) && std::string_view(reason) != "NotMergedRefused")
                    reason = "NotMergedRelatives";
            }
            report.notMerged.push_back(name + u" (" + GetLangText(reason) + u")");
        }
    }
    report.mergedCount = static_cast<int>(report.merged.size());
    report.notMergedCount = static_cast<int>(report.notMerged.size());
    SortLikeListBox(report.merged);
    SortLikeListBox(report.notMerged);
    return report;
}

WideString MergeReportText(const MergeReport& report) {
    WideString out;
    auto section = [&](std::string_view key, const WideString& label, const std::vector<WideString>& lines) {
        out += GetLangText(key) + u" (" + label + u"):\r\n\r\n";
        for (const WideString& line : lines) out += u"  " + line + u"\r\n";
        if (!lines.empty()) out += u"\r\n";
    };
    section("BigMeltedTogether", report.MergedLabel(), report.merged);
    section("BigNotMeltedTogether", report.NotMergedLabel(), report.notMerged);
    section("BigStillToProof", report.ToCheckLabel(), report.toCheck);
    return out;
}
