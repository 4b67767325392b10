#pragma once
// The back-test of the generator settings, without a window: the hit-class totals over the
// weeks and the report "Test.txt".
#include "pelkarun/core/common/messages.h"
#include "pelkarun/core/tips/tipcheck.h"

#include <QString>
#include <array>
#include <functional>

namespace pelkarun {

struct BacktestTotals {
    HitStatistics cells;
    int weeks = 0;
    // Adds one week's hit table; rows 0..5 count, as the report shows them.
    void addWeek(const HitStatistics &week);
};

// The report's lines joined by line ends; messages come from the message table.
QString backtestReport(const BacktestTotals &totals, int tipsPerRun, const MessageLookup &message);

} // namespace pelkarun
