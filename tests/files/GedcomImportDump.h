/*
 * Turns the imported family into comparable text. DumpTree writes a tag tree depth first, one line
 * per node, indented two spaces per level. TreeText runs it on one tree from level zero.
 * FamilyDump walks the global FamilyList and writes, for each person, the sex, fifteen text
 * fields, extra texts, partners, children, siblings and media, then the person's tree when asked.
 * Both read the globals as the import left them, so they must run before the family is cleared.
 */
#pragma once
// A text dump of the whole family after an import, for comparisons of files
// that should give the same family, and of one tag tree.

#include <optional>
#include <string>

#include "files/FileGlobals.h"
#include "model/Person.h"
#include "model/TextShares.h"

namespace gedcomtest {

// Goes along the siblings in a loop and down to the children by recursion. For example, a node
// "NAME x" at depth 0 with one child "GIVN y" gives "NAME x\n  GIVN y\n".
inline void DumpTree(std::string& out, const TTagNode* n, int depth) {
    for (; n; n = n->NextSibling.get()) {
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        out += n->Tag.str();
        // A node without a value writes its tag alone, so "NAME" and "NAME " with an empty value
        // cannot be told apart here.
        if (n->Value.get()) out += " " + n->Value.str();
        out += "\n";
        DumpTree(out, n->FirstChild.get(), depth + 1);
        // The line's share, as a family file writes it: the last line below it.
        if (const std::optional<std::string> share = ShareMarkLineValue(*n)) {
            out.append(static_cast<std::size_t>(depth + 1) * 2, ' ');
            out += std::string(kTextShareTag) + (share->empty() ? "" : " " + *share) + "\n";
        }
    }
}

inline std::string TreeText(const TTagNode* tree) {
    std::string out;
    DumpTree(out, tree, 0);
    return out;
}

inline std::string FamilyDump(bool withTrees = true) {
    std::string out;
    for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next) {
        // The fields are written in this fixed order without their names. Two dumps line up only
        // field by field, so adding or reordering an entry changes every dump.
        const OwnedText* fields[] = {&p->BirthName, &p->GivenNames, &p->SecondGivenNames, &p->Title, &p->CurrentSurname,
                                     &p->Nicknames, &p->BirthDate, &p->BirthPlace, &p->Occupation, &p->FatherName,
                                     &p->MotherName, &p->DeathDate, &p->DeathPlace, &p->Notes, &p->Sources};
        out += "person sex=" + std::to_string(p->Sex) + "\n";
        for (const OwnedText* f : fields) out += " |" + f->str() + "\n";
        for (const OwnedText& t : p->ExtraTexts) out += " c|" + t.str() + "\n";
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get())
            out += " partner " + e->PartnerName.str() + "|" + e->MarriageDate.str() + "|" + e->MarriagePlace.str() + "|" +
                   (e->Partner ? "linked" : "-") + "\n";
        for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get())
            out += " child " + e->NameText.str() + (e->Person ? "" : " -") + "\n";
        for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get())
            out += " sibling " + e->NameText.str() + (e->Person ? "" : " -") + "\n";
        for (const TMediaEntry* m = p->Media.get(); m; m = m->Next.get())
            out += " media " + m->Folder.str() + "|" + m->FileName.str() + "|" + m->Title.str() + "\n";
        // Depth 2 indents tree lines by four spaces, below the one-space field lines, so they
        // cannot be mistaken for fields.
        if (withTrees) DumpTree(out, p->TagTree.get(), 2);
    }
    return out;
}

} // namespace gedcomtest
