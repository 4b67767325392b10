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

// The line a back-test stopped by the user adds to its report; %1 is the date of the last draw
// its weeks were checked against.
inline constexpr const char *kBacktestStoppedText =
    "Die Analyse wurde vorzeitig gestoppt, letzte geprüfte Ziehung: %1";

// The report's lines joined by line ends; messages come from the message table. A stopped
// back-test gives the line that says so, which follows the totals.
QString backtestReport(const BacktestTotals &totals, int tipsPerRun, const MessageLookup &message,
                       const QString &stoppedLine = QString());

} // namespace pelkarun
