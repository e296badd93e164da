/*
 * Converts the male and female first-name lists to memo text, one name per line, and refills both
 * lists from edited memos before saving them.
 */
#include "tools/FirstNameLists.h"

#include "model/FirstNames.h"

namespace {

void FillFromMemo(SortedWideStringList& list, WideStringView memo) {
    list.Clear();
    std::size_t start = 0;
    // Looping while start <= size also takes a last line that has no line feed, so "A\r\nB" gives
    // "A" and "B"; empty lines are dropped.
    while (start <= memo.size()) {
        std::size_t end = memo.find(u'\n', start);
        if (end == WideStringView::npos) end = memo.size();
        WideStringView line = memo.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        if (!line.empty()) list.Add(line);
        start = end + 1;
    }
}

} // namespace

WideString FirstNameMemoText(const SortedWideStringList& list) {
    WideString text;
    for (const WideString& name : list) {
        if (name.empty()) continue;
        text += name;
        text += u'\n';
    }
    return text;
}

bool StoreFirstNameMemos(WideStringView male, WideStringView female) {
    FillFromMemo(MaleFirstNames, male);
    FillFromMemo(FemaleFirstNames, female);
    FirstNameUpdateRead = 1;
    return SaveFirstNameSexLists();
}
