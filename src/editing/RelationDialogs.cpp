/*
 * Default dialogs: the parents dialog runs its closing step and answers cancelled, and
 * RelationDialogsInUse falls back to these when none are installed.
 */
#include "editing/RelationDialogs.h"

#include "model/PersonTexts.h"

WideString PickRequest::Row::Text() const { return PersonListText(person); }

int RelationDialogs::ShowParents(ElternFormState& state) {
    state.Closed();
    return 2;
}

namespace {
RelationDialogs gCancelling;
} // namespace

RelationDialogs& RelationDialogsInUse() { return Seam<RelationDialogs>::Current(gCancelling); }
