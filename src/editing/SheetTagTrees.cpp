/*
 * Turns a person's extra-tag tree, and the tree of each of the person's partnerships, into plain
 * SheetTreeNode lists for display. FillRecordTree optionally wraps a chain under a caption heading
 * and then hands the chain to FillShownNodes together with the set of nodes HiddenNodesOf reports.
 * FillShownNodes walks the sibling chain and recurses into children, so the output keeps the
 * tree's shape. Only the nodes' texts are copied; the tree itself is not changed.
 */
#include "editing/SheetTagTrees.h"

#include <string>
#include <unordered_set>

#include "app/Language.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"
#include "model/TagTree.h"

namespace {

// Builds the partner number for the "Spouse n" heading; std::to_string gives plain ASCII digits,
// so widening each char is enough.
WideString Decimal(int n) {
    const std::string digits = std::to_string(n);
    return WideString(digits.begin(), digits.end());
}

// Walks node and its NextSibling chain, adding one tag node per shown entry and recursing into
// FirstChild. Hidden nodes are skipped together with their whole subtree.
void FillShownNodes(std::vector<SheetTreeNode>& parent, const TTagNode* node,
                    const std::unordered_set<const TTagNode*>& hidden) {
    for (const TTagNode* n = node; n; n = n->NextSibling.get()) {
        if (hidden.count(n)) continue;
        parent.push_back({StoredToWide(n->Tag.c_str()), true, {}});
        SheetTreeNode& added = parent.back();
        // A node with children gets its value as the first child, before its sub-tags. A leaf gets
        // a value child in every case, so each leaf tag shows a value line even when it is empty.
        if (n->FirstChild) {
            if (n->Value) added.children.push_back({StoredToWide(n->Value.c_str()), false, {}});
            FillShownNodes(added.children, n->FirstChild.get(), hidden);
        } else {
            added.children.push_back({StoredToWide(n->Value.c_str()), false, {}});
        }
    }
}

} // namespace

// With a caption, this calls itself once with an empty caption, so the chain lands under the new
// heading and the hidden set is computed only once.
void FillRecordTree(std::vector<SheetTreeNode>& parent, const TTagNode* node, const WideString& caption) {
    if (!caption.empty()) {
        parent.push_back({caption, true, {}});
        FillRecordTree(parent.back().children, node, WideString());
        return;
    }
    FillShownNodes(parent, node, HiddenNodesOf(node));
}

std::vector<SheetTreeNode> PersonTagNodes(const TPerson* person) {
    std::vector<SheetTreeNode> nodes;
    // A null or blank person, or one without a TagTree, gives an empty list.
    if (person && !IsBlankPerson(person) && person->TagTree) FillRecordTree(nodes, person->TagTree.get(), WideString());
    return nodes;
}

std::vector<SheetTreeNode> MarriageTagNodes(const TPerson* person) {
    std::vector<SheetTreeNode> nodes;
    if (!person || IsBlankPerson(person)) return nodes;
    // Partners are numbered from 1 in the headings, so the entry at i = 0 is shown as "Spouse 1".
    const int n = GetPartnerCount(person);
    for (int i = 0; i < n; ++i)
        FillRecordTree(nodes, GetPartnerFamily(person, i), GetLangText("Spouse") + u" " + Decimal(i + 1));
    return nodes;
}
