#pragma once
// The values of the list dialog and of the ancestor-list options dialog,
// headless: the forms copy their widgets to and from these states. A radio
// group is an index; -1 stands for a group none of whose buttons is checked,
// which leaves its option unchanged.

#include <cstdint>

#include "platform/WideString.h"
#include "reports/ALOptionenFormState.h"
#include "reports/ListDruckFormState.h"

// The C run-time's atol rule (leading blanks, a sign, the digits up to the
// first other character; 0 without digits), cut to the low 16 bits.
std::int16_t EditNumber16(WideStringView text);
