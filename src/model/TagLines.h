#pragma once
// A walk over every line of a kept tree (model/TagTree.h).

#include <vector>

// Calls visit(node) for every line of the chain tree and every line below
// them, without recursion (kept trees may be deep). Node is TTagNode or
// const TTagNode.
template <class Node, class Visit>
void ForEachTagLine(Node* tree, Visit&& visit) {
    std::vector<Node*> todo;
    if (tree) todo.push_back(tree);
    while (!todo.empty()) {
        Node* n = todo.back();
        todo.pop_back();
        visit(*n);
        if (n->NextSibling) todo.push_back(n->NextSibling.get());
        if (n->FirstChild) todo.push_back(n->FirstChild.get());
    }
}
