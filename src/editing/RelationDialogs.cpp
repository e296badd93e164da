#include "editing/RelationDialogs.h"

#include "model/PersonTexts.h"

WideString PickRequest::Row::Text() const { return PersonListText(person); }

int RelationDialogs::ShowParents(ParentsDialogState& state) {
    state.Closed();
    return 2;
}

namespace {
RelationDialogs gCancelling;
RelationDialogs* gDialogs = &gCancelling;
} // namespace

RelationDialogs& RelationDialogsInUse() { return *gDialogs; }

ScopedRelationDialogs::ScopedRelationDialogs(RelationDialogs& dialogs) : previous_(gDialogs) { gDialogs = &dialogs; }

ScopedRelationDialogs::~ScopedRelationDialogs() { gDialogs = previous_; }
