#pragma once
// Sheet calls made of lambdas, for tests of the navigator and pick dialogs.

#include <functional>

#include "mainwin/NavigatorSheetCalls.h"

namespace kgtest {

// Sheet calls from lambdas, installed for the object's lifetime; an empty
// lambda is an absent feature.
class FunctionSheetCalls final : public NavigatorSheetCalls {
public:
    std::function<TPerson*(TPerson* person, char kind, bool withSearch)> enterParent;
    std::function<TPerson*(TPerson* person, TPerson* otherParent, int n)> enterChild;
    std::function<TPerson*(TPerson* person, int n)> enterPartner;
    std::function<SheetResult(int startPage, int pictureIndex)> showSheet;

    bool RelationEntryAvailable() override { return enterParent || enterChild || enterPartner; }
    TPerson* EnterParent(TPerson* person, char kind, bool withSearch) override {
        return enterParent ? enterParent(person, kind, withSearch) : person;
    }
    TPerson* EnterChild(TPerson* person, TPerson* otherParent, int n) override {
        return enterChild ? enterChild(person, otherParent, n) : person;
    }
    TPerson* EnterPartner(TPerson* person, int n) override { return enterPartner ? enterPartner(person, n) : person; }
    bool SheetAvailable() override { return static_cast<bool>(showSheet); }
    SheetResult ShowSheet(int startPage, int pictureIndex) override {
        return showSheet ? showSheet(startPage, pictureIndex) : SheetResult{};
    }

private:
    ScopedNavigatorSheetCalls installed_{*this};
};

} // namespace kgtest
