#include "model/TagTree.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"

TTagTreeList PartnershipTagTrees;

namespace {

// Puts the chain of children in front of rest; children ends empty.
void SpliceChildrenBefore(std::unique_ptr<TTagNode>& children, std::unique_ptr<TTagNode>& rest) {
    if (!children) return;
    TTagNode* tail = children.get();
    while (tail->NextSibling) tail = tail->NextSibling.get();
    tail->NextSibling = std::move(rest);
    rest = std::move(children);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Tags are equal without regard to ASCII case; an empty tag equals an empty head.
bool TagMatches(const OwnedText& tag, std::string_view head) {
    std::string_view t = tag.view();
    if (t.size() != head.size()) return false;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (LowerAscii(t[i]) != LowerAscii(head[i])) return false;
    return true;
}

// The first sibling at place whose tag matches head, or a new node appended
// at the end of the level.
TTagNode* FindOrAppend(TagTreePtr& place, std::string_view head) {
    TagTreePtr* slot = &place;
    while (*slot) {
        if (TagMatches((*slot)->Tag, head)) return slot->get();
        slot = &(*slot)->NextSibling;
    }
    *slot = std::make_unique<TTagNode>();
    (*slot)->Tag = OwnedText(head);
    return slot->get();
}

void StoreValue(TTagNode* node, WideStringView value) {
    node->Value = value.empty() ? OwnedText() : OwnedText(WideToStored(value));
}

} // namespace

// Iterative freeing: the nodes still to free form one sibling chain; a node
// with children has its child chain spliced in front of the rest first, so
// every node is freed with neither children nor siblings.
TTagNode::~TTagNode() {
    std::unique_ptr<TTagNode> rest = std::move(NextSibling);
    SpliceChildrenBefore(FirstChild, rest);
    while (rest) {
        std::unique_ptr<TTagNode> node = std::move(rest);
        rest = std::move(node->NextSibling);
        SpliceChildrenBefore(node->FirstChild, rest);
    }
}

std::string_view TagPathHead(std::string_view path) {
    std::size_t dot = path.find('.');
    return dot == std::string_view::npos ? path : path.substr(0, dot);
}

std::string_view TagPathTail(std::string_view path) {
    std::size_t dot = path.find('.');
    return dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
}

WideString GetTagValue(const TTagNode* tree, std::string_view path) {
    const TTagNode* node = tree;
    for (;;) {
        std::string_view head = TagPathHead(path);
        while (node && !TagMatches(node->Tag, head)) node = node->NextSibling.get();
        if (!node) return WideString();
        path = TagPathTail(path);
        if (path.empty()) return StoredToWide(node->Value.get());
        node = node->FirstChild.get();
    }
}

TTagNode* SetTagValue(TagTreePtr& place, std::string_view path, WideStringView value) {
    TagTreePtr* level = &place;
    for (;;) {
        TTagNode* node = FindOrAppend(*level, TagPathHead(path));
        path = TagPathTail(path);
        if (path.empty()) {
            StoreValue(node, value);
            return node;
        }
        level = &node->FirstChild;
    }
}

TTagNode* AddTagValue(TagTreePtr& place, std::string_view path, WideStringView value) {
    TagTreePtr* slot = &place;
    while (*slot) slot = &(*slot)->NextSibling;
    *slot = std::make_unique<TTagNode>();
    TTagNode* node = slot->get();
    node->Tag = OwnedText(TagPathHead(path));
    std::string_view tail = TagPathTail(path);
    if (tail.empty()) {
        StoreValue(node, value);
        return node;
    }
    return SetTagValue(node->FirstChild, tail, value);
}

TTagNode* SetTagValueIfNotEmpty(TagTreePtr& place, std::string_view path, WideStringView value) {
    if (value.empty()) return nullptr;
    return SetTagValue(place, path, value);
}

TagTreePtr CopyTagTree(const TTagNode* tree) {
    TagTreePtr copy;
    // Pending pairs of (source chain, place of its copy); no recursion, so the
    // depth of a tree from a file does not matter.
    std::vector<std::pair<const TTagNode*, TagTreePtr*>> pending;
    if (tree) pending.emplace_back(tree, &copy);
    while (!pending.empty()) {
        auto [src, place] = pending.back();
        pending.pop_back();
        TagTreePtr* slot = place;
        for (const TTagNode* s = src; s; s = s->NextSibling.get()) {
            *slot = std::make_unique<TTagNode>();
            (*slot)->Tag = s->Tag;
            (*slot)->Value = s->Value;
            if (s->FirstChild) pending.emplace_back(s->FirstChild.get(), &(*slot)->FirstChild);
            slot = &(*slot)->NextSibling;
        }
    }
    return copy;
}

TTagNode* CopyTagTree(TagTreePtr& place, const TTagNode* tree) {
    place = CopyTagTree(tree);
    return place.get();
}

void FreeTagTree(TagTreePtr& tree) { tree.reset(); }

// ---- Partnership trees -------------------------------------------------------

std::string TTagTreeList::Fold(std::string_view key) {
    std::string folded(key);
    for (char& c : folded) c = LowerAscii(c);
    return folded;
}

void TTagTreeList::Add(std::string_view key, TagTreePtr tree) { entries_[Fold(key)] = std::move(tree); }

bool TTagTreeList::AddNew(std::string_view key, TagTreePtr& tree) {
    const auto [at, added] = entries_.try_emplace(Fold(key));
    if (added) at->second = std::move(tree);
    return added;
}

bool TTagTreeList::Contains(std::string_view key) const { return entries_.count(Fold(key)) != 0; }

TTagNode* TTagTreeList::Find(std::string_view key) const {
    auto it = entries_.find(Fold(key));
    return it == entries_.end() ? nullptr : it->second.get();
}

bool TTagTreeList::Remove(std::string_view key) { return entries_.erase(Fold(key)) != 0; }

void TTagTreeList::Clear() { entries_.clear(); }

void FreeTagTreeByKey(OwnedText key) {
    if (key.empty()) return;
    PartnershipTagTrees.Remove(key.view());
}

void ClearTagTreeList(TTagTreeList& list) { list.Clear(); }

std::string MakePartnershipTagKey(const TPerson* first, const TPerson* partner, TagTreePtr tree) {
    if (!first && !partner) return std::string();
    char key[40];
    std::snprintf(key, sizeof key, "%08X-%d-%08X", first ? static_cast<unsigned>(first->Identity) : 0u,
                  GetPartnerCount(first), partner ? static_cast<unsigned>(partner->Identity) : 0u);
    // Entries without content (no partner, name, date or place) count for
    // nothing, so two of one person would share the key: a further one is numbered.
    std::string unique = key;
    for (int n = 2; !PartnershipTagTrees.AddNew(unique, tree); ++n) unique = std::string(key) + "." + std::to_string(n);
    return unique;
}
