#pragma once
// The tip generator without widgets: the weighted number pool, the euro-number strategies, the
// rules and the attempt loop. The main window fills GeneratorParams from its controls, lets one
// GeneratorRun build the pool and then steps it one attempt at a time, running pending events in
// between, and writes the finished rows back.
#include "pelkarun/core/draws/drawrecord.h"
#include "pelkarun/core/generation/hitindex.h"
#include "pelkarun/core/generation/statistics.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace pelkarun {

// The statistics the generator reads: one bar per number (or per first number of a group of
// consecutive numbers, or per euro number), with the smallest and the largest bar.
enum class StatisticKind {
    Pairs,         // 49 bars: pair (i+1, i+2)
    Runs3,         // 48 bars: run i+1 .. i+3
    Runs4,         // 50 bars: run i+1 .. i+4 (the last three always 0)
    Frequency,     // 50 bars: how often i+1 was drawn
    Overdue,       // 50 bars: age of i+1
    EuroFrequency, // euroMax bars
    EuroOverdue,   // euroMax bars
};

struct StatisticBars {
    std::vector<double> bars;
    double min = 0.0;
    double max = 0.0;
    bool ok = true; // false: the statistic could not be computed (error says why)
    QString error;
};

struct GeneratorParams;
// Computes one statistic over the window of the pickers in the parameters (windowStart to
// windowEnd) for euroMax euro numbers.
using StatisticsProvider = std::function<StatisticBars(StatisticKind, const GeneratorParams &)>;

// A draw's eight number bytes as the shown-draw field holds them: five main numbers, the unused
// sixth slot, euro 1, euro 2.
using DrawNumbers = std::array<int, 8>;

struct TipRowInput {
    bool locked = false;          // the row label is red
    std::array<QString, 7> texts; // five main numbers, euro 1, euro 2 as the edits hold them
};

// Every setting a run reads. The main window fills it from its controls in one place
// (readControls in the generator view).
struct GeneratorParams {
    // Pool phases: what enters the weighted pool.
    bool poolFrequentPairs = false;        // the most frequent pairs
    bool poolRarestPairs = false;          // the rarest pairs
    bool poolFrequentRunsOf3 = false;      // the most frequent runs of three
    bool poolRarestRunsOf3 = false;        // the rarest runs of three
    bool poolFrequentRunsOf4 = false;      // the most frequent runs of four
    bool poolRarestRunsOf4 = false;        // the rarest runs of four
    bool poolFrequentNumbers = false;      // the most frequent numbers ...
    int frequentNumbersPercent = 30;       // ... within this percentage below the maximum
    bool poolRarestNumbers = false;        // the rarest numbers ...
    int rarestNumbersPercent = 20;         // ... within this percentage above the minimum
    bool poolOverdueNumbers = true;        // numbers not drawn for ...
    int overdueMinAge = 34;                // ... at least this many draws
    bool poolNeighboursOfLastDraw = false; // the neighbours of the last draw's numbers
    bool poolWithoutBaseEntries = false;   // no entry for every number 1..50
    bool poolDrop1To12 = false;            // remove 1..12 from the pool
    bool poolOneFewer1To31 = false;        // one entry fewer for each of 1..31
    bool showPoolInNumberChoice = false;   // let the user edit the pool before the run

    // The last three draws: at 0 hits their numbers leave the pool; above 0 a tip may share at
    // most that many numbers with the draw.
    bool excludeLastDraw = true;
    int lastDrawMaxHits = 0;
    bool excludeSecondLastDraw = true;
    int secondLastDrawMaxHits = 1;
    bool excludeThirdLastDraw = true;
    int thirdLastDrawMaxHits = 2;

    // Rules on each tip.
    int attemptThousands = 50;          // the attempt limit, in thousands
    int tipCount = 5;                   // how many tips to draw
    bool overlapAgainstEveryTip = true; // the overlap bounds hold against every earlier tip
    bool overlapMaxOn = true;           // some earlier tip shares at most overlapMax numbers
    int overlapMax = 2;
    bool overlapMinOn = true; // some earlier tip shares at least overlapMin numbers
    int overlapMin = 2;
    bool requirePair = false;   // two consecutive numbers
    bool forbidRuns = true;     // no three consecutive numbers, no pair at the end
    int sumMin = 50;            // the sum of the five main numbers lies in
    int sumMax = 200;           // sumMin..sumMax
    bool euroHitsCount = false; // euro hits count in the draw rules
    bool minEvenOn = false;
    int minEven = 2; // at least this many even numbers
    bool minOddOn = false;
    int minOdd = 2; // at least this many odd numbers
    bool historyHitLimitOn = true;
    int historyHitLimit = 4;    // no draw of the statistics window with this many hits
    int historyHitLimitMax = 5; // its largest setting (7 when euro hits count, else 5)
    bool recentHitLimitOn = true;
    int recentHitLimit = 3;    // no draw of the recent window with this many hits
    int recentFortnights = 50; // the recent window, in fortnights
    bool minPrimesOn = false;
    int minPrimes = 2; // at least this many primes

    // Euro numbers: 0 random, 1 the rarest, 2 the longest overdue; a number drawn within the
    // last euroNSkipRecent draws is skipped when asked.
    int euro1Choice = 0;
    bool euro1SkipRecentOn = false;
    int euro1SkipRecent = 1;
    int euro2Choice = 0;
    bool euro2SkipRecentOn = false;
    int euro2SkipRecent = 1;
    int euroMax = 10; // the highest euro number

    // The statistics window: after windowStart (or on it), up to windowEnd.
    QDate windowEnd;
    QDate windowStart;

    // The tip rows and the tip list.
    std::array<TipRowInput, 12> rows{};
    bool listMode = false; // the tip list is shown
    QStringList listLines; // Gewinnzahlen

    // LetzteZiehung, VorletzteZiehung, VorvorletzteZiehung.
    std::array<DrawNumbers, 3> lastDraws{};
};

// The statistics of a draw source, as the generator reads them.
StatisticsProvider makeStatisticsProvider(DrawSource source);

// The draw shown for an end date and the two before it, as the draw display finds them: the
// first draw on or after the date (the newest when none is), then its predecessors; the first
// record repeats when there are none. All zero for an empty history.
std::array<DrawNumbers, 3> lastThreeDraws(const QVector<TZiehung> &draws, const QDate &endDate);

// The weighted pool: a number occurs as often as it is preferred; at most 501 entries.
class NumberPool {
public:
    static constexpr int kCapacity = 501;

    void clear() { m_entries.clear(); }
    bool full() const { return int(m_entries.size()) >= kCapacity; }
    // Appends one entry; a number outside 1..50 or a full pool appends nothing.
    bool append(int number);
    // ZahlInPoolLegen: weight 0 counts as 1, a negative weight appends nothing.
    void appendWeighted(int number, int weight);
    // ZahlImPoolZaehlen
    int count(int number) const;
    int size() const { return int(m_entries.size()); }
    int at(int index) const { return m_entries[std::size_t(index)]; }
    const std::vector<std::uint8_t> &entries() const { return m_entries; }
    // Removes the entries for which remove[position] is true, keeping the order of the rest.
    void compact(const std::vector<bool> &remove);
    // PoolAusZahlenwahl: rebuilds from the number-choice dialog in ascending number order.
    // checked[n-1] and weights[n-1] (the hint texts) for n = 1..50. Returns the first checked
    // number whose weight is not a whole number; the pool is then left as it was.
    std::optional<int> rebuildFromChoice(const std::array<bool, 50> &checked,
                                         const std::array<QString, 50> &weights);

private:
    std::vector<std::uint8_t> m_entries;
};

// One finished tip row: the seven numbers (0 = empty) and how it came about.
struct TipRowResult {
    std::array<int, 7> numbers{};
    bool kept = false; // a locked full row, written back unchanged
    int sum = 0;       // the sum label of a drawn row (0 for an empty one)
    bool empty() const { return numbers[0] == 0; }
};

// Rule checks on one tip, open for tests. z: the five main numbers in ascending order.
namespace rules {
int overlap(const std::array<int, 5> &tip, const std::array<int, 5> &row);
bool overlapPasses(const std::array<int, 5> &tip, const std::vector<std::array<int, 5>> &rows,
                   const GeneratorParams &p);
bool pairPasses(const std::array<int, 5> &z, const GeneratorParams &p);
bool noRunsPasses(const std::array<int, 5> &z, const GeneratorParams &p);
bool sumPasses(int sum, const GeneratorParams &p);
// Hits of a tip on one draw, counted as the tip check counts them; euro hits only when asked.
int hits(const std::array<int, 7> &tip, const DrawNumbers &draw, bool withEuro);
int evenCount(const std::array<int, 7> &tip);
int oddCount(const std::array<int, 7> &tip);
int primeCount(const std::array<int, 7> &tip);
bool isPrime(int n);
} // namespace rules

class GeneratorRun {
public:
    GeneratorRun(GeneratorParams params, QVector<TZiehung> draws, StatisticsProvider statistics,
                 MessageLookup messages);

    // Status texts of the pool phases (status panel 1) as they come.
    std::function<void(const QString &)> onStatus;
    // Each check of a tip against the history (the database rules), before it reads the draws;
    // the window empties its chart here.
    std::function<void()> onHistoryRule;

    // Steps 2 and 5 to 8 of the start: the overlap table from the list and the pool. False when
    // a statistic failed; error() says why.
    bool buildPool();
    NumberPool &pool() { return m_pool; }
    const NumberPool &pool() const { return m_pool; }

    // Runs the drawing up to the next attempt that waits for pending events. True: let events
    // run once, then call again. False: the run has ended (or failed: error() not empty).
    bool step();
    // The stop click: the attempt in progress finishes without euro numbers.
    void stop() { m_stopped = true; }
    bool stopped() const { return m_stopped; }
    bool finished() const { return m_phase == Phase::Finished; }

    // The controls as the run sees them now (the relaxation changes requirePair,
    // lastDrawMaxHits..6).
    GeneratorParams &params() { return m_p; }
    const GeneratorParams &params() const { return m_p; }
    // Replaces the control values between steps (the window reads its controls anew).
    void setParams(const GeneratorParams &p);
    // Takes changes made to params() in place between steps.
    void paramsChanged() { prepareWindows(); }

    int laufMax() const { return m_laufMax; }
    int counter() const { return m_counter; }
    int listLineCount() const { return m_listLines; }
    int rowsWritten() const { return m_rowsWritten; }
    const TipRowResult &row(int index) const { return m_rows[std::size_t(index)]; }
    const std::array<TipRowResult, 12> &rows() const { return m_rows; }
    // The tip being drawn and its status line (formatted on demand).
    int currentTip() const { return m_tip + 1; }
    QString statusText() const;
    // Msg::TipsNeedOtherSettings when the attempts ran out, else Msg::TipsComputed; valid once
    // finished.
    int endMessage() const
    {
        return m_counter < m_laufMax ? Msg::TipsComputed : Msg::TipsNeedOtherSettings;
    }
    QString error() const { return m_error; }

    // The rules on one tip as the tip at position tipPosition (1..12) would meet them now.
    bool tipPasses(std::array<int, 7> tip, int tipPosition);

    // The euro numbers of one attempt (EurozahlenWaehlen); tip positions 5 and 6 of aktTipp.
    void chooseEuroNumbers(std::array<int, 7> &aktTipp);

private:
    enum class Phase {
        Start,
        AttemptHead,
        AfterEvents,
        Finished
    };

    QString message(int index) const { return m_messages ? m_messages(index) : QString(); }
    void status(const QString &text);
    bool statistic(StatisticKind kind, StatisticBars &out);
    bool buildPhases();
    void applyExclusions();
    void prepareWindows();
    const StatisticBars &euroStatistic(StatisticKind kind);

    bool beginRow(); // true: the row needs attempts
    void finishRow();
    bool runAttemptTail(); // steps 3 to 17 after the events; true when the tip passed
    bool checkRules(const std::array<int, 7> &tip, int sum, int tipIndex) const;
    bool databasePasses(const std::array<int, 7> &tip, const DrawHitIndex &window, int x) const;
    void emptyTip();
    int keptNumbersFromRow();

    GeneratorParams m_p;
    QVector<TZiehung> m_draws;
    StatisticsProvider m_statistics;
    MessageLookup m_messages;

    NumberPool m_pool;
    std::array<bool, 51> m_inPool{};
    int m_poolDistinct = 0;
    std::vector<std::array<int, 5>> m_table; // TippTabelle
    int m_listLines = 0;                     // d

    DrawHitIndex m_statWindow;   // draws of the statistics window
    DrawHitIndex m_recentWindow; // draws of the recent window
    QDate m_windowEnd, m_windowStart;
    int m_recentFortnights = -1;
    int m_euroMax = -1;
    StatisticBars m_euroAge, m_euroCount;
    bool m_euroCached = false;
    std::vector<int> m_euroAgeBase, m_euroCountBase; // rounded bars, index = euro number
    int m_euroLongestOverdue = 1;
    std::vector<int> m_euroAge1, m_euroCount1; // one attempt's working copies

    Phase m_phase = Phase::Start;
    int m_laufMax = 0;
    int m_counter = 0;
    int m_tip = 0;  // 0-based tip position t - 1
    int m_fill = 1; // next main-number position (1..6)
    std::array<int, 7> m_akt{};
    std::array<TipRowResult, 12> m_rows{};
    int m_rowsWritten = 0;
    bool m_stopped = false;
    QString m_error;

    // The last attempt's status line parts.
    int m_statusTip = 0;
    std::array<int, 5> m_statusZ{};
    int m_statusSum = 0;
    int m_statusE1 = 0;
    QString m_status;
};

} // namespace pelkarun
