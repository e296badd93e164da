#include "reports/PersonSummary.h"

#include <string>

#include "app/Language.h"
#include "app/Settings.h"
#include "model/RecordTexts.h"
#include "model/Relatives.h"
#include "model/PersonTexts.h"
#include "model/StoredText.h"
#include "model/TextUtils.h"

namespace {

WideString W(const char* stored) { return StoredToWide(stored); }
WideString Symbol(int index) { return DecodeStoredText(TextModuleStrings[index]); }

// ", " and the part when it is not empty.
void AddPart(WideString& out, const WideString& part) {
    if (part.empty()) return;
    out += u", ";
    out += part;
}

// " " and the part when it is not empty.
void AddBlankPart(WideString& out, const WideString& part) {
    if (part.empty()) return;
    out += u' ';
    out += part;
}

// ", " symbol (left out when empty), " " place, " " date.
void AddEvent(WideString& out, int symbol, const WideString& place, const WideString& date) {
    out += u", ";
    out += Symbol(symbol);
    AddBlankPart(out, place);
    AddBlankPart(out, date);
}

// Notes and sources pass through their stored form; flattened to running
// text under ReplaceNewlines, else every lone LF becomes CR LF.
WideString MultiLine(const WideString& text) {
    std::string stored = EncodeStoredText(text);
    if (ReplaceNewlines) FlattenLineBreaks(stored);
    WideString out = DecodeStoredText(stored);
    if (out.find(u"\r\n") != WideString::npos) return out;
    WideString crlf;
    crlf.reserve(out.size() + 8);
    for (char16_t c : out) {
        if (c == u'\n') crlf += u'\r';
        crlf += c;
    }
    return crlf;
}

} // namespace

WideString FormatPersonSummary(const TPerson* person) {
    if (!person) return {};
    WideString out = FormatSurnameFirstW(person);
    AddPart(out, W(person->Title.get()));
    AddPart(out, W(GetExtraText(person, 0)));
    AddPart(out, W(GetText(person, 4)));

    const WideString birthDate = W(person->BirthDate.get());
    const WideString birthPlace = W(person->BirthPlace.get());
    if (!birthDate.empty() || !birthPlace.empty()) {
        AddEvent(out, 0, birthPlace, birthDate);
    } else {
        const WideString date = W(GetExtraText(person, 1));
        const WideString church = W(GetExtraText(person, 2));
        const WideString place = W(GetExtraText(person, 3));
        if (!date.empty() || !church.empty() || !place.empty()) {
            out += u", ";
            out += Symbol(1);
            AddBlankPart(out, church);
            if (!church.empty() && !place.empty()) out += u',';
            AddBlankPart(out, place);
            AddBlankPart(out, date);
        }
        const WideString godParents = W(GetExtraText(person, 4));
        if (!godParents.empty()) {
            out += u", ";
            out += GetLangText("GodParents");
            out += u": ";
            out += godParents;
        }
    }

    {
        const WideString date = W(GetExtraText(person, 5));
        const WideString church = W(GetExtraText(person, 6));
        const WideString place = W(GetExtraText(person, 7));
        if (!date.empty() || !church.empty() || !place.empty()) {
            out += u", ";
            out += Symbol(2);
            AddBlankPart(out, church);
            if (!place.empty()) {
                out += church.empty() ? u" " : u", ";
                out += place;
            }
            AddBlankPart(out, date);
        }
    }

    const WideString deathDate = W(person->DeathDate.get());
    const WideString deathPlace = W(person->DeathPlace.get());
    if (!deathDate.empty() || !deathPlace.empty()) {
        AddEvent(out, 4, deathPlace, deathDate);
    } else {
        const WideString date = W(GetExtraText(person, 8));
        const WideString place = W(GetExtraText(person, 9));
        if (!date.empty() || !place.empty()) AddEvent(out, 5, place, date);
    }

    const WideString notes = GetNotesText(person);
    if (!notes.empty()) {
        out += ReplaceNewlines ? u", " : u"\r\n";
        out += MultiLine(notes);
    }

    // Marriages: the entries with a date, a place or a partner's name.
    std::vector<int> marriages;
    const int partners = GetPartnerCount(person);
    for (int i = 0; i < partners; ++i) {
        if (!IsEmptyText(GetMarriageDate(person, i)) || !IsEmptyText(GetMarriagePlace(person, i)) ||
            !IsEmptyText(GetPartnerNameText(person, i)))
            marriages.push_back(i);
    }
    if (!marriages.empty()) {
        out += u"\r\n";
        out += Symbol(3);
        int number = 0;
        for (int i : marriages) {
            if (number > 0) out += u',';
            ++number;
            if (marriages.size() > 1) {
                out += u' ';
                out += DecodeStoredText(IntToRoman(number));
                out += u'.';
            }
            AddBlankPart(out, W(GetMarriagePlace(person, i)));
            AddBlankPart(out, W(GetMarriageDate(person, i)));
            AddBlankPart(out, W(GetPartnerNameText(person, i)));
        }
    }

    const WideString sources = GetSourcesText(person);
    if (!sources.empty()) {
        out += u"\r\n";
        out += GetLangText("Sources");
        out += u": ";
        out += MultiLine(sources);
    }
    out += u"\r\n";
    return out;
}
