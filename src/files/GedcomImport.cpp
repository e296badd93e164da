// The GEDCOM import run: opening, scenario lists, header, the records by
// their types, references resolved once the file is read, the second pass
// over the relatives' name texts, closing and report.

#include "files/GedcomImport.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "app/Language.h"
#include "app/Progress.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/AddedReferences.h"
#include "files/FileGlobals.h"
#include "files/GedcomChildLimit.h"
#include "files/GedcomImportRun.h"
#include "files/GedcomOpening.h"
#include "platform/CStrings.h"
#include "platform/Product.h"
#include "model/ChangeState.h"
#include "model/FamilyOrder.h"
#include "model/GedcomDate.h"
#include "model/PersonTexts.h"
#include "model/RecordTexts.h"
#include "model/TagTree.h"
#include "model/TextShares.h"
#include "model/Relatives.h"
#include "platform/Prefetch.h"
#include "platform/StoredText.h"
#include "platform/Locale.h"
#include "platform/SharedBlocks.h"

std::string ImportSourceId;
std::string ImportSourceProgram;
std::string ImportPlaceForm;

std::string UpperReference(std::string_view reference) {
    std::string key(reference);
    for (char& c : key) c = UpperAscii(c);
    return key;
}

void AppendWithBreak(OwnedText& field, std::string_view text, bool lineBreak) {
    std::string s = field.str();
    if (lineBreak && !s.empty()) s += "\r\n";
    s.append(text);
    AssignPersonText(field, s);
}

std::string GedcomImportRun::LangStored(std::string_view key) const { return WideToStored(GetLangText(key)); }

bool GedcomImportRun::SkipVoidPointerLines() {
    reader.Report.AddRepeated(ReportIgnoriert, "PointerToNoRecordLeftOut", [&] {
        return FormatLangTextSI("PointerToNoRecordLeftOut", DecodeStoredText(reader.TagLast()), reader.GedcomLineNumber);
    });
    return SkipLineAndBelow();
}

bool GedcomImportRun::SkipLineAndBelow() {
    const int level = reader.Level;
    bool ok;
    while ((ok = reader.ReadGedcomLine()) && reader.Level > level) {
    }
    return ok;
}

namespace {

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

int Clamp(std::int64_t v) { return static_cast<int>(std::min<std::int64_t>(v, 0x7fffffff)); }

} // namespace

TPerson* GedcomImportRun::GetGedcomPerson(std::string_view reference) {
    const std::string_view ref = Trimmed(reference);
    if (ref.empty()) return nullptr;
    bool added = false;
    TPerson*& place = xrefs.FindOrAdd(ref, added);
    if (!added) return place;
    TPerson* p = AppendNewPerson(last);
    place = p;
    xrefs.NoteLatestPerson(p);
    if (!FamilyList) FamilyList = p;
    last = p;
    p->Sex = 3;
    // The reference from the start: a person no record of the file gives is
    // still the one the family's kept CHIL line names.
    auto ref0 = std::make_unique<TTagNode>();
    ref0->Tag.assign(kKeptRefTag);
    ref0->Value.assign(ref);
    p->TagTree = std::move(ref0);
    ++result.personsCreated;
    return p;
}

void GedcomImportRun::ReportRecordTwice() {
    const bool familyRecord = EqualsNoCase(reader.Value, "FAM");
    const std::string_view key = familyRecord ? "GedcomFamilyRecordTwice" : "GedcomRecordTwice";
    reader.Report.AddRepeated(ReportSonstiges, key, [&] {
        const WideString ref = DecodeStoredText(TrimBlanksAndTabs(reader.Tag));
        return familyRecord ? FormatLangTextIS(key, reader.GedcomLineNumber, ref)
                            : FormatLangTextISS(key, reader.GedcomLineNumber, DecodeStoredText(reader.Value), ref);
    });
}

TPerson* GedcomImportRun::FindGedcomPerson(std::string_view text) const {
    if (text.empty() || text.front() != '@') return nullptr;
    return xrefs.Find(Trimmed(text));
}

std::string_view GedcomImportRun::ReferenceOf(const TPerson* person) const { return xrefs.ReferenceOf(person); }

namespace {

// A relative's text when it may be a reference: only those are measured.
std::string_view ReferenceText(const OwnedText& text) {
    const char* s = text.get();
    return s && *s == '@' ? std::string_view(s) : std::string_view();
}

// Parents stand anywhere in the family: the records of the parents two
// persons ahead and the first child entries of those one ahead are fetched
// into the cache before the sibling lists read them.
void FetchParentsAhead(const TPerson* p) {
    const TPerson* next = p->Next;
    if (!next) return;
    for (const TPerson* parent : {next->Father, next->Mother})
        if (parent && parent->Children) Prefetch(parent->Children.get());
    if (const TPerson* after = next->Next)
        for (const TPerson* parent : {after->Father, after->Mother})
            if (parent) Prefetch(&parent->Children);
}

// The person a relative's text names by reference: the one its entry links.
// The family's links name a person not read yet so until its name is known;
// a name that only looks like a reference ("@I1@" as given names) is a text.
TPerson* NamedByReference(const GedcomImportRun& run, const OwnedText& text, TPerson* linked) {
    return linked && run.FindGedcomPerson(ReferenceText(text)) == linked ? linked : nullptr;
}

// The relatives a person's lists name by reference: named by their names.
void ResolveRelativeNames(GedcomImportRun& run, TPerson* p) {
    if (const TPerson* f = NamedByReference(run, p->FatherName, p->Father)) p->FatherName.assign(FormatGivenNames(f));
    if (const TPerson* m = NamedByReference(run, p->MotherName, p->Mother)) p->MotherName.assign(FormatGivenNames(m));
    for (TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get())
        if (const TPerson* q = NamedByReference(run, e->PartnerName, e->Partner))
            e->PartnerName.assign(FormatGivenNames(q));
    for (TRelativeEntry* e = p->Children.get(); e; e = e->Next.get())
        if (const TPerson* q = NamedByReference(run, e->NameText, e->Person)) {
            e->NameText.assign(FormatPersonName(q));
            run.siblingSource.valid = false;
        }
}

// Every person once: references resolved, relatives linked, dates normalized.
// Without a relative's name that begins with "@" no list is looked through.
// The file's references name its records: the texts of the family's persons
// up to familyLast (when a file is added) are no file's.
void SecondPass(GedcomImportRun& run, TPerson* first, const TPerson* familyLast, ImportedNameNormalizer& names) {
    SetProgressCount(run.indiCount);
    int n = 0;
    bool added = familyLast == nullptr;
    for (TPerson* p = first; p; p = p->Next) {
        ShowProgress(++n, 2, 2);
        FetchParentsAhead(p);
        if (added) run.ResolvePersonReferences(p);
        added = added || p == familyLast;
        if (run.namesMayRefer) ResolveRelativeNames(run, p);
        run.AddSiblingsFromParents(p);
        if (run.namesMayRefer)
            for (TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get())
                if (const TPerson* q = NamedByReference(run, e->NameText, e->Person))
                    e->NameText.assign(FormatPersonName(q));
        // Godparents named by reference.
        if (const char* god = GetExtraText(p, 4); god && std::string_view(god).find('@') != std::string_view::npos) {
            std::string text(god);
            std::string done;
            while (true) {
                const std::string_view ref = ExtractXref(text);
                if (ref.empty()) break;
                const std::string r(ref);
                const TPerson* q = run.FindGedcomPerson(r);
                const std::string name = q ? FormatGivenFirst(q) : std::string();
                for (std::size_t at = text.find(r); at != std::string::npos; at = text.find(r, at + name.size()))
                    text.replace(at, r.size(), name);
            }
            SetExtraText(p, 4, OwnedText(text));
        }
        names.Person(p);
    }
}

} // namespace

void GedcomImportRun::AddSiblingsFromParents(TPerson* person) {
    if (!person->Father && !person->Mother) return;
    // Each person the list links is marked with this call's number, so that
    // each child is looked up once: a family of n children costs n*n, not
    // n*n*n. The marks stay from call to call, so no set is built each time.
    const std::uint32_t mark = ++siblingMark;
    if (siblingMarks.size() < xrefs.NumberLimit()) siblingMarks.resize(xrefs.NumberLimit(), 0);
    const auto marked = [&](const TPerson* p) {
        const std::size_t number = xrefs.NumberOf(p);
        std::uint32_t& m = number ? siblingMarks[number] : otherSiblingMarks[p];
        if (m == mark) return true;
        m = mark;
        return false;
    };
    if (!person->Siblings) {
        // No siblings of its own: the parents' children, each once, without
        // the person itself; the same for each child of these parents.
        SiblingSource& source = siblingSource;
        if (!source.valid || source.father != person->Father || source.mother != person->Mother) {
            source.entries.clear();
            for (const TPerson* parent : {person->Father, person->Mother}) {
                if (!parent) continue;
                for (const TRelativeEntry* c = parent->Children.get(); c; c = c->Next.get())
                    if (c->Person && !marked(c->Person)) source.entries.push_back(c);
            }
            source.father = person->Father;
            source.mother = person->Mother;
            source.valid = true;
        }
        std::unique_ptr<TRelativeEntry>* tail = &person->Siblings;
        for (const TRelativeEntry* c : source.entries) {
            if (c->Person == person) continue;
            auto e = std::make_unique<TRelativeEntry>();
            e->Person = c->Person;
            e->NameText = c->NameText;
            *tail = std::move(e);
            tail = &(*tail)->Next;
        }
        return;
    }
    std::unique_ptr<TRelativeEntry>* tail = &person->Siblings;
    for (; *tail; tail = &(*tail)->Next)
        if ((*tail)->Person) marked((*tail)->Person);
    for (TPerson* parent : {person->Father, person->Mother}) {
        if (!parent) continue;
        for (const TRelativeEntry* c = parent->Children.get(); c; c = c->Next.get()) {
            if (!c->Person || c->Person == person || marked(c->Person)) continue;
            auto e = std::make_unique<TRelativeEntry>();
            e->Person = c->Person;
            e->NameText = c->NameText;
            *tail = std::move(e);
            tail = &(*tail)->Next;
        }
    }
}

namespace {

void ReadHeader(GedcomImportRun& run, GedcomHeaderCoding& coding) {
    GedcomLineReader& r = run.reader;
    GedcomReport& report = r.Report;
    std::string level1, name, version;
    bool sour = false;
    // An added file's start person is not the family's.
    const bool add = run.options.mode == GedcomImportAdd;
    std::size_t sourAt = 0;
    while (run.Next() && r.Level > 0) {
        coding.Line(r);
        if (r.Level == 1) {
            level1 = r.Tag;
            if (r.Tag == "SOUR") {
                ImportSourceId = r.Value;
                sour = true;
                name.clear();
                version.clear();
                sourAt = report.AllgemeinList.size();
            } else if (r.Tag == "DATE") {
                run.result.creationDate = GedcomDateToDisplayText(r.Value);
                report.AllgemeinList.push_back(GetLangText("CreationDate") + u": " + DecodeStoredText(run.result.creationDate));
            } else if (r.Tag == "FILE") {
                run.result.originalFileName = r.Value;
                report.AllgemeinList.push_back(GetLangText("OriginalFileName") + u": " + DecodeStoredText(r.Value));
            } else if (r.Tag == "_NAVM" && !add) {
                StartPersonMode = std::atoi(r.Value.c_str());
            } else if (r.Tag == "SUBM" && run.headerSubmitter.empty()) {
                run.headerSubmitter = TrimBlanksAndTabs(r.Value);
            }
        } else if (r.Level == 2) {
            if (level1 == "SOUR" && r.Tag == "VERS") version = r.Value;
            else if (level1 == "SOUR" && r.Tag == "NAME") name = r.Value;
            else if (level1 == "_NAVM" && r.Tag == "_NAVI" && !add) StartPerson = run.GetGedcomPerson(r.Value);
            else if (level1 == "PLAC" && r.Tag == "FORM") ImportPlaceForm = r.Value;
        }
    }
    if (sour) {
        std::string program = name.empty() ? ImportSourceId : name;
        if (!version.empty()) program += program.empty() ? version : " " + version;
        ImportSourceProgram = program;
        run.result.sourceProgram = program;
        report.AllgemeinList.insert(report.AllgemeinList.begin() + static_cast<std::ptrdiff_t>(sourAt),
                                    GetLangText("SourceProgram") + u": " + DecodeStoredText(program));
    }
    r.LineHeldBack = r.Level == 0;
    coding.Finish(r);
}

void LoadScenarioLists(GedcomImportRun& run) {
    const GedcomScenario& s = run.options.scenario;
    if (s.UseIgnoreList)
        for (const std::string& e : s.IgnoreList) run.ignoreList.push_back(e.empty() ? "UNKNOWN" : e);
    if (s.UseReplaceList)
        for (const std::string& line : s.ReplaceList) {
            const std::size_t eq = line.find('=');
            run.replaceKeys.push_back(line.substr(0, eq));
            run.replaceLabels.push_back(eq == std::string::npos ? std::string() : line.substr(eq + 1));
        }
}

// Adding a file: the family's kept records wait aside while the file's are
// read into FileTagTree (so that nothing of the file is taken for theirs),
// and go back ahead of them when the import ends, however it ends.
class FamilyRecordsAside {
public:
    explicit FamilyRecordsAside(bool add) : add_(add) {
        if (add_) records_ = std::move(FileTagTree);
        else FreeTagTree(FileTagTree);
    }
    ~FamilyRecordsAside() { Join(); }
    FamilyRecordsAside(const FamilyRecordsAside&) = delete;
    FamilyRecordsAside& operator=(const FamilyRecordsAside&) = delete;

    void Join() {
        if (!add_) return;
        add_ = false;
        TagTreePtr added = std::move(FileTagTree);
        FileTagTree = std::move(records_);
        JoinAddedRecords(std::move(added));
    }

private:
    bool add_;
    TagTreePtr records_;
};

// A record of a type no reader takes, or lines outside records: kept whole.
void KeepWholeRecord(GedcomImportRun& run) {
    run.activeStack = &run.fileStack;
    run.KeepFileRecordLine();
    while (run.Next() && run.reader.Level > 0) run.KeepFileRecordLine();
}

} // namespace

GedcomImportResult ReadGedcomImport(const GedcomImportOptions& options) {
    // The persons' texts and lists are made in one go: into shared blocks.
    const ScopedSharedBlocks blocks;
    GedcomLineReader reader;
    GedcomImportRun run(options, reader);
    GedcomOpenOptions openOptions;
    openOptions.fileName = options.fileName;
    openOptions.bytes = options.bytes;
    ProgressSetCaption(GetLangText("LoadFile"));
    const GedcomOpenResult opened = OpenGedcomImport(reader, openOptions);
    if (opened.code != GedcomOpenOk) {
        run.result.code = opened.code;
        run.result.messages = opened.messages;
        return run.result;
    }
    // A family too large for memory is refused before the family is touched.
    std::vector<GedcomLinkNotByBirth> notByBirth;
    switch (CountGedcomChildren(options.fileName, options.bytes, reader.LineDecoding(), MaxChildrenOfOneParent, {},
                                nullptr, &notByBirth)) {
    case GedcomChildCount::Within: break;
    case GedcomChildCount::TooMany:
        run.result.code = GedcomImportRefused;
        run.result.messages.push_back({FileMessage::Error, LANG_KEY("TooManyChildrenInFamily"), MaxChildrenOfOneParent});
        return run.result;
    case GedcomChildCount::TooManySiblings:
        run.result.code = GedcomImportRefused;
        run.result.messages.push_back(
            {FileMessage::Error, LANG_KEY("TooManySiblingsInFile"), static_cast<int>(SiblingEntryBound{}.perPerson)});
        return run.result;
    case GedcomChildCount::CannotRead:
        run.result.code = GedcomOpenCannotRead;
        run.result.messages.push_back({FileMessage::Error, LANG_KEY("CouldNotOpenFile"), 0});
        return run.result;
    }
    for (GedcomLinkNotByBirth& link : notByBirth)
        run.notBirthChildren[UpperReference(link.family)].push_back(std::move(link.person));
    ProgressShow();
    SetProgressCount(Clamp(reader.FileSize()));
    // About one person per 256 bytes of a file: the map is rarely rebuilt while it grows.
    run.xrefs.Reserve(static_cast<std::size_t>(reader.FileSize() / 256));

    // Set-up.
    const bool add = options.mode == GedcomImportAdd;
    std::optional<WrittenSharesCheck> familyCheck;
    if (add) familyCheck.emplace();
    std::string keptOriginator;
    TPerson* familyLast = nullptr;
    if (!add) {
        ClearModified();
        DeletedPersonCount = 0;
        ClearFamily();
        FamilyList = nullptr;
        OriginatorText.clear();
        StartPersonMode = 0;
        StartPerson = nullptr;
    } else {
        run.last = FamilyList ? GetLastPerson(FamilyList) : nullptr;
        familyLast = run.last;
        // The family's own persons may name relatives in any way.
        run.namesMayRefer = run.last != nullptr;
        keptOriginator = OriginatorText;
    }
    if (!add || !FamilyList) {
        if (!options.fileName.empty()) {
            LastFileName = options.fileName;
            CurrentFamilyFileName = options.fileName;
        }
    }
    ImportSourceId.clear();
    ImportSourceProgram.clear();
    if (!add) ImportPlaceForm.clear();
    LoadScenarioLists(run);
    // The scenario's date format holds for the rest of the import and after it
    // (the open command puts the system's back).
    if (!options.scenario.ShortDateFormat.empty()) {
        DateSeparator = options.scenario.DateSeparator;
        ShortDateFormat = options.scenario.ShortDateFormat;
    }
    // About one family per 768 bytes: the partnerships' trees are filed
    // without the list growing through every size on the way.
    PartnershipTagTrees.Reserve(PartnershipTagTrees.Count() + static_cast<std::size_t>(reader.FileSize() / 768));
    // The family's references, before any of the file's join them.
    const FamilyReferences familyReferences = add ? FamilyReferences::OfFamily() : FamilyReferences();
    FamilyRecordsAside familyRecords(add);
    run.fileStack.Start(&FileTagTree, 0);

    GedcomHeaderCoding coding(opened);
    ReadHeader(run, coding);
    run.ownExport = EqualsNoCase(ImportSourceId, ProductName);

    // Records.
    while (run.Next()) {
        run.activeStack = nullptr;
        if (reader.Level == 0 && StartsNoCase(reader.Tag, "TRLR")) {
            run.result.trailer = true;
            break;
        }
        if (reader.Level == 0 && !reader.Tag.empty() && reader.Tag.front() == '@') {
            const std::string& type = reader.Value;
            if (!EqualsNoCase(type, "SUBM")) {
                run.CompletePendingFamily();
                ShowProgress(Clamp(reader.FilePosition()), 1, 2);
            }
            if (EqualsNoCase(type, "INDI")) run.ReadIndividual();
            else if (EqualsNoCase(type, "FAM")) run.ReadFamilyRecord();
            else if (EqualsNoCase(type, "NOTE")) run.ReadNoteRecord();
            else if (EqualsNoCase(type, "SOUR")) run.ReadSourceRecord();
            else if (EqualsNoCase(type, "OBJE")) run.ReadMediaRecord();
            else {
                // The records kept whole keep their lines, a further one of a reference under one of its own.
                const std::string ref(TrimBlanksAndTabs(reader.Tag));
                if (!run.keptRecordRefs.insert(UpperReference(type + " " + ref)).second) run.ReportRecordTwice();
                if (EqualsNoCase(type, "SUBM")) run.ReadSubmitterRecord();
                else KeepWholeRecord(run);
            }
        } else {
            // A stray level-0 line ends the family before it too: a family kept
            // as a record of the file stays ahead of it, as in the file.
            if (reader.Level == 0) run.CompletePendingFamily();
            KeepWholeRecord(run);
        }
        if (reader.Level >= 0) reader.LineHeldBack = true;
    }
    run.activeStack = nullptr;
    run.SettleOriginator();
    run.CompletePendingFamily();
    run.OrderPartnersBySpouseLines();
    run.ReportLinksToNoFamily();
    run.KeepRolesSexDoesNotTell();
    run.KeepNoCoupleFamilyReferences();
    GedcomReport& report = reader.Report;
    if (!run.result.trailer) report.SonstigesList.push_back(GetLangText("PrematureEOF"));
    run.ResolveSharedRecords();
    run.ResolveShownTexts();
    if (!NamesOriginator(OriginatorText)) report.SonstigesList.push_back(GetLangText("OriginatorMissing"));

    TPerson* first = FamilyList ? GetFirstPerson(FamilyList) : nullptr;
    FamilyList = first;
    // The persons' dates in the same pass; their call names after it.
    ImportedNameNormalizer names(static_cast<std::size_t>(run.result.personsCreated));
    // Before the references are replaced by their records' texts.
    run.TakeOutPointersWithoutRecord();
    SecondPass(run, first, familyLast, names);

    // Closing: the references are done with before the names are sorted.
    run.xrefs.Clear();
    std::vector<std::uint32_t>().swap(run.siblingMarks);
    names.Finish();
    run.StampNamesAsGiven();
    if (add) {
        // The file's references apart from the family's, before its records join theirs.
        TPerson* const firstAdded = familyLast ? familyLast->Next : first;
        KeepAddedFileApart(familyReferences, firstAdded, PersonTrees(firstAdded, true), FileTagTree,
                           NamesOriginator(keptOriginator));
        familyRecords.Join();
    }
    WrittenSharesCheck::VerifyNew(add ? (familyLast ? familyLast->Next : first) : first);
    if (familyCheck) familyCheck->VerifyOwn();
    SortFamily(true, false);
    if (!add) CurrentPerson = StartPerson;
    ProgressClose();
    report.AllgemeinList.push_back(WideString());
    report.AllgemeinList.push_back(GetLangText("NumberOfPersons") + u": " + DecodeStoredText(std::to_string(run.indiCount)));
    if (add && NamesOriginator(keptOriginator)) OriginatorText = keptOriginator;

    run.result.code = 1;
    run.result.persons = run.indiCount;
    ImportReport.Append(std::move(reader.Report));
    return run.result;
}
