// The dialogs whose lists hold a row for every person of a family of 100,000:
// the pair list of the merge (a pair per person), the merge's report (every
// person merged), the hit list of the search and the picture list. Each
// figure is the fill and the first show with its painting.

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>

#include <string>
#include <vector>

#include "BenchFolders.h"
#include "FamilyBuilder.h"
#include "WidgetBenchMain.h"
#include "app/Settings.h"
#include "app/ui/AppForms.h"
#include "editing/ui/PicViewForm.h"
#include "mainwin/ui/SuchlisteForm.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "platform/QtStrings.h"
#include "platform/ui/ModalDialogs.h"
#include "tools/DuplicateMerge.h"
#include "tools/GroupDelete.h"
#include "tools/ui/MergeForms.h"

namespace {

struct Fixture {
    // folders is the first member, so it is built before this body runs and before LoadSettings
    // reads anything.
    Fixture() : folders("widgetlists") {
        kgfamily::PinGeneratedLocale();
        LoadSettings();
        // The return value is dropped; persons is then filled by walking FamilyList.
        kgfamily::GenerateFamily();
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = GetNextPerson(p)) persons.push_back(p);
        CreateAppForm(VerschmelzlisteForm);
        CreateAppForm(VerschmelzerForm);
        CreateAppForm(SuchlisteForm);
        CreateAppForm(PicViewForm);
    }
    // The person ref list is cleared before the forms are destroyed and the family is cleared
    // last.
    ~Fixture() {
        ClearPersonRefList();
        DestroyAppForms();
        ClearFamily();
    }
    BenchFolders folders;
    ScriptedFormsUi ui;
    std::vector<TPerson*> persons;
};

// Lets the shown dialog lay out and paint its visible rows, then closes it.
void PaintAndClose(QDialog& dialog) {
    // Pending events run first, so the dialog is laid out before the forced repaints.
    QCoreApplication::processEvents();
    dialog.repaint();
    // Only visible item views get their viewport repainted; hidden tabs are not painted.
    for (QAbstractItemView* list : dialog.findChildren<QAbstractItemView*>())
        if (list->isVisible()) list->viewport()->repaint();
    // done(2) ends the modal loop that the Execute, ExecModal, ShowHits or ShowModal call is
    // waiting in.
    dialog.done(2);
}

void BM_OpenMergePairList(benchmark::State& state) {
    Fixture& f = SharedWidgetFixture<Fixture>();
    MergePairList list;
    // Each person is paired with the next, n persons give n - 1 rows, and the i + 1 < size test
    // keeps an empty list from underflowing.
    for (std::size_t i = 0; i + 1 < f.persons.size(); ++i) list.Append(f.persons[i], f.persons[i + 1]);
    for (auto _ : state) {
        // The answer is registered before Execute, so it runs once the dialog is shown.
        f.ui.Answer([](QDialog& d) { PaintAndClose(d); });
        VerschmelzlisteForm->Execute(list);
    }
    state.counters["rows"] = list.Count();
}
BENCHMARK(BM_OpenMergePairList)->Unit(benchmark::kMillisecond);

void BM_OpenMergeReport(benchmark::State& state) {
    Fixture& f = SharedWidgetFixture<Fixture>();
    MergeReport report;
    for (TPerson* p : f.persons) {
        report.merged.push_back(FormatSurnameFirstW(p) + u" [1]");
        report.notMerged.push_back(FormatSurnameFirstW(p));
    }
    // Both counts equal the number of persons, matching the two lists filled above.
    report.mergedCount = report.notMergedCount = static_cast<int>(f.persons.size());
    for (auto _ : state) {
        VerschmelzerForm->Fill(report);
        f.ui.Answer([](QDialog& d) { PaintAndClose(d); });
        ExecModal(*VerschmelzerForm);
    }
}
BENCHMARK(BM_OpenMergeReport)->Unit(benchmark::kMillisecond);

void BM_OpenHitList(benchmark::State& state) {
    Fixture& f = SharedWidgetFixture<Fixture>();
    ClearPersonRefList();
    // The hit list is collected once outside the loop; each iteration times only the show.
    CollectGroup(GL_Individual);
    for (auto _ : state) {
        f.ui.Answer([](QDialog& d) { PaintAndClose(d); });
        SuchlisteForm->ShowHits(false);
    }
    ClearPersonRefList();
}
BENCHMARK(BM_OpenHitList)->Unit(benchmark::kMillisecond);

void BM_OpenPictureList(benchmark::State& state) {
    Fixture& f = SharedWidgetFixture<Fixture>();
    std::vector<QString> lines;
    for (TPerson* p : f.persons) lines.push_back(QStringLiteral("[1] ") + ToQString(FormatSurnameFirstW(p)));
    for (auto _ : state) {
        // The list is cleared and refilled inside the loop, so filling it is part of each figure.
        PicViewForm->ClearPersonList();
        for (std::size_t i = 0; i < lines.size(); ++i) PicViewForm->AddListPerson(lines[i], f.persons[i]);
        PicViewForm->PictureIndex = 0;
        PicViewForm->SetSideListMode(true);
        f.ui.Answer([](QDialog& d) { PaintAndClose(d); });
        PicViewForm->ShowModal();
    }
    PicViewForm->ClearPersonList();
}
BENCHMARK(BM_OpenPictureList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The benchmarks run through RunWidgetBenchmarksWith, which is given Fixture as its fixture
    // type.
    return RunWidgetBenchmarksWith<Fixture>(argc, argv);
}
