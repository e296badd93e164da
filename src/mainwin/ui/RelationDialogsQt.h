#pragma once
// The windowed dialogs of relation entry: the question through the message
// box with its check box, the parents and children dialogs of the person
// editing, and the name search and pick dialogs of the main window.

#include <functional>

#include "editing/RelationDialogs.h"

class RelationDialogsQt final : public RelationDialogs {
public:
    NoticeAnswer AskInsert(const WideString& text) override;
    bool SearchName() override;
    int PickPerson(PickRequest& request) override;
    int ShowParents(ElternFormState& state) override;
    int ShowChildren(KinderFormState& state) override;

    // In place of the name search and pick dialogs when set (tests).
    std::function<bool()> nameSearch;
    std::function<int(PickRequest&)> pick;
};

// The one instance the program's entry installs.
RelationDialogsQt& MainRelationDialogs();
