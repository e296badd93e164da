#pragma once
// The picture size dialog's values; the form only copies them.

#include <string>

#include "charts/PictureSize.h"

// The dialog's values. The ratio while editing is always the proposal's.
struct BildgroesseFormState {
    PictureSize proposal;
    std::string widthText;  // MyBreite
    std::string heightText; // MyHoehe

    // On show: the proposal in both edits.
    static BildgroesseFormState Open(PictureSize proposal);
    // Leaving an edit: its number (at least 1) written back, the other edit after the proposal's ratio.
    void WidthLeft();
    void HeightLeft();
    enum class Focus { Elsewhere, Width, Height };
    // OK: the leave handler of the edit that has the focus, then the chosen size.
    PictureSize Ok(Focus focus);
};
