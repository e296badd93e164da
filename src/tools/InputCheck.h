#pragma once
// The rules the input check of the person sheet runs on one person: each
// finding is a message and the sheet page it concerns. The rules here are
// those on impossible days of the person's own events (birth, baptism,
// confirmation, death).

#include <vector>

#include "platform/WideString.h"

struct TPerson;

struct PlausiFinding {
    WideString message;
    int page = 0; // person-sheet page (1, 101, 102, ...)
};

// The findings on person, in rule order; none for null.
std::vector<PlausiFinding> CheckInvalidDays(const TPerson* person);
