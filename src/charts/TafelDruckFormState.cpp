/*
 * Holds the chart print dialog's values without its window and moves them between the settings
 * file, the global chart options and a ChartState. The constructor fills the four style boxes,
 * Load reads the stored values once, and Show relists the frame styles, applies the chosen one to
 * the chart and sets the style boxes from the chart options in force. While the dialog is open,
 * StyleBoxChanged keeps each ancestor or descendant box in step with its twin and OptionsConfirmed
 * switches all of them to the user-defined entry. Ok checks the frame size, applies the styles,
 * copies the values into the ChartState and writes the settings.
 */
#include "charts/TafelDruckFormState.h"

#include <algorithm>
#include <cmath>

#include "app/DataFolders.h"
#include "app/FileUtils.h"
#include "app/Language.h"
#include "app/SettingTable.h"
#include "app/Settings.h"
#include "charts/ChartOptions.h"
#include "charts/ChartRounding.h"
#include "charts/FramePicture.h"
#include "platform/MessageBox.h"
#include "platform/Printer.h"
#include "platform/ProfileIni.h"

namespace {

constexpr const char* kTafel = "Tafel";
constexpr const char* kAhnentafel = "Ahnentafel";
// Eight flags, one per data item, used when TafelDaten is missing.
constexpr const char* kDefaultDataItems = "11001010";
// The three posters' sections of frame width and start position.
constexpr const char* kPosterSections[3] = {"AhnenPoster", "StammPoster", "Sanduhr"};

// Limits v to lo..hi, e.g. 120 with 2..99 gives 99.
int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// Sets at most count items from the flags; only '1' means on, and items past the text stay as they
// were.
void SetItems(std::array<bool, 9>& items, const std::string& flags, std::size_t count) {
    for (std::size_t i = 0; i < flags.size() && i < count; ++i) items[i] = flags[i] == '1';
}

// Adds the user-defined entry once, at the end.
void EnsureUserDefined(StyleBox& box) {
    const WideString text = UserDefinedStyleText();
    if (box.IndexOf(text) < 0) box.Items.push_back(text);
}

// Removes the user-defined entry and keeps Index on the same entry: it becomes -1 when the removed
// one was chosen and moves down one when it came after.
void RemoveUserDefined(StyleBox& box) {
    const int at = box.IndexOf(UserDefinedStyleText());
    if (at < 0) return;
    box.Items.erase(box.Items.begin() + at);
    if (box.Index == at) box.Index = -1;
    else if (box.Index > at) --box.Index;
}

// Selects the stored style, or the user-defined entry (added) for -1 or a
// style the box does not have; returns the index chosen.
int SelectStyle(StyleBox& box, int style) {
    // -1 and any number past the list choose the user-defined entry, taken to be the last item.
    if (style < 0 || style >= static_cast<int>(box.Items.size())) {
        EnsureUserDefined(box);
        box.Index = static_cast<int>(box.Items.size()) - 1;
        return box.Index;
    }
    box.Index = style;
    return style;
}

// The stored style while the chart options are still the ones it sets; -1
// (the user-defined entry) once they differ, changed on the options page or
// never set by it: the dialog then shows, and OK keeps, what the chart draws.
int StyleInForce(int style, bool ancestors) {
    // Applies the style to a copy of the current options and compares the copy with the unchanged
    // options.
    const ChartOptions now = ChartOptions::FromSettings();
    ChartOptions styled = now;
    if (ancestors) styled.ApplyAncestorStyle(style);
    else styled.ApplyDescendantStyle(style);
    return styled == now ? style : -1;
}

// The user-defined entry reads as style -1, any other as its index.
int StyleOf(const StyleBox& box) { return box.Text() == UserDefinedStyleText() ? -1 : box.Index; }

} // namespace

WideString StyleBox::Text() const {
    // An out-of-range Index gives empty text.
    return Index >= 0 && Index < static_cast<int>(Items.size()) ? Items[static_cast<std::size_t>(Index)] : WideString();
}

int StyleBox::IndexOf(const WideString& text) const {
    const auto at = std::find(Items.begin(), Items.end(), text);
    // The first matching item, or -1.
    return at == Items.end() ? -1 : static_cast<int>(at - Items.begin());
}

std::vector<WideString> AncestorStyleItems() {
    // The position in this list is the ancestor style number stored and applied.
    return {u"klassisch", u"klassisch mit Geschwister des Probanden", u"Schultafel [3 Generationen]",
            u"Schultafel [4 Generationen]", u"große Verwandtschaftstafel"};
}

std::vector<WideString> DescendantStyleItems() {
    // The position in this list is the descendant style number.
    return {u"klassisch", u"einfache Nachfahren", u"Nachfahren mit Ehepartner", u"große Verwandtschaftstafel"};
}

WideString UserDefinedStyleText() { return GetLangText("UserDefined"); }

FramePreview PlaceFramePreview(const TMyPicture* picture, int boxWidth, int boxHeight, const FramePreview* male) {
    FramePreview p;
    // Without a picture, or with an empty one, the default preview is returned.
    if (!picture || picture->GetWidth() < 1 || picture->GetHeight() < 1) return p;
    const double w = picture->GetWidth();
    const double h = picture->GetHeight();
    p.shown = true;
    // A given and shown male preview is copied, so both frame pictures sit at the same place and
    // scale.
    if (male && male->shown) {
        p.scale = male->scale;
        p.left = male->left;
        p.top = male->top;
    } else {
        // The picture fits the box keeping its aspect and is centred: a 400x100 picture in 200x100
        // gets scale 0.5, left 0, top 25, right 200, bottom 75.
        p.scale = std::min(boxWidth / w, boxHeight / h);
        p.left = charts::T((boxWidth - w * p.scale) * 0.5);
        p.top = charts::T((boxHeight - h * p.scale) * 0.5);
    }
    p.right = charts::T(w * p.scale + p.left);
    p.bottom = charts::T(h * p.scale + p.top);
    return p;
}

TafelDruckFormState::TafelDruckFormState() {
    // The SU boxes carry the same styles as the AT and ST boxes, and every box starts at its first
    // style.
    ATStilCB.Items = SUATStilCB.Items = AncestorStyleItems();
    STStilCB.Items = SUSTStilCB.Items = DescendantStyleItems();
    ATStilCB.Index = SUATStilCB.Index = STStilCB.Index = SUSTStilCB.Index = 0;
}

void TafelDruckFormState::Load() {
    const ProfileIniFile ini(GetSettingsFilePath(false));
    FrameStyleName = ini.ReadString(kTafel, "Rahmen", "");
    HeaderFont = ini.ReadString(kTafel, "SchriftTitel", "Arial");
    FrameFont = ini.ReadString(kTafel, "SchriftRahmen", "Arial");
    const std::string first = ini.ReadString(kTafel, "TafelDaten", kDefaultDataItems);
    // TafelDaten2 defaults to TafelDaten plus "1", so a ninth item is on unless stored otherwise:
    // "11001010" becomes "110010101".
    SetItems(DataItems, ini.ReadString(kTafel, "TafelDaten2", first + "1"), DataItems.size());
    // The page chart's section gives the defaults of the chart section.
    OrtstexteKuerzen = ini.ReadBool(kTafel, "OrtstexteKuerzen", ini.ReadBool(kAhnentafel, "OrtstexteKuerzen", true));
    NurErsterVorname = ini.ReadBool(kTafel, "NurErsterVorname", ini.ReadBool(kAhnentafel, "NurErsterVorname", true));
    NurJahreszahlen = ini.ReadBool(kTafel, "NurJahreszahlen", ini.ReadBool(kAhnentafel, "NurJahreszahlen", false));
    AlternativKirchdatum = ini.ReadBool(kTafel, "AlternativKirchdatum", false);
    UnbekanntesDatum = ini.ReadBool(kTafel, "UnbekanntesDatum", true);
    // Generations per page are held to 2..32.
    AnzGen = Clamp(ini.ReadInteger(kAhnentafel, "AnzGenSeite", 4), 2, 32);
    // The picture switch follows the global RahmenMitBilder, not the file.
    MitBild = RahmenMitBilder != 0;
    MaxAnzGen = Clamp(ini.ReadInteger(kAhnentafel, "MaxAnzGen", 4), 2, 99);
    NichtAlleGen = ini.ReadBool(kAhnentafel, "NichtAlleGen", false);
    const int tab = ini.ReadInteger(kAhnentafel, "TafelArt", 0);
    // A stored chart kind outside 0..3 leaves Tab as it was.
    if (tab >= 0 && tab <= 3) Tab = tab;
    // Pointers to the three posters' fields let one loop read the three sections.
    int* widths[3] = {&RahmenBreiteAT, &RahmenBreiteST, &RahmenBreiteSU};
    int* starts[3] = {&StartPosAT, &StartPosST, &StartPosSU};
    for (int i = 0; i < 3; ++i) {
        *widths[i] = Clamp(ini.ReadInteger(kPosterSections[i], "RahmenBreite", 40), 2, 99);
        *starts[i] = Clamp(ini.ReadInteger(kPosterSections[i], "StartPos", 0), 0, 1);
    }
}

void TafelDruckFormState::Show(ChartState& chart) {
    const ProfileIniFile ini(GetSettingsFilePath(false));
    // Only the first eight items are read again; the ninth keeps its value.
    SetItems(DataItems, ini.ReadString(kTafel, "TafelDaten", kDefaultDataItems), 8);
    // Listed at every show, in the order of the names the language shows; the
    // style chosen before stays chosen.
    const bool chosen = KastenwahlIndex >= 0 && KastenwahlIndex < static_cast<int>(Kastenwahl.Names.size());
    // Name and file of the chosen style are taken before the list is rebuilt; with nothing chosen
    // the stored name is used.
    const std::string name = chosen ? Kastenwahl.Names[static_cast<std::size_t>(KastenwahlIndex)] : FrameStyleName;
    const std::string file = chosen ? Kastenwahl.Files[static_cast<std::size_t>(KastenwahlIndex)] : std::string();
    Kastenwahl = ListFrameStyles();
    KastenwahlIndex = -1;
    // Name and file must both match, so the same name in another file does not win.
    for (std::size_t i = 0; i < Kastenwahl.Names.size() && chosen && KastenwahlIndex < 0; ++i)
        if (Kastenwahl.Names[i] == name && Kastenwahl.Files[i] == file) KastenwahlIndex = static_cast<int>(i);
    // Otherwise the first entry of that name, and failing that FirstBySection.
    if (KastenwahlIndex < 0) KastenwahlIndex = Kastenwahl.IndexOf(name);
    if (KastenwahlIndex < 0) KastenwahlIndex = Kastenwahl.FirstBySection();
    // The chosen frame style's pictures and margins go into the chart at every show.
    KastenwahlChange(chart);
    const std::string& reportFont = TextModuleStrings[10];
    // A non-empty entry 10 of TextModuleStrings fills either font left empty.
    if (!reportFont.empty()) {
        if (HeaderFont.empty()) HeaderFont = reportFont;
        if (FrameFont.empty()) FrameFont = reportFont;
    }
    // Each box shows the stored style only while the chart options still match it, else the
    // user-defined entry.
    ATStil = SelectStyle(ATStilCB, StyleInForce(ATStil, true));
    STStil = SelectStyle(STStilCB, StyleInForce(STStil, false));
    // The SU boxes copy items and index after SelectStyle may have added the user-defined entry,
    // so the twins stay in step.
    SUATStilCB.Items = ATStilCB.Items;
    SUATStilCB.Index = ATStil;
    SUSTStilCB.Items = STStilCB.Items;
    SUSTStilCB.Index = STStil;
    MitBild = RahmenMitBilder != 0;
}

void TafelDruckFormState::KastenwahlChange(ChartState& chart) const {
    // An index outside the list leaves the chart unchanged.
    if (KastenwahlIndex < 0 || KastenwahlIndex >= static_cast<int>(Kastenwahl.Names.size())) return;
    const auto i = static_cast<std::size_t>(KastenwahlIndex);
    const FrameStyle style = ReadFrameStyle(Kastenwahl.Files[i], Kastenwahl.Names[i]);
    chart.MaleFramePictureFile = style.MalePicture;
    chart.FemaleFramePictureFile = style.FemalePicture;
    chart.FrameMarginLeft = style.MarginLeft;
    chart.FrameMarginRight = style.MarginRight;
    // Top and bottom margins are set twice, as the frame's margins and as the style's.
    chart.FrameMarginTop = chart.FrameStyleMarginTop = style.MarginTop;
    chart.FrameMarginBottom = chart.FrameStyleMarginBottom = style.MarginBottom;
}

// Pairs each box with its twin; any box other than the first three maps to STStilCB.
StyleBox& TafelDruckFormState::TwinOf(StyleBox& box) {
    if (&box == &ATStilCB) return SUATStilCB;
    if (&box == &SUATStilCB) return ATStilCB;
    if (&box == &STStilCB) return SUSTStilCB;
    return STStilCB;
}

void TafelDruckFormState::StyleBoxChanged(StyleBox& box) {
    StyleBox& twin = TwinOf(box);
    // The twin takes the same index first, since both hold the same items.
    twin.Index = box.Index;
    // Choosing a named style removes the user-defined entry from both boxes; choosing that entry
    // keeps it.
    if (box.Text() != UserDefinedStyleText()) {
        RemoveUserDefined(box);
        RemoveUserDefined(twin);
    }
}

void TafelDruckFormState::OptionsConfirmed() {
    // After the options page, all four boxes show the user-defined entry, added where missing.
    for (StyleBox* box : {&ATStilCB, &SUATStilCB, &STStilCB, &SUSTStilCB}) {
        EnsureUserDefined(*box);
        box->Index = static_cast<int>(box->Items.size()) - 1;
    }
    MitBild = RahmenMitBilder != 0;
}

void TafelDruckFormState::ApplyChartStyles() {
    ChartOptions options = ChartOptions::FromSettings();
    // The boxes decide: the user-defined entry gives -1, a named style its number.
    ATStil = StyleOf(ATStilCB);
    options.ApplyAncestorStyle(ATStil);
    // The sibling generation limit is read after the ancestor style is applied, and is -1 when not
    // all generations are limited.
    options.SiblingGenerationLimit = options.ATGwNichtAlleGen ? options.ATGwMaxAnzGen : -1;
    STStil = StyleOf(STStilCB);
    options.ApplyDescendantStyle(STStil);
    // Both styles go into one options object, stored once.
    StoreChartOptions(options);
    RahmenMitBilder = MitBild ? 1 : 0;
}

std::string TafelDruckFormState::DataItemFlags() const {
    std::string flags;
    // One character per item, '1' for on: all nine items on give "111111111".
    for (bool on : DataItems) flags += on ? '1' : '0';
    return flags;
}

bool TafelDruckFormState::Ok(ChartState& chart) {
    // Only the ancestor chart (Tab 0) checks the frame width on the printer.
    if (Tab == 0) {
        try {
            PrinterDevice& printer = Printer();
            if (printer.PrinterCount() > 0 && printer.LogPixelsX() > 0) {
                // In floating point: 2^31 frames across do not overflow.
                const double n = std::ldexp(1.0, AnzGen - 1);
                const double pageWidth = printer.PhysicalWidth() - 2.0 * printer.PhysicalOffsetX();
                // The page is split as if each frame took two parts and each gap one (3n-1 parts).
                // At 2400 pixels and 300 dpi, AnzGen 4 gives about 17.7 mm and no warning; AnzGen
                // 5 gives about 8.6 mm and a question.
                const double mm = pageWidth / (3 * n - 1) * 2 / printer.LogPixelsX() * 25.4;
                // Answering No returns false before any value is applied or stored.
                if (mm < 15 &&
                    ShowMessageBox(FormatLangTextII("PersonFramesTooSmall", AnzGen, charts::T(mm)), MB_YESNO | MB_ICONHAND) ==
                        IDNO)
                    return false;
            }
        } catch (const EPrinter&) {
            // No usable printer: nothing to check against.
        }
    }
    // The styles are applied to the chart options before the chart's own values are set.
    ApplyChartStyles();
    chart.SelectedDataItems.clear();
    // The chosen items are listed in DataItems order through DataItemCodes.
    for (std::size_t i = 0; i < DataItems.size(); ++i)
        if (DataItems[i]) chart.SelectedDataItems.push_back(DataItemCodes[i]);
    const std::string flags = DataItemFlags();
    RahmenMitBilder = MitBild ? 1 : 0;
    chart.HeaderFont = HeaderFont;
    chart.FrameFont = FrameFont;
    chart.NurErsterVorname = NurErsterVorname;
    chart.OrtstexteKuerzen = OrtstexteKuerzen;
    chart.NurJahreszahlen = NurJahreszahlen;
    chart.AlternativKirchdatum = AlternativKirchdatum;
    chart.UnbekanntesDatum = UnbekanntesDatum;
    // No chosen frame style stores an empty name.
    FrameStyleName = KastenwahlIndex >= 0 && KastenwahlIndex < static_cast<int>(Kastenwahl.Names.size())
                         ? Kastenwahl.Names[static_cast<std::size_t>(KastenwahlIndex)]
                         : std::string();
    // The settings are written only when the settings file can be appended to.
    if (CanAppendToFile(GetSettingsFilePath(true))) {
        SettingWriteRun run;
        run.Put(kTafel, "Rahmen", FrameStyleName);
        run.Put(kTafel, "SchriftTitel", HeaderFont);
        run.Put(kTafel, "SchriftRahmen", FrameFont);
        // TafelDaten keeps the first eight flags and TafelDaten2 all of them, as Load and Show
        // read them.
        run.Put(kTafel, "TafelDaten", flags.substr(0, 8));
        run.Put(kTafel, "TafelDaten2", flags);
        run.PutBool(kTafel, "OrtstexteKuerzen", OrtstexteKuerzen);
        run.PutBool(kTafel, "NurErsterVorname", NurErsterVorname);
        run.PutBool(kTafel, "NurJahreszahlen", NurJahreszahlen);
        run.PutBool(kTafel, "RahmenMitBilder", MitBild);
        run.PutBool(kTafel, "AlternativKirchdatum", AlternativKirchdatum);
        run.PutBool(kTafel, "UnbekanntesDatum", UnbekanntesDatum);
        run.Put(kAhnentafel, "AnzGenSeite", std::to_string(AnzGen));
        run.Put(kAhnentafel, "MaxAnzGen", std::to_string(MaxAnzGen));
        run.PutBool(kAhnentafel, "NichtAlleGen", NichtAlleGen);
        run.Put(kAhnentafel, "TafelArt", std::to_string(Tab));
        const int widths[3] = {RahmenBreiteAT, RahmenBreiteST, RahmenBreiteSU};
        const int starts[3] = {StartPosAT, StartPosST, StartPosSU};
        // Each poster's frame width and start position go to its own section; the style numbers
        // only with the first two posters.
        for (int i = 0; i < 3; ++i) {
            if (i == 0) run.Put("Ahnenposter", "ATStil", std::to_string(ATStil));
            if (i == 1) run.Put("Stammposter", "STStil", std::to_string(STStil));
            run.Put(kPosterSections[i], "RahmenBreite", std::to_string(widths[i]));
            run.Put(kPosterSections[i], "StartPos", std::to_string(starts[i]));
        }
        run.Finish(); // write errors are ignored here
    }
    SavePrintSettings();
    // Styles, chart values and settings are already applied here, so a No to the empty-selection
    // question leaves them in place and only returns false.
    if (chart.SelectedDataItems.empty() &&
        ShowMessageBox(GetLangText("NoDataSelected"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return false;
    return true;
}
