// The first half of the rule list: impossible relations, the parents' sexes,
// links the relative does not return, duplicate links and the two sides of a
// marriage. Each table runs in order; the entry tables run their rows for
// one entry before the next entry.

#include "app/Language.h"
#include "model/Person.h"
#include "model/RecordTexts.h"
#include "model/Relatives.h"
#include "platform/CStrings.h"
#include "tools/PlausibilityRules.h"

namespace plausi_detail {

namespace {

using B = BackLinks;

// quietDrops is copied into c.rowQuiet before the row runs, so every finding of that row uses it.
struct PersonRow {
    int rule;
    bool quietDrops;
    void (*run)(Checker&);
};

template <class Entry>
struct EntryRow {
    // The index argument is passed as 0 by RunRelationRules and is ignored by every row.
    int rule;
    bool quietDrops;
    void (*run)(Checker&, Entry&, int index);
};

const WideString kLf = u"\n";
const WideString kCrLf = u"\r\n";

WideString FullName(const TPerson* p) { return BuildFullNameW(p, false); }

// The silent clearing of a repeated link: no finding and no modified flag,
// but what is made from the records is made anew.
void ClearLink(Checker& c, TPerson*& link) {
    // The entry's pointer is cleared through the reference. The person's lists changed, so
    // backLinks is told to forget this person as a lister, and the records are announced as
    // changed.
    link = nullptr;
    c.backLinks.ForgetLister(c.person);
    NotifyRecordsChanged();
}

// ---- Impossible relations and the parents --------------------------------------

const PersonRow kPersonRows[] = {
    {1, true, [](Checker& c) {
         TPerson* p = c.person;
         // Own father is checked before own mother, and at most one of the two is reported.
         if (p->Father == p) c.Report(p, GetLangText("PersonIsOwnFather"), "PersonIsOwnFather", PageParents, 1);
         else if (p->Mother == p) c.Report(p, GetLangText("PersonIsOwnMother"), "PersonIsOwnMother", PageParents, 1);
     }},
    {2, true, [](Checker& c) {
         TPerson* p = c.person;
         // Lists(Children, p, p->Father) asks whether the father appears among this person's
         // children.
         if (p->Father && c.backLinks.Lists(B::Children, p, p->Father))
             c.Report(p, FormatLangTextS("FatherIsOwnChild", Text(p->FatherName.get())), "FatherIsOwnChild",
                      PageParents, 2);
         else if (p->Mother && c.backLinks.Lists(B::Children, p, p->Mother))
             c.Report(p, FormatLangTextS("MotherIsOwnChild", Text(p->MotherName.get())), "MotherIsOwnChild",
                      PageParents, 2);
     }},
    {3, true, [](Checker& c) {
         if (c.backLinks.Lists(B::Siblings, c.person, c.person))
             c.Report(c.person, GetLangText("PersonIsOwnBroSis"), "PersonIsOwnBroSis", PageSiblings, 3);
     }},
    {4, true, [](Checker& c) {
         if (c.backLinks.Lists(B::Partners, c.person, c.person))
             c.Report(c.person, GetLangText("PersonIsOwnSpouse"), "PersonIsOwnSpouse", PageMarriages, 4);
     }},
    {5, true, [](Checker& c) {
         if (c.backLinks.Lists(B::Children, c.person, c.person))
             c.Report(c.person, GetLangText("PersonIsOwnChild"), "PersonIsOwnChild", PageChildren, 5);
     }},
    {6, true, [](Checker& c) {
         TPerson* p = c.person;
         if (p->Father && c.backLinks.Lists(B::Partners, p, p->Father))
             c.Report(p, GetLangText("PersonHasMarriedOwnFather"), "PersonHasMarriedOwnFather", PageParents, 6);
         else if (p->Mother && c.backLinks.Lists(B::Partners, p, p->Mother))
             c.Report(p, GetLangText("PersonHasMarriedOwnMother"), "PersonHasMarriedOwnMother", PageParents, 6);
     }},
    {7, true, [](Checker& c) {
         TPerson* p = c.person;
         if (!p->Partners) return;
         // Each child that also shows among this person's partners is reported. When no partner
         // entry names that child, the second name is empty.
         for (const TRelativeEntry* e = p->Children.get(); e && !c.stopped; e = e->Next.get()) {
             if (!e->Person || !c.backLinks.Lists(B::Partners, p, e->Person)) continue;
             const TPartnerEntry* j = p->Partners.get();
             while (j && j->Partner != e->Person) j = j->Next.get();
             c.Report(p,
                      GetLangText("PersonHasMarriedOwnChild") + kLf + Text(e->NameText.get()) + u" / " +
                          Text(j ? j->PartnerName.get() : nullptr),
                      "PersonHasMarriedOwnChild", PageParents, 7);
         }
     }},
    {8, true, [](Checker& c) {
         TPerson* p = c.person;
         const int f = p->Father ? p->Father->Sex : 0;
         const int m = p->Mother ? p->Mother->Sex : 0;
         const char* key = nullptr;
         if (p->Father && p->Mother)
             key = f == 2 && m == 1 ? "ParentsAreMixedUp" : f == 2 ? "WrongGenderFather" : m == 1 ? "WrongGenderMother" : nullptr;
         else if (p->Father)
             key = f == 2 ? "WrongGenderFather" : nullptr;
         else if (p->Mother)
             key = m == 1 ? "WrongGenderMother" : nullptr;
         if (key) c.Report(p, GetLangText(key), key, PageParents, 8);
     }},
    {9, true, [](Checker& c) {
         TPerson* p = c.person;
         if (p->Father && p->Father == p->Mother)
             c.Report(p, GetLangText("SameFatherAndMother"), "SameFatherAndMother", PageParents, 9);
     }},
    {10, true, [](Checker& c) {
         TPerson* p = c.person;
         for (TPerson* parent : {p->Father, p->Mother}) {
             // The finding is filed against the parent, whose children list lacks this person,
             // with the children page to fix it.
             if (parent && !c.backLinks.Lists(B::Children, parent, p))
                 c.Report(parent, FormatMissingLinkText(p, "Child"), "MissingLinkTo", PageChildren, 10);
         }
     }},
};

// ---- Siblings --------------------------------------------------------------------

const EntryRow<TRelativeEntry> kSiblingRows[] = {
    {11, false, [](Checker& c, TRelativeEntry& e, int) {
         // Rule 11 is a sibling that also appears among this person's partners.
         if (c.backLinks.Lists(B::Partners, c.person, e.Person))
             c.Report(c.person, GetLangText("MarriedWithOwnBroSis") + kLf + FullName(e.Person), "MarriedWithOwnBroSis",
                      PageSiblings, 11);
     }},
    {12, false, [](Checker& c, TRelativeEntry& e, int) {
         if (c.backLinks.Lists(B::Children, c.person, e.Person))
             c.Report(c.person, GetLangText("ChildIsOwnBroSis") + kLf + FullName(e.Person), "ChildIsOwnBroSis",
                      PageSiblings, 12);
     }},
    {13, false, [](Checker& c, TRelativeEntry& e, int) {
         // Rule 13 is a sibling entry that is this person's own father or mother.
         const char* key = e.Person == c.person->Father ? "FatherIsOwnBroSis"
                           : e.Person == c.person->Mother ? "MotherIsOwnBroSis" : nullptr;
         if (key) c.Report(c.person, GetLangText(key) + kLf + FullName(e.Person), key, PageSiblings, 13);
     }},
    {14, false, [](Checker& c, TRelativeEntry& e, int) {
         // SeenOrAdd returns the earlier entry for a person already seen in this list, and null on
         // a first sighting.
         const TRelativeEntry* first = c.seenRelatives.SeenOrAdd(e.Person, &e);
         if (!first) return;
         if (e.NameText.empty()) {
             // A repeated link without a name of its own is dropped without a word.
             ClearLink(c, e.Person);
             return;
         }
         // A repeated link that has a name of its own is reported with both entry names.
         c.Report(c.person,
                  GetLangText("LinksToSameBroSis") + kLf + Text(first->NameText.get()) + u" / " + Text(e.NameText.get()),
                  "LinksToSameBroSis", PageSiblings, 14);
     }},
};

// Rule 15 runs for the entry also after rule 14 cleared its link.
void MissingSiblingBackLink(Checker& c, TPerson* sibling) {
    // The finding is filed against the sibling, whose list does not name this person back.
    if (!c.backLinks.Lists(B::Siblings, sibling, c.person))
        c.Report(sibling, FormatMissingLinkText(c.person, "BroSis"), "MissingLinkTo", PageSiblings, 15);
}

// ---- Partners ----------------------------------------------------------------------

bool Same(const OwnedText& a, const OwnedText& b) { return CompareStrings(a.get(), b.get()) == 0; }

const EntryRow<TPartnerEntry> kPartnerRows[] = {
    {16, false, [](Checker& c, TPartnerEntry& e, int) {
         // e.Partner is never null here, because RunRelationRules skips entries without a partner.
         // Rule 16 needs both sexes equal and either 1 or 2.
         const int a = c.person->Sex, b = e.Partner->Sex;
         if ((a == 1 || a == 2) && a == b)
             c.Report(c.person, GetLangText("SpouseWithSameGender") + kCrLf + Text(e.PartnerName.get()),
                      "SpouseWithSameGender", PageMarriages, 16);
     }},
    {17, false, [](Checker& c, TPartnerEntry& e, int) {
         // As with siblings, j is the first entry for the same partner.
         const TPartnerEntry* j = c.seenPartners.SeenOrAdd(e.Partner, &e);
         if (!j) return;
         if (e.PartnerName.empty()) {
             ClearLink(c, e.Partner);
             return;
         }
         // Two entries for one partner count as one marriage when either has neither date nor
         // place, or when date and place each match or are empty on one side. For example, dates
         // 1900 and 1900 with places A and empty are a duplicate, while 1900 and 1901 are not.
         const bool iBare = e.MarriageDate.empty() && e.MarriagePlace.empty();
         const bool jBare = j->MarriageDate.empty() && j->MarriagePlace.empty();
         const bool datesAgree = Same(e.MarriageDate, j->MarriageDate) || e.MarriageDate.empty() || j->MarriageDate.empty();
         const bool placesAgree =
             Same(e.MarriagePlace, j->MarriagePlace) || e.MarriagePlace.empty() || j->MarriagePlace.empty();
         if (iBare || jBare || (datesAgree && placesAgree))
             c.Report(c.person,
                      GetLangText("DuplicateMarriage") + kCrLf + Text(j->PartnerName.get()) + u" / " +
                          Text(e.PartnerName.get()),
                      "DuplicateMarriage", PageMarriages, 17);
     }},
};

// Rules 18 and 19 run for the entry also after rule 17 cleared its link.
void PartnerBackRules(Checker& c, TPartnerEntry& e, TPerson* partner) {
    // Rule 18 is kept under quiet. Only rule 19 below can be dropped.
    c.rowQuiet = false;
    // k is this person's position in the partner's own list, or negative. The walk steps to that
    // entry to compare date and place.
    const int k = c.backLinks.SinglePartnerIndex(partner, c.person);
    if (k >= 0) {
        const TPartnerEntry* other = partner->Partners.get();
        for (int n = 0; n < k && other; ++n) other = other->Next.get();
        if (other && !Same(e.MarriageDate, other->MarriageDate))
            c.Report(c.person,
                     FormatLangTextSSS("MarriageDatesNotEqual", Text(e.MarriageDate.get()), Text(e.PartnerName.get()),
                                       Text(other->MarriageDate.get())),
                     "MarriageDatesNotEqual", PageMarriages, 18);
        if (c.stopped) return;
        if (other && !Same(e.MarriagePlace, other->MarriagePlace))
            c.Report(c.person,
                     FormatLangTextSSS("MarriagePlacesNotEqual", Text(e.MarriagePlace.get()),
                                       Text(e.PartnerName.get()), Text(other->MarriagePlace.get())),
                     "MarriagePlacesNotEqual", PageMarriages, 18);
        if (c.stopped) return;
    }
    c.rowQuiet = true;
    // The finding is filed against the partner, whose partner list lacks this person.
    if (!c.backLinks.Lists(B::Partners, partner, c.person))
        c.Report(partner, FormatMissingLinkText(c.person, "Spouse"), "MissingLinkTo", PageMarriages, 19);
}

// ---- Children ----------------------------------------------------------------------

void ChildRules(Checker& c, TRelativeEntry& e) {
    TPerson* child = e.Person;
    c.rowQuiet = false;
    // The repeated-child handling mirrors rule 14. A link without its own name is cleared
    // silently, otherwise rule 20 is reported.
    if (const TRelativeEntry* first = c.seenRelatives.SeenOrAdd(child, &e)) {
        if (e.NameText.empty()) {
            ClearLink(c, e.Person);
        } else {
            c.Report(c.person,
                     GetLangText("LinksToSameChild") + kLf + Text(first->NameText.get()) + u" / " +
                         Text(e.NameText.get()),
                     "LinksToSameChild", PageChildren, 20);
            if (c.stopped) return;
        }
    }
    c.rowQuiet = true;
    // A child that already names this person as a parent needs no rule 21 finding.
    if (HasParent(child, c.person)) return;
    // A child missing a father or a mother gets the missing-link finding. A child with both
    // parents set to others is reported on this person with the names stored on the child.
    if (!child->Father || !child->Mother) {
        c.Report(child, FormatMissingLinkText(c.person, "Parent"), "MissingLinkTo", PageParents, 21);
    } else {
        // The parents' names stay as they are (no trip through the code page).
        c.Report(c.person,
                 FormatLangTextS("ChildHasOtherParents", Text(e.NameText.get())) + kCrLf +
                     Text(child->FatherName.get()) + u" / " + Text(child->MotherName.get()),
                 "ChildHasOtherParents", PageChildren, 21);
    }
}

} // namespace

void RunRelationRules(Checker& c) {
    for (const PersonRow& row : kPersonRows) {
        // Every person row is kept or dropped under quiet as its quietDrops says.
        c.rowQuiet = row.quietDrops;
        row.run(c);
        if (c.stopped) return;
    }

    // The seen set is cleared before siblings and again before children, so repeats are found only
    // within one list.
    c.seenRelatives.Clear();
    for (TRelativeEntry* e = c.person->Siblings.get(); e; e = e->Next.get()) {
        // The sibling pointer is taken before the rows run, because rule 14 may clear e->Person.
        // Rule 15 still needs the sibling.
        TPerson* sibling = e->Person;
        if (!sibling) continue;
        for (const auto& row : kSiblingRows) {
            c.rowQuiet = row.quietDrops;
            row.run(c, *e, 0);
            if (c.stopped) return;
        }
        // rowQuiet is set for rule 15, so its missing back link can be dropped under quiet.
        c.rowQuiet = true;
        MissingSiblingBackLink(c, sibling);
        if (c.stopped) return;
    }

    c.seenPartners.Clear();
    for (TPartnerEntry* e = c.person->Partners.get(); e; e = e->Next.get()) {
        // The partner is kept for the same reason: rule 17 may clear e->Partner before
        // PartnerBackRules runs.
        TPerson* partner = e->Partner;
        if (!partner) continue;
        for (const auto& row : kPartnerRows) {
            c.rowQuiet = row.quietDrops;
            row.run(c, *e, 0);
            if (c.stopped) return;
        }
        PartnerBackRules(c, *e, partner);
        if (c.stopped) return;
    }

    c.seenRelatives.Clear();
    for (TRelativeEntry* e = c.person->Children.get(); e; e = e->Next.get()) {
        if (!e->Person) continue;
        ChildRules(c, *e);
        if (c.stopped) return;
    }
}

} // namespace plausi_detail
