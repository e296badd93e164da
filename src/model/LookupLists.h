#pragma once
// Operations over the whole family: the five lookup lists that feed the
// completion of the person sheet's place, surname, occupation, religion and
// church fields; the replace command applied to the hit list; the choice of a
// start person; and yes/no questions about the whole family.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/OwnedText.h"
#include "platform/WideString.h"

struct TPerson;
struct TextEdit;

// A sorted list of wide texts (the locale's order without regard to case) in
// which a text equal to one already present, ignoring case, is not added again.
class LookupList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    const WideString& operator[](int index) const { return items_.at(static_cast<std::size_t>(index)); }
    const std::vector<WideString>& Items() const { return items_; }

    // False for an empty text and for a text already present.
    bool Add(WideStringView text);
    // Adds many texts at once (the first of several equal ones wins, as with Add in turn).
    void AddMany(const std::vector<WideString>& texts);
    void Clear();
    // Position of the text ignoring case; -1 when absent.
    int IndexOf(WideStringView text) const;

private:
    // Position where text belongs; found tells whether an equal text stands there.
    std::size_t Find(WideStringView text, bool& found) const;

    std::vector<WideString> items_;
    std::unordered_set<WideString> exact_; // the items as they are: repeats skip the collation
};

extern LookupList PlaceList;
extern LookupList SurnameList;
extern LookupList OccupationList;
extern LookupList ReligionList;
extern LookupList ChurchList;

// Adds the person's texts: places (birth, death, every marriage, baptism,
// confirmation, burial), birth name, occupation, religion, baptism and
// confirmation church. Null is ignored.
void AddPersonToLookupLists(const TPerson* person);
// With clear the five lists are emptied first; then every person of the
// family is added in list order.
void RebuildLookupLists(bool clear);

// The search dialog's replace texts.
extern WideString SearchText;
extern WideString ReplacementText;

// Replaces every occurrence of the stored search text in text by the stored
// replacement, with case when the search's case switch is on, else without.
// True when something was replaced (text then holds a new copy). A null text
// and an empty search text change nothing.
bool ReplaceInText(OwnedText& text, const char* search, const char* replacement);
// The same replace as edits of the stored text (ascending, apart): each
// occurrence ReplaceInText replaces and the bytes it gives there, and where
// the text's stored form changes with it, the letters stored anew. Applied,
// they give ReplaceInText's bytes. Empty where nothing is replaced.
std::vector<TextEdit> ReplaceEdits(std::string_view text, const char* search, const char* replacement);
// How many occurrences ReplaceInText replaces in text.
std::size_t ReplaceHitCount(std::string_view text, const char* search);
// How many of those lie in edits (some of ReplaceEdits' on text, ascending).
std::size_t ReplaceHitsIn(std::string_view text, const char* search, const std::vector<TextEdit>& edits);

// The person of person's list with the highest CountCloseRelatives score, the
// earliest on a tie; null for null.
TPerson* FindBestStartPerson(TPerson* person);
// True when some person of person's list has a media entry.
bool AnyPersonHasMedia(TPerson* person);
// True when some person of the family and its list neighbour are possible duplicates.
bool HasAdjacentDuplicates();
// True when pointer is one of the persons of the family list.
bool IsPersonInFamily(const TPerson* pointer);
// True when some person of the family has a text that needs Unicode.
bool AnyPersonNeedsUnicode();
