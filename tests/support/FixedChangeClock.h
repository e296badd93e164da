#pragma once
// Installs, for its lifetime, a clock of the change dates that always tells
// one moment: 15 DEC 2026 09:05:07.

#include "model/ChangeDates.h"

namespace kgtest {

class FixedChangeClock final : public ChangeClock {
public:
    GedcomClock Now() const override { return {2026, 12, 15, 9, 5, 7}; }

private:
    ScopedChangeClock scoped_{*this};
};

} // namespace kgtest
