#pragma once
// What the person sheet and relation entry ask of the main window and its
// navigator. The program's entry installs the main window's adapter; until
// then, and in tests without their own host, the calls do nothing.

#include "platform/Seam.h"

struct TPerson;

class EditingHost {
public:
    virtual ~EditingHost() = default;
    // Centres the navigator on the person and its first partner.
    virtual void ShowPersonWithPartner(TPerson* /*person*/) {}
    virtual void SetNavigatorVisible(bool /*visible*/) {}
    // The navigator's centre (slot 1), or null.
    virtual TPerson* NavigatorCentre() { return nullptr; }
    virtual bool NavigatorHoldsPersons() { return false; }
    virtual void UpdatePersonCount() {}
    virtual void UpdateCaption() {}
    // The input check after a store: runs the rules on the person and asks the
    // user when they find something. False when the user chose to stay on the
    // person; the default has no objection.
    virtual bool CheckPersonPlausibility(TPerson* /*person*/) { return true; }
};

// The installed host, or a host that does nothing.
EditingHost& Host();

// Installs a host for its lifetime, then puts back what was installed before.
using ScopedEditingHost = Seam<EditingHost>::Scoped;
