#pragma once
// The extra-tag page of the person sheet without its widgets: the person's
// extra-tag tree and one branch per partner entry as plain nodes, texts
// decoded as everywhere else, hidden lines left out. The page only shows them:
// nothing on it is stored.

#include <vector>

#include "platform/WideString.h"

struct TPerson;
struct TTagNode;

struct SheetTreeNode {
    WideString text;
    bool tag = true; // a tag or heading node (picture 0); false: a value node
    std::vector<SheetTreeNode> children;
};

// Appends the chain of tag nodes starting at node under parent; a non-empty
// caption first adds a heading node that receives the chain.
void FillRecordTree(std::vector<SheetTreeNode>& parent, const TTagNode* node, const WideString& caption);

// The person's tree (top-level tag nodes); empty for a null or blank person.
std::vector<SheetTreeNode> PersonTagNodes(const TPerson* person);
// One heading "Spouse n" per partner entry with that partnership's tree.
std::vector<SheetTreeNode> MarriageTagNodes(const TPerson* person);
