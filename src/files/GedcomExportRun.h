#pragma once
// What the record writers of one GEDCOM export share (internal to src/files).

#include <string>
#include <unordered_map>
#include <vector>

#include "files/GedcomExport.h"
#include "model/TagTree.h"
#include "platform/WideString.h"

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
    int lastProgress = -1;

    bool Utf8() const { return out.utf8; }
    // Reports the person of a pass to the progress window when the bar moves.
    void Progress(const TPerson* person, int pass);
};

inline std::string PersonRef(const TPerson* p) { return "@I" + std::to_string(p->WorkNumber) + "@"; }
inline std::string FamilyRef(int n) { return "@F" + std::to_string(n) + "@"; }

// Where an attached file is: found on disk, else its stored folder and name; "" for none.
std::string GedcomMediaPath(const TPerson* person, int position);
// Extension without its dot in lower case, or "unknown".
std::string GedcomMediaForm(const std::string& path);
// Stored text in the output encoding.
std::string OutText(const GedcomExportRun& run, const char* stored);
std::string OutWide(const GedcomExportRun& run, WideStringView text);

// Kept references (GedcomKeptRefs.cpp).
void BuildKeptReferenceMap(GedcomExportRun& run);
// Gives kept pointers of a copied tree their new references (recording the
// nodes in pointers), drops pointers that cannot be told and "_KGREF" lines.
void ResolveKeptPointers(const GedcomExportRun& run, TagTreePtr& tree, GedcomPointerNodes& pointers);
void WriteKeptRecords(GedcomExportRun& run);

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
// The couple's roles: husband first. Unknown sex takes the opposite of the partner's.
std::pair<TPerson*, TPerson*> GedcomCoupleRoles(TPerson* person, TPerson* partner);
// Notes in the result what the person's record cannot hold.
void ReportNotWritten(GedcomExportRun& run, const TPerson* person);
// Notes and sources cut into pieces: {text, continues a line (CONC) or starts one (CONT)}.
struct GedcomTextPiece {
    std::string stored;
    bool conc = false;
};
std::vector<GedcomTextPiece> SplitGedcomText(std::string_view stored);
