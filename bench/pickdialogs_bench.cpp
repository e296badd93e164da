// The pick dialogs on a family of 100,000 persons: opening each dialog that
// lists every person (fill under the progress window and the first show with
// its painting) and one letter typed into the look-up edits.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <QKeyEvent>
#include <QListView>
#include <QTabWidget>

#include <filesystem>
#include <functional>

#include "BenchFolders.h"
#include "FamilyBuilder.h"
#include "WidgetBenchMain.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "app/ui/AppForms.h"
#include "app/ui/ProgressForm.h"
#include "controls/ui/TntLookupEdit.h"
#include "files/FamilyStore.h"
#include "files/FileGlobals.h"
#include "mainwin/ui/PersSuche2Form.h"
#include "mainwin/ui/PersSuche3Form.h"
#include "mainwin/ui/PersonRowsView.h"
#include "mainwin/ui/PersonenAuswahlForm.h"
#include "mainwin/ui/PersonenAuswahlForm2.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "platform/ui/ModalDialogs.h"

namespace {

struct Fixture {
    Fixture() : folders("pickdialogs") {
        kgfamily::PinGeneratedLocale();
        LoadSettings();
        kgfamily::GenerateFamily();
        // Read back as a user opens it: the records then lie in list order.
        const std::string file = (std::filesystem::temp_directory_path() / "kg-pickdialogs-bench.ahn").string();
        StoreFamilyFile(file, false);
        ClearFamily();
        TargetFileName = file;
        LoadFamily(LoadReplaceNamed, true);
        std::filesystem::remove(file);
        CreateAppForm(ProgressForm);
        CreateAppForm(PersSuche2Form);
        CreateAppForm(PersSuche3Form);
        CreateAppForm(PersonenAuswahlForm);
        CreateAppForm(PersonenAuswahlForm2);
        ui.progress = ProgressForm;
    }
    ~Fixture() {
        ui.progress = nullptr;
        DestroyAppForms();
        ClearFamily();
    }
    BenchFolders folders;
    ScriptedFormsUi ui;
};

// Lets the shown dialog lay out and paint its visible rows, then closes it.
void PaintAndClose(QDialog& dialog) {
    QCoreApplication::processEvents();
    dialog.repaint();
    for (QListView* list : dialog.findChildren<QListView*>())
        if (list->isVisible()) list->viewport()->repaint();
    dialog.done(2);
}

void BM_OpenGoTo(benchmark::State& state) {
    Fixture& f = SharedWidgetFixture<Fixture>();
    for (auto _ : state) {
        PersSuche2Form->FillPersonList();
        f.ui.Answer([](QDialog& d) { PaintAndClose(d); });
        PersSuche2Form->ShowModal();
    }
}
BENCHMARK(BM_OpenGoTo)->Unit(benchmark::kMillisecond);

// The same after a change of the family: the walk, the names and the widths anew.
void BM_OpenGoToAfterChange(benchmark::State& state) {
    Fixture& f = SharedWidgetFixture<Fixture>();
    for (auto _ : state) {
        SetModified(true);
        PersSuche2Form->FillPersonList();
        f.ui.Answer([](QDialog& d) { PaintAndClose(d); });
        PersSuche2Form->ShowModal();
    }
    ClearModified();
}
BENCHMARK(BM_OpenGoToAfterChange)->Unit(benchmark::kMillisecond);

// Without proposals the start-person dialog opens on every person.
void BM_OpenStartPerson(benchmark::State& state) {
    Fixture& f = SharedWidgetFixture<Fixture>();
    CurrentPerson = nullptr;
    for (auto _ : state) {
        PersSuche3Form->FillProposals(1);
        f.ui.Answer([](QDialog& d) { PaintAndClose(d); });
        PersSuche3Form->ShowModal();
    }
}
BENCHMARK(BM_OpenStartPerson)->Unit(benchmark::kMillisecond);

// The page of every person after a change of the family (a fill each time).
void BM_OpenLinkTargetAllPersons(benchmark::State& state) {
    Fixture& f = SharedWidgetFixture<Fixture>();
    PersonenAuswahlForm->ClearProposals();
    for (auto _ : state) {
        SetModified(true);
        f.ui.Answer([](QDialog& d) {
            PersonenAuswahlForm->PageControl->setCurrentIndex(1);
            PaintAndClose(d);
        });
        PersonenAuswahlForm->ShowModal();
    }
    ClearModified();
}
BENCHMARK(BM_OpenLinkTargetAllPersons)->Unit(benchmark::kMillisecond);

// The same page again while the family is unchanged: no fill.
void BM_ReopenLinkTargetUnchanged(benchmark::State& state) {
    Fixture& f = SharedWidgetFixture<Fixture>();
    PersonenAuswahlForm->ClearProposals();
    for (auto _ : state) {
        f.ui.Answer([](QDialog& d) {
            PersonenAuswahlForm->PageControl->setCurrentIndex(1);
            PaintAndClose(d);
        });
        PersonenAuswahlForm->ShowModal();
    }
}
BENCHMARK(BM_ReopenLinkTargetUnchanged)->Unit(benchmark::kMillisecond);

void BM_OpenCheckList(benchmark::State& state) {
    Fixture& f = SharedWidgetFixture<Fixture>();
    for (auto _ : state) {
        PersonenAuswahlForm2->Fill();
        f.ui.Answer([](QDialog& d) { PaintAndClose(d); });
        PersonenAuswahlForm2->ShowModal();
    }
}
BENCHMARK(BM_OpenCheckList)->Unit(benchmark::kMillisecond);

// One letter into an empty look-up edit: completion, the name's row and its selection.
// before runs untimed ahead of each letter.
void TypeOneLetter(benchmark::State& state, TTntLookupEdit& edit, char16_t letter,
                   const std::function<void()>& before = {}) {
    for (auto _ : state) {
        state.PauseTiming();
        if (before) before();
        edit.clear();
        state.ResumeTiming();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A + (letter - u'a'), Qt::NoModifier, QString(QChar(letter)));
        QCoreApplication::sendEvent(&edit, &key);
    }
}

void BM_TypeLetterGoTo(benchmark::State& state) {
    SharedWidgetFixture<Fixture>();
    PersSuche2Form->FillPersonList();
    PersSuche2Form->show();
    TypeOneLetter(state, *PersSuche2Form->LEPerson, char16_t(state.range(0)));
    PersSuche2Form->hide();
}
BENCHMARK(BM_TypeLetterGoTo)->Arg('b')->Arg('z')->Unit(benchmark::kMicrosecond);

void BM_TypeLetterStartPerson(benchmark::State& state) {
    SharedWidgetFixture<Fixture>();
    PersSuche3Form->FillPersonList();
    TypeOneLetter(state, *PersSuche3Form->LEPerson, char16_t(state.range(0)));
}
BENCHMARK(BM_TypeLetterStartPerson)->Arg('b')->Arg('z')->Unit(benchmark::kMicrosecond);

// The first letter after a change of the family: the letter's group of names
// is sorted and ranked in the locale's order on this keystroke.
void BM_TypeFirstLetterStartPersonAfterChange(benchmark::State& state) {
    SharedWidgetFixture<Fixture>();
    TypeOneLetter(state, *PersSuche3Form->LEPerson, char16_t(state.range(0)), [] {
        SetModified(true);
        PersSuche3Form->FillPersonList();
    });
    ClearModified();
}
BENCHMARK(BM_TypeFirstLetterStartPersonAfterChange)->Arg('b')->Arg('s')->Unit(benchmark::kMicrosecond);

// The same when the shown dialog had idle time to prepare the index first.
void BM_TypeFirstLetterStartPersonAfterIdle(benchmark::State& state) {
    SharedWidgetFixture<Fixture>();
    TypeOneLetter(state, *PersSuche3Form->LEPerson, char16_t(state.range(0)), [] {
        SetModified(true);
        PersSuche3Form->FillPersonList();
        while (PersSuche3Form->Rows.PrepareLookupStep(true)) {
        }
    });
    ClearModified();
}
BENCHMARK(BM_TypeFirstLetterStartPersonAfterIdle)->Arg('b')->Arg('s')->Unit(benchmark::kMicrosecond);

// All steps of that preparation for a sorted edit, one after the other.
void BM_PrepareLookupWhileIdle(benchmark::State& state) {
    SharedWidgetFixture<Fixture>();
    for (auto _ : state) {
        state.PauseTiming();
        SetModified(true);
        PersSuche3Form->FillPersonList();
        state.ResumeTiming();
        int steps = 0;
        while (PersSuche3Form->Rows.PrepareLookupStep(true)) ++steps;
        state.counters["steps"] = steps;
    }
    ClearModified();
}
BENCHMARK(BM_PrepareLookupWhileIdle)->Unit(benchmark::kMillisecond);

// Typing a whole name that has no row: the folded-name index answers without a walk.
void BM_FindNameIndex(benchmark::State& state) {
    SharedWidgetFixture<Fixture>();
    PersSuche2Form->FillPersonList();
    for (auto _ : state) benchmark::DoNotOptimize(PersSuche2Form->Rows.FindName(u"Zzz, Nobody"));
}
BENCHMARK(BM_FindNameIndex)->Unit(benchmark::kMicrosecond);

// The parts of a fill without a window: the walk over the family, the names
// alone, and whole fills of the rows with and without the names and their index.
void BM_PartWalk(benchmark::State& state) {
    SharedWidgetFixture<Fixture>();
    for (auto _ : state) {
        int n = 0;
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = GetNextPerson(p)) ++n;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_PartWalk)->Unit(benchmark::kMillisecond);

void BM_PartNames(benchmark::State& state) {
    SharedWidgetFixture<Fixture>();
    std::vector<TPerson*> persons;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = GetNextPerson(p)) persons.push_back(p);
    for (auto _ : state) {
        std::vector<WideString> names;
        names.reserve(persons.size());
        for (TPerson* p : persons) names.push_back(FormatSurnameFirstW(p));
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(BM_PartNames)->Unit(benchmark::kMillisecond);

void BM_PartFillRows(benchmark::State& state) {
    SharedWidgetFixture<Fixture>();
    const QtTextMeasure measure(PersonListFont());
    AllPersonsList rows(false, state.range(0) != 0);
    for (auto _ : state) {
        SetModified(true); // each fill walks the family and makes everything anew
        rows.Fill(&measure);
    }
    ClearModified();
}
BENCHMARK(BM_PartFillRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarksWith<Fixture>(argc, argv);
}
