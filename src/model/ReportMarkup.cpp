/*
 * Turns a text's only two underscores into report underline codes, the first to on and the second
 * to off, through one template shared by narrow and wide strings.
 */
#include "model/ReportMarkup.h"

#include <algorithm>

namespace {

template <class Str, class Ch>
void NumberUnderscoresIn(Str& text, Ch mark, Ch on, Ch off) {
    if (std::count(text.begin(), text.end(), mark) != 2) return;
    const auto first = text.find(mark);
    text[first] = on;
    // Searching from past first finds the second mark: in "a_b_" the on code lands at index 1 and
    // the off code at index 3.
    text[text.find(mark, first + 1)] = off;
}

} // namespace

void NumberUnderscores(std::string& text) {
    NumberUnderscoresIn(text, '_', ReportUnderlineOn, ReportUnderlineOff);
}

void NumberUnderscores(WideString& text) {
    NumberUnderscoresIn(text, u'_', ReportUnderlineOnW, ReportUnderlineOffW);
}
