/*
 * Sums hit tables over the weeks of a back-test and turns them into report text. addWeek adds rows
 * 0..5 and columns 0..2 of one week's table and counts that week. backtestReport prints those 18
 * cells, the week count and the total of rows tested, with every label taken from the message
 * lookup.
 */
#include "pelkarun/core/generation/backtest.h"

#include <QStringList>

namespace pelkarun {

void BacktestTotals::addWeek(const HitStatistics &week)
{
    // Only rows 0..5 and columns 0..2 are added; cells outside these bounds are not touched.
    for (std::size_t g = 0; g <= 5; ++g)
        for (std::size_t e = 0; e <= 2; ++e)
            cells[g][e] += week[g][e];
    ++weeks;
}

QString backtestReport(const BacktestTotals &totals, int tipsPerRun, const MessageLookup &message,
                       const QString &stoppedLine)
{
    const QChar tab = QLatin1Char('\t');
    QStringList lines;
    lines << message(Msg::BacktestResult) << QString();
    lines << message(Msg::BacktestCountWithoutEuro) + tab + QStringLiteral("1x ")
                 + message(Msg::EuroNumber) + tab + QStringLiteral("2x ")
                 + message(Msg::EuroNumber);
    for (int g = 0; g <= 5; ++g) {
        const auto &row = totals.cells[std::size_t(g)];
        lines << QString::number(g) + QStringLiteral("x") + tab + QStringLiteral("=> ")
                     + QString::number(row[0]) + tab + tab + QStringLiteral("=> ")
                     + QString::number(row[1]) + tab + tab + QStringLiteral("=> ")
                     + QString::number(row[2]);
    }
    lines << QString();
    lines << message(Msg::DrawsLabel) + QString::number(totals.weeks) + QStringLiteral("      ")
                 + message(Msg::Tip) + QStringLiteral(": ") + QString::number(tipsPerRun)
                 + QStringLiteral(" => ") + QString::number(qint64(tipsPerRun) * totals.weeks)
                 + message(Msg::BacktestRows);
    if (!stoppedLine.isEmpty())
        lines << stoppedLine;
    // Every line, including the last, ends with a newline.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace pelkarun
