#include "model/ChangeDates.h"

#include <algorithm>
#include <string_view>

#include "model/Person.h"
#include "model/TagTree.h"

ChangeClock& ChangeClockInUse() {
    static ChangeClock local;
    return Seam<ChangeClock>::Current(local);
}

namespace {

// The first node of the chain with the tag; null when there is none.
TTagNode* FindTag(TTagNode* node, std::string_view tag) {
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
        print.Add("relatives");
        for (const TRelativeEntry* e = list->get(); e; e = e->Next.get()) {
            print.Add(e->Person);
            print.Add(e->NameText);
        }
    }
    print.Add("partners");
    for (const TPartnerEntry* e = p.Partners.get(); e; e = e->Next.get()) {
        print.Add(e->Partner);
        print.Add(e->PartnerName);
        print.Add(e->MarriageDate);
        print.Add(e->MarriagePlace);
    }
    print.Add("media");
    for (const TMediaEntry* e = p.Media.get(); e; e = e->Next.get()) {
        print.Add(e->FileName);
        print.Add(e->Title);
        print.Add(e->Folder);
        print.Add(e->RelativeFolder);
    }
    print.Add("tree");
    // The kept lines are walked in depth here: their trees are shallow.
    AddTree(print, p.TagTree.get(), 0);
    return print.Value();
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
    TTagNode* chan = person ? FindTag(person->TagTree.get(), "CHAN") : nullptr;
    if (!chan) return;
    const GedcomClock now = ChangeClockInUse().Now();
    SetTagValue(chan->FirstChild, "DATE", AsciiToWide(FormatGedcomDate(now)));
    SetTagValue(chan->FirstChild, "DATE.TIME", AsciiToWide(FormatGedcomTime(now)));
}

PersonChangeWatch::PersonChangeWatch(TPerson* person) : PersonChangeWatch(CollectChain(person)) {}

PersonChangeWatch::PersonChangeWatch(const std::vector<TPerson*>& persons) {
    noted_.reserve(persons.size());
    for (TPerson* p : persons)
        if (p) noted_.emplace_back(p, PrintOf(*p));
}

int PersonChangeWatch::Stamp() {
    int changed = 0;
    for (const auto& [person, print] : noted_) {
        if (PrintOf(*person) == print) continue;
        StampPersonChange(person);
        ++changed;
    }
    noted_.clear();
    return changed;
}

RelationChangeWatch::RelationChangeWatch(TPerson* person)
    : person_(person), before_(PersonAndRelatives(person)), watch_(before_) {}

void RelationChangeWatch::Stamp() {
    watch_.Stamp();
    for (TPerson* p : PersonAndRelatives(person_))
        if (!std::binary_search(before_.begin(), before_.end(), p)) StampPersonChange(p);
    before_.clear();
}
