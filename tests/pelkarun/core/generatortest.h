/*
 * Helpers for the generator tests: canned statistics, switched-off parameters, a driver for a
 * whole run, row formatting, name-based settings and an independent copy of the random choice.
 * FixedStatistics hands a GeneratorRun a provider lambda that serves stored bars and counts each
 * request by kind. allOff gives a baseline that apply() then changes by field name. runToEnd calls
 * buildPool before any step() and copies the finished run's rows, counter, message and parameters
 * into an Outcome. Lcg lets a test compute expected choices itself from a seed.
 */
#pragma once
// What the generator's tests share: fixed statistics, all rules off, a run stepped to its end,
// the rows as texts, settings applied by name and the random steps done independently.
#include "pelkarun/core/common/messages.h"
#include "pelkarun/core/common/random.h"
#include "pelkarun/core/generation/generator.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>

namespace generatortest {

using namespace pelkarun;

inline QString builtinText(int index) { return builtInMessage(index); }

// min and max come from the values themselves, so {3, 1, 2} gives min 1 and max 3; an empty vector
// leaves both at the StatisticBars defaults.
inline StatisticBars barsOf(std::vector<double> v)
{
    StatisticBars s;
    s.bars = std::move(v);
    if (!s.bars.empty()) {
        s.min = *std::min_element(s.bars.begin(), s.bars.end());
        s.max = *std::max_element(s.bars.begin(), s.bars.end());
    }
    return s;
}

// Fixed bars per statistic; a statistic without bars gives an empty result.
struct FixedStatistics {
    std::map<StatisticKind, StatisticBars> bars;
    std::map<StatisticKind, int> calls;
    // The lambda captures this, so the FixedStatistics must outlive every run given the provider.
    // Each request bumps calls[k], even for a kind with no stored bars, so a test can check which
    // statistics were asked for.
    StatisticsProvider provider()
    {
        return [this](StatisticKind k, const GeneratorParams &) {
            ++calls[k];
            const auto it = bars.find(k);
            return it == bars.end() ? StatisticBars{} : it->second;
        };
    }
};

// Every check box of the pool and the rules off; the sum window wider than any tip.
inline GeneratorParams allOff()
{
    // Fields not set below, such as requirePair or the even/odd/prime switches, keep whatever
    // GeneratorParams gives them by default.
    GeneratorParams p;
    p.poolOverdueNumbers = false;
    p.excludeLastDraw = p.excludeSecondLastDraw = p.excludeThirdLastDraw = false;
    p.overlapAgainstEveryTip = p.overlapMaxOn = p.overlapMinOn = false;
    p.forbidRuns = false;
    p.historyHitLimitOn = false;
    p.recentHitLimitOn = false;
    p.sumMin = 15;
    p.sumMax = 240;
    p.tipCount = 12;
    p.windowStart = QDate(2012, 3, 23);
    p.windowEnd = QDate(2030, 1, 1);
    return p;
}

// ok stays false unless the run got through buildPool, its step loop and its end with no error;
// the other fields are filled only on that last path.
struct Outcome {
    bool ok = false;
    std::array<TipRowResult, 12> rows{};
    int counter = 0;
    int endMessage = 0;
    int steps = 0;
    GeneratorParams finalParams;
};

// Builds the pool and steps the run to its end; stops it before step stopAt when asked.
inline Outcome runToEnd(GeneratorRun &run, int stopAt = -1)
{
    Outcome o;
    // A failed pool build returns the default Outcome: ok false, steps 0 and empty rows.
    if (!run.buildPool())
        return o;
    // steps counts completed steps, so stopAt 3 calls stop() right after the third one; the loop
    // still runs until step() reports false. The default -1 never matches, because steps starts at
    // 1.
    while (run.step()) {
        ++o.steps;
        if (o.steps == stopAt)
            run.stop();
        // More than ten million steps is treated as a run that never ends: it returns with ok
        // false and no rows copied.
        if (o.steps > 10000000)
            return o;
    }
    o.ok = run.finished() && run.error().isEmpty();
    o.rows = run.rows();
    o.counter = run.counter();
    o.endMessage = run.endMessage();
    o.finalParams = run.params();
    return o;
}

inline QString rowText(const TipRowResult &r)
{
    // A row prints as nothing only when it reports empty and numbers[5] is zero as well. Otherwise
    // it prints five numbers, a slash and the last two, so {1,2,3,4,5,6,7} gives "1 2 3 4 5/6 7".
    if (r.empty() && r.numbers[5] == 0)
        return QString();
    return QStringLiteral("%1 %2 %3 %4 %5/%6 %7")
        .arg(r.numbers[0])
        .arg(r.numbers[1])
        .arg(r.numbers[2])
        .arg(r.numbers[3])
        .arg(r.numbers[4])
        .arg(r.numbers[5])
        .arg(r.numbers[6]);
}

inline QStringList rowTexts(const std::array<TipRowResult, 12> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << rowText(r);
    return out;
}

// Builds the pool without stepping the run. The result is empty both when buildPool fails and when
// the pool has no entries.
inline std::vector<int> poolOf(GeneratorParams p, FixedStatistics &stats)
{
    GeneratorRun run(std::move(p), {}, stats.provider(), builtinText);
    if (!run.buildPool())
        return {};
    return {run.pool().entries().begin(), run.pool().entries().end()};
}

// Applies "Name=value;Name=value" to the parameters.
inline void apply(GeneratorParams &p, const QString &settings)
{
    // Member pointers let a setting name write its field directly. A flag counts any nonzero value
    // as true.
    static const std::map<QString, bool GeneratorParams::*> flags{
        {"overlapAgainstEveryTip", &GeneratorParams::overlapAgainstEveryTip},
        {"overlapMaxOn", &GeneratorParams::overlapMaxOn},
        {"overlapMinOn", &GeneratorParams::overlapMinOn},
        {"requirePair", &GeneratorParams::requirePair},
        {"forbidRuns", &GeneratorParams::forbidRuns},
        {"excludeLastDraw", &GeneratorParams::excludeLastDraw},
        {"excludeSecondLastDraw", &GeneratorParams::excludeSecondLastDraw},
        {"excludeThirdLastDraw", &GeneratorParams::excludeThirdLastDraw},
        {"euroHitsCount", &GeneratorParams::euroHitsCount},
        {"minEvenOn", &GeneratorParams::minEvenOn},
        {"minOddOn", &GeneratorParams::minOddOn},
        {"historyHitLimitOn", &GeneratorParams::historyHitLimitOn},
        {"recentHitLimitOn", &GeneratorParams::recentHitLimitOn},
        {"minPrimesOn", &GeneratorParams::minPrimesOn},
    };
    static const std::map<QString, int GeneratorParams::*> values{
        {"overlapMax", &GeneratorParams::overlapMax},
        {"overlapMin", &GeneratorParams::overlapMin},
        {"sumMin", &GeneratorParams::sumMin},
        {"sumMax", &GeneratorParams::sumMax},
        {"lastDrawMaxHits", &GeneratorParams::lastDrawMaxHits},
        {"secondLastDrawMaxHits", &GeneratorParams::secondLastDrawMaxHits},
        {"thirdLastDrawMaxHits", &GeneratorParams::thirdLastDrawMaxHits},
        {"minEven", &GeneratorParams::minEven},
        {"minOdd", &GeneratorParams::minOdd},
        {"historyHitLimit", &GeneratorParams::historyHitLimit},
        {"recentHitLimit", &GeneratorParams::recentHitLimit},
        {"recentFortnights", &GeneratorParams::recentFortnights},
        {"minPrimes", &GeneratorParams::minPrimes},
    };
    // Empty parts are skipped, so a trailing ';' does no harm. A value that is missing or not a
    // number reads as 0, and an unknown name stops the test through qFatal. Example:
    // "sumMin=20;forbidRuns=1" sets sumMin to 20 and forbidRuns to true.
    for (const QString &item : settings.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = item.section(QLatin1Char('='), 0, 0);
        const int v = item.section(QLatin1Char('='), 1, 1).toInt();
        if (const auto f = flags.find(name); f != flags.end())
            p.*(f->second) = v != 0;
        else if (const auto i = values.find(name); i != values.end())
            p.*(i->second) = v;
        else
            qFatal("unknown setting %s", qPrintable(name));
    }
}

// Copies at most seven entries. A shorter list leaves the rest of the array at zero, and entries
// past the seventh are ignored.
inline std::array<int, 7> tip7(const QList<int> &l)
{
    std::array<int, 7> t{};
    for (int k = 0; k < 7 && k < l.size(); ++k)
        t[std::size_t(k)] = l[k];
    return t;
}

// The generator's random steps done independently: s = s * 134775813 + 1, choice = s * n >> 32.
struct Lcg {
    // s has no default initializer, so set it to the seed before the first choose.
    std::uint32_t s;
    // s wraps modulo 2^32, and s*n>>32 is always below n for n > 0. Example: from s = 0 the update
    // gives s = 1, and choose(10) returns (1*10)>>32 = 0.
    int choose(int n)
    {
        s = s * 134775813u + 1u;
        return int((std::uint64_t(s) * std::uint64_t(n)) >> 32);
    }
};

} // namespace generatortest
