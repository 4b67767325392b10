#include "pelkarun/core/generation/backtest.h"

#include <QStringList>

namespace pelkarun {

void BacktestTotals::addWeek(const int (&statistik)[7][3])
{
    for (int g = 0; g <= 5; ++g)
        for (int e = 0; e <= 2; ++e)
            cells[std::size_t(g)][std::size_t(e)] += statistik[g][e];
    ++weeks;
}

QString backtestReport(const BacktestTotals &totals, int tipsPerRun, const std::function<QString(int)> &message)
{
    const QChar tab = QLatin1Char('\t');
    QStringList lines;
    lines << message(43) << QString();
    lines << message(44) + tab + QStringLiteral("1x ") + message(33) + tab + QStringLiteral("2x ") + message(33);
    for (int g = 0; g <= 5; ++g) {
        const auto &row = totals.cells[std::size_t(g)];
        lines << QString::number(g) + QStringLiteral("x") + tab + QStringLiteral("=> ") + QString::number(row[0]) + tab
                     + tab + QStringLiteral("=> ") + QString::number(row[1]) + tab + tab + QStringLiteral("=> ")
                     + QString::number(row[2]);
    }
    lines << QString();
    lines << message(7) + QString::number(totals.weeks) + QStringLiteral("      ") + message(28) + QStringLiteral(": ")
                 + QString::number(tipsPerRun) + QStringLiteral(" => ")
                 + QString::number(qint64(tipsPerRun) * totals.weeks) + message(45);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace pelkarun
