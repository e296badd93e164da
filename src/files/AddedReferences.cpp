#include "files/AddedReferences.h"

#include <unordered_map>

#include "files/GedcomExportRun.h"
#include "files/GedcomImportRun.h"
#include "files/GedcomWriter.h"
#include "model/Person.h"
#include "model/TagLines.h"

namespace {

// A kept record's line holds its reference as its tag, every other line a
// pointer as its value; of the hidden lines only "_KGREF" holds one (the
// others hold texts).
template <class Node, class Visit>
void ForEachReference(Node& line, Visit visit) {
    if (LooksLikeGedcomPointer(line.Tag.view())) visit(line.Tag);
    const std::string_view tag = line.Tag.view();
    if (LooksLikeGedcomPointer(line.Value.view()) && (!IsHiddenTag(tag) || tag == kKeptRefTag)) visit(line.Value);
}

} // namespace

FamilyReferences FamilyReferences::OfFamily() {
    FamilyReferences out;
    for (TTagNode* tree : PersonTrees(FamilyList ? GetFirstPerson(FamilyList) : nullptr, true)) out.Add(tree);
    out.Add(FileTagTree.get());
    return out;
}

bool FamilyReferences::Holds(std::string_view reference) const { return upper_.count(UpperReference(reference)) != 0; }

void FamilyReferences::Add(const TTagNode* tree) {
    ForEachTagLine(tree, [this](const TTagNode& line) {
        ForEachReference(line, [this](const OwnedText& ref) { upper_.insert(UpperReference(ref.view())); });
    });
}

std::vector<TTagNode*> PersonTrees(TPerson* first, bool filedPartnerships) {
    std::vector<TTagNode*> trees;
    std::unordered_set<const TTagNode*> partnerships;
    for (TPerson* p = first; p; p = p->Next) {
        if (p->TagTree) trees.push_back(p->TagTree.get());
        if (!filedPartnerships) continue;
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) {
            if (e->PartnershipKey.empty()) continue;
            // Both partners' entries hold the same tree.
            TTagNode* tree = PartnershipTagTrees.Find(e->PartnershipKey.view());
            if (tree && partnerships.insert(tree).second) trees.push_back(tree);
        }
    }
    return trees;
}

void KeepAddedReferencesApart(const FamilyReferences& family, const std::vector<TTagNode*>& added) {
    // What the added file uses itself, so that no new reference names one of its records either.
    FamilyReferences own;
    for (const TTagNode* tree : added) own.Add(tree);
    std::unordered_map<std::string, std::string> renamed; // upper case -> new reference
    std::unordered_map<std::string, int> nextNumber;      // by letters, the number to try next
    const auto freeReference = [&](std::string_view reference) {
        // "@S12@" -> letters "S": "@S1@", "@S2@" ... until one is free.
        std::string_view letters = reference.substr(1, reference.size() - 2);
        while (!letters.empty() && letters.back() >= '0' && letters.back() <= '9') letters.remove_suffix(1);
        int& number = nextNumber.try_emplace(UpperReference(letters), 1).first->second;
        std::string candidate;
        do candidate = "@" + std::string(letters) + std::to_string(number++) + "@";
        while (family.Holds(candidate) || own.Holds(candidate));
        return candidate;
    };
    for (TTagNode* tree : added)
        ForEachTagLine(tree, [&](TTagNode& line) {
            ForEachReference(line, [&](OwnedText& ref) {
                if (!family.Holds(ref.view())) return;
                const std::string key = UpperReference(ref.view());
                auto it = renamed.find(key);
                if (it == renamed.end()) it = renamed.emplace(key, freeReference(ref.view())).first;
                ref.assign(it->second);
            });
        });
}

void JoinAddedRecords(TagTreePtr records) {
    TagTreePtr* end = &FileTagTree;
    while (*end) end = &(*end)->NextSibling;
    *end = std::move(records);
}

void DropAddedSubmitterLines(TagTreePtr& addedRecords) {
    for (TagTreePtr* slot = &addedRecords; *slot;) {
        if (!IsKeptSubmitterLines(slot->get())) {
            slot = &(*slot)->NextSibling;
            continue;
        }
        TagTreePtr gone = std::move(*slot);
        *slot = std::move(gone->NextSibling);
    }
}

void KeepAddedFileApart(const FamilyReferences& family, std::vector<TTagNode*> trees, TagTreePtr& records,
                        bool familyKeepsOriginator) {
    trees.push_back(records.get());
    KeepAddedReferencesApart(family, trees);
    if (familyKeepsOriginator) DropAddedSubmitterLines(records);
}
