#pragma once
// Life data of a person: its age today (estimated through marriages and
// children when no birth is known), whether it counts as living, the years
// since its death, and which of its data an export may show under the privacy
// settings ([Datenschutz] of the settings file).
//
// Uncertain (negative) years count as unknown; a year before our era counts
// back from it. Every function accepts a null person (age 0, not living).

struct TPerson;

// Age in whole years today from the birth date, else the baptism date, else the
// first marriage date with a known year plus 20, else 20 more than the oldest
// estimate of a linked child; 0 when nothing is known or depth is above 9.
int PersonAgeEx(const TPerson* person, int depth);
int PersonAge(const TPerson* person);

// No death date, death place, burial date or burial place, and PersonAge not
// above "DSmaxAlter".
bool IsLiving(const TPerson* person);

// Whole years from the birth date to the death date, or to today for a living
// person; -1 when a needed date is empty or its year is missing or uncertain;
// negative when its day or month was uncertain.
int GetAgeInYears(const TPerson* person);

// Whole years since the death date, else the burial date; else PersonAge minus
// "DSmaxAlter" (a person whose death is unknown is taken to have died at that age).
int YearsSinceDeath(const TPerson* person);

// Kinds of data asked for by MayShowPersonData.
enum PersonDataKind : int {
    PDK_Person = 0,
    PDK_Occupation = 1,
    PDK_Religion = 2,
    PDK_Dates = 3,
    PDK_Places = 4,
    PDK_Notes = 5,
    PDK_Sources = 6,
    PDK_Pictures = 7,
};

// True when data of that kind of the person may be exported: everything of the
// long dead ("DSVJahretot" years, unless "DSVRB" applies the rules to the dead
// too); otherwise by the switches "DSLebende", "DSLRB" (level 1 occupation and
// religion, 2 places, 3 dates), "DSLAnmerkungen", "DSLQuellen", "DSLBilder".
// Other kinds: true.
bool MayShowPersonData(const TPerson* person, int kind);
// MayShowPersonData of the kinds 0-7 at once (bit k for kind k), the person's dates read once.
unsigned MayShowPersonDataMask(const TPerson* person);
