#include "charts/BildgroesseFormState.h"

#include <climits>
#include <cmath>

#include "platform/TextUtils.h"

int PictureWidth = -1;
int PictureHeight = -1;

namespace {

// trunc(v + 0.5) kept within the int range.
int RoundHalfUp(double v) {
    const double r = std::trunc(v + 0.5);
    if (!(r < INT_MAX)) return INT_MAX;
    if (!(r > INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

// value x to / from, or value itself when the proposal has no side to scale by.
int Follow(int value, int to, int from) {
    if (from <= 0) return value;
    return RoundHalfUp(static_cast<double>(value) * to / from);
}

} // namespace

PictureSize ProposePictureSize(std::int64_t width, std::int64_t height) {
    // h x 3 x w bytes over 64,000,000, in single precision, so proposals near
    // the bound stay as they were; the product in 64 bits.
    const double bytes = static_cast<double>(height) * 3.0 * static_cast<double>(width);
    float f = static_cast<float>(std::sqrt(bytes * 1.5625e-8));
    if (!(f >= 1.0f)) f = 1.0f;
    return {RoundHalfUp(static_cast<double>(width) / f), RoundHalfUp(static_cast<double>(height) / f)};
}

BildgroesseFormState BildgroesseFormState::Open(PictureSize proposal) {
    BildgroesseFormState state;
    state.proposal = proposal;
    state.widthText = std::to_string(proposal.width);
    state.heightText = std::to_string(proposal.height);
    return state;
}

void BildgroesseFormState::WidthLeft() {
    const int width = StrToIntAtLeast(widthText, 1);
    widthText = std::to_string(width);
    heightText = std::to_string(Follow(width, proposal.height, proposal.width));
}

void BildgroesseFormState::HeightLeft() {
    const int height = StrToIntAtLeast(heightText, 1);
    heightText = std::to_string(height);
    widthText = std::to_string(Follow(height, proposal.width, proposal.height));
}

PictureSize BildgroesseFormState::Ok(Focus focus) {
    if (focus == Focus::Width) WidthLeft();
    if (focus == Focus::Height) HeightLeft();
    return {StrToIntAtLeast(widthText, 1), StrToIntAtLeast(heightText, 1)};
}
