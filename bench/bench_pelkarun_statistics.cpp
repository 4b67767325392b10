// Times every draw statistic over the real history as the program asks for it: computed from
// the records kept in memory while the draw file is unchanged, and computed after the file must
// be read again. Each figure is the median of several batches (time per call), printed with min
// and max and checked against its goal; every result must equal a plain walk of the records.
//
//   bench_pelkarun_statistics [history.csv | folder]
#include "bench/benchsupport.h"
#include "pelkarun/core/generation/statistics.h"
#include "tests/pelkarun/drawcsv.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace pelkarun;

namespace {

constexpr double kInMemoryGoalUs = 5;
constexpr double kRereadGoalUs = 30;

template <typename F>
bench::Figures microsPerCall(int batches, int calls, F &&f)
{
    std::vector<double> us;
    for (int b = 0; b < batches; ++b) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i)
            f();
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count()
            / calls);
    }
    return bench::figuresOf(std::move(us));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString csv = bench::historyFile(app.arguments());
    const QVector<TZiehung> records = bench::readHistory(csv, testdata::drawsFromCsv);
    if (records.isEmpty())
        return 1;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZahlenPN.dat"));
    if (!bench::writeFile(path, testsupport::recordsBytes(records)))
        return 1;
    const DrawSource src(path);
    const DateWindow window{QDate(2012, 3, 23), QDate::currentDate()};
    StatisticsOptions o;
    o.sternenzahlMax = 12;
    o.chosenNumber = 7;

    struct Entry {
        const char *name;
        Statistic kind;
    };
    const Entry entries[] = {
        {"distribution", Statistic::Distribution},    {"pairs", Statistic::Pairs},
        {"runs of three", Statistic::RunsOfThree},    {"runs of four", Statistic::RunsOfFour},
        {"cross sums", Statistic::CrossSums},         {"overdue", Statistic::Overdue},
        {"euro frequency", Statistic::EuroFrequency}, {"euro overdue", Statistic::EuroOverdue},
        {"pairs with 7", Statistic::PairsWith},
    };

    const int batches = 9;
    std::printf("%d draws (%s), window %s .. %s; microseconds per call, median of %d batches\n",
                int(records.size()), qPrintable(csv),
                qPrintable(window.start.toString(Qt::ISODate)),
                qPrintable(window.end.toString(Qt::ISODate)), batches);
    bool allIdentical = true;
    bool goalsMet = true;
    for (const Entry &e : entries) {
        std::printf("\n%s\n", e.name);
        computeStatistic(e.kind, src, window, o);
        const bench::Figures memory =
            microsPerCall(batches, 2000, [&] { computeStatistic(e.kind, src, window, o); });
        goalsMet =
            bench::printFigures("  from the records in memory", memory, "us", kInMemoryGoalUs)
            && goalsMet;
        const bench::Figures reread = microsPerCall(batches, 300, [&] {
            clearStatisticsCache();
            computeStatistic(e.kind, src, window, o);
        });
        goalsMet =
            bench::printFigures("  draw file read again", reread, "us", kRereadGoalUs) && goalsMet;
        const bool same = computeStatistic(e.kind, src, window, o)
                              .sameData(computeStatisticUncached(e.kind, records, window, o));
        allIdentical = allIdentical && same;
        if (!same)
            std::printf("  CACHED RESULT DIFFERS FROM THE WALK\n");
    }
    std::printf("\nall goals (memory <= %g us, re-read <= %g us): %s; identical: %s\n",
                kInMemoryGoalUs, kRereadGoalUs, goalsMet ? "met" : "MISSED",
                allIdentical ? "yes" : "NO");
    return allIdentical ? (goalsMet ? 0 : 3) : 2;
}
