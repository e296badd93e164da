// FAM records: the pending family, partners with their marriage data and
// the partnership's tree, children linked to their parents; the siblings
// follow in the second pass.

#include <algorithm>
#include <unordered_set>

#include "app/Language.h"
#include "files/GedcomExportRun.h"
#include "files/GedcomImportRun.h"
#include "files/GedcomWriter.h"
#include "model/PersonTexts.h"
#include "model/Relations.h"
#include "model/Relatives.h"
#include "model/TagTree.h"
#include "platform/CStrings.h"
#include "platform/Prefetch.h"
#include "platform/StoredText.h"

namespace {

// The child's relation to a parent is not by birth.
bool IsMarkedRelation(std::string_view v) {
    return EqualsNoCase(v, "STEP") || EqualsNoCase(v, "ADOPTED") || EqualsNoCase(v, "FOSTER") ||
           EqualsNoCase(v, "UNCERTAIN") || v == "?";
}

constexpr std::int64_t kFatherMark = 1;
constexpr std::int64_t kMotherMark = 2;
// The child's parents came from a family marked for it (kept over CHIL lines).
constexpr std::int64_t kParentsFromMarked = 4;

// Families stand apart from their members in a file: a member's record is
// fetched into the cache as soon as its reference is read, and the texts the
// completion reads once the records are there, all at once, not one by one.
void FetchPerson(const TPerson* p) {
    if (p) FetchPersonRecord<true>(p);
}
void FetchPersonTexts(const TPerson* p) {
    if (!p) return;
    for (const OwnedText* t : {&p->GivenNames, &p->BirthName, &p->SecondGivenNames})
        if (const char* s = t->get()) Prefetch(s);
    if (const TPartnerEntry* e = p->Partners.get()) Prefetch(e, PrefetchFor::Writing);
    if (const TRelativeEntry* e = p->Children.get()) Prefetch(e, PrefetchFor::Writing);
}

bool HasNames(const TPerson* p) { return p && (!p->BirthName.empty() || !p->GivenNames.empty()); }

// An entry without partner that holds nothing: no name, no marriage data and
// no kept lines beyond its reference. A family of one spouse fills such an
// entry; one that holds something stays, so that the next family of the same
// spouse alone does not overwrite its marriage and lines.
bool IsFreeEntry(const TPerson* p, int index, const TPartnerEntry& e) {
    if (e.Partner || !e.PartnerName.empty() || !e.MarriageDate.empty() || !e.MarriagePlace.empty()) return false;
    if (e.PartnershipKey.empty()) return true;
    for (const TTagNode* t = GetPartnerFamily(p, index); t; t = t->NextSibling.get())
        if (t->Tag.view() != kKeptRefTag) return false;
    return true;
}

TPartnerEntry* FreePartnerEntry(TPerson* p) {
    std::unique_ptr<TPartnerEntry>* slot = &p->Partners;
    int i = 0;
    for (; *slot; slot = &(*slot)->Next, ++i)
        if (IsFreeEntry(p, i, **slot)) return slot->get();
    *slot = std::make_unique<TPartnerEntry>();
    return slot->get();
}

// A name text the second pass looks up.
void NoteNameText(GedcomImportRun& run, std::string_view name) {
    if (!name.empty() && name.front() == '@') run.namesMayRefer = true;
}

// A person not read yet is named by its reference, which the second pass
// replaces by the name: placed apart, it leaves no hole among the lasting texts.
void AssignName(OwnedText& text, const std::string& name, bool reference) {
    if (reference) text.assignShortLived(name);
    else text.assign(name);
}

// The parents' name texts of a family, each made once for all its children
// and the partners' entries.
struct ParentNameTexts {
    std::string texts[2];
    bool made[2] = {false, false};
    bool references[2] = {false, false};
    // The text of the partner entry that names the parent, else the first
    // child's: the others copy it, which shares its place.
    const OwnedText* first[2] = {nullptr, nullptr};
};

// The partner's name is the one its children get as their parent's (side 0
// for the father, 1 for the mother): made once for both.
void EnterPartner(GedcomImportRun& run, TPartnerEntry* e, const TPerson* partner, const std::string& date,
                  const std::string& place, ParentNameTexts& parentNames, std::size_t side) {
    e->Partner = const_cast<TPerson*>(partner);
    std::string name;
    const bool reference = partner && !HasNames(partner);
    if (reference) name.assign(run.ReferenceOf(partner));
    else if (partner) name = FormatGivenNames(partner);
    if (!name.empty() || !date.empty() || !place.empty()) {
        NoteNameText(run, name);
        AssignName(e->PartnerName, name, reference);
        e->MarriageDate.assign(date);
        e->MarriagePlace.assign(place);
        if (!name.empty()) {
            parentNames.texts[side] = std::move(name);
            parentNames.made[side] = true;
            parentNames.references[side] = reference;
            parentNames.first[side] = &e->PartnerName;
        }
    }
}

// The child's entry in the parent's list; its text is the name, or a copy of
// same (the other parent's entry) when that holds the name, which shares its
// place. A new entry goes ahead of the entry of `ahead` where given.
const OwnedText* AddToChildList(TPerson* parent, TPerson* child, const std::string& name, bool reference,
                                const OwnedText* same, const TPerson* ahead) {
    // The last entry that holds the child or no person decides; one walk,
    // no list of the entries (a family of n children costs n*n steps).
    TRelativeEntry* last = nullptr;
    std::unique_ptr<TRelativeEntry>* slot = &parent->Children;
    for (; *slot; slot = &(*slot)->Next)
        if ((*slot)->Person == child || !(*slot)->Person) last = slot->get();
    const auto enter = [&](OwnedText& text) {
        if (same && same->view() == name) text = *same;
        else AssignName(text, name, reference);
        return &text;
    };
    if (last) {
        if (last->Person == child) return nullptr;
        last->Person = child;
        return enter(last->NameText);
    }
    if (ahead)
        for (std::unique_ptr<TRelativeEntry>* at = &parent->Children; *at; at = &(*at)->Next)
            if ((*at)->Person == ahead) {
                slot = at;
                break;
            }
    auto e = std::make_unique<TRelativeEntry>();
    e->Person = child;
    const OwnedText* text = enter(e->NameText);
    e->Next = std::move(*slot);
    *slot = std::move(e);
    return text;
}

// For each child of a family, the nearest later one that the parent lists
// already from another family; empty when it lists none of them. A child new
// to the list goes ahead of that one, so that the list keeps the order of
// every family the parent has, and the family is written back in its order.
std::vector<const TPerson*> ChildrenAhead(const TPerson* parent, const std::vector<TPerson*>& children) {
    std::vector<const TPerson*> ahead;
    if (!parent || !parent->Children || children.size() < 2) return ahead;
    std::unordered_set<const TPerson*> listed;
    for (const TRelativeEntry* e = parent->Children.get(); e; e = e->Next.get())
        if (e->Person) listed.insert(e->Person);
    ahead.assign(children.size(), nullptr);
    const TPerson* next = nullptr;
    for (std::size_t k = children.size(); k-- > 0;) {
        ahead[k] = next;
        if (children[k] && listed.count(children[k])) next = children[k];
    }
    if (std::all_of(ahead.begin(), ahead.end(), [](const TPerson* c) { return c == nullptr; })) ahead.clear();
    return ahead;
}

void LinkPartners(GedcomImportRun& run, TPerson* husband, TPerson* wife, const std::string& date,
                  const std::string& place, TagTreePtr tree, ParentNameTexts& parentNames) {
    TPartnerEntry* h = husband ? FreePartnerEntry(husband) : nullptr;
    if (h) EnterPartner(run, h, wife, date, place, parentNames, 1);
    TPartnerEntry* w = wife ? FreePartnerEntry(wife) : nullptr;
    if (w) EnterPartner(run, w, husband, date, place, parentNames, 0);
    if (!husband && !wife) return;
    const std::string key = MakePartnershipTagKey(husband, wife, std::move(tree));
    if (h) h->PartnershipKey.assign(key);
    if (w) w->PartnershipKey.assign(key);
}

void LinkChildToParents(GedcomImportRun& run, TPerson* father, TPerson* mother, TPerson* child, ParentNameTexts& parentNames,
                        const TPerson* const (&ahead)[2]) {
    if (!child) return;
    GedcomReport& report = run.reader.Report;
    const int line = run.reader.GedcomLineNumber;
    std::string name;
    const bool reference = child->GivenNames.empty();
    if (reference) name.assign(run.ReferenceOf(child));
    else name = FormatGivenNamesShort(child);
    if (name.empty()) return;
    NoteNameText(run, name);
    struct Side {
        TPerson* parent;
        TPerson* TPerson::*link;
        OwnedText TPerson::*text;
        std::int64_t mark;
        const char* named;
        const char* unnamed;
    };
    const Side sides[] = {
        {father, &TPerson::Father, &TPerson::FatherName, kFatherMark, "FurtherNamedFatherIgnored", "FurtherFatherIgnored"},
        {mother, &TPerson::Mother, &TPerson::MotherName, kMotherMark, "FurtherNamedMotherIgnored", "FurtherMotherIgnored"},
    };
    const OwnedText* childName = nullptr;
    const std::int64_t marks = child->WorkNumber & (kFatherMark | kMotherMark);
    // A family marked for the child pairs none of its parents with one the
    // child has from another family; a family by birth after a marked one
    // gives both parents, so that none of the marked family's stays beside them.
    const bool pairNone = marks != 0 && (child->Father || child->Mother);
    // In our own files the first family a child's links name is taken for its
    // parents'; one of no parent named first (a kept record) is none, and
    // takes away none of those the families after it give.
    const bool givesNone = !father && !mother && run.ownExport;
    if (marks == 0 && (child->WorkNumber & kParentsFromMarked) && !givesNone) {
        for (const Side& s : sides)
            if (!s.parent && child->*s.link) {
                child->*s.link = nullptr;
                (child->*s.text).assign(std::string_view());
            }
        child->WorkNumber &= ~kParentsFromMarked;
    }
    for (std::size_t side = 0; side < 2; ++side) {
        const Side& s = sides[side];
        if (!s.parent) continue;
        if ((child->*s.link && (child->WorkNumber & s.mark)) || (pairNone && child->*s.link != s.parent)) {
            if (HasNames(s.parent))
                report.IgnoriertList.push_back(FormatLangTextSSI(s.named, DecodeStoredText(FormatGivenNamesEx(s.parent, false)),
                                                                 DecodeStoredText(FormatGivenNamesEx(child, false)), line));
            else
                report.IgnoriertList.push_back(FormatLangTextSI(s.unnamed, DecodeStoredText(FormatGivenNamesEx(child, false)), line));
        } else {
            if (marks != 0) child->WorkNumber |= kParentsFromMarked;
            child->*s.link = s.parent;
            std::string& parentName = parentNames.texts[side];
            if (!parentNames.made[side]) {
                if (HasNames(s.parent)) {
                    parentName = FormatGivenNames(s.parent);
                } else {
                    parentName.assign(run.ReferenceOf(s.parent));
                    parentNames.references[side] = !parentName.empty();
                }
                if (parentName.empty()) parentName = "...";
                parentNames.made[side] = true;
                NoteNameText(run, parentName);
            }
            OwnedText& text = child->*s.text;
            const OwnedText* first = parentNames.first[side];
            if (first && first != &text && first->view() == parentName) {
                text = *first;
            } else {
                AssignName(text, parentName, parentNames.references[side]);
                parentNames.first[side] = &text;
            }
        }
        if (const OwnedText* entered = AddToChildList(s.parent, child, name, reference, childName, ahead[side]))
            childName = entered;
    }
}

// A family of one spouse that holds more than its members (marriage data or
// kept lines) keeps a CHIL line for every child: the export writes the family
// again with the children it had, not only those whose CHIL had lines below.
void KeepChildLines(PendingFamily& f) {
    if ((f.husband != nullptr) == (f.wife != nullptr) || f.children.empty()) return;
    bool more = !f.date.empty() || !f.place.empty();
    // A child of other parents (adopted by the one spouse) stands in the family only by its CHIL line.
    for (const TPerson* child : f.children) more = more || (child->WorkNumber & (kFatherMark | kMotherMark)) != 0;
    // A child the spouse has with a partner from a family read before stands
    // here only by its CHIL line too.
    const TPerson* spouse = f.husband ? f.husband : f.wife;
    for (const TPerson* child : f.children)
        more = more || (child->Father && child->Mother && (child->Father == spouse || child->Mother == spouse));
    TagTreePtr* end = &f.tree;
    std::vector<std::string_view> kept;
    for (; *end; end = &(*end)->NextSibling) {
        const std::string_view tag = (*end)->Tag.view();
        if (tag == "CHIL") kept.push_back((*end)->Value.view());
        else if (tag != kKeptRefTag) more = true;
    }
    if (!more && kept.empty()) return;
    for (const std::string& ref : f.childRefs) {
        if (std::find(kept.begin(), kept.end(), std::string_view(ref)) != kept.end()) continue;
        auto node = std::make_unique<TTagNode>();
        node->Tag.assign("CHIL");
        node->Value.assign(ref);
        *end = std::move(node);
        end = &(*end)->NextSibling;
    }
}

// Appends a CHIL line for each reference the tree does not list yet.
void KeepChildReferences(TTagNode* tree, const std::vector<std::string>& refs) {
    if (!tree) return;
    TTagNode* last = tree;
    std::vector<std::string_view> kept;
    for (TTagNode* n = tree; n; n = n->NextSibling.get()) {
        if (n->Tag.view() == "CHIL") kept.push_back(n->Value.view());
        last = n;
    }
    for (const std::string& ref : refs) {
        if (std::find(kept.begin(), kept.end(), std::string_view(ref)) != kept.end()) continue;
        last->NextSibling = std::make_unique<TTagNode>();
        last = last->NextSibling.get();
        last->Tag.assign("CHIL");
        last->Value.assign(ref);
    }
}

// How many of p's partner entries are families with partner (null: the
// families of p alone the import made); last: the index of the last one.
int FamiliesWith(const TPerson* p, const TPerson* partner, int& last) {
    int count = 0, i = 0;
    last = -1;
    for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get(), ++i)
        if (e->Partner == partner && (partner || !e->PartnershipKey.empty())) {
            last = i;
            ++count;
        }
    return count;
}

// A parent's list holds one order of its children. Where a family of the
// parent alone listed the couple's children before, in another order, the
// couple's family gives its own, unless a child's first FAMC line names
// another family.
void TakeCoupleOrder(const GedcomImportRun& run, TPerson* parent, const PendingFamily& f, const std::string& familyRef) {
    int alone = -1;
    if (!parent || f.children.size() < 2 || FamiliesWith(parent, nullptr, alone) == 0) return;
    std::vector<const TPerson*> ours;
    for (const TPerson* child : f.children) {
        if (!child || child->Father != f.husband || child->Mother != f.wife) continue;
        if (const auto named = run.childFamilyOrder.find(child);
            named != run.childFamilyOrder.end() && !named->second.empty() && named->second.front() != familyRef)
            continue;
        if (std::find(ours.begin(), ours.end(), child) == ours.end()) ours.push_back(child);
    }
    if (ours.size() < 2) return;
    std::vector<TRelativeEntry*> entries;
    for (TRelativeEntry* e = parent->Children.get(); e; e = e->Next.get())
        if (std::find(ours.begin(), ours.end(), e->Person) != ours.end()) entries.push_back(e);
    std::vector<const TPerson*> wanted;
    for (const TPerson* child : ours)
        if (std::any_of(entries.begin(), entries.end(), [child](const TRelativeEntry* e) { return e->Person == child; }))
            wanted.push_back(child);
    if (wanted.size() != entries.size()) return; // a child listed twice keeps its places
    bool same = true;
    for (std::size_t k = 0; k < entries.size() && same; ++k) same = entries[k]->Person == wanted[k];
    if (same) return;
    // The entries keep their places; the children and their texts move.
    std::vector<std::pair<TPerson*, OwnedText>> taken;
    for (TRelativeEntry* e : entries) taken.emplace_back(e->Person, std::move(e->NameText));
    for (std::size_t k = 0; k < entries.size(); ++k)
        for (auto& [child, text] : taken)
            if (child == wanted[k]) {
                entries[k]->Person = child;
                entries[k]->NameText = std::move(text);
                break;
            }
}

// A couple read in a second family record: each of the pair's families
// lists its own children by CHIL lines, so that the export places each child
// in the families it stood in, not in every family of the pair.
void KeepChildLinesOfFamiliesOfPair(PendingFamily& f) {
    TPerson* h = f.husband;
    TPerson* w = f.wife;
    if (!h || !w || h == w || IndexOfPartner(h, w) < 0) return;
    int earlier = -1;
    // With two or more, the earlier ones list theirs already.
    if (FamiliesWith(h, w, earlier) == 1) {
        std::vector<std::string> refs;
        for (const TRelativeEntry* c = h->Children.get(); c; c = c->Next.get())
            if (c->Person && c->Person->Father == h && c->Person->Mother == w)
                if (const std::string_view ref = KeptRefOf(c->Person->TagTree.get()); !ref.empty()) refs.emplace_back(ref);
        KeepChildReferences(GetPartnerFamily(h, earlier), refs);
    }
    KeepChildReferences(f.tree.get(), f.childRefs);
}

// Appends a line to a person's kept lines unless one like it is there.
void KeepLinkLine(TPerson* p, std::string_view tag, std::string_view ref) {
    TagTreePtr* place = &p->TagTree;
    for (; *place; place = &(*place)->NextSibling)
        if ((*place)->Tag.view() == tag && (*place)->Value.view() == ref) return;
    *place = std::make_unique<TTagNode>();
    (*place)->Tag.assign(tag);
    (*place)->Value.assign(ref);
}

// A person's second family record without a partner: each of the person's
// families of one spouse lists its own children by CHIL lines, so that the
// export does not make one family, as of one other parent, of children who
// stood in families apart.
void KeepChildLinesOfFamiliesOfOneParent(PendingFamily& f) {
    if ((f.husband != nullptr) == (f.wife != nullptr) || f.children.empty()) return;
    TPerson* p = f.husband ? f.husband : f.wife;
    int earlier = -1;
    const int count = FamiliesWith(p, nullptr, earlier);
    if (count == 0) return;
    // With two or more, the earlier ones list theirs already.
    if (count == 1) {
        std::vector<std::string> refs;
        for (const TRelativeEntry* c = p->Children.get(); c; c = c->Next.get()) {
            const TPerson* child = c->Person;
            if (!child || (child->Father == p ? child->Mother : child->Father) != nullptr) continue;
            if (const std::string_view ref = KeptRefOf(child->TagTree.get()); !ref.empty()) refs.emplace_back(ref);
        }
        KeepChildReferences(GetPartnerFamily(p, earlier), refs);
    }
    KeepChildReferences(f.tree.get(), f.childRefs);
}

// A couple's child whom a family without a second spouse listed before (one
// of the pair's or another person's): that family keeps its CHIL line, or the
// export would leave the child out of it once the child has both parents.
void KeepChildLinesOfEarlierOneParentFamily(PendingFamily& f) {
    if (!f.husband || !f.wife || f.husband == f.wife) return;
    for (const TPerson* child : f.children) {
        if (!child || (child->Father != nullptr) == (child->Mother != nullptr)) continue;
        TPerson* p = child->Father ? child->Father : child->Mother;
        const std::string_view ref = KeptRefOf(child->TagTree.get());
        int alone = -1;
        // The one family of p alone; a line it lists already stays single.
        if (ref.empty() || FamiliesWith(p, nullptr, alone) != 1) continue;
        // Its children of p alone stand in it by their CHIL lines too, or
        // a line for the couple's child alone would leave them a family apart.
        std::vector<std::string> refs;
        for (const TRelativeEntry* c = p->Children.get(); c; c = c->Next.get())
            if (const TPerson* own = c->Person; own && own != child && !(own->Father == p ? own->Mother : own->Father))
                if (const std::string_view r = KeptRefOf(own->TagTree.get()); !r.empty()) refs.emplace_back(r);
        refs.emplace_back(ref);
        KeepChildReferences(GetPartnerFamily(p, alone), refs);
    }
}

// A family record of no spouse: its children's CHIL lines and the marriage
// the fields took go back into its lines, which become a record of the file,
// even one without a line; every child gets its FAMC line to it. A family
// whose husband and wife are one person goes the same way, its member lines
// ahead, and the person gets its FAMS line to it.
void KeepMemberlessFamily(GedcomImportRun& run, PendingFamily& f, TPerson* both = nullptr) {
    if (!f.tree) return;
    const std::string ref = f.tree->Tag.view() == kKeptRefTag ? f.tree->Value.str() : std::string();
    if (ref.empty()) return;
    if (both) {
        const std::string_view own = KeptRefOf(both->TagTree.get());
        if (own.empty()) return;
        for (const char* tag : {"WIFE", "HUSB"}) {
            auto node = std::make_unique<TTagNode>();
            node->Tag.assign(tag);
            node->Value.assign(own);
            node->NextSibling = std::move(f.tree->NextSibling);
            f.tree->NextSibling = std::move(node);
        }
        KeepLinkLine(both, "FAMS", ref);
    }
    std::vector<std::string_view> kept;
    for (const TTagNode* n = f.tree.get(); n; n = n->NextSibling.get())
        if (n->Tag.view() == "CHIL") kept.push_back(n->Value.view());
    TagTreePtr* end = &f.tree->NextSibling;
    for (const std::string& child : f.childRefs) {
        if (std::find(kept.begin(), kept.end(), std::string_view(child)) != kept.end()) continue;
        while (*end) end = &(*end)->NextSibling;
        auto node = std::make_unique<TTagNode>();
        node->Tag.assign("CHIL");
        node->Value.assign(child);
        *end = std::move(node);
    }
    if (!f.date.empty() || !f.place.empty()) {
        TTagNode* marr = nullptr;
        for (TTagNode* n = f.tree.get(); n && !marr; n = n->NextSibling.get())
            if (n->Tag.view() == "MARR") marr = n;
        if (!marr) {
            while (*end) end = &(*end)->NextSibling;
            *end = std::make_unique<TTagNode>();
            (*end)->Tag.assign("MARR");
            marr = end->get();
        }
        TagTreePtr lines;
        TagTreePtr* at = &lines;
        for (const auto& [tag, value] : {std::pair<const char*, const std::string&>{"DATE", f.date},
                                          std::pair<const char*, const std::string&>{"PLAC", f.place}}) {
            if (value.empty()) continue;
            *at = std::make_unique<TTagNode>();
            (*at)->Tag.assign(tag);
            (*at)->Value.assign(value);
            at = &(*at)->NextSibling;
        }
        *at = std::move(marr->FirstChild);
        marr->FirstChild = std::move(lines);
    }
    TTagNode* record = run.KeepLine(run.fileStack, 0, ref, "FAM");
    if (record) record->FirstChild = std::move(f.tree->NextSibling);
    for (TPerson* child : f.children) KeepLinkLine(child, "FAMC", ref);
}

// A child of the pending family, by its CHIL line or its own FAMC line.
void EnterFamilyChild(GedcomImportRun& run, TPerson* child, std::string_view ref) {
    PendingFamily& f = run.family;
    child->WorkNumber &= kParentsFromMarked;
    // The child's own FAMC line said it is no child by birth here.
    if (f.tree && f.tree->Tag.view() == kKeptRefTag)
        if (const auto it = run.notBirthChildren.find(f.tree->Value.str());
            it != run.notBirthChildren.end() &&
            std::any_of(it->second.begin(), it->second.end(),
                        [&](const std::string& named) { return run.FindGedcomPerson(named) == child; }))
            child->WorkNumber |= kFatherMark | kMotherMark;
    f.children.push_back(child);
    f.childRefs.emplace_back(ref);
}

// A FAMC line kept as it came, after the node it followed when read (ahead of
// all kept lines without one); lines kept so before follow in turn.
void KeepChildFamilyLine(TPerson* p, TTagNode* after, std::string_view ref) {
    TagTreePtr* slot = after ? &after->NextSibling : &p->TagTree;
    while (*slot && (*slot)->Tag.view() == "FAMC" && !(*slot)->FirstChild) slot = &(*slot)->NextSibling;
    auto node = std::make_unique<TTagNode>();
    node->Tag.assign("FAMC");
    node->Value.assign(ref);
    node->NextSibling = std::move(*slot);
    *slot = std::move(node);
}

} // namespace

// A person whose FAMC line names the pending family but whom the family does
// not list is its child all the same; the family's own spouse cannot be its
// own child in the family, so that line is kept as it came.
std::uint32_t GedcomImportRun::FamilyNumbers::Of(std::string_view ref, bool add) {
    std::size_t number = 0;
    if (InTable(ref, number)) {
        if (number < byNumber_.size() && byNumber_[number] != kNone) return byNumber_[number];
        // Seen while its number was still too far beyond the others: it keeps the number it got then.
        if (!otherNumbers_.empty())
            if (const auto it = otherNumbers_.find(std::string(ref)); it != otherNumbers_.end()) return it->second;
        if (!add) return kNone;
        if (number >= byNumber_.size()) byNumber_.resize(number + 1, kNone);
        byNumber_[number] = static_cast<std::uint32_t>(keys_.size());
        keys_.push_back(number);
        return byNumber_[number];
    }
    const std::string key(ref);
    if (const auto it = otherNumbers_.find(key); it != otherNumbers_.end()) return it->second;
    if (!add) return kNone;
    const auto ours = static_cast<std::uint32_t>(keys_.size());
    keys_.push_back(kOther | others_.size());
    others_.push_back(key);
    otherNumbers_.emplace(key, ours);
    return ours;
}

// Numbered with the prefix of the first such reference, the number not far
// beyond those seen, so that the table stays small.
bool GedcomImportRun::FamilyNumbers::InTable(std::string_view ref, std::size_t& number) {
    std::string_view prefix;
    if (!GedcomReferenceMap::Numbered(ref, prefix, number)) return false;
    if (havePrefix_ && prefix != prefix_) return false;
    if (number >= 4 * (keys_.size() + 4096)) return false;
    if (!havePrefix_) {
        prefix_.assign(prefix);
        havePrefix_ = true;
    }
    return true;
}

std::string GedcomImportRun::FamilyNumbers::Text(std::uint32_t number) const {
    const std::uint64_t key = keys_[number];
    if (key & kOther) return others_[static_cast<std::size_t>(key & ~kOther)];
    return "@" + prefix_ + std::to_string(key) + "@";
}

std::uint32_t GedcomImportRun::AddChildFamilyLine(std::uint32_t named, TPerson* person, TTagNode* after) {
    const auto line = static_cast<std::uint32_t>(childFamilyLines.size());
    childFamilyLines.push_back({person, after, FamilyNumbers::kNone, false});
    if (named >= childFamilyChains.size()) childFamilyChains.resize(named + 1, {FamilyNumbers::kNone, FamilyNumbers::kNone});
    auto& chain = childFamilyChains[named];
    if (chain.first == FamilyNumbers::kNone) chain.first = line;
    else childFamilyLines[chain.second].next = line;
    chain.second = line;
    return line;
}

void GedcomImportRun::TakeChildFamilyLines() {
    PendingFamily& f = family;
    if (childFamilyLines.empty() || !f.tree || f.tree->Tag.view() != kKeptRefTag) return;
    const std::uint32_t number = familyNumbers.Of(UpperReference(f.tree->Value.view()), false);
    if (number == FamilyNumbers::kNone || number >= childFamilyChains.size()) return;
    const std::uint32_t first = std::exchange(childFamilyChains[number].first, FamilyNumbers::kNone);
    childFamilyChains[number].second = FamilyNumbers::kNone;
    for (std::uint32_t at = first; at != FamilyNumbers::kNone; at = childFamilyLines[at].next) {
        const ChildFamilyLine& line = childFamilyLines[at];
        TPerson* p = line.person;
        if (!p || std::find(f.children.begin(), f.children.end(), p) != f.children.end()) continue;
        if (p == f.husband || p == f.wife) {
            if (!line.kept) KeepChildFamilyLine(p, line.after, f.tree->Value.view());
            continue;
        }
        const std::string_view ref = KeptRefOf(p->TagTree.get());
        if (!ref.empty()) EnterFamilyChild(*this, p, ref);
    }
}

void GedcomImportRun::CompletePendingFamily() {
    PendingFamily& f = family;
    if (!f.active) return;
    TakeChildFamilyLines();
    FetchPersonTexts(f.husband);
    FetchPersonTexts(f.wife);
    for (const TPerson* child : f.children) FetchPersonTexts(child);
    // A family of one parent pairs that parent with no parent the child has
    // from an earlier family of both by birth: the child stands in it beside
    // the parents it has, as in a family it is marked for.
    if (!f.husband != !f.wife)
        for (TPerson* child : f.children)
            if (child && child->Father && child->Mother && child->Father != f.husband && child->Mother != f.wife &&
                !(child->WorkNumber & kParentsFromMarked))
                child->WorkNumber |= kFatherMark | kMotherMark;
    const bool couple = f.husband && f.wife && f.husband != f.wife;
    const std::string familyRef = couple && f.tree && f.tree->Tag.view() == kKeptRefTag && !childFamilyOrder.empty()
                                      ? UpperReference(f.tree->Value.view())
                                      : std::string();
    // A couple after the one that gave the child's parents, which the child's
    // FAMC lines name first: the child stands in it beside them.
    if (!familyRef.empty())
        for (TPerson* child : f.children) {
            const auto order = childFamilyOrder.find(child);
            const auto parents = parentsFamilyOf.find(child);
            if (order == childFamilyOrder.end() || parents == parentsFamilyOf.end() || !child->Father ||
                !child->Mother || (child->WorkNumber & (kFatherMark | kMotherMark | kParentsFromMarked)))
                continue;
            const std::vector<std::string>& named = order->second;
            const auto here = std::find(named.begin(), named.end(), familyRef);
            if (here != named.end() && std::find(named.begin(), here, parents->second) != here)
                child->WorkNumber |= kFatherMark | kMotherMark;
        }
    ParentNameTexts parentNames;
    if (f.husband && f.husband == f.wife) {
        // One person as husband and wife: no partnership the model holds, so
        // the family stays a record of the file with every line and member.
        KeepMemberlessFamily(*this, f, f.husband);
        f.husband = f.wife = nullptr;
    } else if (f.married && (f.husband || f.wife)) {
        ++result.partnerships;
        KeepChildLines(f);
        KeepChildLinesOfFamiliesOfPair(f);
        KeepChildLinesOfFamiliesOfOneParent(f);
        KeepChildLinesOfEarlierOneParentFamily(f);
        // A record of one spouse and nothing else keeps its member line, so
        // that the entry is no free one and the export writes the family
        // back; the line learns its reference once every person is read.
        if ((f.husband == nullptr) != (f.wife == nullptr) && f.children.empty() && f.childRefs.empty() &&
            f.date.empty() && f.place.empty() && f.tree && f.tree->Tag.view() == kKeptRefTag && !f.tree->NextSibling) {
            f.tree->NextSibling = std::make_unique<TTagNode>();
            f.tree->NextSibling->Tag.assign(f.husband ? "HUSB" : "WIFE");
        }
        if (f.tree) {
            bool holds = !f.date.empty() || !f.place.empty();
            for (const TTagNode* n = f.tree.get(); n && !holds; n = n->NextSibling.get())
                holds = n->Tag.view() != kKeptRefTag && n->Tag.view() != "CHIL";
            couplesRead.push_back({f.tree.get(), f.husband, f.wife, holds});
        }
        LinkPartners(*this, f.husband, f.wife, f.date, f.place, std::move(f.tree), parentNames);
    } else if (!f.husband && !f.wife) {
        // A family without spouses (children alone, or no member at all)
        // stays a family record of the file with every line, and each child
        // keeps its link to it.
        KeepMemberlessFamily(*this, f);
    } else if (f.tree && f.tree->NextSibling) {
        // An unmarried family's kept lines have no partnership to go to: they
        // stay as a record of the file, and the report says so.
        const std::string ref = f.tree->Tag.view() == kKeptRefTag ? f.tree->Value.str() : std::string();
        TTagNode* record = KeepLine(fileStack, 0, ref.empty() ? std::string_view("FAM") : std::string_view(ref), "FAM");
        if (record) record->FirstChild = std::move(f.tree->NextSibling);
        reader.Report.SonstigesList.push_back(FormatLangTextS("UnmarriedFamilyLinesKept", DecodeStoredText(ref)));
        // The parents' children stand in a family of parents who are no couple,
        // which the export writes with these lines.
        if (record && !ref.empty() && f.husband && f.wife && !f.children.empty()) {
            noCoupleFamilies.emplace_back(ref, f.children);
            noCoupleFamilyRecords.insert(UpperReference(ref));
        }
    } else if (f.tree && f.tree->Tag.view() == kKeptRefTag && !f.children.empty()) {
        noCoupleFamilies.emplace_back(f.tree->Value.str(), f.children);
    }
    const std::vector<const TPerson*> aheadOfFather = ChildrenAhead(f.husband, f.children);
    const std::vector<const TPerson*> aheadOfMother = ChildrenAhead(f.wife, f.children);
    for (std::size_t k = 0; k < f.children.size(); ++k) {
        TPerson* child = f.children[k];
        const TPerson* const ahead[2] = {aheadOfFather.empty() ? nullptr : aheadOfFather[k],
                                         aheadOfMother.empty() ? nullptr : aheadOfMother[k]};
        LinkChildToParents(*this, f.husband, f.wife, child, parentNames, ahead);
        if (!familyRef.empty() && child && child->Father == f.husband && child->Mother == f.wife &&
            childFamilyOrder.count(child))
            parentsFamilyOf[child] = familyRef;
    }
    if (couple && f.married)
        for (TPerson* parent : {f.husband, f.wife}) TakeCoupleOrder(*this, parent, f, familyRef);
    f.husband = f.wife = nullptr;
    f.date.clear();
    f.place.clear();
    f.children.clear();
    f.childRefs.clear();
    f.married = true;
    f.active = false;
    FreeTagTree(f.tree);
    f.stack.Start(&f.tree, 1);
}

void GedcomImportRun::ReadFamilyRecord() {
    GedcomLineReader& r = reader;
    CompletePendingFamily();
    ++result.families;
    PendingFamily& f = family;
    f.active = true;
    f.stack.Start(&f.tree, 1);
    activeStack = &f.stack;
    KeepLine(f.stack, 1, kKeptRefTag, r.Tag);
    const std::uint32_t number = familyNumbers.Of(UpperReference(r.Tag));
    if (number >= familyRecords.size()) familyRecords.resize(number + 1, false);
    if (familyRecords[number]) ReportRecordTwice();
    familyRecords[number] = true;
    bool marriageSeen = false;
    bool read = Next();
    while (read && r.Level > 0) {
        if (r.Level != 1) {
            KeepFamilyRecordLine();
            read = Next();
            continue;
        }
        const std::string& tag = r.Tag; // read before any further line
        const bool member = TagIs(tag, "HUSB") || TagIs(tag, "WIFE") || TagIs(tag, "CHIL");
        const std::string_view person = member ? GedcomMemberPerson(r.Value, r.ValueBeganEscaped) : std::string_view();
        if (member && !r.Value.empty() && person.empty()) {
            // A line that names no person ("@X1@@Y@", a pointer with text
            // after it) links no one: it is kept as it came.
            KeepFamilyRecordLine();
            KeepDeeperFamilyLines(1);
            read = r.Level >= 0;
            continue;
        }
        if (TagIs(tag, "HUSB") || TagIs(tag, "WIFE")) {
            TPerson*& spouse = TagIs(tag, "HUSB") ? f.husband : f.wife;
            TPerson* const named = GetGedcomPerson(person);
            if (named && !ownExport) spousesNamed.emplace_back(named, number);
            // The first fills the family; a further one is kept as it came.
            if (spouse && named && named != spouse) {
                KeepFamilyRecordLine();
                if (f.tree) KeepLinkLine(named, "FAMS", f.tree->Value.view());
            } else if (named) {
                spouse = named;
                FetchPerson(spouse);
            }
        } else if (TagIs(tag, "CHIL")) {
            TPerson* child = GetGedcomPerson(person);
            FetchPerson(child);
            const std::string ref = r.Value;
            if (child) EnterFamilyChild(*this, child, ref);
            bool first = true;
            while (Next() && r.Level > 1) {
                // The kept lines stand under a CHIL line that names the child.
                if (first) KeepLine(f.stack, 1, "CHIL", ref);
                first = false;
                if (child && r.Level == 2 && IsMarkedRelation(r.Value)) {
                    if (TagIs(r.Tag, "_FREL")) child->WorkNumber |= kFatherMark;
                    else if (TagIs(r.Tag, "_MREL")) child->WorkNumber |= kMotherMark;
                }
                KeepFamilyRecordLine();
            }
            read = r.Level >= 0;
            continue;
        } else if (TagIs(tag, "MARR") && marriageSeen) {
            // The first marriage fills the fields; a further one is kept as
            // it came, behind a line that stands for the first.
            bool kept = false;
            for (const TTagNode* n = f.tree.get(); n && !kept; n = n->NextSibling.get()) kept = n->Tag.view() == "MARR";
            if (!kept) KeepBareLine(f.stack, "MARR");
            KeepFamilyRecordLine();
            KeepDeeperFamilyLines(1);
            read = r.Level >= 0;
            continue;
        } else if (TagIs(tag, "MARR")) {
            marriageSeen = true;
            const TTagNode* const lastKept = f.stack.topLast;
            bool filled = false; // a field took the marriage
            if (!r.Value.empty()) KeepFamilyRecordLine();
            read = Next();
            while (read && r.Level > 1) {
                if (r.Level == 2 && TagIs(r.Tag, "DATE")) {
                    if (EqualsNoCase(r.Value, "NOT MARRIED")) f.married = false;
                    else f.date = r.Value;
                    filled = true;
                    while ((read = Next()) && r.Level > 2) KeepFamilyRecordLine();
                } else if (r.Level == 2 && TagIs(r.Tag, "PLAC")) {
                    f.place = r.Value;
                    filled = true;
                    while ((read = Next()) && r.Level > 2) KeepFamilyRecordLine();
                } else if (r.Level == 2 && TagIs(r.Tag, "OBJE")) {
                    ReadGedcomMedia(LangStored("Wedding"), f.husband, f.wife);
                    read = Next();
                } else {
                    KeepFamilyRecordLine();
                    read = Next();
                }
            }
            // A marriage that nothing else says ("1 MARR" alone) is kept, so
            // that it is written again: the export invents none.
            if (!filled && f.stack.topLast == lastKept) KeepBareLine(f.stack, "MARR");
            continue;
        } else if (TagIs(tag, "NOTE")) {
            KeepFamilyRecordLine();
            KeepDeeperFamilyLines(1);
            read = r.Level >= 0;
            continue;
        } else if (TagIs(tag, "_MARR")) {
            if (r.Value == "N") f.married = false;
        } else if (TagIs(tag, "OBJE")) {
            ReadGedcomMedia(LangStored("Wedding"), f.husband, f.wife);
        } else if (TagIs(tag, "_STAT") && r.Value == "MARRIED") {
            // The status says what the family is; its line goes back as it came.
            f.married = true;
            KeepFamilyRecordLine();
            KeepDeeperFamilyLines(1);
            read = r.Level >= 0;
            continue;
        } else {
            KeepFamilyRecordLine();
            KeepDeeperFamilyLines(1);
            read = r.Level >= 0;
            continue;
        }
        read = Next();
    }
}

// The families are read in record order; in our own files a person's FAMS
// lines give the order of its partner entries: the entries of the families it
// names take that order among the places they hold, any other keeps its place.
void GedcomImportRun::OrderPartnersBySpouseLines() {
    for (auto& [person, order] : spouseFamilyOrder) {
        std::vector<std::size_t> slots, ranks;
        std::size_t count = 0;
        for (const TPartnerEntry* e = person->Partners.get(); e; e = e->Next.get(), ++count) {
            std::string ref;
            for (const TTagNode* n = GetPartnerFamily(person, static_cast<int>(count)); n && ref.empty();
                 n = n->NextSibling.get())
                if (n->Tag.view() == kKeptRefTag) ref = UpperReference(n->Value.view());
            const auto at = std::find(order.begin(), order.end(), ref);
            if (ref.empty() || at == order.end()) continue;
            slots.push_back(count);
            ranks.push_back(static_cast<std::size_t>(at - order.begin()));
        }
        if (slots.size() < 2) continue;
        std::vector<std::unique_ptr<TPartnerEntry>> entries;
        for (std::unique_ptr<TPartnerEntry> e = std::move(person->Partners); e;) {
            std::unique_ptr<TPartnerEntry> next = std::move(e->Next);
            entries.push_back(std::move(e));
            e = std::move(next);
        }
        std::vector<std::size_t> byRank(slots.size());
        for (std::size_t k = 0; k < byRank.size(); ++k) byRank[k] = k;
        std::stable_sort(byRank.begin(), byRank.end(), [&](std::size_t a, std::size_t b) { return ranks[a] < ranks[b]; });
        std::vector<std::unique_ptr<TPartnerEntry>> ordered(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (std::find(slots.begin(), slots.end(), i) == slots.end()) ordered[i] = std::move(entries[i]);
        for (std::size_t k = 0; k < slots.size(); ++k) ordered[slots[k]] = std::move(entries[slots[byRank[k]]]);
        std::unique_ptr<TPartnerEntry>* tail = &person->Partners;
        for (std::unique_ptr<TPartnerEntry>& e : ordered) {
            *tail = std::move(e);
            tail = &(*tail)->Next;
        }
    }
    spouseFamilyOrder.clear();
}

void GedcomImportRun::ReportLinksToNoFamily() {
    std::vector<WideString> lines;
    const auto report = [&](const TPerson* p, const char* tag, std::uint32_t number) {
        if (number < familyRecords.size() && familyRecords[number]) return;
        lines.push_back(FormatLangTextSSS("FamilyLinkWithoutRecord", DecodeStoredText(tag),
                                          DecodeStoredText(familyNumbers.Text(number)),
                                          DecodeStoredText(FormatGivenNamesEx(p, false))));
    };
    for (std::uint32_t number = 0; number < childFamilyChains.size(); ++number)
        for (std::uint32_t at = childFamilyChains[number].first; at != FamilyNumbers::kNone; at = childFamilyLines[at].next)
            report(childFamilyLines[at].person, "FAMC", number);
    for (const auto& [person, number] : spouseFamilyLines) report(person, "FAMS", number);
    std::sort(spousesNamed.begin(), spousesNamed.end());
    for (const auto& line : spouseFamilyLines)
        if (line.second < familyRecords.size() && familyRecords[line.second] &&
            !std::binary_search(spousesNamed.begin(), spousesNamed.end(), line))
            lines.push_back(FormatLangTextSS("FamilyLinkWithoutSpouse", DecodeStoredText(familyNumbers.Text(line.second)),
                                             DecodeStoredText(FormatGivenNamesEx(line.first, false))));
    // The same order whatever order the table holds them in.
    std::sort(lines.begin(), lines.end());
    for (WideString& line : lines) reader.Report.SonstigesList.push_back(std::move(line));
    childFamilyLines.clear();
    childFamilyChains.clear();
    spouseFamilyLines.clear();
    spousesNamed.clear();
    familyRecords.clear();
}

void GedcomImportRun::KeepRolesSexDoesNotTell() {
    for (const CoupleRead& c : couplesRead) {
        // The member line of a family of one spouse alone (see CompletePendingFamily).
        if (c.family->Tag.view() == kKeptRefTag && c.family->NextSibling && c.family->NextSibling->Value.empty() &&
            !c.family->NextSibling->FirstChild &&
            (c.family->NextSibling->Tag.view() == "HUSB" || c.family->NextSibling->Tag.view() == "WIFE")) {
            const TPerson* named = c.husband ? c.husband : c.wife;
            const std::string_view ref = named ? KeptRefOf(named->TagTree.get()) : std::string_view();
            if (ref.empty()) c.family->NextSibling.reset();
            else c.family->NextSibling->Value.assign(ref);
            continue;
        }
        const int husband = GetPersonSex(c.husband), wife = GetPersonSex(c.wife);
        const char* tag = "HUSB";
        if (c.husband && c.wife) {
            // A man beside a woman or one of unknown sex, or a woman beside a
            // man or one of unknown sex: the export finds the roles by sex.
            if ((husband == 0 && wife != 0) || (wife == 1 && husband != 1)) continue;
        } else {
            // One spouse is written as wife when female, else as husband; a
            // family of the spouse alone and nothing else is not written.
            if (!c.holds || (c.husband ? husband != 1 : wife == 1)) continue;
            if (c.wife) tag = "WIFE";
        }
        const TPerson* named = c.husband ? c.husband : c.wife;
        const std::string_view ref = named ? KeptRefOf(named->TagTree.get()) : std::string_view();
        if (ref.empty() || c.family->Tag.view() != kKeptRefTag) continue;
        // Of a couple, only a husband's line tells the export the roles: a
        // wife's kept for its lines ("2 CONC x") does not.
        bool kept = false;
        for (const TTagNode* n = c.family; n && !kept; n = n->NextSibling.get())
            kept = n->Tag.view() == "HUSB" || (n->Tag.view() == "WIFE" && !(c.husband && c.wife));
        if (kept) continue;
        auto node = std::make_unique<TTagNode>();
        node->Tag.assign(tag);
        node->Value.assign(ref);
        node->NextSibling = std::move(c.family->NextSibling);
        c.family->NextSibling = std::move(node);
    }
    couplesRead.clear();
}

void GedcomImportRun::KeepNoCoupleFamilyReferences() {
    if (noCoupleFamilies.empty()) return;
    // The references the kept lines point to, in upper case as the records'.
    std::unordered_set<std::string> pointed;
    std::vector<const TTagNode*> todo;
    const auto gather = [&](const TTagNode* tree) {
        if (tree) todo.push_back(tree);
        while (!todo.empty()) {
            const TTagNode* n = todo.back();
            todo.pop_back();
            if (n->NextSibling) todo.push_back(n->NextSibling.get());
            if (n->FirstChild) todo.push_back(n->FirstChild.get());
            if (!IsHiddenTag(n->Tag.view()) && LooksLikeGedcomPointer(n->Value.view()))
                pointed.insert(UpperReference(n->Value.view()));
        }
    };
    for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next) {
        gather(p->TagTree.get());
        int i = 0;
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get(), ++i)
            if (!e->PartnershipKey.empty()) gather(GetPartnerFamily(p, i));
    }
    gather(FileTagTree.get());
    for (const auto& [ref, children] : noCoupleFamilies) {
        if (!pointed.count(UpperReference(ref)) && !noCoupleFamilyRecords.count(UpperReference(ref))) continue;
        for (TPerson* child : children) TieToNoCoupleFamily(child, ref);
    }
    noCoupleFamilies.clear();
    noCoupleFamilyRecords.clear();
}
