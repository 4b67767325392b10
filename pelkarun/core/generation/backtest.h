#pragma once
// The back-test of the generator settings, without a window: the hit-class totals over the
// weeks and the report "Test.txt".
#include "pelkarun/core/common/messages.h"

#include <QString>
#include <array>
#include <functional>

namespace pelkarun {

struct BacktestTotals {
    std::array<std::array<int, 3>, 7> cells{}; // [main hits 0..6][euro hits 0..2]
    int weeks = 0;
    // Adds one week's `Statistik`; rows 0..5 count, as the report shows them.
    void addWeek(const int (&statistik)[7][3]);
};

// The report's lines joined by line ends; messages come from the message table.
QString backtestReport(const BacktestTotals &totals, int tipsPerRun, const MessageLookup &message);

} // namespace pelkarun
