#pragma once
// What every benchmark shares: the history file from the command line and honest figures (the
// median of several runs, printed with the fastest and the slowest).
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

namespace bench {

// The real draw history: the first argument that is not an option, else the shared data folder
// beside the checkout. A folder stands for the history file inside it.
inline QString historyFile(const QStringList &args)
{
    QString path = QStringLiteral(TARVELIN_SHARED_DATA);
    for (int i = 1; i < args.size(); ++i)
        if (!args[i].startsWith(QLatin1Char('-'))) {
            path = args[i];
            break;
        }
    if (!path.endsWith(QLatin1String(".csv")))
        path += QStringLiteral("/eurojackpot-draws.csv");
    return path;
}

// Reads the history file csv with read; says on stderr when it holds nothing, so the caller only
// has to stop.
template <typename Read>
auto readHistory(const QString &csv, Read &&read)
{
    auto draws = read(csv);
    if (draws.isEmpty())
        std::fprintf(stderr, "no draw history at %s\n", qPrintable(csv));
    return draws;
}

// Writes bytes to path; says on stderr when it cannot.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Windows run offscreen unless asked otherwise, and keep their data and settings in folders, so a
// benchmark never reads or changes the user's own. Call before the application object exists.
inline void useOwnFolders(const QTemporaryDir &folders)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", QFile::encodeName(folders.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folders.filePath(QStringLiteral("config"))));
}

struct Figures {
    double median = 0, min = 0, max = 0;
    int runs = 0;
};

inline Figures figuresOf(std::vector<double> samples)
{
    Figures f;
    if (samples.empty())
        return f;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    f.runs = int(n);
    f.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    f.min = samples.front();
    f.max = samples.back();
    return f;
}

// Milliseconds since t0.
inline double msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Times runs calls of f in milliseconds each; before runs untimed ahead of each call.
template <typename Before, typename F>
Figures timeRunsAfter(int runs, Before &&before, F &&f)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        before();
        const auto t0 = std::chrono::steady_clock::now();
        f();
        ms.push_back(msSince(t0));
    }
    return figuresOf(std::move(ms));
}

// Times runs calls of f in milliseconds each.
template <typename F>
Figures timeRuns(int runs, F &&f)
{
    return timeRunsAfter(
        runs, [] {}, std::forward<F>(f));
}

// "median 12.3 ms (min 11.9, max 14.0, 9 runs)  goal <= 30 ms: met"
inline bool printFigures(const char *what, const Figures &f, const char *unit, double goal)
{
    const bool met = goal <= 0 || f.median <= goal;
    std::printf("%-44s median %8.2f %s (min %.2f, max %.2f, %d runs)", what, f.median, unit, f.min,
                f.max, f.runs);
    if (goal > 0)
        std::printf("  goal <= %g %s: %s", goal, unit, met ? "met" : "MISSED");
    std::printf("\n");
    return met;
}

} // namespace bench
