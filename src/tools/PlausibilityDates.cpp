// The second half of the rule list: the person's own dates, the order of its
// events and those of its parents, children, siblings and partners, the age
// limits, and the checks the settings switch. No finding here is dropped by
// quiet; the "no links" and missing-file checks do not run under it.

#include <cstdlib>

#include "app/Language.h"
#include "model/Dates.h"
#include "model/DuplicateTests.h"
#include "model/Media.h"
#include "model/Person.h"
#include "model/Relations.h"
#include "model/Relatives.h"
#include "platform/TextUtils.h"
#include "tools/PlausibilityRules.h"

namespace plausi_detail {

namespace {

// This builds the language text, then the date as entered in square brackets and a final full
// stop.
WideString Bracketed(const char* key, const Dmy& d) { return GetLangText(key) + u" [" + Text(d.text) + u"]."; }

// A leap day before our era by the Julian rule, counted back from it.
bool InvalidDay(const Dmy& d) {
    // Day and month are taken without sign. The day is then tested against the length of its month
    // in the era year that EraYear gives.
    return IsDayBeyondMonth(std::abs(d.day), std::abs(d.month), static_cast<int>(EraYear(d)));
}

bool InFuture(const Checker& c, const Dmy& d) {
    const CalendarDate& t = c.today;
    // The rule is off unless zukunftsdatum is set. Today's date is compared in the same day, month
    // and year form as the date under test.
    return c.options.zukunftsdatum && IsDmyAfter(d, DmyDate{t.day, t.month, t.year, false});
}

// ---- The person's own dates ------------------------------------------------------

struct OwnDateRow {
    // The rule number for an invalid date. A date in the future is reported under rule + 1.
    int rule;
    Dmy Checker::*date;
    const char* invalidKey;
    const char* futureKey;
    int page;
};

// The dates are checked in this order. Each row uses its own rule number and the next one, for
// example birth uses 22 and 23. The numbers left free (26, 29) belong to the age checks that
// RunOwnDates adds after baptism and confirmation.
const OwnDateRow kOwnDates[] = {
    {22, &Checker::birth, "InvalidBirthday", "BirthdayInFuture", PageParents},
    {24, &Checker::baptism, "InvalidChristday", "ChristdayInFuture", PageBaptism},
    {27, &Checker::confirmation, "InvalidConfirmday", "ConfirmdayInFuture", PageConfirmation},
    {30, &Checker::death, "InvalidDeathday", "DeathdayInFuture", PageParents},
    {32, &Checker::burial, "InvalidBurialday", "BurialdayInFuture", PageBurial},
};

// Baptism and confirmation more than the age limit after birth.
void TooOldForEvent(Checker& c, const Dmy& event, const char* key, int page, int rule) {
    // Both years must be given, and the event must not lie before birth, or no age is computed.
    if (!event.YearGiven() || !c.birth.YearGiven() || !AfterOrEqual(event, c.birth)) return;
    const int years = YearsBetween(c.birth, event);
    // For example, with maxAlter 100, a baptism 105 years after birth is reported with 105 and 100
    // filled into the text.
    if (years > c.options.maxAlter)
        c.Report(c.person, FormatLangTextII(key, years, c.options.maxAlter), key, page, rule);
}

void RunOwnDates(Checker& c) {
    for (const OwnDateRow& row : kOwnDates) {
        // The member pointer picks which of the five dates the Checker read this row is about.
        const Dmy& d = c.*row.date;
        if (InvalidDay(d)) c.Report(c.person, Bracketed(row.invalidKey, d), row.invalidKey, row.page, row.rule);
        if (c.stopped) return;
        if (InFuture(c, d)) c.Report(c.person, Bracketed(row.futureKey, d), row.futureKey, row.page, row.rule + 1);
        if (c.stopped) return;
        // The age check follows its own date's row, so the findings keep the order of their rule
        // numbers: 24, 25, 26, then 27, 28, 29.
        if (row.rule == 24) TooOldForEvent(c, c.baptism, "TooOldForChristening", PageBaptism, 26);
        if (row.rule == 27) TooOldForEvent(c, c.confirmation, "TooOldForConfirmation", PageConfirmation, 29);
        if (c.stopped) return;
    }
}

// ---- The order of the person's events --------------------------------------------

struct OrderRow {
    // The rule is reported when the earlier event is dated after the later one.
    int rule;
    Dmy Checker::*earlier;
    Dmy Checker::*later;
    bool needsConfirmation; // only while a confirmation counts as such
    const char* key;
    int page;
};

// The rows compare every pair of the five dates once, always the earlier-expected event first. The
// page is the one where the mismatch is fixed.
const OrderRow kOrder[] = {
    {34, &Checker::birth, &Checker::baptism, false, "BirthdayAfterChristday", PageBaptism},
    {35, &Checker::birth, &Checker::confirmation, true, "BirthdayAfterConfirmday", PageConfirmation},
    {36, &Checker::birth, &Checker::death, false, "BirthdayAfterDeathday", PageParents},
    {37, &Checker::birth, &Checker::burial, false, "BirthdayAfterBurialday", PageBurial},
    {38, &Checker::baptism, &Checker::confirmation, true, "ChristdayAfterConfirmday", PageConfirmation},
    {39, &Checker::baptism, &Checker::death, false, "ChristdayAfterDeathday", PageBaptism},
    {40, &Checker::baptism, &Checker::burial, false, "ChristdayAfterBurialday", PageBaptism},
    {41, &Checker::confirmation, &Checker::death, true, "ConfirmdayAfterDeathday", PageConfirmation},
    {42, &Checker::confirmation, &Checker::burial, true, "ConfirmdayAfterBurialday", PageConfirmation},
    {43, &Checker::death, &Checker::burial, false, "DeathdayAfterBurialday", PageBurial},
};

void RunOrder(Checker& c) {
    for (const OrderRow& row : kOrder) {
        // Rows with a confirmation date are skipped unless einsegnungIstKonfirmation is set.
        if (row.needsConfirmation && !c.options.einsegnungIstKonfirmation) continue;
        const Dmy& earlier = c.*row.earlier;
        const Dmy& later = c.*row.later;
        // Only the later date must carry a year. The earlier one goes to After as it was read.
        if (later.YearGiven() && After(earlier, later))
            c.Report(c.person, FormatLangTextSS(row.key, Text(earlier.text), Text(later.text)), row.key, row.page,
                     row.rule);
        if (c.stopped) return;
    }
}

// ---- The parents -----------------------------------------------------------------

struct ParentEventRow {
    int rule;
    Dmy Checker::*event;
    const char* fatherKey;
    const char* motherKey;
    int page;
};

const ParentEventRow kParentEvents[] = {
    {44, &Checker::birth, "FatherLaterBornThanBirth", "MotherLaterBornThanBirth", PageChildren},
    {45, &Checker::baptism, "FatherLaterBornThanChrist", "MotherLaterBornThanChrist", PageBaptism},
    {46, &Checker::death, "FatherLaterBornThanDeath", "MotherLaterBornThanDeath", PageParents},
    {47, &Checker::burial, "FatherLaterBornThanBurial", "MotherLaterBornThanBurial", PageBurial},
};

void RunParent(Checker& c, const TPerson* parent, bool father) {
    // The name in the message is the father or mother name stored on this person, not a name read
    // from the parent's record.
    const WideString name = Text(father ? c.person->FatherName.get() : c.person->MotherName.get());
    const Dmy parentBirth = ReadDmy(parent->BirthDate.get());
    for (const ParentEventRow& row : kParentEvents) {
        const Dmy& event = c.*row.event;
        const char* key = father ? row.fatherKey : row.motherKey;
        // The finding is a parent born after this person's birth, baptism, death or burial, rules
        // 44 to 47 in that order.
        if (event.YearGiven() && After(parentBirth, event))
            c.Report(c.person, FormatLangTextSSS(key, name, Text(parentBirth.text), Text(event.text)), key, row.page,
                     row.rule);
        if (c.stopped) return;
    }
    const Dmy parentDeath = ReadDmy(parent->DeathDate.get());
    if (!parentDeath.YearGiven()) return;
    // A child may be born up to a year after its father's death.
    const DmyDate limit = YearsLater(parentDeath, father ? 1 : 0);
    const char* key = father ? "FatherLaterDiedThanBirth" : "MotherDiedBeforeThanBirth";
    if (IsDmyAfter(c.birth, limit))
        c.Report(c.person, FormatLangTextSSS(key, name, Text(parentDeath.text), Text(c.birth.text)), key, PageParents,
                 48);
}

// ---- Children and siblings -----------------------------------------------------------

void RunChild(Checker& c, const TRelativeEntry& e) {
    const Dmy childBirth = ReadDmy(e.Person->BirthDate.get());
    const WideString name = Text(e.NameText.get());
    // A child born before this person is rule 49. A following stop ends the child's checks.
    if (childBirth.YearGiven() && After(c.birth, childBirth))
        c.Report(c.person,
                 FormatLangTextSSS("ChildBornBeforeOwnBirth", name, Text(childBirth.text), Text(c.birth.text)),
                 "ChildBornBeforeOwnBirth", PageChildren, 49);
    if (c.stopped) return;
    // The age rules need both years and a child not born before this person.
    if (!childBirth.YearGiven() || !c.birth.YearGiven() || !AfterOrEqual(childBirth, c.birth)) return;
    const int age = AgeYears(c.birth, childBirth);
    const PlausiOptions& o = c.options;
    // A parent found too young is not also tested as too old.
    if (age >= 0 && age < o.minAlterGeburt) {
        c.Report(c.person, FormatLangTextSII("TooYoungWhenChildBorn", name, age, o.minAlterGeburt),
                 "TooYoungWhenChildBorn", PageChildren, 50);
        return;
    }
    const int sex = GetSex(c.person);
    // Sex 0 uses maxAlterGeburtM and sex 1 uses maxAlterGeburtW. Any other value skips rule 51.
    // For example, with sex 0, a limit of 80 and an age of 85, the child is reported.
    const int limit = sex == 0 ? o.maxAlterGeburtM : o.maxAlterGeburtW;
    if ((sex == 0 || sex == 1) && age > limit)
        c.Report(c.person, FormatLangTextSII("TooOldWhenChildBorn", name, age, limit), "TooOldWhenChildBorn",
                 PageChildren, 51);
}

// Years between two births, the earlier first; -1 when neither is after the other.
int BirthDifference(const Dmy& a, const Dmy& b) {
    // Equal dates give -1, which passes any limit of zero or more.
    if (After(a, b)) return YearsBetween(b, a);
    if (After(b, a)) return YearsBetween(a, b);
    return -1;
}

void RunSibling(Checker& c, const TRelativeEntry& e) {
    const Dmy other = ReadDmy(e.Person->BirthDate.get());
    // A sibling difference is only computed when both births carry a year.
    if (!other.YearGiven() || !c.birth.YearGiven()) return;
    const int diff = BirthDifference(c.birth, other);
    if (diff > c.options.maxDiffGeschwister)
        c.Report(c.person, FormatLangTextSII("AgeDiffBroSisTooBig", Text(e.NameText.get()), diff,
                                             c.options.maxDiffGeschwister),
                 "AgeDiffBroSisTooBig", PageSiblings, 52);
}

// ---- Marriages -------------------------------------------------------------------------

void RunMarriage(Checker& c, const TPartnerEntry& e, int number) {
    // number is the 1-based position of this entry among all partner entries and appears in every
    // message.
    const Dmy marriage = ReadDmy(e.MarriageDate.get());
    const WideString date = Text(marriage.text);
    const PlausiOptions& o = c.options;
    TPerson* p = c.person;
    // Invalid and future marriage dates (rules 53 and 54) are checked even when the entry links no
    // partner.
    if (InvalidDay(marriage)) c.Report(p, FormatLangTextIS("InvalidMarriageday", number, date), "InvalidMarriageday", PageMarriages, 53);
    if (c.stopped) return;
    if (InFuture(c, marriage))
        c.Report(p, FormatLangTextIS("MarriagedayInFuture", number, date), "MarriagedayInFuture", PageMarriages, 54);
    if (c.stopped) return;
    // Rules 55 to 60 run only when the entry links a partner, even those that look only at this
    // person's own dates.
    if (e.Partner) {
        const Dmy partnerBirth = ReadDmy(e.Partner->BirthDate.get());
        if (partnerBirth.YearGiven() && c.birth.YearGiven()) {
            const int diff = BirthDifference(c.birth, partnerBirth);
            if (diff > o.maxDiffPartner)
                c.Report(p, FormatLangTextIII("AgeDiffSpousesTooBig", number, diff, o.maxDiffPartner),
                         "AgeDiffSpousesTooBig", PageMarriages, 55);
            if (c.stopped) return;
        }
        // Age at marriage is only taken when the marriage is not before birth. It is tested
        // against minAlterEhe (rule 56) and maxAlter (rule 57).
        if (marriage.YearGiven() && c.birth.YearGiven() && AfterOrEqual(marriage, c.birth)) {
            const int age = AgeYears(c.birth, marriage);
            if (age >= 0 && age < o.minAlterEhe)
                c.Report(p, FormatLangTextIII("TooYoungToMarry", number, age, o.minAlterEhe), "TooYoungToMarry",
                         PageMarriages, 56);
            if (c.stopped) return;
            if (age > o.maxAlter)
                c.Report(p, FormatLangTextIII("TooOldToMarry", number, age, o.maxAlter), "TooOldToMarry",
                         PageMarriages, 57);
            if (c.stopped) return;
        }
        // A death with a year after which the marriage lies is rule 58. Burial works the same way
        // under rule 59.
        if (c.death.YearGiven() && After(marriage, c.death))
            c.Report(p, FormatLangTextISS("MarriedAfterDeath", number, date, Text(c.death.text)), "MarriedAfterDeath",
                     PageMarriages, 58);
        if (c.stopped) return;
        if (c.burial.YearGiven() && After(marriage, c.burial))
            c.Report(p, FormatLangTextISS("MarriedAfterBurial", number, date, Text(c.burial.text)),
                     "MarriedAfterBurial", PageMarriages, 59);
        if (c.stopped) return;
        // A marriage dated before this person's birth is rule 60.
        if (marriage.YearGiven() && After(c.birth, marriage))
            c.Report(p, FormatLangTextISS("MarriedBeforeBirth", number, date, Text(c.birth.text)),
                     "MarriedBeforeBirth", PageMarriages, 60);
        if (c.stopped) return;
    }
    // Father (rule 61) and mother (rule 62) are tested alike: a parent born after this person's
    // marriage. The name is the one stored on this person.
    const struct {
        const TPerson* parent;
        const char* name;
        const char* key;
        int rule;
    } parents[] = {{p->Father, p->FatherName.get(), "FatherBornAfterMarriage", 61},
                   {p->Mother, p->MotherName.get(), "MotherBornAfterMarriage", 62}};
    for (const auto& parent : parents) {
        if (!parent.parent) continue;
        const Dmy born = ReadDmy(parent.parent->BirthDate.get());
        if (marriage.YearGiven() && After(born, marriage))
            c.Report(p, FormatLangTextSSS(parent.key, Text(parent.name), Text(born.text), date), parent.key,
                     PageMarriages, parent.rule);
        if (c.stopped) return;
    }
}

// ---- After the marriages -----------------------------------------------------------------

struct LastRow {
    // A row marked skippedWhenQuiet does not run at all in list mode with quiet set.
    int rule;
    bool skippedWhenQuiet;
    void (*run)(Checker&);
};

const LastRow kLastRows[] = {
    {63, false, [](Checker& c) {
         // The baptism stands in for a birth without a year, and the burial for a death without
         // one. For example, baptism 1800 and burial 1910 give 110 years, which is reported
         // against maxAlter 100.
         const Dmy& born = c.birth.year != 0 ? c.birth : c.baptism;
         const Dmy& died = c.death.year != 0 ? c.death : c.burial;
         if (born.year == 0 || died.year == 0) return;
         // Only years are subtracted, so months and days do not shift the result.
         const long long years = EraYear(died) - EraYear(born);
         if (years > c.options.maxAlter)
             c.Report(c.person, FormatLangTextII("PersonTooOld", years, c.options.maxAlter), "PersonTooOld",
                      PageParents, 63);
     }},
    {64, false, [](Checker& c) {
         if (!c.options.unterstriche) return;
         int marks = 0;
         // Underscores are counted in the given names. None or exactly two pass: one or three are
         // reported.
         for (const char* s = c.person->GivenNames.c_str(); *s; ++s) marks += *s == '_';
         if (marks > 0 && marks != 2)
             c.Report(c.person, FormatLangTextS("OnyTwoUnderscoresInForename", Text(c.person->GivenNames.get())),
                      "OnyTwoUnderscoresInForename", PageParents, 64);
     }},
    {65, false, [](Checker& c) {
         // A negative value from GetSex is taken as an unknown sex.
         if (c.options.unbekanntesGeschlecht && GetSex(c.person) < 0)
             c.Report(c.person, GetLangText("UnknownGender"), "UnknownGender", PageParents, 65);
     }},
    {66, false, [](Checker& c) {
         if (!c.options.doppeltePersonen) return;
         // Only the neighbours in the list are compared, so the rule relies on the list order
         // CheckWholeFamily sets up by sorting. A result of 1 from either side reports the person.
         if (ArePossibleDuplicates(c.person, c.person->Next) == 1 ||
             ArePossibleDuplicates(c.person, c.person->Previous) == 1)
             c.Report(c.person, GetLangText("DuplicatePerson"), "DuplicatePerson", PageParents, 66);
     }},
    {67, true, [](Checker& c) {
         const TPerson* p = c.person;
         // The rule fires only with the option set, both parent names empty, and no siblings,
         // partners or children.
         if (c.options.keineVerweise && IsEmptyText(p->FatherName.get()) && IsEmptyText(p->MotherName.get()) &&
             GetSiblingCount(p) == 0 && GetPartnerCount(p) == 0 && GetChildCount(p) == 0)
             c.Report(c.person, GetLangText("PersonWithoutLinks"), "PersonWithoutLinks", PageParents, 67);
     }},
    {68, true, [](Checker& c) {
         if (!c.options.suchtBilder) return;
         int i = 0;
         // i counts media entries from 0 for GetMediaFullPath. The message shows i + 1. The walk
         // ends early once the check has stopped.
         for (const TMediaEntry* m = c.person->Media.get(); m && !c.stopped; m = m->Next.get(), ++i) {
             if (GetMediaFullPath(c.person, i).empty())
                 c.Report(c.person, FormatLangTextIS("FilexNotFound", i + 1, Text(m->FileName.get())), "FilexNotFound",
                          PagePictures, 68);
         }
     }},
};

} // namespace

// The five dates are read once into the Checker for every rule below. ExtraTexts 1, 5 and 8 hold
// the baptism, confirmation and burial dates. The groups then run in rule order, and a stop after
// any finding ends them.
void RunDateRules(Checker& c) {
    TPerson* p = c.person;
    // This is set once to false because no finding in this file is dropped by quiet. Quiet here
    // only skips whole rows of kLastRows.
    c.rowQuiet = false;
    c.birth = ReadDmy(p->BirthDate.get());
    c.baptism = ReadDmy(p->ExtraTexts[1].get());
    c.confirmation = ReadDmy(p->ExtraTexts[5].get());
    c.death = ReadDmy(p->DeathDate.get());
    c.burial = ReadDmy(p->ExtraTexts[8].get());

    RunOwnDates(c);
    if (c.stopped) return;
    RunOrder(c);
    if (c.stopped) return;
    if (p->Father) RunParent(c, p->Father, true);
    if (c.stopped) return;
    if (p->Mother) RunParent(c, p->Mother, false);
    if (c.stopped) return;
    for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get()) {
        if (e->Person) RunChild(c, *e);
        if (c.stopped) return;
    }
    for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get()) {
        if (e->Person) RunSibling(c, *e);
        if (c.stopped) return;
    }
    int number = 1;
    // Entries without a partner still count, so the numbers match the entries' positions.
    for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get(), ++number) {
        RunMarriage(c, *e, number);
        if (c.stopped) return;
    }
    for (const LastRow& row : kLastRows) {
        // Rows 67 and 68 are skipped in list mode with quiet set. Outside list mode, quiet has no
        // effect here.
        if (row.skippedWhenQuiet && c.mode.listMode && c.mode.quiet) continue;
        row.run(c);
        if (c.stopped) return;
    }
}

} // namespace plausi_detail
