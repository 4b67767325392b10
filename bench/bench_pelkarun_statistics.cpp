// Times every draw statistic over the real history, as the tip generator asks for them once per
// attempt: uncached (file read and computation), cached, and the plain computation alone.
#include "pelkarun/core/generation/statistics.h"
#include "tests/pelkarun/drawcsv.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace pelkarun;

namespace {

template <typename F>
double microsPerCall(int calls, F &&f)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        f();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count() / calls;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString csv = QStringLiteral(TARVELIN_SHARED_DATA "/eurojackpot-draws.csv");
    const QVector<TZiehung> records = testdata::drawsFromCsv(csv);
    if (records.isEmpty()) {
        std::fprintf(stderr, "no draw history at %s\n", qPrintable(csv));
        return 1;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZahlenPN.dat"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(testsupport::recordsBytes(records)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const DrawSource src(path);
    const DateWindow window{QDate(2012, 3, 23), QDate::currentDate()};
    StatisticsOptions o;
    o.sternenzahlMax = 10;
    o.chosenNumber = 7;

    struct Entry {
        const char *name;
        Statistic kind;
    };
    const Entry entries[] = {
        {"distribution", Statistic::Distribution}, {"pairs", Statistic::Pairs},
        {"runs of three", Statistic::RunsOfThree}, {"runs of four", Statistic::RunsOfFour},
        {"cross sums", Statistic::CrossSums},      {"overdue", Statistic::Overdue},
        {"euro frequency", Statistic::EuroFrequency}, {"euro overdue", Statistic::EuroOverdue},
        {"pairs with 7", Statistic::PairsWith},
    };

    std::printf("%d draws, window %s .. %s\n", int(records.size()), qPrintable(window.start.toString(Qt::ISODate)),
                qPrintable(window.end.toString(Qt::ISODate)));
    std::printf("%-16s %12s %12s %12s %s\n", "statistic", "uncached us", "cached us", "walk us", "identical");
    bool allIdentical = true;
    double worstCached = 0;
    for (const Entry &e : entries) {
        const double uncached = microsPerCall(200, [&] {
            clearStatisticsCache();
            computeStatistic(e.kind, src, window, o);
        });
        computeStatistic(e.kind, src, window, o);
        const double cached = microsPerCall(50000, [&] { computeStatistic(e.kind, src, window, o); });
        const double walk = microsPerCall(200, [&] { computeStatisticUncached(e.kind, records, window, o); });
        const bool same = computeStatistic(e.kind, src, window, o).sameData(
            computeStatisticUncached(e.kind, records, window, o));
        allIdentical = allIdentical && same;
        worstCached = std::max(worstCached, cached);
        std::printf("%-16s %12.2f %12.2f %12.2f %s\n", e.name, uncached, cached, walk, same ? "yes" : "NO");
    }
    // the generator's pattern: the five number statistics in turn, with the same window
    const double round = microsPerCall(20000, [&] {
        for (Statistic k : {Statistic::Pairs, Statistic::RunsOfThree, Statistic::RunsOfFour,
                            Statistic::Distribution, Statistic::Overdue})
            computeStatistic(k, src, window, o);
    });
    std::printf("generator round of five statistics: %.2f us (%.2f us per call)\n", round, round / 5);
    std::printf("goal: under 50 us per cached call: %s (worst %.2f us)\n", worstCached < 50 ? "met" : "MISSED",
                worstCached);
    return allIdentical ? 0 : 2;
}
