// The navigator's fill with its widgets: one ShowPerson on a generated
// 100,000-person family whose centre has 200 children with two partners,
// more than 11 generations of ancestors and 5,000 persons in the back
// history; then the same with a 12-megapixel JPEG of the centre, decoded at
// the box's size.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

#include <filesystem>
#include <fstream>

#include "FamilyBuilder.h"
#include "WidgetBenchMain.h"
#include "PictureSamples.h"
#include "mainwin/ui/NavigatorPanel.h"
#include "model/HeldPersonLists.h"
#include "model/Person.h"
#include "model/Relations.h"
#include "model/Relatives.h"

namespace {

// Each child is appended at the end of both parents' child lists, because the index passed is the
// current child count.
void Link(TPerson* child, TPerson* father, TPerson* mother) {
    SetFather(child, father);
    SetChildLink(father, GetChildCount(father), child);
    SetMother(child, mother);
    SetChildLink(mother, GetChildCount(mother), child);
}

struct Fixture {
    TPerson* centre = nullptr;
    TPerson* first = nullptr; // the first partner
    std::unique_ptr<TNavigatorPanel> panel;
    std::string picture;

    Fixture() {
        kgfamily::PinGeneratedLocale();
        const familygen::Family family = kgfamily::GenerateFamily();
        // A new centre whose father is one of the youngest generated persons
        // and whose mother heads a line of 14 generations.
        centre = kgfamily::AddPerson("Mitte", "Max");
        centre->Sex = 1;
        // The father is the last person in the generated vector.
        TPerson* father = family.persons.back();
        SetFather(centre, father);
        SetChildLink(father, GetChildCount(father), centre);
        TPerson* top = kgfamily::AddPerson("Mutter", "Maria");
        top->Sex = 2;
        SetMother(centre, top);
        // Index 0 is used because this mother is new and has no children yet.
        SetChildLink(top, 0, centre);
        // Each pass puts a new mother above top and moves top up. After 14 passes the centre has
        // 15 generations on this side: the first mother plus the 14 added here.
        for (int g = 0; g < 14; ++g) {
            TPerson* up = kgfamily::AddPerson("Ahnin", "Olga");
            up->Sex = 2;
            SetMother(top, up);
            SetChildLink(up, 0, top);
            top = up;
        }
        TPerson* partners[2] = {kgfamily::AddPerson("Erste", "Anna"), kgfamily::AddPerson("Zweite", "Berta")};
        for (TPerson* partner : partners) {
            partner->Sex = 2;
            kgfamily::AddPartnerEntry(centre, "1900", "Bonn", "Partnerin", partner);
            // Entries are added in both directions, so each partner also lists the centre.
            kgfamily::AddPartnerEntry(partner, "1900", "Bonn", "Partner", centre);
        }
        first = partners[0];
        // i % 2 gives even children to the first partner and odd ones to the second, 100 each.
        for (int i = 0; i < 200; ++i) Link(kgfamily::AddPerson("Kind", "Karl"), centre, partners[i % 2]);
        for (int i = 0; i < 5000; ++i) {
            // For i below 5,000, i * 17 stays under 100,000 (at most 84,983), so the modulo never
            // wraps. The indices 0, 17, …, 84,983 are therefore distinct persons.
            TPerson* p = family.persons[static_cast<std::size_t>(i * 17 % 100000)];
            BackHistory.Add(u"Eintrag", p);
        }
        // The panel is sized, shown and filled once, and pending events are processed, before any
        // timed fill.
        panel = std::make_unique<TNavigatorPanel>();
        panel->resize(1000, 700);
        panel->show();
        CurrentPerson = centre;
        panel->Model.ShowPersonWithPartner(centre);
        QApplication::processEvents();

        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kg_navigator_bench";
        std::filesystem::create_directories(dir);
        picture = (dir / "camera.jpg").string();
        // 4000 × 3000 gives 12 million pixels. The file is written once here but attached only by
        // the JPEG benchmark.
        const kgtest::Bytes jpeg = kgtest::WriteJpeg(kgtest::PhotoLikePicture(4000, 3000), 90);
        std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                      static_cast<std::streamsize>(jpeg.size()));
    }
};

void BM_ShowPerson(benchmark::State& state) {
    Fixture& f = SharedWidgetFixture<Fixture>();
    // The fixture is shared, so any picture left by another benchmark is removed before timing.
    ClearMediaList(f.centre);
    for (auto _ : state) {
        f.panel->Model.ShowPerson(f.centre, f.first, false, -1);
        benchmark::DoNotOptimize(f.panel->Model.NavigatorChildren.data());
    }
    state.counters["children"] = static_cast<double>(f.panel->Model.NavigatorChildren.size());
    state.counters["back"] = BackHistory.Count();
    state.counters["depth"] = GetAncestorDepth(f.centre);
}

// Every fill changes every box: the centre and its first child in turn.
void BM_ShowPersonAlternating(benchmark::State& state) {
    Fixture& f = SharedWidgetFixture<Fixture>();
    ClearMediaList(f.centre);
    // The first child is at index 0.
    TPerson* child = GetChild(f.centre, 0);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        if (flip)
            f.panel->Model.ShowPerson(f.centre, f.first, false, -1);
        else
            f.panel->Model.ShowPerson(child, nullptr, false, -1);
    }
}

void BM_ShowPersonWith12MegapixelJpeg(benchmark::State& state) {
    Fixture& f = SharedWidgetFixture<Fixture>();
    ClearMediaList(f.centre);
    const std::filesystem::path path(f.picture);
    // The picture is attached by file name and folder.
    kgfamily::AddMediaEntry(f.centre, path.filename().c_str(), "Kamera", path.parent_path().c_str(), "");
    for (auto _ : state) {
        f.panel->Model.ShowPerson(f.centre, f.first, false, -1);
        // This fails the run if no picture came out of the fill.
        if (f.panel->LoadedPicture().isNull()) state.SkipWithError("picture not loaded");
    }
    state.counters["decodedWidth"] = f.panel->LoadedPicture().width();
    // The picture is detached again so later benchmarks on the shared fixture show none.
    ClearMediaList(f.centre);
}

} // namespace

BENCHMARK(BM_ShowPerson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowPersonAlternating)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowPersonWith12MegapixelJpeg)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunWidgetBenchmarksWith<Fixture>(argc, argv);
}
