/*
 * Works out how persons are related: their sex, taken from the stored field or guessed, their
 * mates, ancestor and descendant tests, depth counts capped at eleven generations, the common
 * ancestor of two persons, short parentage circles and a close-relatives score. Sex guessing tries
 * three things in order: the person's roles as a parent, a given name shared with a parent or a
 * higher ancestor, and finally the first name alone. HasAncestor and HasDescendant use WorkNumber
 * as a visit mark, where positive means visited. MarkAncestorsFindCommon writes signed generation
 * marks into the same field and reports its distances in GVDistances. Callers must therefore clear
 * WorkNumber before each of these walks, and the marks stay behind afterwards.
 */
#include "model/Relations.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/CStrings.h"
#include "model/FirstNames.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"

// Written only when MarkAncestorsFindCommon finds a common ancestor. Index 0 gets the positive
// side's generation mark at that ancestor and index 1 gets the negative side's mark; when no
// ancestor is found, both keep their old values.
int GVDistances[2] = {0, 0};

namespace {

// Generations the depth counts look at; one more stands for "more than that".
constexpr int kMaxDepth = 10;
// Generations above the parents that the name search looks at.
constexpr int kNameSearchDepth = 10;

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Calls f with each word of the text (blanks and tabs separate them) that does
// not end with "."; stops when f returns true, and then returns true.
template <class F>
bool AnyCountingWord(const char* text, F f) {
    if (!text) return false;
    const std::string_view s(text);
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsBlankOrTab(s[i])) ++i;
        const std::size_t start = i;
        while (i < s.size() && !IsBlankOrTab(s[i])) ++i;
        // A word counts only if it is non-empty and does not end with "."; in "Joh. Peter" only
        // "Peter" counts.
        if (i > start && s[i - 1] != '.' && f(s.substr(start, i - start))) return true;
    }
    return false;
}

std::vector<std::string_view> CountingWords(const char* text) {
    std::vector<std::string_view> words;
    AnyCountingWord(text, [&words](std::string_view w) {
        words.push_back(w);
        return false;
    });
    return words;
}

// True when some counting word of text is one of words.
bool SharesWord(const std::vector<std::string_view>& words, const char* text) {
    // Words compare exactly, so "peter" does not match "Peter".
    return AnyCountingWord(text, [&words](std::string_view w) { return std::find(words.begin(), words.end(), w) != words.end(); });
}

// The name search over the ancestors. A person whose ancestry has been searched
// in vain down to some depth need not be searched again at that depth or less:
// pedigree collapse (and parentage in a circle) then costs nothing extra.
class AncestorNameSearch {
public:
    explicit AncestorNameSearch(std::vector<std::string_view> words) : words_(std::move(words)) {}

    // Returns 0 when a father's given names share a word and 1 when a mother's do, or -1 when
    // neither matches. At each person both parents are tested before going higher. The father's
    // whole ancestry is searched before the mother's, so a match deep on the father's side can win
    // over one on the mother's side.
    int Search(const TPerson* person, int depth) {
        if (!person || depth < 0) return -1;
        auto done = searched_.find(person);
        // Skips a person whose ancestry already failed at this depth or a deeper one, since a
        // shallower search cannot succeed where that one failed.
        if (done != searched_.end() && done->second >= depth) return -1;
        if (person->Father && SharesWord(words_, person->Father->GivenNames.get())) return 0;
        if (person->Mother && SharesWord(words_, person->Mother->GivenNames.get())) return 1;
        int r = Search(person->Father, depth - 1);
        if (r == 0 || r == 1) return r;
        r = Search(person->Mother, depth - 1);
        if (r == 0 || r == 1) return r;
        // Only failed searches are recorded, and the deepest failed depth is kept. A later search
        // at that depth or less is then skipped.
        int& seen = searched_.try_emplace(person, -1).first->second;
        seen = std::max(seen, depth);
        return r;
    }

private:
    std::vector<std::string_view> words_;
    std::unordered_map<const TPerson*, int> searched_;
};

bool EndsWithW(WideStringView word, std::u16string_view ending) {
    return word.size() >= ending.size() && word.substr(word.size() - ending.size()) == ending;
}

template <std::size_t N>
bool IsOneOf(WideStringView word, const std::u16string_view (&names)[N]) {
    return std::find(std::begin(names), std::end(names), word) != std::end(names);
}

template <std::size_t N>
bool EndsWithOneOf(WideStringView word, const std::u16string_view (&endings)[N]) {
    for (std::u16string_view e : endings)
        if (EndsWithW(word, e)) return true;
    return false;
}

const std::u16string_view kMaleEndings[] = {u"win", u"vin", u"uin", u"bin"};
const std::u16string_view kMaleNames[] = {
    u"Hein",  u"Heini",    u"Arne",  u"Alarith", u"Armin",    u"Benjamin", u"Konstantin", u"Constantin",
    u"Valentin", u"Justin", u"Quentin", u"Fridolin", u"Quirin", u"Aladin", u"Saladin", u"George",
    u"Mike",  u"Rudi",     u"Rene",  u"Renee",   u"Helge",    u"Henri",    u"Henry",      u"Harry",
    u"Kai",   u"Kay",      u"Giovanni", u"Eike", u"Ole",      u"Malte",    u"Willi",      u"Willy",
    u"David", u"Ludwig",   u"Martin", u"Junge",  u"Sohn",     u"Mann",     u"man",        u"son"};
const std::u16string_view kFemaleEndings[] = {u"a",    u"e",    u"i",    u"y",    u"in",   u"lyn",   u"run",  u"rah",
                                              u"lind", u"trud", u"gund", u"gard", u"borg", u"aren",  u"id",   u"it",
                                              u"ith",  u"gret", u"itas", u"hild", u"reen", u"beth",  u"traut", u"traud"};
const std::u16string_view kFemaleNames[] = {
    u"B\u00e4rbel", u"Agnes",   u"Hedwig",  u"Marlies",  u"Dolores",  u"Mercedes", u"Maud",     u"Miriam",
    u"Myriam",      u"Marion",  u"Almut",   u"Ruth",     u"Beatrix",  u"Chantal",  u"Dagmar",   u"Birgit",
    u"Scarlett",    u"Esther",  u"Susann",  u"Susan",    u"Kirsten",  u"Janet",    u"Jennifer", u"Lieschen",
    u"Mabel",       u"Margot",  u"Doris",   u"Iris",     u"M\u00e4dchen", u"Tochter", u"Frau",  u"woman",
    u"daughter"};

// The sex one first name suggests: the lists first, then endings and names.
// Letters compare with case (the lists without); an unknown name counts as male.
int SexOfFirstName(std::string_view stored) {
    const WideString word = DecodeStoredText(stored);
    if (MaleFirstNames.Contains(word)) return 0;
    if (FemaleFirstNames.Contains(word)) return 1;
    // The order decides close cases: when neither list holds "Armin", the male names rule it male
    // before the female ending "in" is tried, whereas "Karin" falls through to that ending and
    // counts as female.
    if (EndsWithOneOf(word, kMaleEndings)) return 0;
    if (IsOneOf(word, kMaleNames)) return 0;
    if (EndsWithOneOf(word, kFemaleEndings)) return 1;
    if (IsOneOf(word, kFemaleNames)) return 1;
    return 0;
}

// Mates in their order: other parents of the linked children, then linked partners.
std::vector<TPerson*> MatesOf(const TPerson* person) {
    // Holds each mate once. A linked child with only one parent linked adds a null entry, at most
    // one.
    std::vector<TPerson*> mates;
    if (!person) return mates;
    auto addOnce = [&mates](TPerson* mate) {
        if (std::find(mates.begin(), mates.end(), mate) == mates.end()) mates.push_back(mate);
    };
    for (const TRelativeEntry* e = person->Children.get(); e; e = e->Next.get()) {
        const TPerson* child = e->Person;
        if (!child) continue;
        if (child->Father == person)
            addOnce(child->Mother);
        else if (child->Mother == person)
            addOnce(child->Father);
    }
    for (const TPartnerEntry* e = person->Partners.get(); e; e = e->Next.get())
        if (e->Partner) addOnce(e->Partner);
    return mates;
}

// An entry is named when its partner name is neither empty nor "0". The entry may still have no
// linked Partner.
bool IsNamedPartnerEntry(const TPartnerEntry& e) { return !e.PartnerName.empty() && e.PartnerName.view() != "0"; }

// Any positive WorkNumber counts as visited, so persons must start at zero (or below) to be
// walked. The marks stay after the walk.
bool IsVisited(const TPerson* p) { return p->WorkNumber > 0; }
void Visit(TPerson* p) { ++p->WorkNumber; }

// Depth below a person, memoised per query: value(p, d) = min(d + longest line
// below p, 11). A value below 11 fixes the line's length; 11 holds for every
// larger d as well.
class DescendantDepthWalk {
public:
    // Example: a child first reached at depth 3 is stored as {3, 5}, meaning its longest line
    // below is 2 generations. Reached again at depth 6, it yields min(2 + 6, 11) = 8 without
    // walking its descendants again.
    int From(const TPerson* person, int depth) {
        if (depth > kMaxDepth) return depth;
        const auto known = known_.find(person);
        if (known != known_.end()) {
            const auto [atDepth, value] = known->second;
            // A stored value of 11 only shows that the line reached the cap from atDepth. It still
            // holds for any deeper start, but a shallower start must be walked again.
            if (value <= kMaxDepth) return std::min(value - atDepth + depth, kMaxDepth + 1);
            if (depth >= atDepth) return kMaxDepth + 1;
        }
        int best = depth;
        for (const TRelativeEntry* e = person->Children.get(); e; e = e->Next.get()) {
            if (!e->Person) continue;
            const int v = From(e->Person, depth + 1);
            // Once one line hits 11, no other child can give more, so the remaining children are
            // not walked.
            if (v > kMaxDepth) {
                best = v;
                break;
            }
            best = std::max(best, v);
        }
        known_[person] = {depth, best};
        return best;
    }

private:
    std::unordered_map<const TPerson*, std::pair<int, int>> known_;
};

// The person is the parent, one of its parents, or one of their parents.
bool IsAmongAncestorsOf(const TPerson* person, const TPerson* parent) {
    if (!parent) return false;
    if (parent == person) return true;
    for (const TPerson* grand : {parent->Father, parent->Mother}) {
        if (!grand) continue;
        if (grand == person || grand->Father == person || grand->Mother == person) return true;
    }
    return false;
}

} // namespace

// ---- Sex -----------------------------------------------------------------------

int GetSex(const TPerson* person) {
    // The stored Sex maps 1 to 0 (male) and 2 to 1 (female). Any value other than 0, such as the 3
    // that DetermineSex writes, gives -1 without guessing.
    if (!person) return -1;
    switch (person->Sex) {
    case 0:
        break;
    case 1:
        return 0;
    case 2:
        return 1;
    default:
        return -1;
    }
    int r = GuessSexFromRoles(person);
    if (r == -1) r = FindNameInAncestors(person->GivenNames.get(), person, kNameSearchDepth);
    if (r == -1) r = GuessSexFromFirstName(person->GivenNames.get());
    return r;
}

int GetPersonSex(const TPerson* person) { return person ? GetSex(person) : -1; }

// Children and partners are examined from the last entry backwards, so the last entry that shows a
// role decides.
int GuessSexFromRoles(const TPerson* person) {
    if (!person) return -1;
    std::vector<const TPerson*> children;
    for (const TRelativeEntry* e = person->Children.get(); e; e = e->Next.get())
        if (e->Person) children.push_back(e->Person);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if ((*it)->Father == person) return 0;
        if ((*it)->Mother == person) return 1;
    }
    std::vector<const TPerson*> partners;
    for (const TPartnerEntry* e = person->Partners.get(); e; e = e->Next.get())
        if (e->Partner) partners.push_back(e->Partner);
    for (auto it = partners.rbegin(); it != partners.rend(); ++it) {
        const TPerson* partner = *it;
        for (const TRelativeEntry* e = partner->Children.get(); e; e = e->Next.get()) {
            const TPerson* child = e->Person;
            if (!child) continue;
            // A child whose father is the partner, or whose mother is the person, makes the person
            // female; the reverse makes it male.
            if (child->Father == partner || child->Mother == person) return 1;
            if (child->Mother == partner || child->Father == person) return 0;
        }
    }
    return -1;
}

bool DetermineSex(TPerson* person) {
    // Acts only while Sex is 0. A found sex is stored as 1 for male or 2 for female, and the
    // function returns true.
    if (!person || person->Sex != 0) return false;
    const int sex = GetSex(person);
    if (sex == 0 || sex == 1) {
        person->Sex = sex + 1;
        return true;
    }
    // The record still changes here although false is returned. After Sex is set to 3, GetSex
    // gives -1 and DetermineSex never tries that person again.
    if (!IsBlankPerson(person)) person->Sex = 3;
    return false;
}

int FindNameInAncestors(const char* names, const TPerson* person, int depth) {
    if (!person || depth < 0) return -1;
    std::vector<std::string_view> words = CountingWords(names);
    if (words.empty()) return -1; // nothing could match
    AncestorNameSearch search(std::move(words));
    return search.Search(person, depth);
}

bool WordsMatch(const char* a, const char* b) {
    if (!a || !b) return false;
    return SharesWord(CountingWords(a), b);
}

int GuessSexFromFirstName(const char* names) {
    // Texts shorter than two characters, and the placeholders below in any case, give no sex.
    if (!names || std::strlen(names) < 2) return -1;
    for (const char* unknown : {"N.N.", "NN", "...", "XXX"})
        if (CompareStringsNoCase(names, unknown) == 0) return -1;
    const std::string_view text(names);
    const int count = CountWords(text);
    // Only the first usable word decides; later given names are never looked at.
    for (int i = 0; i < count; ++i) {
        const std::string word = StripCallNameMarks(GetWord(text, i));
        // A lone call-name mark leaves nothing that could tell a sex.
        if (word.empty() || word.back() == '.') continue;
        return SexOfFirstName(word);
    }
    return -1;
}

// ---- Mates -----------------------------------------------------------------------

TPerson* GetMate(const TPerson* person, int n) {
    // The whole mate list is built anew on every call, and n counts null entries too.
    const std::vector<TPerson*> mates = MatesOf(person);
    return n >= 0 && static_cast<std::size_t>(n) < mates.size() ? mates[static_cast<std::size_t>(n)] : nullptr;
}

int CountMates(const TPerson* person) { return static_cast<int>(MatesOf(person).size()); }

int IndexOfMate(const TPerson* person, const TPerson* candidate) {
    if (!candidate) return -1;
    int index = 0;
    // Null entries are skipped and do not advance the index.
    for (const TPerson* mate : MatesOf(person)) {
        if (!mate) continue;
        if (mate == candidate) return index;
        ++index;
    }
    return -1;
}

// Unlike MatesOf, named partner entries come first and may be null or repeated. Then come the
// other parents of linked children not yet listed, and finally one null if some unlinked child
// entry has a name text.
std::vector<TPerson*> ListMates(const TPerson* person) {
    std::vector<TPerson*> list;
    if (!person) return list;
    for (const TPartnerEntry* e = person->Partners.get(); e; e = e->Next.get())
        if (IsNamedPartnerEntry(*e)) list.push_back(e->Partner);
    auto listed = [&list](const TPerson* p) { return std::find(list.begin(), list.end(), p) != list.end(); };
    bool namedUnlinkedChild = false;
    for (const TRelativeEntry* e = person->Children.get(); e; e = e->Next.get()) {
        const TPerson* child = e->Person;
        if (!child) {
            if (!e->NameText.empty()) namedUnlinkedChild = true;
            continue;
        }
        TPerson* other = nullptr;
        if (child->Father == person)
            other = child->Mother;
        else if (child->Mother == person)
            other = child->Father;
        else
            continue;
        if (!listed(other)) list.push_back(other);
    }
    if (namedUnlinkedChild && !listed(nullptr)) list.push_back(nullptr);
    return list;
}

// n counts only named entries, but the result indexes all entries. With entries [named, "0",
// named], n = 1 gives 2.
int IndexOfNthNamedPartner(const TPerson* person, int n) {
    if (!person || n < 0) return -1;
    int index = 0;
    for (const TPartnerEntry* e = person->Partners.get(); e; e = e->Next.get(), ++index)
        if (IsNamedPartnerEntry(*e) && n-- == 0) return index;
    return -1;
}

// ---- Ancestry and descent ------------------------------------------------------------

bool HasAncestor(TPerson* person, const TPerson* candidate) {
    if (!candidate || !person) return false;
    // Depth first, father's line before mother's, as the recursive definition
    // visits them; the walk keeps its own stack.
    std::vector<TPerson*> stack{person};
    while (!stack.empty()) {
        TPerson* p = stack.back();
        stack.pop_back();
        if (IsVisited(p)) continue;
        Visit(p);
        // Only the parents of each person taken from the stack are compared, so the person itself
        // is not its own ancestor. A person reached along two lines is walked once.
        if (p->Father == candidate || p->Mother == candidate) return true;
        if (p->Mother) stack.push_back(p->Mother);
        if (p->Father) stack.push_back(p->Father);
    }
    return false;
}

bool HasDescendant(TPerson* person, const TPerson* candidate) {
    if (!candidate || !person || IsVisited(person)) return false;
    Visit(person);
    // One frame per person being worked on: the next child entry to look at.
    std::vector<const TRelativeEntry*> stack{person->Children.get()};
    while (!stack.empty()) {
        // Unlinked child entries are passed over in place.
        const TRelativeEntry*& next = stack.back();
        while (next && !next->Person) next = next->Next.get();
        if (!next) {
            stack.pop_back();
            continue;
        }
        TPerson* child = next->Person;
        // The frame is advanced before the push, because push_back may reallocate the stack and
        // leave next dangling.
        next = next->Next.get();
        // The candidate is compared before the visit test, so it is found even when it was already
        // marked.
        if (child == candidate) return true;
        if (IsVisited(child)) continue;
        Visit(child);
        stack.push_back(child->Children.get());
    }
    return false;
}

bool AreFullSiblings(const TPerson* a, const TPerson* b) {
    if (!a || !b || a == b) return false;
    // Two persons with no parents at all are not counted as siblings, even though their null
    // parents are equal.
    if (!a->Father && !a->Mother) return false;
    return a->Father == b->Father && a->Mother == b->Mother;
}

int GetAncestorDepth(const TPerson* person) { return AncestorDepthFrom(person, 0); }

int GetDescendantDepth(const TPerson* person) { return DescendantDepthFrom(person, 0); }

int AncestorDepthFrom(const TPerson* person, int depth) {
    // Recursion ends after 11 generations, so at most 2^12 calls however the
    // parentage runs.
    if (!person || depth > kMaxDepth) return depth;
    // Example: a person whose father has no parents and who has no mother gives f = max(0, 0, 1) =
    // 1 and m = 0, so the result is 1.
    const int f = person->Father ? AncestorDepthFrom(person->Father, depth + 1) : 0;
    if (f > kMaxDepth) return f;
    const int m = person->Mother ? AncestorDepthFrom(person->Mother, depth + 1) : 0;
    if (m > kMaxDepth) return m;
    return std::max({f, m, depth});
}

int DescendantDepthFrom(const TPerson* person, int depth) {
    if (!person || depth > kMaxDepth) return depth;
    DescendantDepthWalk walk;
    return walk.From(person, depth);
}

TPerson* MarkAncestorsFindCommon(TPerson* person, int mark) {
    // Zero is the unmarked value, so it cannot tell one side from the other.
    if (mark == 0) return nullptr; // no side to mark for
    // Depth first, father's line before mother's, with an explicit stack.
    std::vector<std::pair<TPerson*, int>> stack{{person, mark}};
    while (!stack.empty()) {
        auto [p, m] = stack.back();
        stack.pop_back();
        if (!p) continue;
        if (p->WorkNumber != 0) {
            // Signs mark the two sides: call once with a positive mark for one person, then with a
            // negative mark for the other. The second walk stops at the first person carrying the
            // opposite sign.
            if ((p->WorkNumber > 0) == (m > 0)) continue; // this side was here already
            // Example: A is marked 1 and A's grandfather 3; then B is marked -1 and its father -2.
            // If that father is A's grandfather, the result is {3, -2} and the grandfather is
            // returned.
            const int found = static_cast<int>(p->WorkNumber);
            GVDistances[0] = m > 0 ? m : found;
            GVDistances[1] = m > 0 ? found : m;
            return p;
        }
        // Each person keeps the mark of the first path that reaches it, father's line first. Going
        // up one generation adds 1 to a positive mark and subtracts 1 from a negative one.
        p->WorkNumber = m;
        const int further = m > 0 ? m + 1 : m - 1;
        stack.emplace_back(p->Mother, further);
        stack.emplace_back(p->Father, further);
    }
    return nullptr;
}

// Detects only short circles: the person being its own parent, grandparent or great-grandparent on
// the chosen side.
bool HasCircularParentage(const TPerson* person, bool fatherSide, bool motherSide) {
    if (!person) return false;
    return (fatherSide && IsAmongAncestorsOf(person, person->Father)) ||
           (motherSide && IsAmongAncestorsOf(person, person->Mother));
}

bool CheckCircularParentage(const TPerson* person) { return HasCircularParentage(person, true, true); }

// Scores 1 for having any partner, 1 for any child, and 1 for each known parent, grandparent and
// great-grandparent, so at most 16. Example: a person with a partner and a father whose father has
// both parents scores 1 + 1 + 1 + 1 + 2 = 6.
int CountCloseRelatives(const TPerson* person) {
    if (!person) return 0;
    int score = 0;
    if (GetPartnerCount(person) > 0) ++score;
    if (GetChildCount(person) > 0) ++score;
    for (const TPerson* parent : {person->Father, person->Mother}) {
        if (!parent) continue;
        ++score;
        for (const TPerson* grand : {parent->Father, parent->Mother}) {
            if (!grand) continue;
            score += 1 + (grand->Father ? 1 : 0) + (grand->Mother ? 1 : 0);
        }
    }
    return score;
}
