// Runs the tip generator headless on the real draw history for several lucky numbers and
// settings, stepping it one attempt at a time as the window does, and prints attempts per second
// and the time per run. Each setting runs twice per lucky number to show that the tips repeat.
// bench_pelkarun_generator_window measures the same run started from the window.
#include "pelkarun/core/common/random.h"
#include "pelkarun/core/generation/generator.h"
#include "pelkarun/core/generation/statistics.h"
#include "tests/pelkarun/drawcsv.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace pelkarun;

namespace {

struct Result {
    double seconds = 0;
    int attempts = 0;
    int counter = 0;
    int endMessage = 0;
    QString tips;
};

Result runOnce(const GeneratorParams &p, const QVector<TZiehung> &draws, const StatisticsProvider &stats,
               std::int32_t lucky)
{
    Result r;
    const auto t0 = std::chrono::steady_clock::now();
    Random::setSeed(lucky);
    GeneratorRun run(p, draws, stats, [](int i) { return QString::number(i); });
    if (!run.buildPool()) {
        std::fprintf(stderr, "pool failed: %s\n", qPrintable(run.error()));
        return r;
    }
    while (run.step()) {
        ++r.attempts;
        // The window would let events run and show the status line here.
        (void)run.statusText();
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.counter = run.counter();
    r.endMessage = run.endMessage();
    QStringList tips;
    for (const TipRowResult &row : run.rows())
        if (!row.empty())
            tips << QStringLiteral("%1-%2-%3-%4-%5/%6-%7")
                        .arg(row.numbers[0]).arg(row.numbers[1]).arg(row.numbers[2]).arg(row.numbers[3])
                        .arg(row.numbers[4]).arg(row.numbers[5]).arg(row.numbers[6]);
    r.tips = tips.join(QLatin1Char(' '));
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString csv = QStringLiteral(TARVELIN_SHARED_DATA "/eurojackpot-draws.csv");
    const QVector<TZiehung> draws = testdata::drawsFromCsv(csv);
    if (draws.isEmpty()) {
        std::fprintf(stderr, "no draw history at %s\n", qPrintable(csv));
        return 1;
    }
    // The window reads the draw file; the benchmark does the same through a temporary file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZahlenPN.dat"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(testsupport::recordsBytes(draws)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const StatisticsProvider stats = makeStatisticsProvider(DrawSource(path));

    GeneratorParams base;
    base.windowStart = QDate(2012, 3, 23);
    base.windowEnd = platform::dayNumberToDate(draws.last().Ziehungsdatum);
    base.lastDraws = lastThreeDraws(draws, base.windowEnd);

    struct Setting {
        const char *name;
        GeneratorParams p;
    };
    std::vector<Setting> settings;
    {
        GeneratorParams p = base;
        settings.push_back({"design defaults, 5 tips", p});
        p.tipCount = 12;
        settings.push_back({"design defaults, 12 tips", p});
    }
    {
        GeneratorParams p = base;
        p.tipCount = 12;
        p.poolFrequentPairs = p.poolFrequentRunsOf3 = p.poolFrequentNumbers = p.poolNeighboursOfLastDraw = true;
        p.minEvenOn = p.minOddOn = p.minPrimesOn = true;
        p.euro1Choice = 1;
        p.euro2Choice = 2;
        p.euro1SkipRecentOn = p.euro2SkipRecentOn = true;
        settings.push_back({"statistical phases, counts, primes, euro strategies", p});
    }
    {
        // Every attempt passes the overlap, shape and history rules and fails only at the
        // last rule: all 50,000 attempts used, the most expensive run there is.
        GeneratorParams p = base;
        p.tipCount = 12;
        p.minPrimesOn = true;
        p.minPrimes = 6;
        settings.push_back({"all attempts used (rules always checked to the end)", p});
    }

    const std::int32_t luckyNumbers[] = {815, 4711, -2024, 99998};
    std::printf("draws: %d, window %s .. %s\n", int(draws.size()), qPrintable(base.windowStart.toString(Qt::ISODate)),
                qPrintable(base.windowEnd.toString(Qt::ISODate)));
    bool repeatable = true;
    for (const Setting &s : settings) {
        std::printf("\n%s\n", s.name);
        for (std::int32_t lucky : luckyNumbers) {
            const Result a = runOnce(s.p, draws, stats, lucky);
            const Result b = runOnce(s.p, draws, stats, lucky);
            const bool same = a.tips == b.tips && a.counter == b.counter;
            repeatable = repeatable && same;
            const double secs = std::min(a.seconds, b.seconds);
            std::printf("  lucky %7d: %6d attempts, counter %6d, message %d, %8.1f ms/run, %9.0f attempts/s%s\n",
                        lucky, a.attempts, a.counter, a.endMessage, secs * 1000.0,
                        secs > 0 ? a.attempts / secs : 0.0, same ? "" : "  TIPS DIFFER");
            std::printf("    %s\n", qPrintable(a.tips));
        }
    }
    std::printf("\nrepeatable: %s\n", repeatable ? "yes" : "NO");
    return repeatable ? 0 : 1;
}
