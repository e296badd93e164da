#include "files/AddedReferences.h"

#include "files/FamilyFileTrees.h"
#include "files/GedcomExportRun.h"
#include "files/GedcomImportRun.h"
#include "files/GedcomWriter.h"
#include "model/Person.h"
#include "model/TagLines.h"
#include "model/TextShares.h"

namespace {

// A kept record's line holds its reference as its tag, every other line a
// pointer as its value; of the hidden lines only "_KGREF" holds one (the
// others hold texts), and a line marked a text none.
template <class Node, class Visit>
void ForEachReference(Node& line, Visit visit) {
    if (LooksLikeGedcomPointer(line.Tag.view())) visit(line.Tag);
    const std::string_view tag = line.Tag.view();
    if (LooksLikeGedcomPointer(line.Value.view()) && (!IsHiddenTag(tag) || tag == kKeptRefTag) && !HoldsLiteralValue(line))
        visit(line.Value);
}

// What tells a kept OBJE record from another: its value and every line below
// it; empty for a record of another type.
std::string MediaRecordLines(const TTagNode* record) {
    if (!LooksLikeGedcomPointer(record->Tag.view()) || record->Value.view().substr(0, 4) != "OBJE") return {};
    return record->Value.str() + '\n' + TagTreeToText(record->FirstChild.get());
}

// An added OBJE record with the lines of one of the family's goes, and the
// added lines that named it name the family's.
void JoinSameMediaRecords(const FamilyReferences& family, const std::vector<TTagNode*>& trees, TagTreePtr& records) {
    std::unordered_map<std::string, std::string> joined; // upper case -> the family's reference
    for (TagTreePtr* slot = &records; *slot;) {
        const std::string_view same = family.SameMediaRecord(slot->get());
        if (same.empty()) {
            slot = &(*slot)->NextSibling;
            continue;
        }
        joined.emplace(UpperReference((*slot)->Tag.view()), std::string(same));
        TagTreePtr gone = std::move(*slot);
        *slot = std::move(gone->NextSibling);
    }
    if (joined.empty()) return;
    const auto rename = [&joined](TTagNode& line) {
        ForEachReference(line, [&joined](OwnedText& ref) {
            if (const auto it = joined.find(UpperReference(ref.view())); it != joined.end()) ref.assign(it->second);
        });
    };
    for (TTagNode* tree : trees) ForEachTagLine(tree, rename);
    ForEachTagLine(records.get(), rename);
}

} // namespace

void RenameTextReferences(TPerson* p, const std::unordered_map<std::string, std::string>& renamedFrom,
                          std::array<std::vector<TextShare>, 2>& shares) {
    for (const bool notes : {true, false}) {
        const std::string_view text = (notes ? p->Notes : p->Sources).view();
        std::vector<TextEdit> edits;
        for (const TextShare& share : shares[notes ? 0 : 1]) {
            const TTagNode& line = *share.line;
            if (!LooksLikeGedcomPointer(line.Value.view()) || HoldsLiteralValue(line)) continue;
            const auto it = renamedFrom.find(line.Value.str());
            if (it == renamedFrom.end()) continue;
            const std::string_view shown = text.substr(share.start, share.end - share.start);
            if (!SameReference(shown, it->second) || (!edits.empty() && share.start < edits.back().at + edits.back().removed))
                continue;
            edits.push_back({share.start, shown.size(), it->first});
        }
        if (!edits.empty()) EditSharedText(*p, notes, shares[notes ? 0 : 1], edits);
    }
}

FamilyReferences FamilyReferences::OfFamily() {
    FamilyReferences out;
    for (TTagNode* tree : PersonTrees(FamilyList ? GetFirstPerson(FamilyList) : nullptr, true)) out.Add(tree);
    out.Add(FileTagTree.get());
    for (const TTagNode* n = FileTagTree.get(); n; n = n->NextSibling.get())
        if (std::string lines = MediaRecordLines(n); !lines.empty()) out.media_.emplace(std::move(lines), n->Tag.str());
    return out;
}

std::string_view FamilyReferences::SameMediaRecord(const TTagNode* record) const {
    const std::string lines = MediaRecordLines(record);
    const auto it = lines.empty() ? media_.end() : media_.find(lines);
    return it == media_.end() ? std::string_view() : std::string_view(it->second);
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

void KeepAddedReferencesApart(const FamilyReferences& family, const std::vector<TTagNode*>& added,
                              TPerson* firstAdded, const TTagNode* addedRecords) {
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
                const std::string key = UpperReference(ref.view());
                if (family.Holds(ref.view()) && !renamed.count(key)) renamed.emplace(key, freeReference(ref.view()));
            });
        });
    if (renamed.empty()) return;
    // The persons' shares, checked while their lines still name what their
    // texts show: a renamed pointer would fail the check halfway.
    std::vector<std::pair<TPerson*, std::array<std::vector<TextShare>, 2>>> shares;
    const ShareRecordTexts records(addedRecords);
    for (TPerson* p = firstAdded; p; p = p->Next)
        if (p->TagTree)
            shares.push_back({p, {ReadFieldShares(*p, true, records).shares, ReadFieldShares(*p, false, records).shares}});
    for (TTagNode* tree : added)
        ForEachTagLine(tree, [&](TTagNode& line) {
            ForEachReference(line, [&](OwnedText& ref) {
                if (const auto it = renamed.find(UpperReference(ref.view())); it != renamed.end()) ref.assign(it->second);
            });
        });
    std::unordered_map<std::string, std::string> renamedFrom; // new reference -> old, upper case
    for (const auto& [from, to] : renamed) renamedFrom.emplace(to, from);
    for (auto& [p, read] : shares) RenameTextReferences(p, renamedFrom, read);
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

void KeepAddedFileApart(const FamilyReferences& family, TPerson* firstAdded, std::vector<TTagNode*> trees,
                        TagTreePtr& records, bool familyKeepsOriginator) {
    trees.push_back(records.get());
    KeepAddedReferencesApart(family, trees, firstAdded, records.get());
    trees.pop_back();
    JoinSameMediaRecords(family, trees, records);
    if (familyKeepsOriginator) DropAddedSubmitterLines(records);
}
