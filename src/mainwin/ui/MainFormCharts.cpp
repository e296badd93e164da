// The chart command: chart dialog, start person, the chart of the kind into
// the page preview (page chart) or the chart preview (posters), and the
// format dialog's rebuild for the same person.

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>

#include "app/Language.h"
#include "app/StandardWarnings.h"
#include "charts/Poster.h"
#include "charts/ui/FormatForm.h"
#include "charts/ui/TafelDruckForm.h"
#include "controls/ui/PagePrinterView.h"
#include "mainwin/ui/MainForm.h"
#include "mainwin/ui/PersSuche3Form.h"
#include "model/Person.h"
#include "platform/MessageBox.h"
#include "platform/QtStrings.h"

namespace {

struct StartPersonQuestion {
    const char* caption;
    const char* groupBox;
    int mode;
};

// By chart kind: the start-person dialog's caption and group box, and its proposals.
constexpr StartPersonQuestion kStartPersonQuestions[4] = {
    {"CreateAhnentafelPage", "YoungestPerson", 1},
    {"CreateAhnentafelPoster", "YoungestPerson", 1},
    {"CreateStammtafelPoster", "OldestPerson", 2},
    {"CreateSanduhrPoster", "StartPerson", 3},
};

// The poster's preview and status texts go to the window.
class WindowChartView final : public ChartView {
public:
    explicit WindowChartView(TMainForm& form) : form_(form) {}
    void ShowChartPreview() override { form_.ShowChartPreview(); }
    void SetStatusText(int panel, const WideString& text) override {
        if (panel >= 1 && panel <= 3 && form_.StatusPanels[panel]) form_.StatusPanels[panel]->setText(ToQString(text));
    }

private:
    TMainForm& form_;
};

} // namespace

void TMainForm::Erstellen2Click(int tag) {
    if (Printer().PrinterCount() == 0) {
        ShowInfoMessage(GetLangText("NoPrinterFound"));
        return;
    }
    if (!TafelDruckForm || !PersSuche3Form) return;
    Item(QStringLiteral("TBPrintOptionen"))->setProperty("Tag", 1);
    PrintPreview->setProperty("Tag", 1);
    TafelDruckForm->setWindowTitle(ToQString(GetLangText("CreatingTafel")));
    if (tag >= 1 && tag <= 4) TafelDruckForm->PageControl1->setCurrentIndex(tag - 1);
    if (TafelDruckForm->ShowModal() != 1) return;
    const int kind = ChartKind();
    if (FamilyList) {
        const StartPersonQuestion& question = kStartPersonQuestions[kind >= 0 && kind <= 3 ? kind : 0];
        if (!AskStartPerson(question.caption, question.groupBox, question.mode)) return;
        TPerson* start = ChosenPerson();
        if (kind == 0) {
            PrintPreview->setProperty("Tag", 1);
            TafelDruckForm->AhnenSeiten(*PrintPreview, start);
            ShowPagePreview(PageView::WholePage);
            EnableMainMenus(false);
        } else {
            BuildPoster(start);
            EnableMainMenus(false);
            PosterToolBar->show();
            PosterRebuildTail();
        }
    }
    const DisplayList* picture = ChartPicture();
    if (kind != 0 && (!picture || (picture->Width() == 0 && picture->Height() == 0))) {
        ShowMessageBox(GetLangText("ProblemCreatingTafel"), MB_ICONEXCLAMATION | MB_OK);
        PPCloseClick();
    }
}

void TMainForm::TBPPFormatClick() {
    if (!FormatForm || FormatForm->ShowModal() != 1) return;
    const int kind = ChartKind();
    if (kind < 1 || kind > 3) return;
    BuildPoster(ChosenPerson());
    PosterRebuildTail();
}

void TMainForm::BuildPoster(TPerson* start) {
    if (!TafelDruckForm) return;
    // The format dialog writes the frame width into the chart dialog.
    TafelDruckForm->Store(TafelDruckForm->State());
    WindowChartView view(*this);
    BuildPosterOfTab(TafelDruckForm->Chart, TafelDruckForm->State(), start, view);
}
