// Finding and choosing the person a relation entry links, and the steps the
// entry routines share.
#include <unordered_set>
#include <vector>

#include "app/Language.h"
#include "app/Settings.h"
#include "editing/RelationDialogs.h"
#include "editing/RelationEntry.h"
#include "platform/CStrings.h"
#include "model/ChangeState.h"
#include "model/NameBuffers.h"
#include "model/Person.h"
#include "model/PersonHolders.h"
#include "model/PersonTexts.h"
#include "model/Relations.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"

namespace {

using PersonSet = std::unordered_set<const TPerson*>;

// Everybody reachable from start through parent links (up) or linked children (down).
PersonSet Reachable(const TPerson* start, bool up) {
    // An iterative depth-first walk in which seen both stops revisits, so looping links still end,
    // and is the result. start is not inserted up front, so it appears only when a loop leads back
    // to it.
    PersonSet seen;
    if (!start) return seen;
    std::vector<const TPerson*> stack{start};
    while (!stack.empty()) {
        const TPerson* p = stack.back();
        stack.pop_back();
        auto visit = [&](const TPerson* q) {
            if (q && seen.insert(q).second) stack.push_back(q);
        };
        if (up) {
            visit(p->Father);
            visit(p->Mother);
        } else {
            for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get()) visit(e->Person);
        }
    }
    return seen;
}

// The test is case-sensitive only when GrossKlein is set.
bool StartsWith(const std::string& prefix, const char* text) { return StartsWithText(prefix.c_str(), text, GrossKlein != 0); }

// The birth-name prefix test of StartsWithText, with the prefix folded once
// for a walk over the whole family.
class SurnamePrefix {
public:
    // The prefix is lowered once here instead of on every Matches call. The object holds a
    // reference to prefix, which must outlive it.
    explicit SurnamePrefix(const std::string& prefix) : prefix_(prefix), folded_(prefix), exact_(GrossKlein != 0) {
        if (!exact_)
            for (char& c : folded_) c = ToLowerGerman(c);
    }
    bool Matches(const char* text) const {
        // An empty prefix matches every text, even a null one, and a text shorter than the prefix
        // fails at its terminator. Example without GrossKlein: "Ma" folds to "ma" and matches
        // "MAIER", while "M" fails at index 1.
        if (prefix_.empty()) return true;
        if (!text || !*text) return false;
        for (std::size_t i = 0; i < folded_.size(); ++i) {
            const char c = text[i];
            if (!c) return false;
            if ((exact_ ? c : ToLowerGerman(c)) != folded_[i]) return false;
        }
        return true;
    }

private:
    const std::string& prefix_;
    std::string folded_;
    bool exact_;
};

// An empty buffer accepts everyone. Otherwise it must begin either the given names without
// call-name marks or the call name alone.
bool GivenNamesMatch(const TPerson* g) {
    if (NameSearchGivenNames.empty()) return true;
    return StartsWith(NameSearchGivenNames, StripCallNameMarks(g->GivenNames.c_str()).c_str()) ||
           StartsWith(NameSearchGivenNames, GetCallName(g->GivenNames.c_str()).c_str());
}

WideString BufferText(const std::string& buffer) {
    return buffer.empty() ? u"..." : StoredStringToWide(buffer);
}

// The filter of the proposals, tests 2 to 10, with the ancestry sets made once.
struct CandidateFilter {
    TPerson* current = CurrentPerson;
    TPerson* parent = nullptr;
    int parentSex = -1;
    int sexCode = -1;
    PersonSet ancestors;
    PersonSet descendants;
    // Who cannot take the role for the person whose slot is filled, when that
    // is not CurrentPerson (a navigator box beside the centre): the person
    // itself, and for a parent its descendants, for a child its ancestors.
    PersonSet subjectBlocked;

    // The current person's ancestor and descendant sets are walked once here, not once per
    // candidate. For the Child role the subject becomes the parent, so its ancestors are blocked.
    // Father and Mother block the subject's descendants, and other roles block only the subject.
    // Nothing is added when the subject is the current person.
    CandidateFilter(TPerson* parentIn, int sexCodeIn, PickRole role, const TPerson* subject)
        : parent(parentIn), sexCode(sexCodeIn) {
        if (parent) parentSex = GetPersonSex(parent);
        ancestors = Reachable(current, true);
        descendants = Reachable(current, false);
        if (role == PickRole::Child) subject = parent;
        if (subject && subject != current) {
            if (role == PickRole::Father || role == PickRole::Mother) subjectBlocked = Reachable(subject, false);
            if (role == PickRole::Child) subjectBlocked = Reachable(subject, true);
            subjectBlocked.insert(subject);
        }
    }

    // A parentSex other than 0 or 1 refuses every candidate, so Passes proposes no child for such
    // a parent.
    bool ParentRoleFree(const TPerson* g) const {
        if (parentSex == 0) return !g->Father || g->Father == parent;
        if (parentSex == 1) return !g->Mother || g->Mother == parent;
        return false;
    }
    bool HasFreeParentSlot(const TPerson* g) const {
        return !g->Father || g->Father == parent || !g->Mother || g->Mother == parent;
    }
    // The relationship tests 3 to 9, shared with the check of free picks.
    bool MayLink(const TPerson* g) const {
        if (g == current) return false;
        // Persons already listed as a child or sibling of the current person are not proposed
        // again.
        if (current && (IndexOfChild(current, g) >= 0 || IndexOfSibling(current, g) >= 0)) return false;
        if (ancestors.count(g) || descendants.count(g) || subjectBlocked.count(g)) return false;
        if (parent && (IndexOfPartner(parent, g) >= 0 || IndexOfSibling(parent, g) >= 0)) return false;
        if (parent && !HasFreeParentSlot(g)) return false;
        return true;
    }
    // The sex test applies only when sexCode is not -1.
    bool Passes(const TPerson* g) const {
        if (!GivenNamesMatch(g)) return false;
        if (parent && !ParentRoleFree(g)) return false;
        if (!MayLink(g)) return false;
        if (sexCode != -1 && g->Sex != sexCode) return false;
        return true;
    }
};

const char* OwnKey(PickRole role) {
    switch (role) {
    case PickRole::Father: return "PersonIsOwnFather";
    case PickRole::Mother: return "PersonIsOwnMother";
    case PickRole::Sibling: return "PersonIsOwnBroSis";
    case PickRole::Partner: return "PersonIsOwnSpouse";
    case PickRole::Child: return "PersonIsOwnChild";
    case PickRole::Any: break;
    }
    return "PersonCannotBeLinked";
}

// The persons whose birth name begins with the searched surname, as the name
// search found them in its walk; the choice that follows right after uses
// them instead of walking the family again. Any change of the family or its
// persons forgets them.
struct SurnameRun {
    // The cache counts only while valid, and only while surname, GrossKlein and current person
    // still equal the stored ones.
    bool valid = false;
    std::string surname;
    int grossKlein = 0;
    const TPerson* current = nullptr;
    std::vector<TPerson*> persons;
};

// The static flag's initialiser runs once, on first use. It registers listeners that clear
// run.valid when a person goes, when the family is cleared or when anything is modified.
SurnameRun& LastRun() {
    static SurnameRun run;
    static const bool watched = [] {
        PersonHolder holder;
        holder.onPersonGone = [](TPerson*, TPerson*) { run.valid = false; };
        holder.onFamilyCleared = [] { run.valid = false; };
        AddPersonHolder(std::move(holder));
        ChangeListener listener;
        listener.onModified = [] { run.valid = false; };
        AddChangeListener(std::move(listener));
        return true;
    }();
    (void)watched;
    return run;
}

} // namespace

bool MatchesNameBuffers(const TPerson* person) {
    return person && StartsWith(NameSearchSurname, person->BirthName.c_str()) && GivenNamesMatch(person);
}

// True does not mean a hit: person stays null when no birth name matches or when only the current
// person does. The result is false only when the dialog is left. Every birth-name match, the
// current person included, is cached for the choice that follows.
bool SearchPersonByName(TPerson*& person) {
    person = nullptr;
    if (!RelationDialogsInUse().SearchName()) return false;
    const SurnamePrefix surname(NameSearchSurname);
    SurnameRun& run = LastRun();
    run.persons.clear();
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        if (!surname.Matches(p->BirthName.c_str())) continue;
        run.persons.push_back(p);
        if (!person && p != CurrentPerson.get() && GivenNamesMatch(p)) person = p;
    }
    run.valid = true;
    run.surname = NameSearchSurname;
    run.grossKlein = GrossKlein;
    run.current = CurrentPerson.get();
    return true;
}

// The first refusal that applies gives the text, checked from the most specific to the general,
// and an empty text accepts the candidate. Sex gets its own messages, so the filter is built with
// sexCode -1.
WideString PickRefusal(TPerson* candidate, TPerson* parent, PickRole role, const TPerson* subject) {
    if (!candidate) return {};
    const CandidateFilter filter(parent, -1, role, subject);
    TPerson* current = filter.current;
    if (candidate == current || (subject && candidate == subject)) return GetLangText(OwnKey(role));
    if (current && IndexOfChild(current, candidate) >= 0) {
        if (role == PickRole::Father) return FormatLangTextS("FatherIsOwnChild", StoredToWide(candidate->BirthName.c_str()));
        if (role == PickRole::Mother) return FormatLangTextS("MotherIsOwnChild", StoredToWide(candidate->BirthName.c_str()));
    }
    if (parent && !filter.HasFreeParentSlot(candidate) && candidate != current)
        return FormatLangTextS("ChildHasOtherParents", PersonListText(candidate));
    if (!filter.MayLink(candidate)) return GetLangText("PersonCannotBeLinked");
    // Sex code 2 is refused as a father and 1 as a mother; other values pass both checks.
    if (role == PickRole::Father && candidate->Sex == 2) return GetLangText("WrongGenderFather");
    if (role == PickRole::Mother && candidate->Sex == 1) return GetLangText("WrongGenderMother");
    return {};
}

// A null person, as a search without a hit leaves it, returns true at once with no dialog.
// Otherwise the proposals come from the cache when its keys still fit, else from a fresh walk. The
// result is true with the chosen person, true with null for a new person, and false on cancel.
bool ChoosePerson(TPerson*& person, TPerson* parent, int sexCode, PickRole role, const TPerson* subject) {
    if (!person) return true;
    PickRequest request;
    request.label = BufferText(NameSearchSurname) + u", " + BufferText(NameSearchGivenNames);
    // The whole list in list order: a run that stops at the first other
    // birth name misses candidates of an unsorted or particle-sorted list.
    const CandidateFilter filter(parent, sexCode, role, subject);
    SurnameRun& run = LastRun();
    auto offer = [&](TPerson* g) {
        if (filter.Passes(g)) request.proposals.push_back({g});
    };
    if (run.valid && run.surname == NameSearchSurname && run.grossKlein == GrossKlein &&
        run.current == CurrentPerson.get()) {
        for (TPerson* g : run.persons) offer(g);
    } else {
        const SurnamePrefix surname(NameSearchSurname);
        for (TPerson* g = GetFirstPerson(FamilyList); g; g = g->Next)
            if (surname.Matches(g->BirthName.c_str())) offer(g);
    }
    // The cache serves one choice only; the next one walks the family again unless a new search
    // refills it.
    run.valid = false;
    request.refuse = [parent, role, subject](TPerson* g) { return PickRefusal(g, parent, role, subject); };
    const int result = RelationDialogsInUse().PickPerson(request);
    if (result == PickOk) {
        person = request.chosen;
        return true;
    }
    if (result == PickNewPerson) {
        person = nullptr;
        return true;
    }
    return false;
}

bool ChoosePersonAny(TPerson*& person, const TPerson* subject) {
    return ChoosePerson(person, nullptr, -1, PickRole::Sibling, subject);
}

bool ChoosePersonOfSex(TPerson*& person, int sexCode, PickRole role, const TPerson* subject) {
    return ChoosePerson(person, nullptr, sexCode, role, subject);
}

bool ChoosePersonForParent(TPerson*& person, TPerson* parent) {
    // No subject is passed, and the filter's Child role takes the parent as subject.
    return ChoosePerson(person, parent, -1, PickRole::Child);
}

// With InsertPersonInfo at 0 the question is skipped and counts as yes. Otherwise the always-show
// choice is saved to the settings, and only a result of 6 counts as yes.
bool AskInsertQuestion(const char* key) {
    if (!InsertPersonInfo) return true;
    const NoticeAnswer a = RelationDialogsInUse().AskInsert(GetLangText(key));
    InsertPersonInfo = a.alwaysShow ? 1 : 0;
    WriteSettingInt("Allgemein", "InsertPersonInfo", InsertPersonInfo);
    return a.result == 6;
}

void FillEmptyNameBuffers() {
    if (NameSearchSurname.empty()) NameSearchSurname = "...";
    if (NameSearchGivenNames.empty()) NameSearchGivenNames = "...";
}

void FillNameBuffersFrom(const TPerson* person) {
    SetNameBuffer(NameSearchSurname, person ? person->BirthName.view() : std::string_view{});
    SetNameBuffer(NameSearchGivenNames, person ? person->GivenNames.view() : std::string_view{});
    FillEmptyNameBuffers();
}

std::string ComposeNameText(bool withSurname) {
    const WideString given = StoredStringToWide(NameSearchGivenNames);
    WideString text = RufnameOnly ? GetCallNameW(given) : StripCallNameMarksW(given);
    if (withSurname) text += u" " + StoredStringToWide(NameSearchSurname);
    return WideToStored(text);
}

// When stripping shown suffixes changes nothing, the stored birth name is returned as it stands,
// with no round trip through the wide form.
std::string RelativeSurnameOf(const TPerson* person) {
    if (!person) return {};
    const WideString surname = SurnameWithoutShownSuffixes(person);
    if (surname == StoredToWide(person->BirthName.c_str())) return person->BirthName.str();
    return WideToStored(surname);
}

TPerson* NewPersonFromBuffers(std::initializer_list<const TPerson*> namedAfter) {
    TPerson* p = AppendNewPerson(nullptr);
    p->BirthName = OwnedText(NameSearchSurname.c_str());
    p->GivenNames = OwnedText(NameSearchGivenNames.c_str());
    for (const TPerson* relative : namedAfter) TakeShownPrefixes(p, relative);
    return p;
}

// In new-person mode, a person not yet in the list (no neighbours and not its head) is inserted
// sorted before links point to it.
void PrepareLinking(TPerson* person) {
    SetModified(true);
    if (NewPersonMode && person && !person->Next && !person->Previous && person != FamilyList)
        InsertPersonSorted(person);
}

// A child already among the parent's ancestors would close a loop. Example: with A the father of
// B, MayBeParentOf(B, A) finds A among B's ancestors and returns false.
bool MayBeParentOf(const TPerson* parent, const TPerson* child) {
    if (!parent || !child || parent == child) return false;
    return Reachable(parent, true).count(child) == 0;
}
