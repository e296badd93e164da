#include "tools/DataEqualizer.h"

#include <algorithm>
#include <array>

#include "app/DataFolders.h"
#include "app/Language.h"
#include "app/Progress.h"
#include "app/SettingTable.h"
#include "app/Settings.h"
#include "model/ChangeDates.h"
#include "model/ChangeState.h"
#include "model/FamilyOrder.h"
#include "model/Person.h"
#include "model/RecordTexts.h"
#include "model/TextChanges.h"
#include "platform/ProfileIni.h"

namespace {

// The section's values as the file holds them, for the settings rows.
struct SectionValues {
    int ascii2Ansi = 0;
    int trimFields = 1;
    int siblings = 0;
    int birthNames = 1;
    int relativeNames = 0;
};
SectionValues gValues;

const std::array<Setting, 5> kEqualizerKeys = {{
    {"Datenangleicher", "Ascii2Ansi", SettingKind::Bool, &gValues.ascii2Ansi, 0},
    {"Datenangleicher", "TrimFields", SettingKind::Bool, &gValues.trimFields, 1},
    {"Datenangleicher", "GeschwisterErneuern", SettingKind::Bool, &gValues.siblings, 0},
    {"Datenangleicher", "Geburtsnamen", SettingKind::Int, &gValues.birthNames, 1},
    {"Datenangleicher", "GKPChange", SettingKind::Bool, &gValues.relativeNames, 0},
}};

} // namespace

EqualizerOptions LoadEqualizerOptions(const ProfileIniFile& ini, const EqualizerOptions& current) {
    ReadSettingTable(ini, kEqualizerKeys);
    EqualizerOptions o = current;
    o.ascii2Ansi = gValues.ascii2Ansi != 0;
    o.trimFields = gValues.trimFields != 0;
    o.rebuildSiblings = gValues.siblings != 0;
    o.birthNamesOn = gValues.birthNames == 2 || gValues.birthNames == 3;
    if (o.birthNamesOn) o.birthNamesUpper = gValues.birthNames == 3;
    o.callNameOnly = RufnameOnly != 0;
    o.noSurname = NoSurname != 0;
    o.relativeNames = gValues.relativeNames != 0;
    return o;
}

EqualizerOptions LoadEqualizerOptions(const EqualizerOptions& current) {
    const ProfileIniFile ini(GetSettingsFilePath(false));
    return LoadEqualizerOptions(ini, current);
}

bool StoreEqualizerOptions(const EqualizerOptions& options) {
    if (options.relativeNames) {
        RufnameOnly = options.callNameOnly ? 1 : 0;
        NoSurname = options.noSurname ? 1 : 0;
    }
    gValues.ascii2Ansi = options.ascii2Ansi ? 1 : 0;
    gValues.trimFields = options.trimFields ? 1 : 0;
    gValues.siblings = options.rebuildSiblings ? 1 : 0;
    gValues.birthNames = options.BirthNamesValue();
    gValues.relativeNames = options.relativeNames ? 1 : 0;
    {
        SettingWriteRun run;
        run.Put(kEqualizerKeys);
        run.Finish(); // the section is a convenience; the general settings below still go
    }
    return SaveGeneralSettings();
}

EqualizeResult EqualizeData(const EqualizerOptions& options) {
    EqualizeResult result;
    // The first person is looked for once per walk (FamilyList may stand on the last one).
    TPerson* first = GetFirstPerson(FamilyList);
    result.persons = NumberPersonList(first);
    SetProgressCount(result.persons);
    ProgressSetCaption(GetLangText("EqualizeData"));
    ProgressShow();
    bool changed = false;
    PersonChangeWatch watch(first);
    // A person's name texts are made once for all its relatives, not anew for
    // each; those made before the person's own texts changed are forgotten then.
    RelativeNameTexts names(options.relativeNames ? static_cast<std::size_t>(std::max(result.persons, 0)) : 0);
    for (TPerson* p = first; p; p = GetNextPerson(p)) {
        ShowProgress(static_cast<int>(p->WorkNumber), 1, 2);
        bool own = false; // a text of the person itself changed
        if (options.ascii2Ansi) own |= RepairAllUmlauts(p);
        if (options.birthNamesOn)
            own |= options.birthNamesUpper ? UpperCaseName(p->BirthName) : CapitalizeName(p->BirthName);
        if (options.trimFields) own |= TrimAllTexts(p);
        changed |= own;
        if (options.rebuildSiblings) changed |= RebuildSiblingList(p);
        if (options.relativeNames) {
            if (own) names.Forget(p);
            changed |= RefreshRelativeNames(p, names);
        }
    }
    // A sort leaves FamilyList on the last person; the chain it collected
    // gives the first without a walk back over every record.
    if (options.trimFields) SortPersonList();
    first = FamilyList ? CollectedChain(FamilyList).front() : nullptr;
    NumberPersonList(first);
    // The persons' own names are final now: the texts made go with them to their new numbers.
    if (options.relativeNames) names.Renumbered();
    for (TPerson* p = first; p; p = GetNextPerson(p)) {
        ShowProgress(static_cast<int>(p->WorkNumber), 2, 2);
        if (options.relativeNames) changed |= RefreshRelativeNames(p, names);
    }
    ProgressClose();
    // Trimming and the relatives' names report their changes without marking
    // the family; unmarked, they would be lost at closing unasked.
    if (changed) {
        SetModified(true);
        watch.Stamp();
    }
    result.changed = changed;
    return result;
}
