#pragma once
// The plausibility engine: examines one person of the family and reports each
// contradiction in its data as a finding (the person to correct, the message,
// the person-sheet page of the correction, and the rule's message key).
//
// - The rules run in one fixed order, as rows of tables (relations and links,
//   then dates, ages and the checks the settings switch).
// - List mode hands every finding to the sink and returns their number; stop
//   mode hands over the first finding and returns -1 at once, so no later
//   rule runs (0 when there is none). Quiet (list mode only) drops the rules
//   on impossible relations, the parents' sexes and links the relative does
//   not return, and skips the "no links" and missing-file checks.
// - The only changes to the data: an entry that links a sibling, partner or
//   child a second time and has no name loses its link, without a finding
//   and without raising the modified flag.
// - Nothing here reads settings globals (PlausiOptions::FromSettings takes the
//   snapshot) or shows anything; today comes from the clock unless given.
// - A relative's back links are looked up through an index built once per
//   relative with a long list, so a couple with a thousand children who list
//   each other costs no more than linear time.

#include <memory>
#include <optional>
#include <string_view>

#include "platform/Locale.h"
#include "platform/WideString.h"

struct TPerson;

// Pages of the person sheet a finding opens.
enum PlausiPage : int {
    PageLinkCompletion = 0,
    PageParents = 1,
    PageSiblings = 2,
    PageMarriages = 3,
    PageChildren = 4,
    PagePictures = 8,
    PageBaptism = 101,
    PageConfirmation = 102,
    PageBurial = 103,
};

// The settings the rules read ([Allgemein]).
struct PlausiOptions {
    bool einsegnungIstKonfirmation = true;
    bool zukunftsdatum = true;
    int minAlterGeburt = 10;
    int maxAlterGeburtM = 85;
    int maxAlterGeburtW = 55;
    int minAlterEhe = 15;
    int maxDiffPartner = 90;
    int maxDiffGeschwister = 40;
    int maxAlter = 120;
    bool unterstriche = true;
    bool unbekanntesGeschlecht = false;
    bool doppeltePersonen = true;
    bool keineVerweise = false;
    bool suchtBilder = false;

    static PlausiOptions FromSettings();
};

struct PlausiFinding {
    TPerson* person = nullptr; // the person to correct
    WideString message;
    int page = 0;
    std::string_view key;      // the rule's message key (the first where a text joins several)
    int rule = 0;              // 1-68; 0 for the whole-family check's own finding
};

// Where findings go: the result dialog's rows in list mode, the message box
// and the person sheet in stop mode.
class PlausiSink {
public:
    PlausiSink() = default;
    virtual ~PlausiSink() = default;
    PlausiSink(const PlausiSink&) = delete;
    PlausiSink& operator=(const PlausiSink&) = delete;
    virtual void Deliver(const PlausiFinding& finding) = 0;
};

struct PlausiCheckMode {
    bool listMode = true;
    bool quiet = false;
};

// Runs the rules over persons one after the other; the back-link index it
// builds stays valid between persons, so a check of the whole family holds
// one engine. literalLinks looks every back link up by walking the relative's
// list, as the rules are written (tests compare both roads).
class PlausibilityEngine {
public:
    explicit PlausibilityEngine(const PlausiOptions& options, std::optional<CalendarDate> today = std::nullopt,
                                bool literalLinks = false);
    ~PlausibilityEngine();
    PlausibilityEngine(const PlausibilityEngine&) = delete;
    PlausibilityEngine& operator=(const PlausibilityEngine&) = delete;

    // In list mode the number of findings delivered; in stop mode -1 when a
    // finding was delivered, else 0; 0 for a null person.
    int Check(TPerson* person, PlausiCheckMode mode, PlausiSink& sink);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One person with a fresh engine.
int CheckPersonPlausibility(TPerson* person, PlausiCheckMode mode, PlausiSink& sink, const PlausiOptions& options,
                            std::optional<CalendarDate> today = std::nullopt);

// "MissingLinkTo", a blank, the relation word's text (relationKey: "Child",
// "BroSis", "Spouse", "Parent"), LF, the person's given names and surname, ".".
WideString FormatMissingLinkText(const TPerson* person, std::string_view relationKey);
