// Kept references of an imported file: which record a kept pointer names in
// this export, and the kept records of no person (see GedcomExport.h).

#include <algorithm>
#include <cctype>
#include <iterator>
#include <unordered_set>

#include "files/GedcomExportRun.h"
#include "files/GedcomLines.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"

namespace {

void Note(std::unordered_map<std::string, std::string>& map, std::string key, std::string value) {
    auto [it, fresh] = map.emplace(std::move(key), value);
    if (!fresh && it->second != value) it->second.clear(); // several records held it
}

// References of the forms the export gives its own records.
bool IsOwnReferenceForm(std::string_view ref) {
    if (ref == "@SUBM@" || ref == "@CN1@") return true;
    if (ref.size() < 4 || (ref[1] != 'I' && ref[1] != 'F' && ref[1] != 'O')) return false;
    for (std::size_t i = 2; i + 1 < ref.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(ref[i]))) return false;
    return true;
}

// The record type the import takes from a record line's value: the first
// word, "FAMILY" as "FAM", at most four bytes, in upper case.
std::string ReadRecordType(std::string_view value) {
    std::size_t w = 0;
    while (w < value.size() && value[w] != ' ' && value[w] != '\t') ++w;
    std::string type(value.substr(0, w));
    for (char& c : type)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (type == "FAMILY") type = "FAM";
    else if (type.size() > 4) type.resize(4);
    return type;
}

// Lines the family reader takes for members, marriage or pictures; a family
// record without them reads back as the same kept lines and nothing else.
bool HasFamilyMemberLines(const TTagNode* lines) {
    for (const TTagNode* n = lines; n; n = n->NextSibling.get()) {
        const std::string_view tag = n->Tag.view();
        if (tag == "HUSB" || tag == "WIFE" || tag == "CHIL" || tag == "MARR" || tag == "_MARR" || tag == "OBJE" ||
            tag == "_STAT")
            return true;
    }
    return false;
}

bool HasSpouseLines(const TTagNode* lines) {
    for (const TTagNode* n = lines; n; n = n->NextSibling.get())
        if (n->Tag.view() == "HUSB" || n->Tag.view() == "WIFE") return true;
    return false;
}

// One person is husband and wife: the import keeps such a family as a record
// again, and makes no partnership of it.
bool HasOneSpouseAsBoth(const TTagNode* lines) {
    const TTagNode* husband = nullptr;
    const TTagNode* wife = nullptr;
    for (const TTagNode* n = lines; n; n = n->NextSibling.get()) {
        if (n->Tag.view() == "HUSB" && !husband) husband = n;
        else if (n->Tag.view() == "WIFE" && !wife) wife = n;
    }
    return husband && wife && LooksLikeGedcomPointer(husband->Value.view()) && husband->Value.view() == wife->Value.view();
}

// A kept record is kept because the import read it as no person, family or
// submitter. Written as one of those (a type the conversion into the output
// encoding shortened, or the lines of an unmarried family kept as "FAM"),
// its next import would make persons and links the family never had; an
// underscore makes it a record of its own kind, which the import keeps again.
// A family record of lines that make nothing (an unmarried or empty family's
// notes and custom lines) stays a family: a strict 5.5.1 reader takes no
// record type of its own.
void KeepRecordTypeKept(TTagNode& record, bool utf8) {
    const std::string type = ReadRecordType(CStrToOutputText(record.Value.get(), utf8));
    if (type == "FAM" && record.Value.view() == "FAM" && !HasFamilyMemberLines(record.FirstChild.get())) return;
    // A further submitter, kept whole, is one to any reader.
    if (type == "SUBM" && record.Value.view() == "SUBM")
        for (const TTagNode* n = record.FirstChild.get(); n; n = n->NextSibling.get())
            if (n->Tag.view() == "NAME") return;
    // A family of no spouse (its children, its marriage) reads back as the same lines: a family record still.
    if (type == "FAM" && record.Value.view() == "FAM" &&
        (!HasSpouseLines(record.FirstChild.get()) || HasOneSpouseAsBoth(record.FirstChild.get())))
        return;
    if (type == "INDI" || type == "FAM" || type == "SUBM") record.Value.assign("_" + record.Value.str());
}

// The kind of record a line of the tag points to; empty where any may be.
std::string_view PointedRecordType(std::string_view tag) {
    static constexpr std::pair<std::string_view, std::string_view> kPointers[] = {
        {"HUSB", "INDI"}, {"WIFE", "INDI"}, {"CHIL", "INDI"}, {"ASSO", "INDI"}, {"ALIA", "INDI"},
        {"ANCI", "SUBM"}, {"DESI", "SUBM"}, {"SUBM", "SUBM"}, {"FAMC", "FAM"},  {"FAMS", "FAM"},
        {"OBJE", "OBJE"}, {"NOTE", "NOTE"}, {"SOUR", "SOUR"}, {"REPO", "REPO"}, {"SUBN", "SUBN"},
    };
    for (const auto& [pointing, type] : kPointers)
        if (pointing == tag) return type;
    return {};
}

// The kind of record a reference of this export names: the export's own
// forms by their letter, a kept record by its type.
std::string_view RecordTypeOf(const GedcomExportRun& run, const std::string& ref) {
    if (ref == "@SUBM@") return "SUBM";
    if (IsOwnReferenceForm(ref)) return ref[1] == 'I' ? "INDI" : ref[1] == 'F' ? "FAM" : ref[1] == 'O' ? "OBJE" : "";
    const auto it = run.keptRecordTypes.find(ref);
    return it == run.keptRecordTypes.end() ? std::string_view() : std::string_view(it->second);
}

} // namespace

bool IsOwnFamilyReference(std::string_view ref) { return ref.size() >= 4 && ref[1] == 'F' && IsOwnReferenceForm(ref); }

std::unordered_map<std::string, std::string>::const_iterator FindKeptRef(const GedcomExportRun& run,
                                                                         std::string_view pointer) {
    const auto it = run.keptRefs.find(std::string(pointer));
    if (it != run.keptRefs.end()) return it;
    std::string upper(pointer);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper == pointer ? it : run.keptRefs.find(upper);
}

bool IsKeptSubmitterLines(const TTagNode* record) {
    if (!record || record->Value.view() != "SUBM" || !LooksLikeGedcomPointer(record->Tag.view())) return false;
    // A further submitter record, kept whole, has its name.
    for (const TTagNode* n = record->FirstChild.get(); n; n = n->NextSibling.get())
        if (n->Tag.view() == "NAME") return false;
    return true;
}

void WriteKeptSubmitterLines(GedcomExportRun& run) {
    for (const TTagNode* n = FileTagTree.get(); n; n = n->NextSibling.get()) {
        if (!IsKeptSubmitterLines(n) || !n->FirstChild) continue;
        GedcomPointerNodes pointers;
        TagTreePtr lines = CopyTagTree(n->FirstChild.get());
        // Tags of older versions (COMM) go out as our own, so the record stays valid 5.5.1 and keeps them.
        // EMAI is the spelling of EMAIL in lines kept by earlier versions, which the tree writer writes whole.
        static constexpr std::string_view kSubmitterTags[] = {"NAME", "ADDR", "PHON", "EMAI", "EMAIL", "FAX", "WWW",
                                                              "OBJE", "LANG", "RFN", "RIN", "NOTE", "CHAN"};
        for (TTagNode* line = lines.get(); line; line = line->NextSibling.get()) {
            const std::string_view tag = line->Tag.view();
            if (tag.empty() || tag[0] == '_' || tag == kKeptRefTag) continue;
            if (std::find(std::begin(kSubmitterTags), std::end(kSubmitterTags), tag) == std::end(kSubmitterTags))
                line->Tag.assign("_" + std::string(tag));
        }
        ResolveKeptPointers(run, lines, pointers);
        WriteTagTree(run.out, 1, lines.get(), &pointers);
    }
}

void BuildKeptReferenceMap(GedcomExportRun& run) {
    run.keptRefs.clear();
    run.keptRecordNames.clear();
    run.keptRecordTypes.clear();
    run.keptFamilies.clear();
    run.keptSpouseLines.clear();
    run.noCoupleFamilyLines.clear();
    std::unordered_set<std::string> keptFamilyRecords;
    for (const TTagNode* n = FileTagTree.get(); n; n = n->NextSibling.get())
        if (n->Value.view() == "FAM" && LooksLikeGedcomPointer(n->Tag.view())) keptFamilyRecords.insert(n->Tag.str());
    for (std::size_t at = 0; at < run.persons.size(); ++at) {
        TPerson* p = run.persons[at];
        PrefetchPersons(run.persons, at);
        if (const std::string_view ref = KeptRefOf(p->TagTree.get()); !ref.empty()) Note(run.keptRefs, std::string(ref), PersonRef(p));
        // The family of parents who are no couple that the child stood in.
        if (p->TagTree)
            for (const TTagNode* t = p->TagTree->NextSibling.get(); t && t->Tag.view() == kNoCoupleFamilyRefTag;
                 t = t->NextSibling.get())
                if (const int n = GedcomNoCoupleFamilyOf(p); n > 0) {
                    Note(run.keptRefs, t->Value.str(), FamilyRef(n));
                    if (keptFamilyRecords.count(t->Value.str())) run.noCoupleFamilyLines.emplace(t->Value.str(), n);
                }
        if (PartnershipTagTrees.Count() == 0) continue;
        int i = 0;
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get(), ++i) {
            if (e->PartnershipKey.empty()) continue;
            const std::string_view ref = KeptRefOf(GetPartnerFamily(p, i));
            int n = CoupleFamilyOfEntry(p, i);
            // A family of the person alone that has no number of its own is
            // written as the family of its children with their one parent.
            if (n == 0 && !e->Partner && !ref.empty()) n = GedcomOneParentFamilyOf(p);
            if (!ref.empty() && n > 0) Note(run.keptRefs, std::string(ref), FamilyRef(n));
            if (n > 0)
                for (const TTagNode* t = GetPartnerFamily(p, i); t; t = t->NextSibling.get())
                    if ((t->Tag.view() == "HUSB" || t->Tag.view() == "WIFE") && LooksLikeGedcomPointer(t->Value.view()))
                        run.keptSpouseLines.insert(t->Value.str() + " " + FamilyRef(n));
        }
    }
    // Kept records keep their references unless the export's own records or
    // other kept records use them.
    std::unordered_set<std::string> taken;
    for (const TTagNode* n = FileTagTree.get(); n; n = n->NextSibling.get()) taken.insert(n->Tag.str());
    std::unordered_set<std::string> given;
    int k = 0;
    for (const TTagNode* n = FileTagTree.get(); n; n = n->NextSibling.get()) {
        std::string name = n->Tag.str();
        if (IsKeptSubmitterLines(n)) {
            // Written into the export's own submitter record.
            run.keptRecordNames.push_back(name);
            Note(run.keptRefs, name, "@SUBM@");
            continue;
        }
        if (LooksLikeGedcomPointer(name) && (IsOwnReferenceForm(name) || given.count(name))) {
            do name = "@K" + std::to_string(++k) + "@";
            while (taken.count(name) || given.count(name));
        }
        given.insert(name);
        run.keptRecordNames.push_back(name);
        if (!LooksLikeGedcomPointer(n->Tag.view()) || run.noCoupleFamilyLines.count(n->Tag.str())) continue;
        Note(run.keptRefs, n->Tag.str(), name);
        run.keptRecordTypes[name] = ReadRecordType(n->Value.view());
        const std::string_view type = n->Value.view().substr(0, 4);
        if (n->Value.view() == "FAM") run.keptFamilies.insert(name);
        for (const TTagNode* c = n->FirstChild.get(); c; c = c->NextSibling.get()) {
            if (c->Tag.view() == kShownTextTag) run.keptTexts[name] = c->Value.str();
            else if (type == "OBJE" && c->Tag.view() == "FILE" && !c->Value.empty())
                run.keptMedia.emplace(c->Value.str(), name);
        }
    }
}

void ResolveKeptPointers(const GedcomExportRun& run, TagTreePtr& tree, GedcomPointerNodes& pointers,
                         std::vector<std::string>* dropped, bool sealingsFindTheirFamily) {
    const auto names = [&run](std::string_view value) {
        const auto it = FindKeptRef(run, value);
        return it != run.keptRefs.end() && !it->second.empty();
    };
    // A sealing to parents is nothing without its family: one whose family is
    // not written goes whole, rather than out without the FAMC it must have.
    for (TagTreePtr* slot = &tree; *slot;) {
        int families = 0, lost = 0;
        if ((*slot)->Tag.view() == "SLGC")
            for (const TTagNode* c = (*slot)->FirstChild.get(); c; c = c->NextSibling.get()) {
                if (c->Tag.view() != "FAMC") continue;
                ++families;
                if (LooksLikeGedcomPointer(c->Value.view()) && !names(c->Value.view())) ++lost;
            }
        if ((*slot)->Tag.view() != "SLGC" || (families > 0 && lost < families) ||
            (families == 0 && sealingsFindTheirFamily)) {
            slot = &(*slot)->NextSibling;
            continue;
        }
        // One without any FAMC (its pointer named no record) lacks a line it must have.
        if (dropped) dropped->push_back(families == 0 ? "Incomplete SLGC" : "SLGC");
        TagTreePtr gone = std::move(*slot);
        *slot = std::move(gone->NextSibling);
    }
    std::vector<TagTreePtr*> chains;
    if (tree) chains.push_back(&tree);
    while (!chains.empty()) {
        TagTreePtr* slot = chains.back();
        chains.pop_back();
        while (*slot) {
            TTagNode* n = slot->get();
            const std::string_view tag = n->Tag.view();
            bool drop =
                tag == kKeptRefTag || tag == kShownTextTag || tag == kNoCoupleFamilyRefTag || tag == kLiteralValueTag;
            if (!drop && LooksLikeGedcomPointer(n->Value.view()) && !HoldsLiteralValue(*n)) {
                const auto it = FindKeptRef(run, n->Value.view());
                // A pointer names a record of its own kind, or none.
                const std::string_view wanted = PointedRecordType(n->Tag.view());
                const bool written = it != run.keptRefs.end() && !it->second.empty();
                const std::string_view kind = written ? RecordTypeOf(run, it->second) : std::string_view();
                if (!written || (!wanted.empty() && kind != wanted)) {
                    drop = true;
                    // A bare member line says no more than the links the family is written from.
                    const bool member = n->Tag.view() == "HUSB" || n->Tag.view() == "WIFE" || n->Tag.view() == "CHIL";
                    // A line that names a record of a kind it may not name goes for that reason.
                    const char* reason = !written ? "" : kind == "FAM" ? "NamesFamily " : "NamesOtherKind ";
                    if (dropped && (n->FirstChild || !member)) dropped->push_back(reason + n->Tag.str());
                } else {
                    n->Value.assign(it->second);
                    pointers.insert(n);
                }
            }
            if (drop) {
                TagTreePtr gone = std::move(*slot);
                *slot = std::move(gone->NextSibling);
                continue;
            }
            // Another program's line of a hidden line's tag keeps its literal mark,
            // which says so to the writer.
            if (n->FirstChild && !(IsHiddenTag(tag) && HoldsLiteralValue(*n))) chains.push_back(&n->FirstChild);
            slot = &n->NextSibling;
        }
    }
}

void GiveSealingsTheirFamily(TagTreePtr& tree, GedcomPointerNodes& pointers, std::vector<std::string>& dropped) {
    std::vector<std::string_view> families;
    for (const TTagNode* n = tree.get(); n; n = n->NextSibling.get())
        if (n->Tag.view() == "FAMC" && LooksLikeGedcomPointer(n->Value.view()) &&
            std::find(families.begin(), families.end(), n->Value.view()) == families.end())
            families.push_back(n->Value.view());
    const std::string family = families.size() == 1 ? std::string(families.front()) : std::string();
    for (TagTreePtr* slot = &tree; *slot;) {
        TTagNode* n = slot->get();
        bool named = false;
        for (const TTagNode* c = n->FirstChild.get(); c && !named; c = c->NextSibling.get()) named = c->Tag.view() == "FAMC";
        if (n->Tag.view() != "SLGC" || named) {
            slot = &n->NextSibling;
            continue;
        }
        if (family.empty()) {
            dropped.push_back("Incomplete SLGC");
            TagTreePtr gone = std::move(*slot);
            *slot = std::move(gone->NextSibling);
            continue;
        }
        // After the date, temple and place, where 5.5.1 has it.
        TagTreePtr* at = &n->FirstChild;
        for (TagTreePtr* c = &n->FirstChild; *c; c = &(*c)->NextSibling)
            if ((*c)->Tag.view() == "DATE" || (*c)->Tag.view() == "TEMP" || (*c)->Tag.view() == "PLAC")
                at = &(*c)->NextSibling;
        auto line = std::make_unique<TTagNode>();
        line->Tag.assign("FAMC");
        line->Value.assign(family);
        line->NextSibling = std::move(*at);
        *at = std::move(line);
        pointers.insert(at->get());
        slot = &n->NextSibling;
    }
}

std::string DroppedLinesNote(std::string_view person, std::string_view dropped) {
    std::string note(person);
    note += dropped.find(' ') == std::string_view::npos ? " KeptLines " : " ";
    note += dropped;
    return note;
}

namespace {

// A kept record's type and the text after it.
std::pair<std::string_view, std::string_view> KeptRecordParts(const TTagNode& record) {
    const std::string_view value = record.Value.view();
    if (!LooksLikeGedcomPointer(record.Tag.view())) return {record.Tag.view(), value};
    std::size_t w = 0;
    while (w < value.size() && value[w] != ' ' && value[w] != '\t') ++w;
    std::size_t t = w;
    while (t < value.size() && (value[t] == ' ' || value[t] == '\t')) ++t;
    return {value.substr(0, w), value.substr(t)};
}

} // namespace

bool KeptRecordHoldsText(const TTagNode& record) {
    const auto [type, text] = KeptRecordParts(record);
    return RecordLineHoldsText(type, text);
}

std::size_t KeptRecordTextStart(const TTagNode& record) {
    const auto [type, text] = KeptRecordParts(record);
    const std::string_view value = record.Value.view();
    if (!RecordLineHoldsText(type, text)) return value.size();
    return LooksLikeGedcomPointer(record.Tag.view()) ? std::min(value.size(), type.size() + 1) : 0;
}

void KeepRecordHeadNoContinuation(TTagNode* first) {
    // The first line written: hidden lines are not.
    while (first && IsHiddenTag(first->Tag.view())) first = first->NextSibling.get();
    if (first && (first->Tag.view() == "CONC" || first->Tag.view() == "CONT")) first->Tag.assign("_" + first->Tag.str());
}

void KeepRecordLinesNoContinuation(TTagNode* first) {
    for (TTagNode* n = first; n; n = n->NextSibling.get())
        if (n->Tag.view() == "CONC" || n->Tag.view() == "CONT") n->Tag.assign("_" + n->Tag.str());
}

namespace {

// Of the note records the persons' notes cited and no longer show, those no
// other line points to: a person's line of another kind, a line below a
// note line or an event, a family's line or another kept record's.
std::unordered_set<std::string> NotesNoLongerCited(const GedcomExportRun& run) {
    std::unordered_set<std::string> gone;
    for (const std::string& ref : run.uncitedNotes)
        if (!run.citedNotes.count(ref)) gone.insert(ref);
    if (gone.empty()) return gone;
    const auto pointsTo = [&](const TTagNode* tree, bool personTop) {
        std::vector<std::pair<const TTagNode*, bool>> todo;
        if (tree) todo.emplace_back(tree, personTop);
        while (!todo.empty()) {
            const auto [n, top] = todo.back();
            todo.pop_back();
            if (n->NextSibling) todo.emplace_back(n->NextSibling.get(), top);
            if (n->FirstChild) todo.emplace_back(n->FirstChild.get(), false);
            // A person's bare note line was written or dropped by its text.
            if (top && n->Tag.view() == "NOTE" && !n->FirstChild) continue;
            if (!LooksLikeGedcomPointer(n->Value.view())) continue;
            const auto it = FindKeptRef(run, n->Value.view());
            if (it != run.keptRefs.end()) gone.erase(it->second);
        }
    };
    for (const TPerson* p : run.persons) {
        pointsTo(p->TagTree.get(), true);
        if (PartnershipTagTrees.Count() == 0) continue;
        int i = 0;
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get(), ++i)
            if (!e->PartnershipKey.empty()) pointsTo(GetPartnerFamily(p, i), false);
    }
    for (const TTagNode* record = FileTagTree.get(); record; record = record->NextSibling.get())
        pointsTo(record->FirstChild.get(), false);
    return gone;
}

} // namespace

void WriteKeptRecords(GedcomExportRun& run) {
    if (!FileTagTree) return;
    GedcomPointerNodes pointers;
    TagTreePtr copy = CopyTagTree(FileTagTree.get());
    // Record names first, so that resolving cannot drop a record line.
    std::size_t i = 0;
    std::vector<std::string> originalTags;
    for (TTagNode* n = copy.get(); n; n = n->NextSibling.get(), ++i) {
        if (!run.noCoupleFamilyLines.empty()) originalTags.push_back(n->Tag.str());
        if (i < run.keptRecordNames.size()) n->Tag.assign(run.keptRecordNames[i]);
    }
    const std::unordered_set<std::string> uncited = NotesNoLongerCited(run);
    i = 0;
    for (TagTreePtr* slot = &copy; *slot;) {
        const TTagNode* n = slot->get();
        const bool uncitedNote = !uncited.empty() && n->Value.view().substr(0, 4) == "NOTE" && uncited.count(n->Tag.str());
        // Lines written in their family of parents who are no couple.
        const bool inFamily = i < originalTags.size() && run.noCoupleFamilyLines.count(originalTags[i]);
        ++i;
        if (!uncitedNote && !inFamily && !IsKeptSubmitterLines(n)) {
            slot = &(*slot)->NextSibling;
            continue;
        }
        TagTreePtr gone = std::move(*slot);
        *slot = std::move(gone->NextSibling);
    }
    if (!copy) return;
    for (TTagNode* n = copy.get(); n; n = n->NextSibling.get()) {
        GedcomPointerNodes inner;
        ResolveKeptPointers(run, n->FirstChild, inner);
        pointers.insert(inner);
        KeepRecordTypeKept(*n, run.Utf8());
        // A record line that holds its text (a note record's, "SNOTE shared")
        // is continued by its CONT and CONC lines, as the import read them.
        if (!KeptRecordHoldsText(*n)) KeepRecordHeadNoContinuation(n->FirstChild.get());
        if (LooksLikeGedcomPointer(n->Value.view()) && run.keptRefs.count(n->Value.str())) {
            // "0 TAG @X@" records (rare) point like any other line.
            const std::string& to = run.keptRefs.at(n->Value.str());
            if (!to.empty()) {
                n->Value.assign(to);
                pointers.insert(n);
            }
        }
    }
    WriteTagTree(run.out, 0, copy.get(), &pointers);
}
