#pragma once
// What a message box with given flags looks like: its buttons, its icon, the
// button that has the focus and the one that Escape or the close box presses.

#include <vector>

enum class MessageBoxIcon { None, Stop, Question, Exclamation, Information };

struct MessageBoxLayout {
    std::vector<int> buttons;      // IDOK, IDCANCEL, IDYES, IDNO in the order shown
    MessageBoxIcon icon = MessageBoxIcon::None;
    int defaultButton = 1;         // pressed by Enter
    int escapeButton = 1;          // pressed by Escape and the close box
};

MessageBoxLayout DescribeMessageBox(unsigned flags);
