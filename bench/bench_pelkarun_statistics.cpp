// Times every draw statistic over the real history as the program asks for it: computed from
// the records kept in memory while the draw file is unchanged, and computed after the file
// changed the two ways the program changes it: draws added where it lies (a download) and the
// file replaced by a new one (upkeep and the entry dialog; also the first read after the start).
// The change itself is made outside the timed call. Each figure is the median of several
// batches (time per call), printed with min and max and checked against its goal; every result
// must equal a plain walk of the records.
//
//   bench_pelkarun_statistics [history.csv | folder]
#include "bench/benchsupport.h"
#include "pelkarun/core/generation/statistics.h"
#include "tests/pelkarun/drawcsv.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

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

// As above, with change() run before every call and left out of its time.
template <typename C, typename F>
bench::Figures microsPerCallAfter(int batches, int calls, C &&change, F &&f)
{
    std::vector<double> us;
    for (int b = 0; b < batches; ++b) {
        std::chrono::steady_clock::duration spent{};
        for (int i = 0; i < calls; ++i) {
            change();
            const auto t0 = std::chrono::steady_clock::now();
            f();
            spent += std::chrono::steady_clock::now() - t0;
        }
        us.push_back(std::chrono::duration<double, std::micro>(spent).count() / calls);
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
    const QByteArray bytes = testsupport::recordsBytes(records);
    const DrawSource src(path);
    // The last draw taken off and added again, as a download adds it: the file ends as it was.
    const auto addDraws = [&] {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
        const off_t last = off_t(bytes.size() - TZiehung::kSize);
        const bool ok =
            fd >= 0 && ::ftruncate(fd, last) == 0
            && ::pwrite(fd, bytes.constData() + last, TZiehung::kSize, last) == TZiehung::kSize;
        if (fd >= 0)
            ::close(fd);
        if (!ok)
            std::abort();
    };
    // Written whole under another name and renamed over it, as upkeep writes it.
    const auto replace = [&] {
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            std::abort();
    };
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
        const auto compute = [&] { computeStatistic(e.kind, src, window, o); };
        const bench::Figures added = microsPerCallAfter(batches, 300, addDraws, compute);
        goalsMet =
            bench::printFigures("  read again after draws were added", added, "us", kRereadGoalUs)
            && goalsMet;
        const bench::Figures replaced = microsPerCallAfter(batches, 300, replace, compute);
        goalsMet =
            bench::printFigures("  read again after it was replaced", replaced, "us", kRereadGoalUs)
            && goalsMet;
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
