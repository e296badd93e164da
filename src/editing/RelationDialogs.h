#pragma once
// The dialogs relation entry shows, behind one interface: the question before
// an entry on an empty slot, the name search on the two name buffers, the
// link target pick dialog, the parents dialog and the children dialog. The
// program's entry installs the windowed implementation; tests install a
// script. The defaults answer every dialog as cancelled.

#include <functional>
#include <vector>

#include "editing/ElternFormState.h"
#include "editing/KinderFormState.h"
#include "platform/Seam.h"
#include "platform/UiServices.h"
#include "platform/WideString.h"

struct TPerson;

// What relation entry hands to the pick dialog and reads back.
struct PickRequest {
    WideString label; // "Surname, Given names" of the searched name
    struct Row {
        TPerson* person = nullptr;
        // The row's text, "Surname, Given [life data]": made when the dialog
        // shows the row, so a list of the whole family costs nothing until shown.
        WideString Text() const;
    };
    std::vector<Row> proposals; // in list order
    // Asked about the person ticked when OK is pressed (a proposal or a row of
    // "Alle Personen"): empty lets the dialog close, a text is shown and the
    // dialog stays open.
    std::function<WideString(TPerson*)> refuse;
    TPerson* chosen = nullptr; // set with result 1
};

// Modal results of the pick dialog.
enum : int { PickOk = 1, PickCancel = 2, PickNewPerson = 5 };

class RelationDialogs {
public:
    RelationDialogs() = default;
    virtual ~RelationDialogs() = default;
    RelationDialogs(const RelationDialogs&) = delete;
    RelationDialogs& operator=(const RelationDialogs&) = delete;

    // Yes/No box with the check box "immer anzeigen" (checked when it opens,
    // No default). Default: No.
    virtual NoticeAnswer AskInsert(const WideString& /*text*/) { return {7, true}; }
    // The name search dialog on NameSearchSurname / NameSearchGivenNames; true
    // when OK wrote them back. Default: cancelled.
    virtual bool SearchName() { return false; }
    // The pick dialog: PickOk with request.chosen, PickNewPerson, or cancelled.
    virtual int PickPerson(PickRequest& /*request*/) { return PickCancel; }
    // The parents and children dialogs on their state: 1 OK, 2 cancelled.
    // The implementation runs the OK check of the parents dialog.
    virtual int ShowParents(ElternFormState& state);
    virtual int ShowChildren(KinderFormState& /*state*/) { return 2; }
};

// The installed dialogs, or ones that cancel everything.
RelationDialogs& RelationDialogsInUse();

// Installs dialogs for their lifetime, then puts back what was installed before.
using ScopedRelationDialogs = Seam<RelationDialogs>::Scoped;
