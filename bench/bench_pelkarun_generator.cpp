// Runs the tip generator headless on the real draw history, stepped one attempt at a time as the
// window steps it, and prints the time per run: the median of several runs with min and max, for
// the worst case (every attempt checked to the last rule, all 50,000 attempt units used) and the
// window's default settings. The tips of every lucky number are printed and must repeat on
// every run. The game is today's (euro numbers 1..12 since 25 March 2022), as in the window, so the
// tips equal the window's for the same lucky number and settings. bench_pelkarun_generator_window
// measures the run started from the window's button.
//
//   bench_pelkarun_generator [history.csv | folder]
#include "bench/benchsupport.h"
#include "pelkarun/core/common/random.h"
#include "pelkarun/core/draws/gamerules.h"
#include "pelkarun/core/generation/generator.h"
#include "pelkarun/core/generation/statistics.h"
#include "tests/pelkarun/drawcsv.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace pelkarun;

namespace {

struct Result {
    int attempts = 0;
    int counter = 0;
    int endMessage = 0;
    QString tips;
};

Result runOnce(const GeneratorParams &p, const QVector<TZiehung> &draws,
               const StatisticsProvider &stats, std::int32_t lucky)
{
    Result r;
    Random::setSeed(lucky);
    GeneratorRun run(p, draws, stats, [](int i) { return QString::number(i); });
    if (!run.buildPool()) {
        std::fprintf(stderr, "pool failed: %s\n", qPrintable(run.error()));
        return r;
    }
    // The window lets its events run here; it shows the status line only a few times a second.
    while (run.step())
        ++r.attempts;
    r.counter = run.counter();
    r.endMessage = run.endMessage();
    QStringList tips;
    for (const TipRowResult &row : run.rows())
        if (!row.empty())
            tips << QStringLiteral("%1-%2-%3-%4-%5/%6-%7")
                        .arg(row.numbers[0])
                        .arg(row.numbers[1])
                        .arg(row.numbers[2])
                        .arg(row.numbers[3])
                        .arg(row.numbers[4])
                        .arg(row.numbers[5])
                        .arg(row.numbers[6]);
    r.tips = tips.join(QLatin1Char(' '));
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString csv = bench::historyFile(app.arguments());
    const QVector<TZiehung> draws = bench::readHistory(csv, testdata::drawsFromCsv);
    if (draws.isEmpty())
        return 1;
    // The window reads the draw file; the benchmark does the same through a temporary file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZahlenPN.dat"));
    if (!bench::writeFile(path, testsupport::recordsBytes(draws)))
        return 1;
    const StatisticsProvider stats = makeStatisticsProvider(DrawSource(path));

    GeneratorParams base;
    base.windowStart = QDate(2012, 3, 23);
    base.windowEnd = platform::dayNumberToDate(draws.last().Ziehungsdatum);
    base.lastDraws = lastThreeDraws(draws, base.windowEnd);
    base.euroMax = sternenzahlMaxOn(QDate::currentDate()); // today's game, as the window plays it

    struct Setting {
        const char *name;
        GeneratorParams p;
        double goalMs;
    };
    std::vector<Setting> settings;
    {
        // Every attempt passes the overlap, shape and history rules and fails only at the
        // last rule: all 50,000 attempt units used, the most expensive run there is.
        GeneratorParams p = base;
        p.tipCount = 12;
        p.minPrimesOn = true;
        p.minPrimes = 6;
        settings.push_back({"worst case (12 tips, every rule checked)", p, 30});
    }
    settings.push_back({"default (the window's settings, 5 tips)", base, 25});
    {
        GeneratorParams p = base;
        p.tipCount = 12;
        settings.push_back({"design defaults, 12 tips", p, 0});
    }
    {
        GeneratorParams p = base;
        p.tipCount = 12;
        p.poolFrequentPairs = p.poolFrequentRunsOf3 = p.poolFrequentNumbers =
            p.poolNeighboursOfLastDraw = true;
        p.minEvenOn = p.minOddOn = p.minPrimesOn = true;
        p.euro1Choice = 1;
        p.euro2Choice = 2;
        p.euro1SkipRecentOn = p.euro2SkipRecentOn = true;
        settings.push_back({"statistical phases, counts, primes, euro strategies", p, 0});
    }
    {
        GeneratorParams p = base;
        p.tipCount = 12;
        p.euroHitsCount = true;
        p.historyHitLimit = 5;
        p.minPrimesOn = true;
        p.minPrimes = 6;
        settings.push_back({"worst case with euro hits counted", p, 0});
    }

    const int runs = 9;
    const std::int32_t luckyNumbers[] = {815, 4711, -2024, 99998};
    std::printf("draws: %d (%s), window %s .. %s, %d runs per figure\n", int(draws.size()),
                qPrintable(csv), qPrintable(base.windowStart.toString(Qt::ISODate)),
                qPrintable(base.windowEnd.toString(Qt::ISODate)), runs);
    std::printf("today's game: euro numbers 1..%d; the tips equal the window's for the same lucky "
                "number and settings\n",
                base.euroMax);
    bool repeatable = true;
    bool goalsMet = true;
    for (const Setting &s : settings) {
        std::printf("\n%s\n", s.name);
        for (std::int32_t lucky : luckyNumbers) {
            const Result first = runOnce(s.p, draws, stats, lucky);
            bool same = true;
            const bench::Figures f = bench::timeRuns(runs, [&] {
                const Result again = runOnce(s.p, draws, stats, lucky);
                same = same && again.tips == first.tips && again.counter == first.counter;
            });
            repeatable = repeatable && same;
            const QByteArray label =
                QStringLiteral("  lucky %1: %2 attempts, counter %3, message %4")
                    .arg(lucky, 6)
                    .arg(first.attempts, 5)
                    .arg(first.counter)
                    .arg(first.endMessage)
                    .toLocal8Bit();
            goalsMet = bench::printFigures(label.constData(), f, "ms", s.goalMs) && goalsMet;
            std::printf("    %s%s\n", qPrintable(first.tips), same ? "" : "  TIPS DIFFER");
        }
    }
    std::printf("\nrepeatable: %s\n", repeatable ? "yes" : "NO");
    return repeatable ? (goalsMet ? 0 : 3) : 1;
}
