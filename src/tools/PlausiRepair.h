#pragma once
// The data repair of the plausibility dialog: corrects, without asking, the
// contradictions between the two sides of every link (a child listed by a
// parent that it does not name, a partner listed on one side only, marriage
// data that differ between the partners, duplicate and self links, swapped
// parents, a parent who is also a partner), derives stored sexes from the
// parental roles and asks about couples of the same sex.
//
// - One pass walks the family in list order and returns the number of its
//   corrections; a run makes passes until one corrects nothing, at most nine.
// - A pass counts only the changes that stay. A person's sex counts once when
//   its code at the end of the pass differs from the one before, whichever
//   steps changed it (one linked as father of one child and as mother of
//   another ends with the role met last and counts once, not in every pass).
//   A link the pass made and cleared again counts only for what stays of its
//   entry; agreed marriage data count when they were not cleared afterwards.
// - Every link made or cleared keeps both sides in step.
// - Nothing is shown here; the questions about same-sex couples go to the
//   SexQuestions given (the dialog in the program, a script in tests).

#include "platform/WideString.h"
#include "tools/Plausibility.h"

struct TPerson;

class SexQuestions {
public:
    SexQuestions() = default;
    virtual ~SexQuestions() = default;
    SexQuestions(const SexQuestions&) = delete;
    SexQuestions& operator=(const SexQuestions&) = delete;
    // Couple n of total: the names (given names first) and their stored codes
    // (1 male, 2 female, 3 unknown), which the answer may change. 1 takes the
    // codes; anything else asks no further couple in this pass. Default: 2.
    virtual int AdjustGender(int /*n*/, int /*total*/, const WideString& /*name1*/, int& /*code1*/,
                             const WideString& /*name2*/, int& /*code2*/) {
        return 2;
    }
};

// One pass over the family; the number of corrections.
int RepairData(SexQuestions& questions, const PlausiOptions& options);

struct RepairRun {
    int corrections = 0;
    int passes = 0;
};
// Passes until one corrects nothing or maxPasses have run; afterPass runs
// after each (pending window messages in the program).
RepairRun RepairFamily(SexQuestions& questions, const PlausiOptions& options, int maxPasses = 9,
                       void (*afterPass)() = nullptr);
