#pragma once
// The state of the chart being built, beside the chart dialog: what the
// frames print (copied from the dialog at OK), the chosen frame style's
// pictures and margins, the poster drawing and its size, the title and the
// persons shown twice. Chart routines read this, never the dialog's widgets.
//
// ChartFrameFontSize is the frame texts' font size of the chart being built;
// the text line functions (FrameText.h) read it.

#include <memory>
#include <string>
#include <vector>

#include "model/PersonHolders.h"
#include "platform/DisplayList.h"
#include "platform/WideString.h"

// Codes of the frame data items in the dialog's list order.
inline constexpr int DataItemCodes[9] = {102, 101, 105, 115, 103, 104, 113, 114, 109};
inline constexpr int MarriageDateItem = 109;

struct ChartState {
    // What each frame prints.
    std::string HeaderFont = "Arial";
    std::string FrameFont = "Arial";
    bool NurErsterVorname = true;
    bool OrtstexteKuerzen = true;
    bool NurJahreszahlen = false;
    bool AlternativKirchdatum = false;
    bool UnbekanntesDatum = true;
    std::vector<int> SelectedDataItems;

    // The chosen frame style: picture files and margins in picture pixels.
    // FrameMarginTop/-Bottom are the working margins a poster rescales.
    std::string MaleFramePictureFile;
    std::string FemaleFramePictureFile;
    int FrameMarginLeft = 0;
    int FrameMarginRight = 0;
    int FrameMarginTop = 0;
    int FrameStyleMarginTop = 0;
    int FrameMarginBottom = 0;
    int FrameStyleMarginBottom = 0;

    // Set by the chart routines for a run.
    int MaxGenerationRow = -1;
    int ProbandRowOffset = 0;
    int PageTitleHeight = 0;
    std::shared_ptr<DisplayList> ChartMetafile = std::make_shared<DisplayList>();
    int PosterWidth = 0;
    int PosterHeight = 0;
    WideString ChartTitle;
    // Persons shown in more than one frame, numbered in the order drawing meets them.
    std::vector<PersonPtr> RepeatedPersonList;

    void SetAllMargins(int margin) {
        FrameMarginLeft = FrameMarginRight = FrameMarginTop = FrameStyleMarginTop = margin;
        FrameMarginBottom = FrameStyleMarginBottom = margin;
    }
};

extern int ChartFrameFontSize;
