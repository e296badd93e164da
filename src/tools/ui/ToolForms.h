#pragma once
// The dialogs of the merge, the group delete and the common ancestor as the
// headless commands ask for them (ToolDialogs), and the main window's menu
// rows of the three commands.

#include "app/MenuCommand.h"
#include "tools/ToolCommands.h"

class FormToolDialogs final : public ToolDialogs {
public:
    int ShowPairList(MergePairList& list) override;
    void ShowMergeReport(const MergeReport& report) override;
    void RunPlausibilityCheck() override;
    int ShowGroupCriteria() override;
    int ShowGroupQuestion(GroupDeleteQuestion& question) override;
    int PickTwoPersons(const char* captionKey, int helpContext, TPerson*& first, TPerson*& second) override;
    void ShowCommonAncestor() override;
};

// "Verschmelzen", "BearbeitenGruppelschen", "AnzeigenGemeinsamerVorfahr".
MenuCommandRows MergeToolCommands();
