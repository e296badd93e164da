#pragma once
// A menu or tool-button command as a subsystem offers it: the object name of
// the main window's item and what a click on it does. The program's entry
// hands every subsystem's rows to the main window, which shows only the
// items that have a row.

#include <functional>
#include <initializer_list>
#include <vector>

struct MenuCommand {
    const char* objectName;
    std::function<void()> handler;
};

using MenuCommandRows = std::vector<MenuCommand>;

// The rows of several subsystems, in the order given.
inline MenuCommandRows JoinCommandRows(std::initializer_list<MenuCommandRows> parts) {
    MenuCommandRows rows;
    for (const MenuCommandRows& part : parts) rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}
