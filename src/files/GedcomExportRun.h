#pragma once
// What the record writers of one GEDCOM export share (internal to src/files).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "files/GedcomExport.h"
#include "model/GedcomDate.h"
#include "model/TagTree.h"
#include "model/TextShares.h"
#include "platform/Prefetch.h"
#include "platform/WideString.h"

// Hashes std::string keys and looks them up by string_view without a copy.
struct GedcomTextKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

struct GedcomExportRun {
    GedcomOutput& out;
    const GedcomExportOptions& options;
    GedcomExportResult& result;
    TPerson* first = nullptr;
    std::vector<TPerson*> persons; // in list order (NumberGedcomPersons)
    int passes = 2;
    // Reference in the imported file -> reference in this export; "" when
    // several records held it (such pointers are left out).
    std::unordered_map<std::string, std::string> keptRefs;
    // New names of the kept records (their level-0 tags) by position.
    std::vector<std::string> keptRecordNames;
    // The record types of the kept records by their names in this export.
    std::unordered_map<std::string, std::string> keptRecordTypes;
    // Texts the persons got for kept NOTE and SOUR records, by the records'
    // references in this export (stored form).
    std::unordered_map<std::string, std::string> keptTexts;
    // Kept OBJE records by the file they name (stored form): their references in this export.
    std::unordered_map<std::string, std::string> keptMedia;
    int lastProgress = -1;
    // Dates with words in their GEDCOM form, by stored text.
    std::unordered_map<std::string, std::string, GedcomTextKeyHash, std::equal_to<>> dates;
    // What a later pass needs, gathered in list order by an earlier one, so
    // that the later pass visits only these and not every person again.
    bool gathered = false;
    std::vector<TPerson*> mediaPersons;     // persons with attached files
    std::vector<TPerson*> sourcePersons;    // 6.0: persons with sources
    std::vector<TPerson*> godparentPersons; // 6.0: persons with godparents
    std::vector<std::pair<TPerson*, const TPartnerEntry*>> marriages; // 6.0: couple entries with marriage data
    // The language's date words, looked up once for the run.
    DisplayDateWords dateWords;
    // The same words where they are printable ASCII, in upper case: most
    // dates with words are read with them without wide texts (GedcomDateText).
    struct AsciiDateWords {
        struct Qualifier {
            std::string tag;
            std::vector<std::string> openers, closers;
        };
        std::vector<Qualifier> qualifiers;
        std::vector<std::string> eras;
    } asciiDateWords;
    // Kept family records (of no spouse, or one person as both) by their
    // references in this export: a kept FAMC or FAMS line naming one stays.
    std::unordered_set<std::string> keptFamilies;
    // Kept FAM records of parents who are no couple (the lines of a family
    // whose partners were parted, or one read with "_MARR N"), by their
    // references as read: written in that family (its number), not apart.
    std::unordered_map<std::string, int> noCoupleFamilyLines;
    // "@person@ @family@" for each HUSB and WIFE line a couple family keeps
    // (the person by the reference read, the family by this export's): a
    // further spouse's kept FAMS line naming that family stays.
    std::unordered_set<std::string> keptSpouseLines;
    // Kept NOTE records (by their references in this export) that a person's
    // note line still cites, and those whose citing lines were dropped since
    // the person's notes no longer show them: a record that only the latter
    // named is not written, unless another line points to it.
    std::unordered_set<std::string> citedNotes, uncitedNotes;
    // The records' texts by their references as read, for the check of the
    // persons' shares (made at the first person with kept lines).
    std::optional<ShareRecordTexts> shareRecords;

    bool Utf8() const { return out.utf8; }
    // Reports the person of a pass to the progress window when the bar moves.
    void Progress(const TPerson* person, int pass);
    // The same for the person at a 1-based list position.
    void ProgressAt(int number, int pass);
};

// Every pass walks the persons in list order, which is not their order in
// memory: each person, its texts and its entry lists would be a wait on
// memory in turn. Asking for them some places ahead lets the waits overlap.
inline void PrefetchPersons(const std::vector<TPerson*>& persons, std::size_t i) {
    constexpr std::size_t kRecordAhead = 16, kFieldsAhead = 8;
    if (i + kRecordAhead < persons.size()) FetchPersonRecord(persons[i + kRecordAhead]);
    if (i + kFieldsAhead < persons.size()) {
        const TPerson* p = persons[i + kFieldsAhead];
        for (const void* q : {static_cast<const void*>(p->Partners.get()), static_cast<const void*>(p->Children.get()),
                              static_cast<const void*>(p->Siblings.get()), static_cast<const void*>(p->ImportRecord.get()),
                              static_cast<const void*>(p->Father), static_cast<const void*>(p->Mother)})
            if (q) Prefetch(q);
        // Every text the record holds: the passes read different ones, and
        // the record itself is near by now.
        for (const OwnedText* t :
             {&p->BirthName, &p->GivenNames, &p->Title, &p->SecondGivenNames, &p->CurrentSurname, &p->Nicknames,
              &p->BirthDate, &p->BirthPlace, &p->Occupation, &p->FatherName, &p->MotherName, &p->DeathDate,
              &p->DeathPlace, &p->Notes, &p->Sources})
            if (const char* c = t->get()) Prefetch(c);
        for (const OwnedText& t : p->ExtraTexts)
            if (const char* c = t.get()) Prefetch(c);
    }
    // The entry lists' further entries, once their first ones are near.
    constexpr std::size_t kSecondAhead = 4, kThirdAhead = 2;
    for (std::size_t ahead : {kSecondAhead, kThirdAhead}) {
        if (i + ahead >= persons.size()) continue;
        const TPerson* p = persons[i + ahead];
        auto next = [ahead](const auto* first) -> const void* {
            const auto* e = first ? first->Next.get() : nullptr;
            if (e && ahead == kThirdAhead) e = e->Next.get();
            return e;
        };
        for (const void* q : {next(p->Partners.get()), next(p->Children.get()), next(p->Siblings.get())})
            if (q) Prefetch(q);
    }
}

// Calls fn(person) for every person in list order, asking for the next ones ahead.
template <class Fn>
void ForEachExportPerson(const GedcomExportRun& run, Fn fn) {
    const std::vector<TPerson*>& persons = run.persons;
    for (std::size_t i = 0; i < persons.size(); ++i) {
        PrefetchPersons(persons, i);
        fn(persons[i]);
    }
}

inline std::string PersonRef(const TPerson* p) { return "@I" + std::to_string(p->WorkNumber) + "@"; }
inline std::string FamilyRef(int n) { return "@F" + std::to_string(n) + "@"; }

// Where an attached file is: found on disk, else its stored folder and name; "" for none.
std::string GedcomMediaPath(const TPerson* person, int position);
// Extension without its dot in lower case, or "unknown".
std::string GedcomMediaForm(const std::string& path);
// A stored date in its GEDCOM form in the output encoding; "" for none.
std::string GedcomDateText(GedcomExportRun& run, const char* stored);
// The same as a wide text (for the tag trees of persons with kept lines).
WideString GedcomDateWide(GedcomExportRun& run, const char* stored);
// Stored text in the output encoding.
std::string OutText(const GedcomExportRun& run, const char* stored);
// The same as a view: of the stored text itself where it is ASCII (most
// texts), else of its conversion in buffer.
std::string_view OutView(const GedcomExportRun& run, const char* stored, std::string& buffer);
std::string OutWide(const GedcomExportRun& run, WideStringView text);
// "Given Second /Birth name/" with slashes inside the parts made semicolons;
// emptySurname: given names without a birth name end in "//", so that a
// reader does not take their last word for the surname.
WideString GedcomComposedName(const TPerson* p, const WideString& surname, bool emptySurname);

// Kept references (GedcomKeptRefs.cpp; KeptRefOf in model/TagTree.h).
void BuildKeptReferenceMap(GedcomExportRun& run);
// The entry of run.keptRefs for the record a kept pointer names (end() for
// none). The line reader gives a record's reference in upper case, so a
// pointer written otherwise ("@NoTe@") names it as well.
std::unordered_map<std::string, std::string>::const_iterator FindKeptRef(const GedcomExportRun& run,
                                                                         std::string_view pointer);
// Gives kept pointers of a copied tree their new references (recording the
// nodes in pointers), drops pointers that cannot be told with their lines (their
// tags go to dropped, those of bare HUSB, WIFE and CHIL lines aside) and the
// import's own hidden lines. A sealing to parents whose every family is not
// written, or that has no FAMC at all, goes whole (its tag to dropped); with
// sealingsFindTheirFamily one without any FAMC stays for
// GiveSealingsTheirFamily. A line dropped for another reason than a record
// not written goes to dropped as "Reason TAG" (NamesFamily, NamesOtherKind,
// Incomplete).
void ResolveKeptPointers(const GedcomExportRun& run, TagTreePtr& tree, GedcomPointerNodes& pointers,
                         std::vector<std::string>* dropped = nullptr, bool sealingsFindTheirFamily = false);
// A person's sealing to parents that names no family (older files wrote it
// so) names the person's parents' family where its written FAMC lines name
// exactly one; else it goes whole, as "Incomplete SLGC" to dropped. Called
// once the person's tree holds every FAMC line it is written with.
void GiveSealingsTheirFamily(TagTreePtr& tree, GedcomPointerNodes& pointers, std::vector<std::string>& dropped);
// The export's note of a dropped entry of the person: "@In@ KeptLines TAG", or "@In@ Reason TAG".
std::string DroppedLinesNote(std::string_view person, std::string_view dropped);
// A kept CONC or CONT that followed its record's line (the first of the
// record's resolved kept lines) goes out as our own tag: other readers join
// it to the record line and lose the record, or to a line put ahead of it.
void KeepRecordHeadNoContinuation(TTagNode* first);
// Every kept CONC or CONT of a family record's own lines, as our own tag: the
// member lines go ahead of them, and a reader would join one to the line
// before it (a wife's line), where the next import keeps it.
void KeepRecordLinesNoContinuation(TTagNode* first);
void WriteKeptRecords(GedcomExportRun& run);
// The submitter's lines besides its name and address, kept as a record of the
// file's ("@U1@ SUBM"), which the export writes into its own submitter record.
bool IsKeptSubmitterLines(const TTagNode* record);
void WriteKeptSubmitterLines(GedcomExportRun& run);

// The 5.5.1 and GedML records (GedcomRecords.cpp).
void WriteGedcomIndividuals(GedcomExportRun& run, int pass);
void WriteGedcomFamilies(GedcomExportRun& run, int pass);
// The families of parents who are no couple, in every dialect (pass < 0: no progress).
void WriteNoCoupleFamilies(GedcomExportRun& run, int pass);
// The GEDCOM XML 6.0 records (Gedcom60Records.cpp).
void WriteGedcom60Families(GedcomExportRun& run, int pass);
// HUSB, WIFE and CHIL of a couple, written at once (also the 5.5.1 family without kept lines).
void WriteFamilyMembers60(GedcomExportRun& run, TPerson* person, TPerson* partner);
void WriteGedcom60Individuals(GedcomExportRun& run, int pass, bool eventPass);
void WriteGedcom60MarriageEvents(GedcomExportRun& run, int pass);
void WriteGedcom60Sources(GedcomExportRun& run, int pass);
void WriteGedcom60Godparents(GedcomExportRun& run, int pass);
// Shared by the dialects (GedcomExport.cpp).
void WriteGedcomSubmitter(GedcomExportRun& run);
void WriteGedcomMediaRecords(GedcomExportRun& run, int pass);
// The couple's roles: husband first. A common child's father and mother
// decide; else by sex, an unknown sex taking the opposite of the partner's.
// family: the couple's kept lines with the export's references, whose HUSB
// line names the husband the file gave where neither child nor sex tells.
std::pair<TPerson*, TPerson*> GedcomCoupleRoles(TPerson* person, TPerson* partner, const TTagNode* family = nullptr);
// Notes in the result what the person's record cannot hold.
void ReportNotWritten(GedcomExportRun& run, const TPerson* person);
// Notes and sources cut into pieces: {text, continues a line (CONC) or starts one (CONT)}.
struct GedcomTextPiece {
    std::string stored;
    bool conc = false;
};
std::vector<GedcomTextPiece> SplitGedcomText(std::string_view stored);
// A note line's own text (its value after head, then its CONT and CONC
// lines) cut anew from text as the export cuts a text; the lines below it
// that are no text stay after the new ones.
void CutOwnTextLines(TTagNode& line, std::string_view head, std::string_view text);
// The value of a line whose text follows a head (a note record's type): one
// blank between them, and none after a head without text. Every change of
// such a line's value goes through it, so that no text is glued to the head.
std::string HeadedLineValue(std::string_view head, std::string_view text);
