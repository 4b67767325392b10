/*
 * Holds the prize-class tables and average quotas, and picks the class table for a draw date. It
 * also computes a class's odds and reads the quota server's reply. Both the stake and each quota
 * go through withoutThousandDots and germanNumber.
 */
#include "pelkarun/core/generation/prizetable.h"

#include "pelkarun/core/common/textfields.h"
#include "pelkarun/core/draws/gamerules.h"
#include "platform/regional.h"

#include <QLocale>

#include <cmath>
#include <utility>

namespace pelkarun {

const std::array<PrizeClass, kPrizeClassCount> kPrizeClasses = {{
    PrizeClass{"2 + E", 2, 1},
    PrizeClass{"1 + E + E", 1, 2},
    PrizeClass{"3", 3, 0},
    PrizeClass{"3 + E", 3, 1},
    PrizeClass{"2 + E + E", 2, 2},
    PrizeClass{"3 + E + E", 3, 2},
    PrizeClass{"4", 4, 0},
    PrizeClass{"4 + E", 4, 1},
    PrizeClass{"4 + E + E", 4, 2},
    PrizeClass{"5", 5, 0},
    PrizeClass{"5 + E", 5, 1},
    PrizeClass{"5 + E + E", 5, 2},
}};

// Differs from kPrizeClasses only at positions 3 and 4, which have other labels and hit counts.
const std::array<PrizeClass, kPrizeClassCount> kPrizeClassesBefore2014 = {{
    PrizeClass{"2 + E", 2, 1},
    PrizeClass{"1 + E + E", 1, 2},
    PrizeClass{"3", 3, 0},
    PrizeClass{"2 + S + S", 2, 2},
    PrizeClass{"3 + S", 3, 1},
    PrizeClass{"3 + E + E", 3, 2},
    PrizeClass{"4", 4, 0},
    PrizeClass{"4 + E", 4, 1},
    PrizeClass{"4 + E + E", 4, 2},
    PrizeClass{"5", 5, 0},
    PrizeClass{"5 + E", 5, 1},
    PrizeClass{"5 + E + E", 5, 2},
}};

const std::array<const char *, kPrizeClassCount> kAverageQuota = {
    "8", "10", "15", "15", "20", "50", "100", "200", "5000", "50000", "250000", "10000000"};

std::array<PrizeClass, kPrizeClassCount> prizeClassesFor(const QDate &drawDate)
{
    // Until2014 returns the older array; From2014 breaks out to the current array at the end.
    switch (prizeTableOn(drawDate)) {
    case PrizeTable::Until2014: return kPrizeClassesBefore2014;
    case PrizeTable::From2014: break;
    case PrizeTable::From2022: {
        // With twelve euro numbers 3 + E + E became rarer than 4 and took its prize class: the
        // quota positions 7 and 6 change their hit classes.
        std::array<PrizeClass, kPrizeClassCount> classes = kPrizeClasses;
        std::swap(classes[5], classes[6]);
        return classes;
    }
    }
    return kPrizeClasses;
}

namespace {

double choose(int n, int k)
{
    // Running product where each partial result is itself a binomial coefficient, so every
    // division is exact.
    double r = 1;
    for (int i = 1; i <= k; ++i)
        r = r * (n - k + i) / i;
    return r;
}

// "Remove up to three '.'" as the quota and stake fields are cleaned.
QString withoutThousandDots(QString s)
{
    for (int i = 0; i < 3; ++i) {
        const qsizetype dot = s.indexOf(QLatin1Char('.'));
        if (dot < 0)
            break;
        s.remove(dot, 1);
    }
    return s;
}

std::optional<double> germanNumber(const QString &text)
{
    bool ok = false;
    const double v = platform::germanLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

QString prizeOddsText(int main, int euro)
{
    // Chance of exactly main of the 5 drawn among 50 and euro of the 2 drawn among 8. Example: 3 +
    // 0 gives 10 * 990 / 2118760 * 15 / 28, about 1/399.5, shown as "1:399".
    const double p = choose(5, main) * choose(45, 5 - main) / choose(50, 5) * choose(2, euro)
                     * choose(6, 2 - euro) / choose(8, 2);
    const double odds = std::nearbyint(1.0 / p);
    if (odds < 1000)
        return QStringLiteral("1:%1").arg(qint64(odds));
    // From 1000 on, the odds use German digit grouping and a blank on each side of the colon.
    QLocale german(QLocale::German, QLocale::Germany);
    return QStringLiteral("1 : %1").arg(german.toString(qint64(odds)));
}

std::optional<double> parseGermanQuota(const QString &field)
{
    // Example: "1.234,50 EUR" loses its dot and the trailing word and reads as 1234.5.
    QString s = withoutThousandDots(field.trimmed());
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        s.truncate(blank);
    if (s == QLatin1String("unbesetzt"))
        s = QStringLiteral("0");
    return germanNumber(s);
}

std::optional<QuotaReply> parseQuotaReply(const QString &text)
{
    if (!text.contains(QLatin1Char(';')))
        return std::nullopt;
    QuotaReply reply;
    QString rest = text;
    // Everything up to and including the first comma is dropped before the fields are taken.
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    if (comma >= 0)
        rest.remove(0, comma + 1);
    reply.numbers = takeField(rest, QLatin1Char(';'));
    reply.stake = germanNumber(withoutThousandDots(takeField(rest, QLatin1Char(';')).trimmed()));
    // quotas[0] is prize class 1; a field that cannot be read stays empty.
    for (int k = 0; k < 12; ++k)
        reply.quotas[k] = parseGermanQuota(takeField(rest, QLatin1Char(';')));
    return reply;
}

} // namespace pelkarun
