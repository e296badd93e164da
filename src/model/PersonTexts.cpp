#include "model/PersonTexts.h"

#include <algorithm>
#include <initializer_list>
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

std::string_view View(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// ---- The call-name rules on both text kinds ---------------------------------------

template <class Ch>
struct Chars;

template <>
struct Chars<char> {
    static bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
};

template <>
struct Chars<char16_t> {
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
        const bool atStart = out.empty();
        const bool atEnd = i + 1 == text.size();
        const bool blankBefore = !atStart && out.back() == Ch(' ');
        const bool blankAfter = !atEnd && text[i + 1] == Ch(' ');
        if (atStart || atEnd || blankBefore || blankAfter || Chars<Ch>::IsLower(text[i + 1])) continue;
        out.push_back(Ch(' '));
    }
    return out;
}

template <class Ch>
std::basic_string_view<Ch> TrimControlChars(std::basic_string_view<Ch> s) {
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
    if (first != View::npos && first != last) return std::basic_string<Ch>(text.substr(first + 1, last - first - 1));
    View rest = text;
    if (!rest.empty() && rest.front() == Ch('(')) {
        const std::size_t close = rest.find(Ch(')'));
        if (close == rest.size() - 1) return std::basic_string<Ch>(TrimControlChars(rest.substr(1, close - 1)));
        if (close != View::npos) rest = rest.substr(close + 1);
        rest = TrimControlChars(rest);
    }
    return std::basic_string<Ch>(rest.substr(0, rest.find(Ch(' '))));
}

template <class Ch>
std::basic_string<Ch> MarkCall(std::basic_string_view<Ch> text, Ch on, Ch off) {
    std::basic_string<Ch> s(text);
    const std::size_t first = s.find(Ch('_'));
    if (first == std::basic_string<Ch>::npos) return s;
    s[first] = on;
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
    return callNameOnly ? GetCallName(GivenNamesOf(p)) : StripCallNameMarks(GivenNamesOf(p));
}

// The call name, or the given names and the second given names without marks, wide.
WideString GivenPartW(const TPerson* p, bool callNameOnly) {
    const WideString given = StoredStringToWide(GivenNamesOf(p));
    if (callNameOnly) return GetCallNameW(given);
    WideString out = StripCallNameMarksW(given);
    const WideString second = StripCallNameMarksW(StoredStringToWide(SecondGivenNamesOf(p)));
    if (!out.empty() && !second.empty()) out += u' ';
    out += second;
    return out;
}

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
    const std::string given = StripCallNameMarks(GivenNamesOf(person));
    const std::string_view surname = SurnameOf(person);
    return JoinStoredTexts({given.empty() ? std::string_view("... ") : std::string_view(given),
                            given.empty() ? std::string_view() : std::string_view(" "),
                            surname.empty() ? std::string_view("...") : surname});
}

WideString FormatGivenFirstW(const TPerson* person) {
    const WideString given = GivenPartW(person, false);
    const WideString surname = StoredStringToWide(SurnameOf(person));
    WideString out = given.empty() ? WideString(u"... ") : given + u' ';
    out += surname.empty() ? kMissing : surname;
    return out;
}

std::string FormatGivenNamesShort(const TPerson* person) {
    if (!person) return "...";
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
    if (!person) return kMissing;
    return FormatGivenNamesW(person, callNameOnly);
}

std::string FormatSurnameFirst(const TPerson* person, bool callNameOnly, bool blankPlaceholders) {
    if (!person) return {};
    const std::string given = GivenPart(person, callNameOnly);
    const std::string_view surname = SurnameOf(person);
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
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Given names without their call-name marks: most have none.
std::string_view WithoutMarks(std::string_view text, std::string& stripped) {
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
    out.reserve(out.size() + surname.size() + strippedGiven.size() + strippedSecond.size() + 6);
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
    if (out.size() != at || !churchDate || !*churchDate) return out.size() != at;
    out += u'(';
    AppendStoredText(out, churchDate);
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
    const bool birth = AppendDatePart(out, GetText(person, 2), GetExtraText(person, 1));
    const std::size_t birthEnd = out.size();
    out += u" - ";
    if (!AppendDatePart(out, GetText(person, 27), GetExtraText(person, 8))) {
        out.resize(birthEnd);
        return;
    }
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
        if (age >= 0) {
            line += u" (";
            line += Number(age);
            line += u' ';
            line += age == 1 ? GetLangText("Year") : GetLangText("Years");
            line += u')';
        }
    }
    const int children = oneChildWord.data() == nullptr ? 0 : CountNamedChildren(person);
    if (children > 0) {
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
    const WideString life = PersonLifeDataTextEx(person, false);
    if (!life.empty()) {
        text += u" [";
        text += life;
        text += u']';
    }
    return text;
}

namespace {

// Takes the suffix shown in brackets off the end of surname (the prefix off
// its front); false when surname does not hold it as a word.
bool TakeOffShownPiece(WideString& surname, WideStringView piece, bool prefix) {
    WideString shown = u"(";
    shown += piece;
    shown += u')';
    const std::size_t rest = surname.size() - std::min(surname.size(), shown.size() + 1);
    if (surname == shown) {
        surname.clear();
    } else if (prefix && surname.size() > shown.size() + 1 && surname[shown.size()] == u' ' &&
               surname.compare(0, shown.size(), shown) == 0) {
        surname.erase(0, shown.size() + 1);
    } else if (!prefix && surname.size() > shown.size() + 1 && surname[rest] == u' ' &&
               surname.compare(rest + 1, WideString::npos, shown) == 0) {
        surname.resize(rest);
    } else if (!ContainsAsWord(surname, piece)) {
        return false;
    }
    return true;
}

} // namespace

std::vector<const TTagNode*> TakeOffShownPieces(WideString& surname, const std::vector<const TTagNode*>& lines) {
    std::vector<const TTagNode*> gone, taken;
    // The import put each before or behind those before it, and a piece given
    // twice once: its lines go together.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const std::string_view tag = (*it)->Tag.view();
        if ((tag != "NSFX" && tag != "SPFX") || (*it)->Value.empty()) continue;
        const auto same = [it](const TTagNode* n) {
            return n->Tag.view() == (*it)->Tag.view() && n->Value.view() == (*it)->Value.view();
        };
        if (std::find_if(taken.begin(), taken.end(), same) != taken.end()) continue;
        if (std::find_if(gone.begin(), gone.end(), same) != gone.end() ||
            !TakeOffShownPiece(surname, StoredToWide((*it)->Value.c_str()), tag == "SPFX"))
            gone.push_back(*it);
        else
            taken.push_back(*it);
    }
    return gone;
}

std::vector<const TTagNode*> TakeOffShownSuffixes(WideString& surname, const TTagNode* name) {
    std::vector<const TTagNode*> lines;
    for (const TTagNode* n = name ? name->FirstChild.get() : nullptr; n; n = n->NextSibling.get()) lines.push_back(n);
    return TakeOffShownPieces(surname, lines);
}

WideString SurnameWithoutShownSuffixes(const TPerson* person) {
    if (!person) return {};
    WideString surname = StoredToWide(person->BirthName.c_str());
    const TTagNode* name = person->TagTree.get();
    while (name && name->Tag.view() != "NAME") name = name->NextSibling.get();
    TakeOffShownSuffixes(surname, name);
    return surname;
}
