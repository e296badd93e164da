#include "model/ChangeDates.h"

#include <algorithm>
#include <string_view>

#include "model/Person.h"
#include "model/Relatives.h"
#include "model/TagTree.h"

ChangeClock& ChangeClockInUse() {
    static ChangeClock local;
    return Seam<ChangeClock>::Current(local);
}

namespace {

// The first node of the chain with the tag; null when there is none.
template <class Node>
Node* FindTag(Node* node, std::string_view tag) {
    while (node && node->Tag.view() != tag) node = node->NextSibling.get();
    return node;
}

// FNV-1a over the parts of a record.
class RecordPrint {
public:
    void Add(std::string_view bytes) {
        for (const char c : bytes) Byte(static_cast<unsigned char>(c));
        Byte(0xFF); // ends the part: "ab"+"c" is not "a"+"bc"
    }
    void Add(const OwnedText& text) { Add(text.view()); }
    void Add(std::uint64_t number) {
        for (int i = 0; i < 8; ++i) Byte(static_cast<unsigned char>(number >> (8 * i)));
    }
    void Add(const TPerson* person) { Add(person ? std::uint64_t{person->Identity} + 1 : 0); }
    std::uint64_t Value() const { return hash_; }

private:
    void Byte(unsigned char b) { hash_ = (hash_ ^ b) * 1099511628211ull; }
    std::uint64_t hash_ = 14695981039346656037ull;
};

void AddTree(RecordPrint& print, const TTagNode* node, std::uint64_t depth) {
    for (; node; node = node->NextSibling.get()) {
        print.Add(depth);
        print.Add(node->Tag);
        print.Add(node->Value);
        AddTree(print, node->FirstChild.get(), depth + 1);
    }
}

void AddCountOf(RecordPrint& print, const TTagNode* tree, std::string_view tag, int count) {
    if (FindTag(tree, tag)) print.Add(static_cast<std::uint64_t>(count));
}

// What the person's own record holds: its fields and kept lines, the families
// it stands in (its parents, its partner entries, the other parent of each
// own child whose parents are no couple), the relatives it names without a
// link, and the counts a kept NCHI or NMR takes. Relatives' entry texts of
// linked persons and a couple's marriage and children are the family's.
std::uint64_t PrintOf(const TPerson& p) {
    RecordPrint print;
    for (const OwnedText* t : {&p.BirthName, &p.GivenNames, &p.Title, &p.SecondGivenNames, &p.CurrentSurname,
                               &p.Nicknames, &p.BirthDate, &p.BirthPlace, &p.Occupation, &p.FatherName,
                               &p.MotherName, &p.DeathDate, &p.DeathPlace, &p.Notes, &p.Sources})
        print.Add(*t);
    for (const OwnedText& t : p.ExtraTexts) print.Add(t);
    print.Add(static_cast<std::uint64_t>(p.Sex));
    print.Add(p.Father);
    print.Add(p.Mother);
    for (const auto* list : {&p.Children, &p.Siblings}) {
        print.Add("unlinked");
        for (const TRelativeEntry* e = list->get(); e; e = e->Next.get())
            if (!e->Person) print.Add(e->NameText);
    }
    std::vector<std::uint64_t> otherParents;
    for (const TRelativeEntry* e = p.Children.get(); e; e = e->Next.get()) {
        const TPerson* c = e->Person;
        if (!c || (c->Father != &p && c->Mother != &p) || !ParentsNotPartners(c->Father, c->Mother)) continue;
        const TPerson* other = c->Father == &p ? c->Mother : c->Father;
        otherParents.push_back(other ? std::uint64_t{other->Identity} + 1 : 0);
    }
    std::sort(otherParents.begin(), otherParents.end());
    otherParents.erase(std::unique(otherParents.begin(), otherParents.end()), otherParents.end());
    print.Add("families");
    for (const std::uint64_t other : otherParents) print.Add(other);
    print.Add("partners");
    for (const TPartnerEntry* e = p.Partners.get(); e; e = e->Next.get()) {
        print.Add(e->Partner);
        if (e->Partner) continue;
        print.Add(e->PartnerName);
        print.Add(static_cast<std::uint64_t>(e->MarriageDate.empty() && e->MarriagePlace.empty()));
    }
    print.Add("media");
    for (const TMediaEntry* e = p.Media.get(); e; e = e->Next.get()) {
        print.Add(e->FileName);
        print.Add(e->Title);
        print.Add(e->Folder);
        print.Add(e->RelativeFolder);
    }
    AddCountOf(print, p.TagTree.get(), "NCHI", GetChildCount(&p));
    AddCountOf(print, p.TagTree.get(), "NMR", GetPartnerCount(&p));
    print.Add("tree");
    // The kept lines are walked in depth here: their trees are shallow.
    AddTree(print, p.TagTree.get(), 0);
    return print.Value();
}

// What the family of the person's partner entry holds: its kept lines, the
// partner, the marriage and the children it lists (those of a couple as
// files write them; of an entry without partner, the person's children who
// have no other parent).
std::uint64_t FamilyPrintOf(const TPerson& p, int index, const TPartnerEntry& e) {
    RecordPrint print;
    print.Add(e.Partner);
    print.Add(e.MarriageDate);
    print.Add(e.MarriagePlace);
    print.Add("children");
    if (e.Partner) {
        for (const TPerson* c : GedcomCoupleChildren(&p, e.Partner)) {
            print.Add(c);
            print.Add(static_cast<std::uint64_t>(c->Father == &p));
        }
    } else {
        print.Add(e.PartnerName);
        for (const TRelativeEntry* c = p.Children.get(); c; c = c->Next.get()) {
            const TPerson* child = c->Person;
            if (child && ((child->Father == &p && !child->Mother) || (child->Mother == &p && !child->Father)))
                print.Add(child);
        }
    }
    print.Add("tree");
    AddTree(print, GetPartnerFamily(&p, index), 0);
    return print.Value();
}

// The entry of the person that holds the family's key, and its index; null when none does.
const TPartnerEntry* EntryOfFamily(const TPerson* p, std::string_view key, int& index) {
    index = 0;
    for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get(), ++index)
        if (!e->PartnershipKey.empty() && e->PartnershipKey.view() == key) return e;
    return nullptr;
}

// Sets the DATE and TIME below the tree's CHAN to now; nothing without one.
void StampChange(TTagNode* tree) {
    TTagNode* chan = FindTag(tree, "CHAN");
    if (!chan) return;
    const GedcomClock now = ChangeClockInUse().Now();
    SetTagValue(chan->FirstChild, "DATE", AsciiToWide(FormatGedcomDate(now)));
    SetTagValue(chan->FirstChild, "DATE.TIME", AsciiToWide(FormatGedcomTime(now)));
}

// The person and every person it links: parents, children, siblings, partners.
std::vector<TPerson*> PersonAndRelatives(TPerson* person) {
    std::vector<TPerson*> persons;
    if (!person) return persons;
    persons = {person, person->Father, person->Mother};
    for (const auto* list : {&person->Children, &person->Siblings})
        for (const TRelativeEntry* e = list->get(); e; e = e->Next.get()) persons.push_back(e->Person);
    for (const TPartnerEntry* e = person->Partners.get(); e; e = e->Next.get()) persons.push_back(e->Partner);
    std::erase(persons, nullptr);
    std::sort(persons.begin(), persons.end());
    persons.erase(std::unique(persons.begin(), persons.end()), persons.end());
    return persons;
}

} // namespace

void StampPersonChange(TPerson* person) {
    if (person) StampChange(person->TagTree.get());
}

PersonChangeWatch::PersonChangeWatch(TPerson* person) : PersonChangeWatch(CollectChain(person)) {}

PersonChangeWatch::PersonChangeWatch(const std::vector<TPerson*>& persons) {
    noted_.reserve(persons.size());
    for (TPerson* p : persons) {
        if (!p) continue;
        noted_.emplace_back(p, PrintOf(*p));
        int i = 0;
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get(), ++i) {
            // A family without kept lines has no change date to stamp.
            if (e->PartnershipKey.empty() || !GetPartnerFamily(p, i)) continue;
            const std::string_view key = e->PartnershipKey.view();
            const bool known = std::any_of(families_.begin(), families_.end(),
                                           [key](const NotedFamily& f) { return f.key == key; });
            if (!known) families_.push_back({p, std::string(key), FamilyPrintOf(*p, i, *e)});
        }
    }
}

int PersonChangeWatch::Stamp() {
    int changed = 0;
    for (const auto& [person, print] : noted_) {
        if (PrintOf(*person) == print) continue;
        StampPersonChange(person);
        ++changed;
    }
    // A family whose entry the holder no longer has is no longer written as it was noted.
    for (const NotedFamily& f : families_) {
        int i = 0;
        const TPartnerEntry* e = EntryOfFamily(f.holder, f.key, i);
        if (e && FamilyPrintOf(*f.holder, i, *e) != f.print) StampChange(GetPartnerFamily(f.holder, i));
    }
    noted_.clear();
    families_.clear();
    return changed;
}

RelationChangeWatch::RelationChangeWatch(TPerson* person)
    : person_(person), before_(PersonAndRelatives(person)), watch_(before_) {}

void RelationChangeWatch::Stamp() {
    watch_.Stamp();
    // A person linked anew shows the link in its record unless it is a sibling
    // alone: siblings stand only in their parents' families.
    for (TPerson* p : PersonAndRelatives(person_)) {
        if (std::binary_search(before_.begin(), before_.end(), p)) continue;
        const bool written = p->Father == person_ || p->Mother == person_ || person_->Father == p ||
                             person_->Mother == p || HasPartner(p, person_) || HasPartner(person_, p) ||
                             HasChild(p, person_) || HasChild(person_, p);
        if (written) StampPersonChange(p);
    }
    before_.clear();
}
