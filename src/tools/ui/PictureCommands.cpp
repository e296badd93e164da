/*
 * Runs the two picture commands of the tools menu. The search asks for a folder, runs
 * SearchPictures under a wait cursor, reports how many pictures it found and marks the family
 * modified. The list fills the picture viewer's side list from PictureListRows and opens the
 * viewer modally. PictureMenuCommands binds both commands to their menu item names.
 */
#include "tools/ui/PictureCommands.h"

#include "app/Language.h"
#include "editing/ui/PicViewForm.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "platform/MessageBox.h"
#include "platform/QtStrings.h"
#include "platform/UiServices.h"
#include "tools/PictureSearch.h"
#include "tools/ToolsHost.h"

void RunPictureSearch() {
    const std::string folder = Ui().BrowseForFolder(GetLangText("WhereToSearchPics"), std::string());
    // An empty path ends the command before any search.
    if (folder.empty()) return;
    PictureSearchResult result;
    {
        const ScopedWaitCursor wait;
        result = SearchPictures(folder);
    }
    if (result.Found() < 1) {
        ShowInfoMessage(GetLangText("NoPicsFound"));
        return;
    }
    // The family is marked modified only when at least one picture was found; with none, nothing
    // changes.
    SetModified(true);
    ShowInfoMessage(FormatLangTextI(result.Found() == 1 ? "XPicFound" : "XPicsFound", result.Found()));
    // Only the picture box changes: a new first picture shows.
    if (CurrentPerson) ToolsHostInUse().ShowFirstPicture(CurrentPerson.get());
}

void ShowAllPictures() {
    if (!PicViewForm) return;
    // The old list is cleared before the empty check, so a family without pictures leaves an empty
    // list behind.
    PicViewForm->ClearPersonList();
    const std::vector<PictureListRow> rows = PictureListRows();
    if (rows.empty()) {
        ShowInfoMessage(GetLangText("FamilyHasNoPics"));
        return;
    }
    for (const PictureListRow& row : rows) PicViewForm->AddListPerson(ToQString(row.text), row.person);
    PicViewForm->PictureIndex = 0;
    PicViewForm->SetSideListMode(true);
    // The go-to button chose CurrentPerson: a step the back history keeps.
    if (PicViewForm->ShowModal() == 1 && CurrentPerson) ToolsHostInUse().ShowPersonEx(CurrentPerson.get(), true);
}

MenuCommandRows PictureMenuCommands() {
    return {{"Bildersuchen1", [] { RunPictureSearch(); }}, {"AlleBilderzeigen", [] { ShowAllPictures(); }}};
}
