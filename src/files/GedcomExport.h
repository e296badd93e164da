#pragma once
// GEDCOM export of the open family in one of three dialects (GedcomWriter.h):
// GEDCOM 5.5.1, GedML or GEDCOM XML 6.0.
//
// WriteGedcomStream writes the whole family to a stream and asks nothing: the
// answers it needs come in GedcomExportOptions, and what happened goes out in
// GedcomExportResult. ExportGedcomFile is the command around it: it writes
// TargetFileName through a temporary file, shows the messages and updates
// the family's file name and change state only when the file was written.
//
// Numbering, shared by every record writer:
// - persons: WorkNumber = 1-based list position, record id "@I<n>@";
// - families: one counter; a couple family for each partnership (held by
//   either side: a link only one partner holds is a couple too) and, in 5.5.1
//   and GedML, a family with the one spouse for a partner entry without
//   partner that holds a name, marriage data or kept lines (OnePartnerFamily);
//   then one for each pair of parents who are no couple; "@F<n>@". A child of
//   the one spouse alone whose kept CHIL line that family holds stands in it.
//   The numbers live in a FamilyNumbersRecord per person, in a table of the
//   numbering (by WorkNumber) until FreeGedcomImportRecords: entry i for
//   partner entry i, entry PartnerCount + j for child entry j; entries past
//   the end are 0.
//
// Kept references. An import keeps GEDCOM lines it cannot map in the persons'
// and partnerships' tag trees and the records of no person in FileTagTree.
// So that kept pointers can name the same records after the family was
// edited, saved and exported again, the import stores (hidden lines, see
// model/TagTree.h):
// - in every person's tree and every partnership's tree a top-level line
//   "_KGREF @X@" with the record's reference in the imported file (the
//   export never writes it);
// - kept records of FileTagTree as level-0 nodes tagged with their reference
//   ("@X@"), the value being the record type and its text ("NOTE" or
//   "NOTE text").
// - below the first NAME of a person whose name pieces the export would not
//   give back as the file gave them, a hidden line "_KGNAM <fields>" (see
//   GedcomNameFields), holding the NAME line and the name pieces as given;
//   while the person's name fields still read <fields>, the export writes
//   those lines in place of the ones it makes of the fields; once they were
//   edited, it writes them with the edit followed into the lines that carry
//   the edited fields (files/GedcomNameEdits.h).
// A kept pointer "@X@" anywhere in these trees is written with the reference
// the export gives the record that holds "_KGREF @X@" (or the kept record
// "@X@"). A pointer whose record cannot be told (none, or several, hold the
// reference) is left out with its lines. Kept records whose references clash
// with the export's own (I<n>, F<n>, O<n>, SUBM) or with each other are
// renamed "K<n>", and their pointers follow.

#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "files/GedcomNameLines.h"
#include "files/GedcomWriter.h"
#include "model/Person.h"

struct GedcomExportOptions {
    int dialect = GedcomDialect551;
    bool utf8 = true;
    std::string fileName;           // the target's name without folder, for the header
    GedcomClock clock = GedcomClockNow();
    bool confirmationIsConf = true; // "EinsegnungIstKonfirmation": CONF, else BLES
};

struct GedcomExportResult {
    bool written = false; // the stream reported no error
    int persons = 0;
    int families = 0;
    int mediaRecords = 0;
    // Data the format cannot hold: relatives known only by name, marriage data
    // of partners without a person of their own. One line per item:
    // "@I<n>@ <what>" with what one of "FatherName", "MotherName",
    // "SiblingName", "ChildName", "PartnerName", "MarriageData", and
    // "FamilyLines" for kept lines of a partnership without partner (GEDCOM
    // XML 6.0 only: the other dialects write a family with the one spouse);
    // "@I<n>@ KeptLines <tag>" for a kept line left out with the lines below it
    // (its pointer names nothing written, or its picture or family is gone);
    // "@I<n>@ NamesFamily <tag>" or "NamesOtherKind <tag>" for one whose
    // pointer names a record of a kind the tag may not name, "Incomplete
    // <tag>" for one without a line its grammar requires;
    // "@I<n>@ PictureLines <tag>" for kept lines below a picture that is
    // written anew from another place without them (FILE, FORM and TITL it
    // writes itself);
    // "Cut ADDR" for a line of the submitter's address cut to fit;
    // "[@I<n>@ ]Long <tag>" for a 5.5.1 line written whole though longer than
    // a line may be.
    std::vector<std::string> notWritten;
};

// Writes the open family to the stream. Persons keep their export numbers in
// WorkNumber afterwards; FamilyList is left on the first person.
GedcomExportResult WriteGedcomStream(std::ostream& stream, const GedcomExportOptions& options);

// The save command's writer: dialect 0/1/2, askName true when the user chose the
// name in a save dialog, utf8 (else the system ANSI code page). Writes
// TargetFileName; the document type file goes next to it for the XML dialects.
// 1 on success, 0 after "CouldNotOpenFile" or "ProblemWhileSaving". On failure
// the previous file and the family's names and change state stay as they were.
int ExportGedcomFile(int dialect, bool askName, bool utf8);
// What the last ExportGedcomFile could not write as it is, as its message box
// showed it to the user; empty when it wrote everything (or wrote nothing).
const WideString& LastExportNotWrittenText();

// ---- Numbering ------------------------------------------------------------------

struct FamilyNumbersRecord {
    // The person the record is for (the table is by WorkNumber).
    const TPerson* Owner = nullptr;
    // Slices of blocks the numbering owns, made when the person's first
    // number is set: a vector per person would be an allocation per person.
    std::span<std::int32_t> FamilyNumbers;
    // By partner entry position: the number of the couple family that the
    // partner's matching entry holds (0 where this side holds it), noted by
    // the numbering while both sides are at hand.
    std::span<std::int32_t> PartnerHeldNumbers;
    // What few persons have, made when first noted (small records, one per person).
    struct Rare {
        // Couple families this person belongs to through a partner's entry that
        // it does not hold itself (a one-sided partnership).
        std::vector<std::int32_t> ExtraCoupleFamilies;
        // Couple families that list the person as a child although the couple
        // are not its father and mother (a child listed by a step-parent).
        std::vector<std::int32_t> ExtraChildFamilies;
        // By partner entry position: the number of the family with the one
        // spouse (0 for none).
        std::vector<std::int32_t> OnePartnerNumbers;
    };
    std::unique_ptr<Rare> More;
    Rare& MoreOf() {
        if (!More) More = std::make_unique<Rare>();
        return *More;
    }
    // The family with the one spouse that lists the person as a child (0 for none).
    std::int32_t OnePartnerChildFamily = 0;
    // The one couple family of the person's father and mother, noted by the
    // numbering; 0 for none, -1 where not noted or there are more.
    std::int32_t CoupleChildFamily = -1;
    // ParentsNotPartners of the person's father and mother, worked out once
    // by the numbering: every writer asks it for every child entry.
    bool ParentsAreNoCouple = false;
};
// The person's record; null when it has none.
FamilyNumbersRecord* GetFamilyNumbersRecord(const TPerson* person);

// ParentsNotPartners (model/Relatives.h) for the child's own father and
// mother, from its record when it has one.
bool ParentsNotPartnersOf(const TPerson* child);
// The number of the person's first partner entry that links the partner; 0 for none.
int GetFamilyNumber(const TPerson* person, const TPerson* partner);
// The partner's entry that pairs with the person's entry index (the k-th
// entry linking each other on either side); 0 for none.
int GetFamilyNumberNth(const TPerson* partner, const TPerson* person, int index);
// The couple family of the person's partner entry i, whichever side holds it
// (for an entry without partner its family with the one spouse); 0 for none.
int CoupleFamilyOfEntry(const TPerson* person, int index);
// The family with the one spouse of the person's partner entry i; 0 for none.
int OnePartnerFamilyOfEntry(const TPerson* person, int index);
// The family with the one spouse that lists the child; 0 for none.
// Whether the child stands in the family beside its own parents' (a child
// of other parents that a family with one spouse held).
bool StandsInFamilyBeside(const TPerson* child, int family);
int OnePartnerChildFamilyOf(const TPerson* child);
// Whether the child, not the person's alone, stands in a family of the
// person without partner beside its own parents' by the family's kept CHIL
// line (adopted by the one spouse): the person lists the child, which does
// not name the person as a parent.
bool StandsInOnePartnerFamilyOf(const TPerson* person, const TPerson* child);
// Entry index of the person (a couple) holds the child: where the pair has
// two or more families whose kept CHIL lines list children, the child stands
// in those that list it, one listed by none in the pair's first; otherwise in each.
bool CoupleEntryHoldsChild(const TPerson* person, int index, const TPerson* child);
// The partner entry without partner is written as a family with the one
// spouse: it holds a name, marriage data or kept lines beyond its reference
// and its CHIL lines (those make a family when a child stands in it).
bool HasOnePartnerFamily(const TPerson* person, int index, const TPartnerEntry& entry);
// Numbers persons (WorkNumber) and families; returns the number of persons.
// onePartnerFamilies: number families with the one spouse (5.5.1 and GedML).
int NumberGedcomExport(TPerson* first, bool onePartnerFamilies = true);
// The same, returning the persons in list order. The passes of an export walk
// this array: following Next from person to person waits on memory at every step.
std::vector<TPerson*> NumberGedcomPersons(TPerson* first, bool onePartnerFamilies = true);
// Frees the numbering's records (the first form also every person's import record).
void FreeGedcomImportRecords(TPerson* first);
void FreeGedcomImportRecords(const std::vector<TPerson*>& persons);
// FAMS and FAMC numbers of a person, in the order they are written.
std::vector<int> GedcomSpouseFamilies(const TPerson* person);
std::vector<int> GedcomChildFamilies(const TPerson* person);
// The family of the person's father and mother who are no couple (or of its one parent); 0 for none.
int GedcomNoCoupleFamilyOf(const TPerson* person);
// The family the person's children of no other parent stand in, outside a
// family with the one spouse (GedcomNoCoupleFamilyOf of the first); 0 for none.
int GedcomOneParentFamilyOf(const TPerson* parent);
