#include "mainwin/ui/HostAdapters.h"

#include "app/FileAssociations.h"
#include "app/ui/OptionenForm.h"
#include "controls/ui/PagePrinterView.h"
#include "editing/RelationEntry.h"
#include "editing/ui/BlattForm.h"
#include "mainwin/ui/MainForm.h"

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

bool MainWindowEditingHost::CheckPersonPlausibility(TPerson* person) {
    return !MainForm || MainForm->CheckPersonPlausibility(person);
}

TPerson* MainWindowSheetCalls::EnterParent(TPerson* person, char kind, bool withSearch) {
    return ::EnterParent(person, kind, withSearch);
}

TPerson* MainWindowSheetCalls::EnterChild(TPerson* person, TPerson* otherParent, int n) {
    return ::EnterChild(person, otherParent, n);
}

TPerson* MainWindowSheetCalls::EnterPartner(TPerson* person, int n) { return ::EnterPartner(person, n); }

NavigatorSheetCalls::SheetResult MainWindowSheetCalls::ShowSheet(int startPage, int pictureIndex) {
    SheetResult result;
    if (!BlattForm) return result;
    BlattForm->StartPage = startPage;
    BlattForm->StartPicture = pictureIndex;
    result.ok = BlattForm->ShowModal() == 1;
    // The grid row of the selected entry (entry + 1).
    const int entry = BlattForm->SelectedAttachmentRow();
    result.pictureRow = entry >= 0 ? entry + 1 : -1;
    return result;
}

QWidget* MainFormAccess::Widget() { return MainForm; }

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
    if (!OptionenForm) return;
    OptionenForm->StartPageIndex = TOptionenForm::PageGedcom;
    OptionenForm->ShowModal();
}

void MainReportHost::OfferToOpenFile(const std::string& path) { ::OfferToOpenFile(path); }

TPagePrinter* MainReportPrinter::PagePrinter() { return MainForm != nullptr ? MainForm->PrintPreview : nullptr; }
