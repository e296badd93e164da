/*
 * Builds the plain-text person summary and its reusable name and event parts as wide strings.
 * PersonEntryName and PersonEntryEvents append parts, each led by a separator, and leave out parts
 * that are empty or hidden by the given PersonDataShown. FormatPersonSummary joins them with all
 * data shown and adds notes, marriages and sources. Multi-line texts pass through MultiLine so
 * that their breaks match the ReplaceNewlines setting.
 */
#include "reports/PersonSummary.h"

#include <string>

#include "app/Language.h"
#include "app/Settings.h"
#include "model/PersonDates.h"
#include "model/RecordTexts.h"
#include "model/Relatives.h"
#include "model/PersonTexts.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"

namespace {

WideString W(const char* stored) { return StoredToWide(stored); }
// The index picks the event mark from TextModuleStrings as the calls below use it: 0 birth, 1
// baptism, 2 confirmation, 3 marriages, 4 death, 5 burial.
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
    // The separator and symbol are always written, so callers first check that the place or date
    // is not empty; place "Ulm" and date "1900" give ", <symbol> Ulm 1900".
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
    // A text that already holds any CR LF is returned unchanged, lone LFs included; otherwise
    // "a\nb" becomes "a\r\nb".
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

// Asks MayShowPersonData once per kind, so the returned PersonDataShown carries one person's
// privacy decision into every part formatted with it.
PersonDataShown PersonDataShown::ForPrivacy(const TPerson* person) {
    PersonDataShown shown;
    shown.occupation = MayShowPersonData(person, PDK_Occupation);
    shown.religion = MayShowPersonData(person, PDK_Religion);
    shown.dates = MayShowPersonData(person, PDK_Dates);
    shown.places = MayShowPersonData(person, PDK_Places);
    shown.notes = MayShowPersonData(person, PDK_Notes);
    shown.sources = MayShowPersonData(person, PDK_Sources);
    return shown;
}

WideString PersonEntryName(const TPerson* person, const PersonDataShown& shown) {
    if (!person) return {};
    WideString out = FormatSurnameFirstW(person);
    AddPart(out, W(person->Title.get()));
    // Religion is extra text 0 and occupation is text 4; the title is written whatever shown says.
    if (shown.religion) AddPart(out, W(GetExtraText(person, 0)));
    if (shown.occupation) AddPart(out, W(GetText(person, 4)));
    return out;
}

WideString PersonEntryEvents(const TPerson* person, const PersonDataShown& shown) {
    if (!person) return {};
    // Birth or baptism, death or burial are chosen by what is stored; what is not shown is then left out.
    auto date = [&](const char* stored) { return shown.dates ? W(stored) : WideString(); };
    auto place = [&](const char* stored) { return shown.places ? W(stored) : WideString(); };
    WideString out;

    // The branch is chosen by what is stored, not by what is shown: a stored birth that privacy
    // hides writes neither birth nor baptism.
    if (!IsEmptyText(person->BirthDate.get()) || !IsEmptyText(person->BirthPlace.get())) {
        const WideString birthDate = date(person->BirthDate.get());
        const WideString birthPlace = place(person->BirthPlace.get());
        if (!birthDate.empty() || !birthPlace.empty()) AddEvent(out, 0, birthPlace, birthDate);
    } else {
        const WideString baptismDate = date(GetExtraText(person, 1));
        const WideString church = place(GetExtraText(person, 2));
        const WideString baptismPlace = place(GetExtraText(person, 3));
        if (!baptismDate.empty() || !church.empty() || !baptismPlace.empty()) {
            out += u", ";
            out += Symbol(1);
            AddBlankPart(out, church);
            // The comma joins church and place only when both exist, so "St. Marien" and "Ulm"
            // with date "1900" give ", <symbol> St. Marien, Ulm 1900".
            if (!church.empty() && !baptismPlace.empty()) out += u',';
            AddBlankPart(out, baptismPlace);
            AddBlankPart(out, baptismDate);
        }
        const WideString godParents = shown.dates || shown.places ? W(GetExtraText(person, 4)) : WideString();
        if (!godParents.empty()) {
            out += u", ";
            out += GetLangText("GodParents");
            out += u": ";
            out += godParents;
        }
    }

    {
        const WideString confirmationDate = date(GetExtraText(person, 5));
        const WideString church = place(GetExtraText(person, 6));
        const WideString confirmationPlace = place(GetExtraText(person, 7));
        if (!confirmationDate.empty() || !church.empty() || !confirmationPlace.empty()) {
            out += u", ";
            out += Symbol(2);
            AddBlankPart(out, church);
            if (!confirmationPlace.empty()) {
                // The same joining as for the baptism: a place without a church follows the symbol
                // after a single blank.
                out += church.empty() ? u" " : u", ";
                out += confirmationPlace;
            }
            AddBlankPart(out, confirmationDate);
        }
    }

    // Death and burial use the same choice as birth and baptism: the burial is looked at only when
    // neither a death date nor a death place is stored.
    if (!IsEmptyText(person->DeathDate.get()) || !IsEmptyText(person->DeathPlace.get())) {
        const WideString deathDate = date(person->DeathDate.get());
        const WideString deathPlace = place(person->DeathPlace.get());
        if (!deathDate.empty() || !deathPlace.empty()) AddEvent(out, 4, deathPlace, deathDate);
    } else {
        const WideString burialDate = date(GetExtraText(person, 8));
        const WideString burialPlace = place(GetExtraText(person, 9));
        if (!burialDate.empty() || !burialPlace.empty()) AddEvent(out, 5, burialPlace, burialDate);
    }
    return out;
}

WideString FormatPersonSummary(const TPerson* person) {
    if (!person) return {};
    // The default PersonDataShown::All is used, so the summary does not apply privacy.
    WideString out = PersonEntryName(person);
    out += PersonEntryEvents(person);

    const WideString notes = GetNotesText(person);
    if (!notes.empty()) {
        // Notes continue the first line after ", " when ReplaceNewlines flattens them; otherwise
        // they start on a line of their own.
        out += ReplaceNewlines ? u", " : u"\r\n";
        out += MultiLine(notes);
    }

    // Marriages: the entries with a date, a place or a partner's name.
    std::vector<int> marriages;
    const int partners = GetPartnerCount(person);
    // Partner slots with no date, place or partner name are skipped and take no number.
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
            // Roman numbers appear only when two or more marriages qualify: " I. Ulm 1920 Anna,
            // II. Bonn 1930 Eva"; a single marriage gives just " Ulm 1920 Anna".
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
    // The summary always ends with CR LF, even when only the name line was written.
    out += u"\r\n";
    return out;
}
