#pragma once
// Draw statistics as plain data. The chart only shows a result; the tip generator reads the same
// result (bars by index, minimum, maximum), never the chart's axis: Qt's axis widens instead of
// refusing a limit, so it cannot carry the values.
//
// Every statistic reads the draw file anew and walks its records; nothing is kept between calls.
// Number bytes outside 1..50 (main) or 1..sternenzahlMax (euro) are skipped by every statistic.
// No statistic touches the shown draw: the pair and run counts look at each record directly.
#include "pelkarun/core/common/messages.h"
#include "pelkarun/core/draws/drawrecord.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace pelkarun {

enum class Statistic {
    Distribution,   // how often each number 1..50 was drawn
    Pairs,          // neighbour pairs, bars 1..49
    RunsOfThree,    // runs of three, bars 1..48
    RunsOfFour,     // runs of four, bars 1..50 (48..50 always 0), automatic axis
    CrossSums,      // smallest..largest cross sum, automatic axis
    Overdue,        // age of each number 1..50
    EuroFrequency,  // how often each euro number was drawn, bars 1..sternenzahlMax
    EuroOverdue,    // age of each euro number, bars 1..sternenzahlMax
    PairsWith,      // pairs with the chosen number, bars 1..50
    TipDistribution // main numbers of the tip rows or the tip list
};

enum class BarColour {
    Red,
    Green,
    Blue,
    Series
};

struct StatisticBar {
    int x = 0;      // the number, or the first number of a group
    double y = 0.0; // a whole count carried as a double
    BarColour colour = BarColour::Series;
    bool operator==(const StatisticBar &o) const = default;
};

// The date window of a statistic: from start to end.
// Each statistic applies its own test (start <= d or start < d, d <= end) to the record dates.
struct DateWindow {
    QDate start;
    QDate end;
    bool operator==(const DateWindow &o) const = default;
};

struct StatisticsOptions {
    int sternenzahlMax = 10; // highest euro number (8 or 10)
    int chosenNumber = 1;    // PairsWith: the number the pairs are counted with, 1..50
    MessageLookup message;   // empty: the built-in table
};

struct StatisticsResult {
    Statistic kind = Statistic::Distribution;

    // The draw file could not be read (not for EuroOverdue, which draws from an empty history).
    bool fileError = false;
    QString errorText;

    QVector<StatisticBar> bars; // ascending x without gaps

    // The statistics channel: smallest and largest bar (for RunsOfFour 0 and the largest bar,
    // as the chart's automatic scaling of bars starting at 0 gives). Exact whole numbers.
    double minimum = 0.0;
    double maximum = 0.0;

    // How the chart's value axis is set: fixed (floor first, then maximum, then minimum) or
    // left automatic. PairsWith sets floor 1 and fails quietly when the axis refuses it.
    bool limitsFixed = false;
    double axisFloor = 0.0;

    // The category axis title; titleSet false where the handler ends before setting it
    // (empty window for Distribution and CrossSums; PairsWith whose chosen number never occurs).
    QString title;
    bool titleSet = false;

    long long averageCrossSum = 0; // Distribution, CrossSums: the rounded average in the title
    int draws = 0;                 // draws inside the window
    long long total = 0;           // pairs/runs found, or the grand total of PairsWith

    // PairsWith only: the chosen number's own maximum and minimum (the axis limits it sets).
    double chosenMaximum = 0.0;
    double chosenMinimum = 0.0;

    int count() const { return int(bars.size()); }
    double value(int index) const // y of bar index i (0-based); 0 outside
    {
        return index >= 0 && index < bars.size() ? bars[index].y : 0.0;
    }
    bool sameData(const StatisticsResult &o) const; // everything but the error text
};

// What a statistic's handler does beside its bars (for the chart view).
struct StatisticTraits {
    bool startInclusive = false; // start <= d (else start < d)
    bool setsDfb = false;        // also stores the window end in dfb
    int animationCode = 0;       // the chart animation to show; 0 leaves it unchanged
    bool switchesToChartPage = false;
    bool setsStatusDate = false; // status panel 0 := end date
    bool readsDrawFile = true;
};
StatisticTraits statisticTraits(Statistic kind);

// A result's title in the message texts of o, as after a language switch (the pairs-with title
// holds no message texts and stays as it is).
QString statisticTitle(const StatisticsResult &r, const StatisticsOptions &o);

// A draw file, read on every call, or a fixed set of records held in memory.
class DrawSource {
public:
    DrawSource() = default;
    explicit DrawSource(const QString &path) : m_path(path) {}
    static DrawSource fromRecords(const QVector<TZiehung> &records);

    // The records; ok false when the file cannot be read (errorText says why).
    QVector<TZiehung> records(bool *ok, QString *errorText = nullptr) const;

private:
    QString m_path;
    QVector<TZiehung> m_records;
    bool m_fixed = false;
};

// Any draw-file statistic by kind (TipDistribution gives an empty result: use tipDistribution).
StatisticsResult computeStatistic(Statistic kind, const DrawSource &src, const DateWindow &w,
                                  const StatisticsOptions &o = {});

// The main numbers of the tips in order (row by row, five per tip; list lines already split).
// Counting stops at the first text that is not a whole number; numbers outside 1..50 are skipped.
StatisticsResult tipDistribution(const QStringList &mainNumberTexts,
                                 const StatisticsOptions &o = {});

// Any draw-file statistic over the given records.
StatisticsResult computeStatistic(Statistic kind, const QVector<TZiehung> &records,
                                  const DateWindow &w, const StatisticsOptions &o = {});

} // namespace pelkarun
