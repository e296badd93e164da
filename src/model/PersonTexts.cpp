/*
 * Builds the display texts of a person: its name in given-first or surname-first order, with "..."
 * standing for a missing part, its life dates, age and child count, and the combined info and list
 * lines. Given names may carry underscore call-name marks, and one set of templates strips,
 * extracts or marks them in both stored char text and wide char16_t text. The second half matches
 * GEDCOM NSFX (name suffix) and SPFX (surname prefix) lines against the brackets in which a birth
 * name shows them. Callers use that to take those brackets off a surname or to copy a person's
 * shown prefixes to another person.
 */
#include "model/PersonTexts.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>

#include "app/Language.h"
#include "app/Settings.h"
#include "model/Person.h"
#include "model/PersonDates.h"
#include "model/Relatives.h"
#include "model/TagTree.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "platform/Locale.h"

namespace {

// A null text reads as empty, so the const char* overloads below accept null given names.
std::string_view View(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// ---- The call-name rules on both text kinds ---------------------------------------

template <class Ch>
struct Chars;

template <>
struct Chars<char> {
    // Only ASCII a-z count as lowercase in stored text, so a mark before any other byte can become
    // a blank.
    static bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
};

template <>
struct Chars<char16_t> {
    // A character counts as lowercase when uppercasing changes it, which also covers letters
    // outside ASCII.
    static bool IsLower(char16_t c) { return WideCharUpper(c) != c; }
};

template <class Ch>
std::basic_string<Ch> StripMarks(std::basic_string_view<Ch> text) {
    // One pass does what deleting the first "_" again and again would: the
    // character before a mark is the last one kept, the one after it is still
    // the original text's.
    std::basic_string<Ch> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Ch c = text[i];
        if (c != Ch('_')) {
            out.push_back(c);
            continue;
        }
        // atStart and blankBefore look at the output, so marks that were only dropped still count
        // as leading, and a blank pushed for a mark counts as the blank before the next one:
        // "A__B" yields a single blank.
        const bool atStart = out.empty();
        const bool atEnd = i + 1 == text.size();
        const bool blankBefore = !atStart && out.back() == Ch(' ');
        const bool blankAfter = !atEnd && text[i + 1] == Ch(' ');
        // A mark is dropped at either end, next to a blank or before a lowercase letter, and
        // becomes a blank otherwise: "_Anna_ Maria" and "Anna_Maria" both give "Anna Maria", while
        // "Hans_peter" gives "Hanspeter".
        if (atStart || atEnd || blankBefore || blankAfter || Chars<Ch>::IsLower(text[i + 1])) continue;
        out.push_back(Ch(' '));
    }
    return out;
}

template <class Ch>
std::basic_string_view<Ch> TrimControlChars(std::basic_string_view<Ch> s) {
    // Everything up to code 32, the blank and the control characters, is trimmed; the unsigned
    // cast keeps bytes above 127 from reading as negative and being trimmed with them.
    auto low = [](Ch c) { return static_cast<std::make_unsigned_t<Ch>>(c) <= 32; };
    while (!s.empty() && low(s.front())) s.remove_prefix(1);
    while (!s.empty() && low(s.back())) s.remove_suffix(1);
    return s;
}

template <class Ch>
std::basic_string<Ch> CallName(std::basic_string_view<Ch> text) {
    using View = std::basic_string_view<Ch>;
    const std::size_t first = text.find(Ch('_'));
    const std::size_t last = text.rfind(Ch('_'));
    // With two or more marks the call name is everything between the first and the last: "Johann
    // _Georg_ Friedrich" gives "Georg". A single mark is not a pair and falls through.
    if (first != View::npos && first != last) return std::basic_string<Ch>(text.substr(first + 1, last - first - 1));
    View rest = text;
    // A leading bracket is the call name only when it closes at the very end: "(Hans)" gives
    // "Hans". Otherwise the bracket is skipped and the first word after it is taken: "(Hans) Peter
    // Paul" gives "Peter". Without a closing bracket the "(" stays part of the word.
    if (!rest.empty() && rest.front() == Ch('(')) {
        const std::size_t close = rest.find(Ch(')'));
        if (close == rest.size() - 1) return std::basic_string<Ch>(TrimControlChars(rest.substr(1, close - 1)));
        if (close != View::npos) rest = rest.substr(close + 1);
        rest = TrimControlChars(rest);
    }
    // With no blank, find returns npos and substr keeps the whole rest; an empty text gives an
    // empty call name.
    return std::basic_string<Ch>(rest.substr(0, rest.find(Ch(' '))));
}

template <class Ch>
std::basic_string<Ch> MarkCall(std::basic_string_view<Ch> text, Ch on, Ch off) {
    std::basic_string<Ch> s(text);
    const std::size_t first = s.find(Ch('_'));
    if (first == std::basic_string<Ch>::npos) return s;
    s[first] = on;
    // rfind runs after the first mark was replaced, so with one mark it finds none and the off
    // character goes at the very end: "Anna_Maria" marks "Maria" through to the end. With three or
    // more marks, the middle ones stay as they are.
    const std::size_t last = s.rfind(Ch('_'));
    if (last == std::basic_string<Ch>::npos)
        s.push_back(off);
    else
        s[last] = off;
    return s;
}

// ---- Name parts of a person ----------------------------------------------------------

std::string_view GivenNamesOf(const TPerson* p) { return p ? p->GivenNames.view() : std::string_view(); }
std::string_view SurnameOf(const TPerson* p) { return p ? p->BirthName.view() : std::string_view(); }
std::string_view SecondGivenNamesOf(const TPerson* p) { return p ? p->SecondGivenNames.view() : std::string_view(); }

// The call name or all given names without marks, stored form.
std::string GivenPart(const TPerson* p, bool callNameOnly) {
    // Only the first given names are read here; the second given names join only in the wide form
    // below.
    return callNameOnly ? GetCallName(GivenNamesOf(p)) : StripCallNameMarks(GivenNamesOf(p));
}

// The call name, or the given names and the second given names without marks, wide.
WideString GivenPartW(const TPerson* p, bool callNameOnly) {
    const WideString given = StoredStringToWide(GivenNamesOf(p));
    // The call name is searched for in the first given names alone; the second given names are
    // added after one blank only when all names are wanted and both parts are non-empty.
    if (callNameOnly) return GetCallNameW(given);
    WideString out = StripCallNameMarksW(given);
    const WideString second = StripCallNameMarksW(StoredStringToWide(SecondGivenNamesOf(p)));
    if (!out.empty() && !second.empty()) out += u' ';
    out += second;
    return out;
}

// Placeholder for a missing name part in the wide formatters.
const WideString kMissing = u"...";

WideString Number(long long n) { return AsciiToWide(std::to_string(n)); }

} // namespace

// ---- Call-name marks ---------------------------------------------------------

std::string StripCallNameMarks(std::string_view givenNames) { return StripMarks(givenNames); }
std::string StripCallNameMarks(const char* givenNames) { return StripMarks(View(givenNames)); }
WideString StripCallNameMarksW(WideStringView givenNames) { return StripMarks(givenNames); }

std::string GetCallName(std::string_view givenNames) { return CallName(givenNames); }
std::string GetCallName(const char* givenNames) { return CallName(View(givenNames)); }
WideString GetCallNameW(WideStringView givenNames) { return CallName(givenNames); }

std::string MarkCallName(std::string_view givenNames) {
    return MarkCall(givenNames, ReportUnderlineOn, ReportUnderlineOff);
}
std::string MarkCallName(const char* givenNames) { return MarkCallName(View(givenNames)); }
WideString MarkCallNameW(WideStringView givenNames) {
    return MarkCall(givenNames, ReportUnderlineOnW, ReportUnderlineOffW);
}

// ---- Names -------------------------------------------------------------------

std::string FormatGivenFirst(const TPerson* person) {
    // A null person reads as having no names and gives "... ..."; given names "Anna" with no
    // surname give "Anna ...".
    const std::string given = StripCallNameMarks(GivenNamesOf(person));
    const std::string_view surname = SurnameOf(person);
    return JoinStoredTexts({given.empty() ? std::string_view("... ") : std::string_view(given),
                            given.empty() ? std::string_view() : std::string_view(" "),
                            surname.empty() ? std::string_view("...") : surname});
}

WideString FormatGivenFirstW(const TPerson* person) {
    // Unlike the narrow form, the given part here also holds the second given names.
    const WideString given = GivenPartW(person, false);
    const WideString surname = StoredStringToWide(SurnameOf(person));
    WideString out = given.empty() ? WideString(u"... ") : given + u' ';
    out += surname.empty() ? kMissing : surname;
    return out;
}

std::string FormatGivenNamesShort(const TPerson* person) {
    if (!person) return "...";
    // RufnameOnly picks the call name alone, and NoSurname leaves the surname out entirely, so a
    // missing surname is not shown as "..." here.
    const std::string given = GivenPart(person, RufnameOnly != 0);
    const std::string_view surname = NoSurname ? std::string_view() : SurnameOf(person);
    // The placeholder "... " already ends in the blank before a surname.
    if (given.empty()) return JoinStoredTexts({"... ", surname});
    return JoinStoredTexts({given, surname.empty() ? std::string_view() : std::string_view(" "), surname});
}

std::string FormatGivenNames(const TPerson* person) { return FormatGivenNamesEx(person, RufnameOnly != 0); }

std::string FormatGivenNamesEx(const TPerson* person, bool callNameOnly) {
    if (!person) return "...";
    const std::string given = GivenPart(person, callNameOnly);
    const std::string_view surname = SurnameOf(person);
    // A missing part always shows as "...": empty given names with surname "Meier" give "...
    // Meier", and "Anna" with no surname gives "Anna ...".
    return JoinStoredTexts({given.empty() ? std::string_view("...") : std::string_view(given),
                            surname.empty() ? std::string_view(" ...") : std::string_view(" "), surname});
}

WideString FormatGivenNamesW(const TPerson* person, bool callNameOnly) {
    const WideString given = GivenPartW(person, callNameOnly);
    const WideString surname = StoredStringToWide(SurnameOf(person));
    WideString out = given.empty() ? kMissing : given;
    out += surname.empty() ? WideString(u" ...") : u' ' + surname;
    return out;
}

WideString FormatGivenNamesSurnameW(const TPerson* person, bool callNameOnly) {
    // FormatGivenNamesW would give "... ..." for a null person, because its name parts read as
    // empty; this gives just "...".
    if (!person) return kMissing;
    return FormatGivenNamesW(person, callNameOnly);
}

std::string FormatSurnameFirst(const TPerson* person, bool callNameOnly, bool blankPlaceholders) {
    if (!person) return {};
    const std::string given = GivenPart(person, callNameOnly);
    const std::string_view surname = SurnameOf(person);
    // Without a surname the separator carries the placeholder: no surname with given "Anna" gives
    // "..., Anna", or " , Anna" when blankPlaceholders asks for blanks in place of "...".
    return JoinStoredTexts({surname,
                            !surname.empty()     ? std::string_view(", ")
                            : blankPlaceholders ? std::string_view(" , ")
                                                : std::string_view("..., "),
                            !given.empty()       ? std::string_view(given)
                            : blankPlaceholders ? std::string_view(" ")
                                                : std::string_view("...")});
}

WideString FormatSurnameFirstW(const TPerson* person) { return FormatSurnameFirstExW(person, false); }

namespace {

bool IsAsciiText(std::string_view text) {
    // Any byte from 0x80 up sends the name to the decoding path.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Given names without their call-name marks: most have none.
std::string_view WithoutMarks(std::string_view text, std::string& stripped) {
    // When marks are present, the returned view points into stripped, so the caller's buffer must
    // outlive every use of the view.
    if (text.find('_') == std::string_view::npos) return text;
    stripped = StripCallNameMarks(text);
    return stripped;
}

} // namespace

void AppendSurnameFirstW(WideString& out, const TPerson* person) {
    if (!person) return;
    const std::string_view surname = SurnameOf(person);
    const std::string_view given = GivenNamesOf(person);
    const std::string_view second = SecondGivenNamesOf(person);
    // Most names are plain ASCII: no decoding, no text made per part.
    if (!IsAsciiText(surname) || !IsAsciiText(given) || !IsAsciiText(second)) {
        out += FormatSurnameFirstW(person);
        return;
    }
    std::string givenBuffer, secondBuffer;
    const std::string_view strippedGiven = WithoutMarks(given, givenBuffer);
    const std::string_view strippedSecond = WithoutMarks(second, secondBuffer);
    // The extra 6 covers ", ", the blank between the two given parts and one "..."; the reserve is
    // only a capacity hint.
    out.reserve(out.size() + surname.size() + strippedGiven.size() + strippedSecond.size() + 6);
    // The layout matches FormatSurnameFirstExW with all given names: "..." stands in for a missing
    // surname or for missing given names, and the two given parts get a blank between them only
    // when both are present.
    if (surname.empty()) out += kMissing;
    else AppendStoredText(out, surname);
    out += u", ";
    if (strippedGiven.empty() && strippedSecond.empty()) {
        out += kMissing;
    } else {
        AppendStoredText(out, strippedGiven);
        if (!strippedGiven.empty() && !strippedSecond.empty()) out += u' ';
        AppendStoredText(out, strippedSecond);
    }
}

WideString FormatSurnameFirstExW(const TPerson* person, bool callNameOnly) {
    if (!person) return {};
    const WideString given = GivenPartW(person, callNameOnly);
    const WideString surname = StoredStringToWide(SurnameOf(person));
    WideString out = surname.empty() ? WideString(u"..., ") : surname + u", ";
    out += given.empty() ? kMissing : given;
    return out;
}

// ---- Life data -----------------------------------------------------------------

namespace {

// The date, else the church date in parentheses; false when neither holds a text.
bool AppendDatePart(WideString& out, const char* date, const char* churchDate) {
    const std::size_t at = out.size();
    if (date) AppendStoredText(out, date);
    // Success is judged by whether out grew, not by the pointer, so a date that appends nothing
    // falls through to the church date: an empty date with church date "12.3.1800" appends
    // "(12.3.1800)".
    if (out.size() != at || !churchDate || !*churchDate) return out.size() != at;
    out += u'(';
    AppendStoredText(out, churchDate);
    // The church date added nothing, so the lone "(" is removed again and the part counts as
    // missing.
    if (out.size() == at + 1) {
        out.resize(at);
        return false;
    }
    out += u')';
    return true;
}

} // namespace

void AppendLifeDatesText(WideString& out, const TPerson* person) {
    if (!person) return;
    const std::size_t at = out.size();
    // Indices 2 and 27 with extras 1 and 8 are the ones PersonDates.cpp reads as birth, death,
    // baptism and burial, so each side falls back from the civil date to the church one.
    const bool birth = AppendDatePart(out, GetText(person, 2), GetExtraText(person, 1));
    const std::size_t birthEnd = out.size();
    out += u" - ";
    // With no death part, the " - " is cut off again, leaving the birth part alone ("1850") or
    // nothing.
    if (!AppendDatePart(out, GetText(person, 27), GetExtraText(person, 8))) {
        out.resize(birthEnd);
        return;
    }
    // A death without a birth gets "..." in front of the separator: "... - 1910".
    if (!birth) out.insert(at, kMissing);
}

WideString LifeDatesText(const TPerson* person) {
    WideString text;
    AppendLifeDatesText(text, person);
    return text;
}

WideString FormatLifeData(const TPerson* person, bool longForm, bool withDates, WideStringView oneChildWord,
                          WideStringView childrenWord) {
    if (!person) return {};
    WideString line;
    if (withDates) line = LifeDatesText(person);
    if (longForm) {
        const int age = GetAgeInYears(person);
        // Negative results, -1 among them for an unknown year, show no age; an age of 1 takes the
        // singular word, and 0 and all other ages take the plural.
        if (age >= 0) {
            line += u" (";
            line += Number(age);
            line += u' ';
            line += age == 1 ? GetLangText("Year") : GetLangText("Years");
            line += u')';
        }
    }
    // A view with null data, as FormatLifeDataNoChildren passes, skips counting the children
    // altogether.
    const int children = oneChildWord.data() == nullptr ? 0 : CountNamedChildren(person);
    if (children > 0) {
        // The long form puts the count on a line of its own; the short form adds it in parentheses
        // after a blank, as in "1850 - 1910 (3 Children)" when childrenWord is "Children".
        if (!line.empty()) line += longForm ? u'\n' : u' ';
        WideString text = Number(children);
        text += u' ';
        text += children == 1 ? oneChildWord : childrenWord;
        if (!longForm) text = u'(' + text + u')';
        line += text;
    }
    return line;
}

WideString FormatLifeDataNoChildren(const TPerson* person, bool longForm) {
    return FormatLifeData(person, longForm, true, WideStringView(), WideStringView());
}

WideString FormatLifeDataEx(const TPerson* person, bool longForm, bool withDates) {
    return FormatLifeData(person, longForm, withDates, GetLangText("Child"), GetLangText("Children"));
}

WideString PersonLifeDataText(const TPerson* person) { return FormatLifeDataEx(person, true, true); }

WideString PersonLifeDataTextEx(const TPerson* person, bool longForm) {
    return FormatLifeDataEx(person, longForm, true);
}

WideString PersonInfoTextEx(const TPerson* person, bool givenNamesFirst) {
    WideString text = givenNamesFirst ? FormatGivenFirstW(person) : FormatSurnameFirstW(person);
    const WideString life = PersonLifeDataText(person);
    if (!life.empty()) {
        text += u'\n';
        text += life;
    }
    return text;
}

WideString PersonInfoText(const TPerson* person) { return PersonInfoTextEx(person, true); }

WideString PersonListText(const TPerson* person) {
    WideString text = FormatSurnameFirstW(person);
    // List lines use the short form, so the dates and the child count follow the name on one line
    // in square brackets: "Meier, Anna [1850 - 1910 (3 Children)]".
    const WideString life = PersonLifeDataTextEx(person, false);
    if (!life.empty()) {
        text += u" [";
        text += life;
        text += u']';
    }
    return text;
}

namespace {

// Takes the bracket shown off the end of surname (a prefix's off its front);
// false where it does not stand there, apart from the rest by a blank.
bool TakeOffBracket(WideString& surname, WideStringView shown, bool prefix) {
    // A surname that is only the shown piece is cleared, whichever side the piece belongs to.
    if (surname == shown) {
        surname.clear();
        return true;
    }
    // There must be room for the piece, its blank and at least one more character; this also keeps
    // the indices below in range.
    if (surname.size() <= shown.size() + 1) return false;
    // With shown "(jun.)" and surname "Meier (jun.)", rest is 12 - 6 - 1 = 5, the index of the
    // blank, and the surname is cut to "Meier".
    const std::size_t rest = surname.size() - shown.size() - 1;
    if (prefix && surname[shown.size()] == u' ' && surname.compare(0, shown.size(), shown) == 0) {
        surname.erase(0, shown.size() + 1);
        return true;
    }
    if (!prefix && surname[rest] == u' ' && surname.compare(rest + 1, WideString::npos, shown) == 0) {
        surname.resize(rest);
        return true;
    }
    return false;
}

// The piece in the bracket at surname's end (a prefix's: its front) where a
// piece's bracket would stand; empty where none does.
WideString BracketInPlace(const WideString& surname, bool prefix) {
    std::size_t open = 0, close = 0;
    // A prefix bracket opens at index 0, and its first ")" must end the text or be followed by a
    // blank; a suffix bracket ends the text, and its last "(" must start the text or follow a
    // blank. "(von) Meier" gives "von", "Meier (sen.)" gives "sen.", and "Meier(sen.)" gives
    // nothing.
    if (prefix) {
        if (surname.empty() || surname.front() != u'(') return {};
        close = surname.find(u')');
        if (close == WideString::npos || (close + 1 < surname.size() && surname[close + 1] != u' ')) return {};
    } else {
        if (surname.empty() || surname.back() != u')') return {};
        close = surname.size() - 1;
        open = surname.rfind(u'(', close);
        if (open == WideString::npos || (open > 0 && surname[open - 1] != u' ')) return {};
    }
    const WideString piece = surname.substr(open + 1, close - open - 1);
    // A blank-only piece, or one holding a further bracket, is not taken as a piece.
    if (TrimW(piece).empty() || piece.find_first_of(u"()") != WideString::npos) return {};
    return piece;
}

// Whether text shows the piece in a bracket of its own or holds it as a word
// outside brackets (one a bracket holds with more is another piece's).
bool ShowsPiece(const WideString& text, const WideString& piece) {
    if (text.find(ShownNamePiece(piece)) != WideString::npos) return true;
    WideString outside = text;
    std::size_t open = WideString::npos;
    // Each closed bracket is overwritten with blanks of the same length, so only words outside
    // brackets remain: in "Meier (jun. x)" the word "jun." no longer counts. A ")" with no open
    // bracket before it is left in place.
    for (std::size_t i = 0; i < outside.size(); ++i) {
        if (outside[i] == u'(') open = i;
        if (outside[i] == u')' && open != WideString::npos) {
            outside.replace(open, i + 1 - open, i + 1 - open, u' ');
            open = WideString::npos;
        }
    }
    return ContainsAsWord(outside, piece);
}

} // namespace

ShownPieceEdits TakeOffShownPieces(WideString& surname, const std::vector<const TTagNode*>& lines) {
    ShownPieceEdits edits;
    std::vector<const TTagNode*> taken;
    // Only NSFX and SPFX lines with a value take part; any other line in lines is passed over and
    // appears in neither result list.
    const auto shownPiece = [](const TTagNode* n) {
        const std::string_view tag = n->Tag.view();
        return (tag == "NSFX" || tag == "SPFX") && !n->Value.empty();
    };
    // The import put each before or behind those before it, and a piece given
    // twice once: its lines go together.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (!shownPiece(*it)) continue;
        const std::string_view tag = (*it)->Tag.view();
        const auto same = [it](const TTagNode* n) {
            return n->Tag.view() == (*it)->Tag.view() && n->Value.view() == (*it)->Value.view();
        };
        // A repeat of a line already taken needs nothing more, since its bracket was removed once.
        if (std::find_if(taken.begin(), taken.end(), same) != taken.end()) continue;
        // A repeat of a gone or changed line gets the same outcome as the first, so all changed
        // lines of one value share the new text.
        if (std::find_if(edits.gone.begin(), edits.gone.end(), same) != edits.gone.end()) {
            edits.gone.push_back(*it);
            continue;
        }
        const auto changedBefore = std::find_if(edits.changed.begin(), edits.changed.end(),
                                                [&same](const auto& c) { return same(c.first); });
        if (changedBefore != edits.changed.end()) {
            edits.changed.emplace_back(*it, WideString(changedBefore->second));
            continue;
        }
        const bool prefix = tag == "SPFX";
        const WideString piece = StoredToWide((*it)->Value.c_str());
        // Walking from the back, the last line's bracket stands outermost, so each one is taken
        // off the current end (or the front, for an SPFX prefix) in turn.
        if (TakeOffBracket(surname, ShownNamePiece(piece), prefix)) {
            taken.push_back(*it);
            continue;
        }
        // Another bracket in its place is the piece changed, unless the rest
        // holds the piece as a word or an earlier line shows that one.
        const WideString other = BracketInPlace(surname, prefix);
        WideString rest = surname;
        if (!other.empty()) TakeOffBracket(rest, ShownNamePiece(other), prefix);
        // The range runs from the first line up to this one, which is excluded, because it.base()
        // points just past *it. A bracket holding an earlier line's value belongs to that line,
        // which the backward walk reaches later.
        const bool earlier = std::any_of(lines.begin(), std::prev(it.base()), [&](const TTagNode* n) {
            return n->Tag.view() == tag && StoredToWide(n->Value.c_str()) == other;
        });
        // There are three outcomes. The bracket replaces the piece, so the surname loses the
        // bracket and the line is recorded with the bracket's text. The piece stands in the
        // surname as a plain word, so the line counts as taken and the surname is left as it is.
        // Otherwise the piece is not shown at all and the line is gone.
        if (!other.empty() && !earlier && !ShowsPiece(rest, piece)) {
            surname = std::move(rest);
            edits.changed.emplace_back(*it, other);
        } else if (ContainsAsWord(surname, piece)) {
            taken.push_back(*it);
        } else {
            edits.gone.push_back(*it);
        }
    }
    return edits;
}

std::vector<const TTagNode*> ShownNamePieces(const TTagNode* name, const TTagNode* asGiven) {
    // A suffix the NAME line held behind its slashes has a kept NSFX line and
    // no piece of the name as given; a prefix has no kept line.
    std::vector<const TTagNode*> shown;
    // given is null when there is no name-as-given line or when it has at most one child, and only
    // then do the NAME line's own SPFX lines count; its NSFX lines always count. The NAME line's
    // lines come first, then those after the first child of the name as given.
    const TTagNode* const given = asGiven && asGiven->FirstChild ? asGiven->FirstChild->NextSibling.get() : nullptr;
    for (const TTagNode* n = name ? name->FirstChild.get() : nullptr; n; n = n->NextSibling.get())
        if (n->Tag.view() == "NSFX" || (!given && n->Tag.view() == "SPFX")) shown.push_back(n);
    for (const TTagNode* n = given; n; n = n->NextSibling.get())
        if (n->Tag.view() == "SPFX") shown.push_back(n);
    return shown;
}

namespace {

const TTagNode* FirstNameNode(const TPerson* person) {
    const TTagNode* name = person ? person->TagTree.get() : nullptr;
    while (name && name->Tag.view() != "NAME") name = name->NextSibling.get();
    return name;
}

// The lines of one tag among those whose pieces the person's birth name shows.
std::vector<const TTagNode*> ShownPiecesOfTag(const TPerson* person, std::string_view tag) {
    std::vector<const TTagNode*> lines = ShownNamePiecesOf(person);
    lines.erase(std::remove_if(lines.begin(), lines.end(), [tag](const TTagNode* n) { return n->Tag.view() != tag; }),
                lines.end());
    return lines;
}

} // namespace

std::vector<const TTagNode*> ShownNamePiecesOf(const TPerson* person) {
    const TTagNode* const name = FirstNameNode(person);
    // The name as given is looked for only among the direct children of the first NAME line.
    const TTagNode* asGiven = name ? name->FirstChild.get() : nullptr;
    while (asGiven && asGiven->Tag.view() != kNameAsGivenTag) asGiven = asGiven->NextSibling.get();
    return ShownNamePieces(name, asGiven);
}

std::vector<const TTagNode*> TakeOffShownSuffixes(WideString& surname, const TTagNode* name) {
    std::vector<const TTagNode*> lines;
    for (const TTagNode* n = name ? name->FirstChild.get() : nullptr; n; n = n->NextSibling.get()) lines.push_back(n);
    // Every child line goes in, and TakeOffShownPieces picks out the NSFX and SPFX ones. surname
    // comes back without the brackets taken off or changed, and the result lists the lines whose
    // piece it shows neither in a bracket nor as a word.
    return TakeOffShownPieces(surname, lines).gone;
}

WideString SurnameWithoutShownSuffixes(const TPerson* person) {
    if (!person) return {};
    WideString surname = StoredToWide(person->BirthName.c_str());
    // Only the surname text is wanted here; the edits are dropped and the person is not changed.
    TakeOffShownPieces(surname, ShownPiecesOfTag(person, "NSFX"));
    return surname;
}

void TakeShownPrefixes(TPerson* person, const TPerson* from) {
    if (!person || !from) return;
    const std::vector<const TTagNode*> prefixes = ShownPiecesOfTag(from, "SPFX");
    if (prefixes.empty()) return;
    // The taking off works on a copy of person's birth name, which stays as stored; only the edits
    // of from's prefix lines against it are used.
    WideString surname = StoredToWide(person->BirthName.c_str());
    const WideString before = surname;
    const ShownPieceEdits edits = TakeOffShownPieces(surname, prefixes);
    // Only pieces shown in their brackets pass on: one the name holds as a word is the surname's.
    std::vector<WideString> values;
    for (const TTagNode* n : prefixes) {
        const bool gone = std::find(edits.gone.begin(), edits.gone.end(), n) != edits.gone.end();
        const auto changed =
            std::find_if(edits.changed.begin(), edits.changed.end(), [n](const auto& c) { return c.first == n; });
        WideString value = changed != edits.changed.end() ? changed->second : StoredToWide(n->Value.c_str());
        if (!gone && before.find(ShownNamePiece(value)) != WideString::npos &&
            std::find(values.begin(), values.end(), value) == values.end())
            values.push_back(std::move(value));
    }
    TTagNode* name = person->TagTree.get();
    while (name && name->Tag.view() != "NAME") name = name->NextSibling.get();
    // Prefixes that person's NAME line already has as SPFX lines are not added a second time.
    for (const TTagNode* n = name ? name->FirstChild.get() : nullptr; n; n = n->NextSibling.get())
        if (n->Tag.view() == "SPFX")
            values.erase(std::remove(values.begin(), values.end(), StoredToWide(n->Value.c_str())), values.end());
    if (values.empty()) return;
    // A person without a NAME line gets one at the front of its tag tree, with the old tree
    // following as its siblings.
    if (!name) {
        auto made = std::make_unique<TTagNode>();
        made->Tag.assign("NAME");
        made->NextSibling = std::move(person->TagTree);
        name = made.get();
        person->TagTree = std::move(made);
    }
    // end walks to the null link after the last child, so the new SPFX lines go behind any
    // existing children, in the order of values.
    TagTreePtr* end = &name->FirstChild;
    while (*end) end = &(*end)->NextSibling;
    for (const WideString& v : values) {
        *end = std::make_unique<TTagNode>();
        (*end)->Tag.assign("SPFX");
        (*end)->Value.assign(WideToStored(v));
        end = &(*end)->NextSibling;
    }
}
