#pragma once
// The chart page's part in a generator run: each statistic a pool phase or the euro strategy
// reads is drawn on the chart as its handler draws it, and the history rules empty the chart.
#include "pelkarun/core/generation/generator.h"

namespace pelkarun {

class TForm1;

// Wraps the generator's statistics so that each one is also drawn on the window's chart (the
// number statistics with the chart page in front); the generator still reads what inner gives.
StatisticsProvider chartedStatistics(TForm1 &window, StatisticsProvider inner);
// The history rules' effect on the chart: Series2 active and empty.
void clearChartForHistoryRule(TForm1 &window);

} // namespace pelkarun
