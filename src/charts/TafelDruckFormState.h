#pragma once
// What the chart dialog edits, without its window, and what its buttons do.
//
// - Load reads the dialog's own keys of the settings file (the form's
//   construction); Show does the show handler's part (data items again, the
//   style list on the first show, the chosen style, fonts, style boxes). A
//   stored style whose options no longer hold (the options page changed
//   them) shows as the user-defined entry, so OK keeps the options.
// - Ok runs OK's checks and stores: "PersonFramesTooSmall" on the page-based
//   tab, ApplyChartStyles, the data items into the chart state, the dialog's
//   keys (only when the settings file can be appended to; write errors are
//   ignored), then every chart option (SavePrintSettings), then
//   "NoDataSelected". It asks through the message-box seam.
// - ApplyChartStyles sets the chart options (app/Settings.h) of the chosen
//   ancestor and descendant styles; the user-defined entry changes nothing.
// - The chart options stay the settings globals; the dialog's other values
//   live here and, after OK, in the ChartState the charts read.

#include <array>
#include <string>
#include <vector>

#include "charts/ChartState.h"
#include "charts/FrameStyles.h"
#include "platform/WideString.h"

class TMyPicture;

// A drop-down list: its entries and the chosen one (-1 none).
struct StyleBox {
    std::vector<WideString> Items;
    int Index = -1;

    WideString Text() const;
    int IndexOf(const WideString& text) const;
};

// The built-in entries of the ancestor and descendant style boxes (the
// language file replaces them in the form).
std::vector<WideString> AncestorStyleItems();
std::vector<WideString> DescendantStyleItems();
// The language text of "UserDefined".
WideString UserDefinedStyleText();

// Where a frame picture is shown in its preview box.
struct FramePreview {
    bool shown = false;
    double scale = 0;
    int left = 0, top = 0, right = 0, bottom = 0; // the stretched picture's rectangle
};
// Male: fitted into the box and centred. Female: with the male picture's scale
// and offsets, or fitted on its own when the male picture is not shown.
FramePreview PlaceFramePreview(const TMyPicture* picture, int boxWidth, int boxHeight,
                               const FramePreview* male = nullptr);

struct TafelDruckFormState {
    // Tab of PageControl1: 0 page-based ancestor chart, 1 ancestor poster,
    // 2 descendant poster, 3 hourglass; the form's own is 1.
    int Tab = 1;
    int AnzGen = 4;
    bool NichtAlleGen = false;
    int MaxAnzGen = 4;
    int RahmenBreiteAT = 40, RahmenBreiteST = 40, RahmenBreiteSU = 40;
    int StartPosAT = 0, StartPosST = 0, StartPosSU = 0;
    StyleBox ATStilCB, STStilCB, SUATStilCB, SUSTStilCB;
    FrameStyleList Kastenwahl;   // the frame style box and FrameStyleFiles
    int KastenwahlIndex = -1;
    std::string FrameStyleName;
    std::string HeaderFont = "Arial";
    std::string FrameFont = "Arial";
    std::array<bool, 9> DataItems{};
    bool NurErsterVorname = true;
    bool OrtstexteKuerzen = true;
    bool UnbekanntesDatum = true;
    bool AlternativKirchdatum = false;
    bool NurJahreszahlen = false;
    bool MitBild = false;

    TafelDruckFormState();

    void Load();
    void Show(ChartState& chart);
    // Reads the chosen frame style into the chart state (pictures and margins).
    void KastenwahlChange(ChartState& chart) const;
    // A style box changed: its twin follows; an entry other than the
    // user-defined one removes that entry from both.
    void StyleBoxChanged(StyleBox& box);
    // After the options dialog was confirmed.
    void OptionsConfirmed();
    void ApplyChartStyles();
    // True when the dialog closes with OK.
    bool Ok(ChartState& chart);

    StyleBox& TwinOf(StyleBox& box);
    std::string DataItemFlags() const;
};
