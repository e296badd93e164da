#pragma once
// What the navigator and the pick dialogs ask of the person sheet and
// relation entry, which live in forms above them. The program's entry
// installs the windowed calls; the defaults say the feature is not there
// (empty boxes do nothing, `Edit` stays hidden). Tests hold their own.

#include "platform/Seam.h"

struct TPerson;

class NavigatorSheetCalls {
public:
    NavigatorSheetCalls() = default;
    virtual ~NavigatorSheetCalls() = default;
    NavigatorSheetCalls(const NavigatorSheetCalls&) = delete;
    NavigatorSheetCalls& operator=(const NavigatorSheetCalls&) = delete;

    // Relation entry from an empty box; false (the default): the boxes do nothing.
    virtual bool RelationEntryAvailable() { return false; }
    // Each returns the linked or created relative, or the person itself when
    // the user stopped.
    virtual TPerson* EnterParent(TPerson* person, char /*kind*/, bool /*withSearch*/) { return person; }
    virtual TPerson* EnterChild(TPerson* person, TPerson* /*otherParent*/, int /*n*/) { return person; }
    virtual TPerson* EnterPartner(TPerson* person, int /*n*/) { return person; }

    struct SheetResult {
        bool ok = false;
        int pictureRow = -1; // the attachment row selected when the sheet closed
    };
    // False (the default): there is no person sheet to show.
    virtual bool SheetAvailable() { return false; }
    // The person sheet, modal, on CurrentPerson; startPage 8 opens the
    // attachments on picture `pictureIndex`.
    virtual SheetResult ShowSheet(int /*startPage*/, int /*pictureIndex*/) { return {}; }
};

// The installed calls, or ones that offer nothing.
NavigatorSheetCalls& SheetCalls();

// Installs calls for their lifetime, then puts back what was installed before.
using ScopedNavigatorSheetCalls = Seam<NavigatorSheetCalls>::Scoped;
