#pragma once
// The ancestor list: the ancestors of a start person numbered breadth-first
// (the probands 1, a person's father 2n and mother 2n+1), written generation
// by generation (kind 1) or regrouped into surname lines (kind 2).
//
// Bounds on bad data: the list stops before an ancestor number above 2^40
// (saying "TooManyGenerations" the first time in a run of the program, not
// again for each preview or export of the same family); the parents of a person in circular parentage
// are not followed; once a generation has written 64 repeated ancestors,
// repeats are neither written nor followed any more.

#include <cstdint>

#include "platform/WideString.h"
#include "reports/ReportWriter.h"

struct TPerson;
struct ListOptions;
class ReportWriter;
class FamilyBookLinks;

inline constexpr std::int64_t AncestorNumberLimit = std::int64_t{1} << 40;
inline constexpr int RepeatsPerGeneration = 64;

// True once "TooManyGenerations" was shown in this run.
extern bool TooManyGenerationsTold;

// The title key of the options: "MainLine", "MothersMain", "AncestorPeaks" or "AncestorList".
const char* AncestorListTitleKey(const ListOptions& options);

// The body of the list (after the frame's start): hit list and marks cleared,
// originator lines (flags bit 8), title, entries. An HTML sink takes
// ReportTitle as its title, and the start person stays in HitList. kind 1
// or 2; flags: the entry flags.
void WriteAncestorList(ReportWriter& out, TPerson* start, int kind, int flags, const ListOptions& options,
                       FamilyBookLinks& links);

// The list command: into the page preview (120) or a file the user chooses
// (119) in OutputFormat. 1 when made; 0 without a family or start person,
// when a dialog was cancelled or the file could not be written.
int CreateAncestorList(TPerson* start, ListDestination destination, int kind, int flags);
