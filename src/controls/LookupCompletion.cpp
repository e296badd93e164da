#include "controls/LookupCompletion.h"

#include "platform/Locale.h"

namespace {

// upper is already in upper case.
bool StartsWithUpper(WideStringView entry, WideStringView upper) {
    if (entry.size() < upper.size()) return false;
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const char16_t a = entry[i];
        if (a == upper[i]) continue;
        // Most names are ASCII: no table lookup for them.
        if (a < 0x80) {
            if (a >= u'a' && a <= u'z' && char16_t(a - 32) == upper[i]) continue;
            return false;
        }
        if (WideCharUpper(a) != upper[i]) return false;
    }
    return true;
}

} // namespace

bool StartsWithNoCase(WideStringView entry, WideStringView typed) { return StartsWithUpper(entry, WideUpper(typed)); }

int FindCompletion(WideStringView typed, const std::vector<WideString>& list, bool sorted) {
    if (typed.empty()) return -1;
    const WideString upper = WideUpper(typed);
    int best = -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!StartsWithUpper(list[i], upper)) continue;
        if (!sorted) return int(i);
        if (best < 0 || LocaleCompareTextW(list[i], list[std::size_t(best)]) < 0) best = int(i);
    }
    return best;
}
