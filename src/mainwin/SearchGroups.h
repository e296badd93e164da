#pragma once
// The ten field groups of the person search, in the order they are examined,
// each an ordered list of a person's texts. The search reads them, and the
// replace command writes back into the same fields, so both always agree on
// which texts a group holds.

#include <cstdint>

#include "app/Settings.h"
#include "platform/OwnedText.h"
#include "model/Person.h"

enum SearchGroup : int {
    SG_Names,             // birth name, given names, title, second given names, current surname, nicknames
    SG_Occupation,
    SG_Dates,             // birth, death, every marriage, baptism, confirmation, burial
    SG_Places,            // the same places
    SG_ParentNames,       // father's and mother's name texts
    SG_PartnerNames,      // partner name of every partner entry
    SG_ChildSiblingNames, // every child name, then every sibling name
    SG_ChurchFields,      // religion, baptism church, godparents, confirmation church
    SG_Sources,
    SG_Notes,
};
inline constexpr int SearchGroupCount = 10;

// The switch of SearchOptions that turns a group on.
inline std::int16_t TSearchOptions::* SearchGroupSwitch(int group) {
    static constexpr std::int16_t TSearchOptions::* kSwitches[SearchGroupCount] = {
        &TSearchOptions::Names,        &TSearchOptions::Occupation,        &TSearchOptions::Dates,
        &TSearchOptions::Places,       &TSearchOptions::ParentNames,       &TSearchOptions::PartnerNames,
        &TSearchOptions::ChildSiblingNames, &TSearchOptions::ChurchFields, &TSearchOptions::Sources,
        &TSearchOptions::Notes,
    };
    return kSwitches[group];
}

// Calls f(OwnedText&) for every text of the group in order (empty ones
// included); stops and returns true as soon as f returns true.
template <class F>
bool ForEachSearchGroupText(TPerson& p, int group, F&& f) {
    auto each = [&](auto* entry, auto member) {
        for (; entry; entry = entry->Next.get())
            if (f(entry->*member)) return true;
        return false;
    };
    switch (group) {
    case SG_Names:
        return f(p.BirthName) || f(p.GivenNames) || f(p.Title) || f(p.SecondGivenNames) || f(p.CurrentSurname) ||
               f(p.Nicknames);
    case SG_Occupation:
        return f(p.Occupation);
    case SG_Dates:
        return f(p.BirthDate) || f(p.DeathDate) || each(p.Partners.get(), &TPartnerEntry::MarriageDate) ||
               f(p.ExtraTexts[1]) || f(p.ExtraTexts[5]) || f(p.ExtraTexts[8]);
    case SG_Places:
        return f(p.BirthPlace) || f(p.DeathPlace) || each(p.Partners.get(), &TPartnerEntry::MarriagePlace) ||
               f(p.ExtraTexts[3]) || f(p.ExtraTexts[7]) || f(p.ExtraTexts[9]);
    case SG_ParentNames:
        return f(p.FatherName) || f(p.MotherName);
    case SG_PartnerNames:
        return each(p.Partners.get(), &TPartnerEntry::PartnerName);
    case SG_ChildSiblingNames:
        return each(p.Children.get(), &TRelativeEntry::NameText) || each(p.Siblings.get(), &TRelativeEntry::NameText);
    case SG_ChurchFields:
        return f(p.ExtraTexts[0]) || f(p.ExtraTexts[2]) || f(p.ExtraTexts[4]) || f(p.ExtraTexts[6]);
    case SG_Sources:
        return f(p.Sources);
    case SG_Notes:
        return f(p.Notes);
    default:
        return false;
    }
}
