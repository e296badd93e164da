#pragma once
// What the list and chart commands ask of the window above them: the
// start-person dialog, the person check list of the personal sheets, and the
// page preview holding a finished list. The defaults have no dialogs (a
// question answers "cancelled") and no preview; the program's entry installs
// the main window's answer, tests their own.

#include <vector>

#include "platform/Seam.h"

struct TPerson;

class ListCommandHost {
public:
    virtual ~ListCommandHost() = default;
    // The start-person dialog captioned by the language keys given, with the
    // proposals of mode (1 the youngest, 2 the oldest, 3 the start person);
    // true after OK, whether or not a person was chosen.
    virtual bool PickStartPerson(const char* captionKey, const char* groupBoxKey, int mode) {
        (void)captionKey;
        (void)groupBoxKey;
        (void)mode;
        return false;
    }
    // The person chosen at the last OK of the start-person dialog.
    virtual TPerson* ChosenPerson() { return nullptr; }
    // The personal sheets' person check list, filled and shown; true after OK.
    virtual bool PickSheetPersons() { return false; }
    // The persons ticked last in that list.
    virtual std::vector<TPerson*> SheetPersons() { return {}; }
    // The list holds that person alone, ticked; false without the list.
    virtual bool TickOnlySheetPerson(TPerson* person) {
        (void)person;
        return false;
    }
    // The page preview, which holds the list just made, shown at the
    // window's width in place of the navigator, the main menus disabled.
    virtual void ShowListPreview() {}
};

ListCommandHost& ListHost();

using ScopedListCommandHost = Seam<ListCommandHost>::Scoped;
