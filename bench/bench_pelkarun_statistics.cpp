// Times every draw statistic over the real history as the program asks for it: the draw file
// read and its records walked on every call. Each figure is the median of several batches (time
// per call), printed with min and max; the last line adds up the seven statistics a click on
// "Tipps berechnen" may ask for. No goals: a click takes about 15 ms, and these are a small part.
//
//   bench_pelkarun_statistics [history.csv | folder]
#include "bench/benchsupport.h"
#include "pelkarun/core/generation/statistics.h"
#include "tests/pelkarun/drawcsv.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace pelkarun;

namespace {

template <typename F>
bench::Figures microsPerCall(int batches, int calls, F &&f)
{
    std::vector<double> us;
    for (int b = 0; b < batches; ++b) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i)
            f();
        us.push_back(bench::msSince(t0) * 1000 / calls);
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
        bool generatorReadsIt;
    };
    const Entry entries[] = {
        {"distribution", Statistic::Distribution, true},
        {"pairs", Statistic::Pairs, true},
        {"runs of three", Statistic::RunsOfThree, true},
        {"runs of four", Statistic::RunsOfFour, true},
        {"cross sums", Statistic::CrossSums, false},
        {"overdue", Statistic::Overdue, true},
        {"euro frequency", Statistic::EuroFrequency, true},
        {"euro overdue", Statistic::EuroOverdue, true},
        {"pairs with 7", Statistic::PairsWith, false},
    };

    const int batches = 9;
    std::printf("%d draws (%s), window %s .. %s; microseconds per call (the file read and "
                "walked), median of %d batches\n",
                int(records.size()), qPrintable(csv),
                qPrintable(window.start.toString(Qt::ISODate)),
                qPrintable(window.end.toString(Qt::ISODate)), batches);
    bool fromFileEqualsRecords = true;
    double generatorSum = 0;
    for (const Entry &e : entries) {
        const bench::Figures f =
            microsPerCall(batches, 300, [&] { computeStatistic(e.kind, src, window, o); });
        bench::printFigures(e.name, f, "us", 0);
        if (e.generatorReadsIt)
            generatorSum += f.median;
        fromFileEqualsRecords = fromFileEqualsRecords
                                && computeStatistic(e.kind, src, window, o)
                                       .sameData(computeStatistic(e.kind, records, window, o));
    }
    std::printf("\nthe seven statistics of the generator together: %.0f us (medians added)\n",
                generatorSum);
    std::printf("the file as read gives what its records give: %s\n",
                fromFileEqualsRecords ? "yes" : "NO");
    return fromFileEqualsRecords ? 0 : 2;
}
