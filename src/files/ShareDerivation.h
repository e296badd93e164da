#pragma once
// The one-time derivation of shares (model/TextShares.h) for a family file
// written before shares were stored: each kept line's piece is looked for in
// its person's notes or sources by the rule the export followed before.
// The import places shares where it joins the texts and derives none.
//
// Also the walks over kept lines the export and the derivation share, so
// that both cut the texts in one order.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/Person.h"
#include "model/TagTree.h"

// Gives every person from first on whose kept NOTE and SOUR lines have no
// shares yet the shares their texts show, looked for once among the texts
// the records (a kept record chain) give. A further pointer's reference is
// never looked for in literals: where a person's notes or sources (by the
// field) hold a text given as a text though it looks like a reference
// ("@@N1@@"), as (start, size).
using LiteralTextSpans = std::unordered_map<const OwnedText*, std::vector<std::pair<std::size_t, std::size_t>>>;
void DeriveMissingShares(TPerson* first, const TTagNode* records, const LiteralTextSpans* literals = nullptr);

// A person's notes kept as their lines: top-level NOTE lines with a text of
// their own (on the line or below it) and nothing below them but their CONT
// and CONC lines. Taken before the lines that hold a shown text get theirs.
std::vector<const TTagNode*> KeptNoteLines(const TTagNode* tree);
// The text of a note kept as its lines (one of noteLines, KeptNoteLines
// looked up by line); false for any other line.
bool NoteLinesText(const TTagNode* n, const std::unordered_set<const TTagNode*>& noteLines, std::string& text);

// Every line with a shown text below it (kShownTextTag), in the order in
// which the export cuts their texts out of the notes and sources; the shares'
// first derivation cuts in the same order, or their places would differ.
template <class Visit>
void ForEachShownTextLine(TTagNode* tree, Visit&& visit) {
    std::vector<TTagNode*> todo;
    if (tree) todo.push_back(tree);
    while (!todo.empty()) {
        TTagNode* n = todo.back();
        todo.pop_back();
        if (n->NextSibling) todo.push_back(n->NextSibling.get());
        if (!n->FirstChild) continue;
        todo.push_back(n->FirstChild.get());
        const TTagNode* shown = n->FirstChild.get();
        while (shown && shown->Tag.view() != kShownTextTag) shown = shown->NextSibling.get();
        if (shown && !shown->Value.empty()) visit(*n, *shown);
    }
}
