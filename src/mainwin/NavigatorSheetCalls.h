#pragma once
// What the navigator asks of the person sheet and relation entry. The main
// window fills these once those forms exist; an empty call means the
// feature is not there (empty boxes do nothing, `Edit` stays hidden).

#include <functional>

struct TPerson;

struct NavigatorSheetCalls {
    // Relation entry from an empty box; each returns the linked or created
    // relative, or the person itself when the user stopped.
    std::function<TPerson*(TPerson* person, char kind, bool withSearch)> enterParent;
    std::function<TPerson*(TPerson* person, TPerson* otherParent, int n)> enterChild;
    std::function<TPerson*(TPerson* person, int n)> enterPartner;

    struct SheetResult {
        bool ok = false;
        int pictureRow = -1; // the attachment row selected when the sheet closed
    };
    // The person sheet, modal, on CurrentPerson; startPage 8 opens the
    // attachments on picture `pictureIndex`.
    std::function<SheetResult(int startPage, int pictureIndex)> showSheet;
};

NavigatorSheetCalls& SheetCalls();
