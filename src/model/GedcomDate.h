#pragma once
// GEDCOM date phrases ("ABT 12 MAY 1850", "BET 1850 AND 1860") and their
// display form in the language's qualifier words and the process's date
// format. The display words come from the language texts "GEDCOM.ABT" ...
// ("ca.,um" - the first word is written, every word is recognised); without a
// language text the key itself is the word, so dates still convert both ways.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OwnedText.h"
#include "platform/WideString.h"

// The GEDCOM month word ("JAN" .. "DEC") of month 1 .. 12.
const char* GedcomMonthTag(int month);

// A local date and time as GEDCOM writes it (an export's header, a record's
// change date), taken once so that all stamps of a run agree.
struct GedcomClock {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
GedcomClock GedcomClockNow();
// "07 MAR 2009" and "14:05:09".
std::string FormatGedcomDate(const GedcomClock& clock);
std::string FormatGedcomTime(const GedcomClock& clock);

// First occurrence of word in text, both compared in the locale's upper case;
// null when absent, when either is null or when the text is shorter than the word.
const char* ContainsGedcomWord(const char* text, const char* word);
// The month word in text when it is followed by a blank (any case) or ends the
// text (exact case); else null.
const char* ContainsGedcomMonth(const char* text, const char* month);
// True when the text holds a GEDCOM month word or qualifier, or is an LDS
// ordinance status word as a whole; false for null.
bool IsGedcomDatePhrase(const char* text);

// The general forms of IsGedcomDatePhrase and of the translation (nullopt where
// the text is kept), without the shortcut for the common forms ("12 MAY 1850",
// "ABT 1850", "BET 1850 AND 1860"); the tests hold the shortcut to them.
bool IsGedcomDatePhraseGeneral(const char* text);
std::optional<std::string> GeneralGedcomDateToDisplayText(std::string_view text);

// Replaces an imported GEDCOM date by its display form. A phrase whose display
// form would lose letters or digits of it (text after the year, "1850/51",
// "18??") is left as it is, and so is one whose display form the export would
// write back only as a phrase of other words ("WILL DATED 3 MAR 1740" shown as
// "WILL DATED 03.03.1740", "Dead" as "dead"): the sender's words stay.
void TranslateGedcomDate(OwnedText& text);
// Whether the display form shown of the GEDCOM value goes back only as a date
// phrase of other words than the value's (TranslateGedcomDate keeps the value then).
bool GoesBackAsOtherWords(std::string_view value, std::string_view shown);
// The same for the plain form "[D ]MON YEAR" (upper case, single blanks), which
// nearly every imported date has; false, text unchanged, for any other text.
bool TranslatePlainGedcomDate(OwnedText& text);
// The display form of a GEDCOM date value as a new text.
std::string GedcomDateToDisplayText(std::string_view text);

// The words a display date is read back with, in upper case:
// taken once for a run of many dates (an export), not per date.
struct DisplayDateWords {
    struct Qualifier {
        std::string tag;                  // "ABT" ... in the order they are tried
        std::vector<WideString> openers;  // each word with the blank after it
        std::vector<WideString> closers;  // FROM and BET: " TO " / " AND " words with blanks
    };
    std::vector<Qualifier> qualifiers;
    std::vector<WideString> eras; // BeforeEraWords of model/Dates.h
    // The words of the language texts as they are now, then those of every
    // shipped language file, so that a date reads the same whatever language
    // it was written in.
    static DisplayDateWords FromLanguage();
};

// True for a GEDCOM 5.5.1 date value: a date of a calendar, a period, a range,
// an approximation, an interpreted date or a date phrase in parentheses.
bool IsGedcomDateValue(std::string_view value);
// A display date back to a GEDCOM date value; text that is no date it
// understands comes back as a date phrase: trimmed, in parentheses.
WideString DisplayDateToGedcom(WideStringView text, const DisplayDateWords& words);
// The same with the language's words as they are now.
WideString DisplayDateToGedcom(WideStringView text);
// The same for a stored date text.
WideString StoredDateToGedcom(const char* text);
WideString StoredDateToGedcom(std::string_view text);
WideString StoredDateToGedcom(std::string_view text, const DisplayDateWords& words);
// StoredDateToGedcom in ASCII for a date of printable ASCII without blanks (most
// dates), sparing the conversions; nullopt for any other text.
std::optional<std::string> PlainStoredDateToGedcom(std::string_view text);
// The common stored dates (a four-digit year; a complete date in the locale's
// order with the year last) in their GEDCOM form without the locale rules;
// false for any other text. Gives what PlainStoredDateToGedcom gives.
bool FastStoredDateToGedcom(std::string_view text, std::string& out);
