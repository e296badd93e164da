#pragma once
// The short plain-text summary of one person: name and life data on the
// first line, marriages on the second, sources on the third, CR LF breaks.
// The navigator's memo shows it and the clipboard gets it.
//
// Its person-data parts are for every text that names a person with its life
// data (the person entries of the lists, the frame texts of the charts): they
// take what may be shown as a PersonDataShown, so privacy is decided in one
// place, through MayShowPersonData. Whether a person appears at all
// (PDK_Person) is the caller's choice.

#include "platform/WideString.h"

struct TPerson;

// Which of a person's data a text may show.
struct PersonDataShown {
    bool occupation = true;
    bool religion = true;
    bool dates = true;
    bool places = true;
    bool notes = true;
    bool sources = true;

    // Everything (the summary, which shows the user's own data).
    static PersonDataShown All() { return {}; }
    // What the privacy settings allow for this person (MayShowPersonData).
    static PersonDataShown ForPrivacy(const TPerson* person);
};

// "Meier, Anna Maria, Dr., ev., Lehrerin": name surname first, title,
// religion and occupation, each part left out when empty or not shown.
WideString PersonEntryName(const TPerson* person, const PersonDataShown& shown = PersonDataShown::All());

// The life events, each led by ", " and its symbol, place before date: birth,
// or without a birth the baptism (church, place, date) and its godparents;
// confirmation; death, or without a death the burial. An event whose shown
// parts are all empty is left out; godparents go with the baptism's dates or places.
WideString PersonEntryEvents(const TPerson* person, const PersonDataShown& shown = PersonDataShown::All());

// Empty for no person.
WideString FormatPersonSummary(const TPerson* person);
