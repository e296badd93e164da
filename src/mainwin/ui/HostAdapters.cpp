/*
 * Forwards the calls of the lower subsystems' seam interfaces to the main window and its modal
 * forms. Each method first checks that the global form pointer it needs is set; when it is not,
 * the method gives a neutral answer: nullptr, false, an empty list, an unchanged default result or
 * the base class's answer. The dialog methods write the form's fields (caption, group box title,
 * start page, proposals) before ShowModal and read the choice back afterwards, so the results
 * depend on that order. The search methods work directly on the global search-word list.
 */
#include "mainwin/ui/HostAdapters.h"
#include <QGroupBox>

#include "app/FileAssociations.h"
#include "app/ui/OptionenForm.h"
#include "charts/ui/ChartPreviewPanel.h"
#include "charts/ui/PagePreviewPanel.h"
#include "controls/ui/PagePrinterView.h"
#include "editing/RelationEntry.h"
#include "editing/ui/BlattForm.h"
#include "app/Language.h"
#include "mainwin/PersonSearch.h"
#include "mainwin/ui/MainForm.h"
#include "mainwin/ui/PersSuche3Form.h"
#include "mainwin/ui/PersonenAuswahlForm2.h"
#include "mainwin/ui/SuchNachForm.h"
#include "platform/QtStrings.h"
#include "platform/StoredText.h"
#include "platform/ui/ModalDialogs.h"

void MainWindowEditingHost::ShowPersonWithPartner(TPerson* person) {
    if (MainForm) MainForm->ShowPersonWithPartner(person);
}

void MainWindowEditingHost::SetNavigatorVisible(bool visible) {
    if (MainForm) MainForm->SetNavigatorVisible(visible);
}

TPerson* MainWindowEditingHost::NavigatorCentre() { return MainForm ? MainForm->NavigatorCentre() : nullptr; }

bool MainWindowEditingHost::NavigatorHoldsPersons() { return MainForm && MainForm->NavigatorHoldsPersons(); }

void MainWindowEditingHost::UpdatePersonCount() {
    if (MainForm) MainForm->UpdatePersonCount();
}

void MainWindowEditingHost::UpdateCaption() {
    if (MainForm) MainForm->UpdateCaption();
}

// Without a main window every person counts as plausible, so the edit goes on unchecked.
bool MainWindowEditingHost::CheckPersonPlausibility(TPerson* person) {
    return !MainForm || MainForm->CheckPersonPlausibility(person);
}

// The leading :: calls the free relation-entry function of the same name; unqualified, the name
// would find this member and call it again.
TPerson* MainWindowSheetCalls::EnterParent(TPerson* person, char kind, bool withSearch) {
    return ::EnterParent(person, kind, withSearch);
}

TPerson* MainWindowSheetCalls::EnterChild(TPerson* person, TPerson* otherParent, int n) {
    return ::EnterChild(person, otherParent, n);
}

TPerson* MainWindowSheetCalls::EnterPartner(TPerson* person, int n) { return ::EnterPartner(person, n); }

NavigatorSheetCalls::SheetResult MainWindowSheetCalls::ShowSheet(int startPage, int pictureIndex) {
    SheetResult result;
    // Without a BlattForm the default-constructed SheetResult comes back unchanged.
    if (!BlattForm) return result;
    BlattForm->StartPage = startPage;
    BlattForm->StartPicture = pictureIndex;
    // ok is true only for result 1; the start page and picture have already been written into the
    // form for this showing.
    result.ok = BlattForm->ShowModal() == 1;
    // The grid row of the selected entry (entry + 1).
    const int entry = BlattForm->SelectedAttachmentRow();
    // The row is the entry plus one: entry 0 gives row 1, entry 4 gives row 5. Any negative entry
    // gives -1.
    result.pictureRow = entry >= 0 ? entry + 1 : -1;
    return result;
}

QWidget* MainFormAccess::Widget() { return MainForm; }

// False until the main window exists and FormShow has set ReadyFlag at the end of its start-up
// work.
bool MainFormAccess::Ready() const { return MainForm && MainForm->ReadyFlag; }

void MainFormAccess::SetProgressBarMaximum(int maximum) {
    if (MainForm) MainForm->SetProgressBarMaximum(maximum);
}

void MainFormAccess::SetProgressBarPosition(int position) {
    if (MainForm) MainForm->SetProgressBarPosition(position);
}

void MainFormAccess::SetProgressBarVisible(bool visible) {
    if (MainForm) MainForm->SetProgressBarVisible(visible);
}

bool MainFormAccess::TipsShowOnStartUp() const {
    // Without a main window the base class's default answer is used.
    return MainForm ? MainForm->TipsShowOnStartUp() : MainWindowAccess::TipsShowOnStartUp();
}

void MainFormAccess::SetTipsShowOnStartUp(bool show) {
    if (MainForm) MainForm->SetTipsShowOnStartUp(show);
}

void MainFormAccess::SetRecentFilesShown(bool shown) {
    if (MainForm) MainForm->SetRecentFilesShown(shown);
}

void MainFormAccess::ApplyToolButtonVisibility(const std::string& flags) {
    if (MainForm) MainForm->ApplyToolButtonVisibility(flags);
}

void MainReportHost::OpenImportOptions() {
    // The dialog opens on its GEDCOM page; its result is ignored.
    if (!OptionenForm) return;
    OptionenForm->StartPageIndex = TOptionenForm::PageGedcom;
    OptionenForm->ShowModal();
}

void MainReportHost::OfferToOpenFile(const std::string& path) { ::OfferToOpenFile(path); }

TPagePrinter* MainReportPrinter::PagePrinter() {
    // nullptr while there is no main window.
    return MainForm != nullptr ? MainForm->PrintPreviewPanel->PrintPreview : nullptr;
}

// ---- Previews --------------------------------------------------------------------

void WindowChartView::ShowChartPreview() {
    if (MainForm) MainForm->PaintPreviewPanel->ShowChartPreview();
}

void WindowChartView::SetStatusText(int panel, const WideString& text) {
    if (MainForm) MainForm->SetStatusText(panel, text);
}

void WindowChartView::ShowPanel(PreviewPanel panel) {
    if (MainForm) MainForm->ShowPreviewPanel(panel);
}

void WindowChartView::ClosePreviews() {
    if (MainForm) MainForm->PPCloseClick();
}

void WindowChartView::EnableMainMenus(bool enable) {
    if (MainForm) MainForm->EnableMainMenus(enable);
}

// ---- Lists and charts ------------------------------------------------------------

bool MainListCommandHost::PickStartPerson(const char* captionKey, const char* groupBoxKey, int mode) {
    // The caption and group box title are looked up by language key, and the proposal list is
    // filled in the given mode before the dialog opens. Only result 1 counts as a pick.
    if (!PersSuche3Form) return false;
    PersSuche3Form->setWindowTitle(ToQString(GetLangText(captionKey)));
    PersSuche3Form->PersonGroupBox->setTitle(ToQString(GetLangText(groupBoxKey)));
    PersSuche3Form->FillProposals(mode);
    return PersSuche3Form->ShowModal() == 1;
}

TPerson* MainListCommandHost::ChosenPerson() {
    // Returns whatever ChosenPerson the dialog last left, or nullptr when the form does not exist.
    return PersSuche3Form ? static_cast<TPerson*>(PersSuche3Form->ChosenPerson) : nullptr;
}

bool MainListCommandHost::PickSheetPersons() {
    if (!PersonenAuswahlForm2) return false;
    // The check list is refilled before every showing, and only result 1 counts as OK.
    PersonenAuswahlForm2->Fill();
    return PersonenAuswahlForm2->ShowModal() == 1;
}

std::vector<TPerson*> MainListCommandHost::SheetPersons() {
    return PersonenAuswahlForm2 ? PersonenAuswahlForm2->CheckedPersons() : std::vector<TPerson*>{};
}

bool MainListCommandHost::TickOnlySheetPerson(TPerson* person) {
    if (!PersonenAuswahlForm2) return false;
    // Always true once the form exists, because the form itself narrows the ticks to this person.
    PersonenAuswahlForm2->ShowOnly(person);
    return true;
}

void MainListCommandHost::ShowListPreview() {
    if (!MainForm) return;
    MainForm->PrintPreviewPanel->SetHoldsPageChart(false);
    MainForm->PrintPreviewPanel->ShowPagePreview(TPagePreviewPanel::PageView::WindowWidth);
    MainForm->EnableMainMenus(false);
}

// ---- Tools -----------------------------------------------------------------------

bool MainToolsHost::EnterSearchWords() {
    if (!SuchNachForm) return false;
    // A value of 1 makes this one showing leave out the replace page.
    SuchNachForm->State.HideReplace = 1;
    return ExecModal(*SuchNachForm) == 1;
}

std::vector<WideString> MainToolsHost::SearchWords() {
    std::vector<WideString> words;
    // Walks the global singly linked word list from its head until Next is null, decoding each
    // stored text into a plain word.
    for (const SearchWordEntry* w = ::SearchWords.get(); w; w = w->Next.get()) words.push_back(DecodeStoredText(w->Text.view()));
    return words;
}

bool MainToolsHost::MatchesSearch(TPerson* person) { return ::MatchesSearch(person); }

void MainToolsHost::SearchEverywhere(const char* storedText) {
    // Replaces the whole word list with this one word and sets its Found counter to 0 before the
    // persons are searched.
    ClearSearchWords();
    AppendSearchWord(storedText)->Found = 0;
    SearchPersons(true);
}

int MainToolsHost::PickPerson(const char* captionKey, const char* groupBoxKey, TPerson*& chosen) {
    chosen = nullptr;
    // 2 stands for a missing form; chosen has already been reset to nullptr.
    if (!PersSuche3Form) return 2;
    PersSuche3Form->setWindowTitle(ToQString(GetLangText(captionKey)));
    PersSuche3Form->PersonGroupBox->setTitle(ToQString(GetLangText(groupBoxKey)));
    PersSuche3Form->FillProposals(3);
    const int result = PersSuche3Form->ShowModal();
    // chosen is set only for result 1. Any other dialog result comes back unchanged, with chosen
    // still null.
    if (result == 1) chosen = PersSuche3Form->ChosenPerson;
    return result;
}

void MainToolsHost::ClearNavigator() {
    if (MainForm) MainForm->ClearNavigatorHistory();
}

void MainToolsHost::ShowPersonEx(TPerson* person, bool recordHistory) {
    if (MainForm) MainForm->ShowPersonEx(person, recordHistory);
}

void MainToolsHost::ShowFirstPicture(TPerson* person) {
    if (MainForm) MainForm->ShowFirstPicture(person);
}

void MainToolsHost::UpdateMenuState() {
    if (MainForm) MainForm->UpdateMenuState();
}
