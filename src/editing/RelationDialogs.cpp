#include "editing/RelationDialogs.h"

#include "model/PersonTexts.h"

WideString PickRequest::Row::Text() const { return PersonListText(person); }

namespace {

class CancellingDialogs final : public RelationDialogs {
public:
    NoticeAnswer AskInsert(const WideString&) override { return {7, true}; }
    bool SearchName() override { return false; }
    int PickPerson(PickRequest&) override { return PickCancel; }
    int ShowParents(ParentsDialogState& state) override {
        state.Closed();
        return 2;
    }
    int ShowChildren(ChildrenDialogState&) override { return 2; }
};

CancellingDialogs gCancelling;
RelationDialogs* gDialogs = &gCancelling;

} // namespace

RelationDialogs& RelationDialogsInUse() { return *gDialogs; }

void InstallRelationDialogs(RelationDialogs* dialogs) { gDialogs = dialogs ? dialogs : &gCancelling; }
