#pragma once
// Adding a file to the open family (a GEDCOM file or a family file): the
// added persons' and partnerships' kept lines and the added kept records
// name the added file's records by its own references ("@S1@", "@N1@",
// "@I1@"), which files of many programs number alike, so the family often
// uses them already. The family's references stay as they are; an added
// reference the family uses gets a free one, and every kept line of the
// added file that names it (pointers, a record's own reference, "_KGREF")
// follows, so that both files' records stay apart after the join and in
// every save and export. References are told apart without regard to case,
// as the import does.

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/TagTree.h"
#include "model/TextShares.h"

struct TPerson;

// The references the family's kept lines hold: the kept records' own, the
// persons' and partnerships' "_KGREF" lines and every pointer of them, in
// upper case. Taken before anything of the added file joins the family.
class FamilyReferences {
public:
    // The family as it is now: every person's tree and partnership trees, FileTagTree.
    static FamilyReferences OfFamily();
    bool Holds(std::string_view reference) const;
    // Notes the references of a chain of trees (its lines and those below them).
    void Add(const TTagNode* tree);
    // The reference of the family's kept OBJE record that has the record's
    // value and every line below it; empty when there is none.
    std::string_view SameMediaRecord(const TTagNode* record) const;

private:
    std::unordered_set<std::string> upper_;
    std::unordered_map<std::string, std::string> media_; // the family's OBJE records by their lines
};

// The trees of the chain from first to its end: each person's, and with
// filedPartnerships their partnership trees that PartnershipTagTrees holds
// (each once; a family file's chain just read has its own apart).
std::vector<TTagNode*> PersonTrees(TPerson* first, bool filedPartnerships);

// Gives every reference of the added trees (each a chain of top-level
// lines; the kept records among them) that the family holds a free one,
// made from the reference's letters and the first number free in both,
// and makes every line of the added trees name it. The added persons (the
// chain from firstAdded) follow in their texts where a pointer's share (a
// further NOTE or SOUR pointer to a long record) shows the reference, which
// the export writes as the kept line's pointer; other texts stay as they are.
// The shares are read, checked against the added kept records, before any
// line is renamed; a share that fails the check leaves its text alone.
void KeepAddedReferencesApart(const FamilyReferences& family, const std::vector<TTagNode*>& added,
                              TPerson* firstAdded = nullptr, const TTagNode* addedRecords = nullptr);

// A renamed pointer line whose share shows its reference as text (a further
// pointer to a record the person shows once) shows the new reference; the
// shares say which text is a pointer's, so a text that only looks like a
// reference ("@@N1@@" in the file) stays as it is (renamedFrom: new
// reference -> the old one in upper case). shares are the checked shares of
// the notes and the sources, read before the pointer lines were renamed (the
// check would fail them now), and moved with the edit.
void RenameTextReferences(TPerson* p, const std::unordered_map<std::string, std::string>& renamedFrom,
                          std::array<std::vector<TextShare>, 2>& shares);

// Puts the added kept records after the family's own in FileTagTree.
void JoinAddedRecords(TagTreePtr records);

// The added file's submitter lines (phone, mail ... of its originator, kept
// as a record) leave the added records when the family keeps its own
// originator: they are not the family's originator's.
void DropAddedSubmitterLines(TagTreePtr& addedRecords);

// An added file made ready to join the family: the references of its trees,
// its persons' texts (the chain from firstAdded) and its kept records kept
// apart from the family's, an added OBJE record with the lines of one of the
// family's joined to it (the export names one record for every entry of a
// file, so the added one would be named by no one), and its submitter lines
// dropped where the family keeps its own originator.
void KeepAddedFileApart(const FamilyReferences& family, TPerson* firstAdded, std::vector<TTagNode*> trees,
                        TagTreePtr& records, bool familyKeepsOriginator);
