/*
 * Keeps the plausibility dialog's state apart from its widgets. Show sets up the button texts and
 * selects the first row. The row accessors check the selected index against the row list.
 * ChooseSelected makes the chosen row's person current, and Close writes the check box back to
 * PlausiBeiEingabe.
 */
#include "tools/PlausiFormState.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "platform/PathParts.h"

PlausiFormState::Face PlausiFormState::Show(bool shiftHeld) {
    plausiOption = PlausiBeiEingabe != 0;
    const bool input = inputCheckMode != 0;
    Face face;
    face.okText = GetLangText(input ? "Back" : "OK");
    face.cancelText = GetLangText(input ? "Ignore" : "Cancel");
    face.repairVisible = !input && shiftHeld;
    face.saveVisible = !input;
    face.optionVisible = input;
    face.headline = FormatLangCount("XProblemsFound", rows.Count());
    // An empty list leaves -1, which SelectedMessage, OkRefusal and ChooseSelected all treat as no
    // selection.
    selected = rows.Count() > 0 ? 0 : -1;
    return face;
}

WideString PlausiFormState::SelectedMessage() const {
    return selected >= 0 && selected < rows.Count() ? rows.Rows()[std::size_t(selected)].message : WideString();
}

WideString PlausiFormState::RowText(int row) const {
    if (row < 0 || row >= rows.Count()) return {};
    const PlausiRow& r = rows.Rows()[std::size_t(row)];
    if (inputCheckMode == 0) return PersonListText(r.person);
    // When the message has no CR or LF, find_first_of gives npos and substr returns the whole
    // message.
    const std::size_t end = r.message.find_first_of(u"\r\n");
    return r.message.substr(0, end);
}

WideString PlausiFormState::OkRefusal() const {
    return selected >= 0 && selected < rows.Count() ? WideString() : GetLangText("NoPersonChoosen");
}

void PlausiFormState::ChooseSelected() {
    if (selected < 0 || selected >= rows.Count()) return;
    TPerson* person = rows.Rows()[std::size_t(selected)].person;
    // The person's work number is set to the row index, not to a value stored in the person.
    CurrentPerson = person;
    person->WorkNumber = selected;
}

void PlausiFormState::Close() {
    inputCheckMode = 0;
    // The check box is stored as exactly 0 or 1 and written to the settings at once, whatever
    // PlausiBeiEingabe held before.
    PlausiBeiEingabe = plausiOption ? 1 : 0;
    WriteSettingInt("Allgemein", "PlausiBeiEingabe", PlausiBeiEingabe);
}

int PlausiFormState::PageOfRow(long long row) const {
    return row >= 0 && row < rows.Count() ? rows.Rows()[std::size_t(row)].page : -1;
}

std::string ProposedReportName(const std::string& familyFile) {
    return FileNameWithoutExt(familyFile) + "-" + WideToUtf8(GetLangText("Problems")) + ".txt";
}
