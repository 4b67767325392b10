/*
 * Reads tip texts as decimal numbers and judges a tip against the draw. readDecimal is the one
 * parser behind guardedTipText, zettelcheck and checkRow. checkRow sums and sorts a row's main
 * numbers, runs zettelcheck on the sorted texts, and derives from its result the row code, the win
 * flag and the result text. HitStatistics counts results by main and euro hits.
 */
#include "pelkarun/core/tips/tipcheck.h"

#include <limits>
#include <utility>

namespace pelkarun {

std::optional<int> readDecimal(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only the blank is trimmed; a tab counts as a non-digit, so the text gives nothing.
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    bool negative = false;
    if (begin < end && (text.at(begin) == QLatin1Char('+') || text.at(begin) == QLatin1Char('-'))) {
        negative = text.at(begin) == QLatin1Char('-');
        ++begin;
    }
    if (begin == end)
        return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // Stopping above INT_MAX + 1 lets "-2147483648" through and keeps long digit runs from
        // overflowing. "2147483648" passes this test but fails the range check below.
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(value);
}

QString guardedTipText(const QString &text, int max)
{
    const auto value = readDecimal(text);
    // With max 50, " +07 " gives "7", while "0", "51" and "x" give the empty text.
    if (!value || *value < 1 || *value > max)
        return QString();
    return QString::number(*value);
}

ZettelResult zettelcheck(DrawView zahl, const TipTexts &texts)
{
    ZettelResult r;
    for (int i = 0; i < 5; ++i) {
        for (int k = 0; k < 5; ++k) {
            // Every pass re-reads the texts, so an unreadable one ends the first pass. Only the
            // earlier texts' matches with the first draw number are kept.
            const auto n = readDecimal(texts[size_t(k)]);
            if (!n)
                return r;
            // Each equal pair counts, so repeated numbers can push Gewinn above five.
            if (*n == zahl[size_t(i)]) {
                r.Treffer[size_t(k)] = true;
                ++r.Gewinn;
            }
        }
    }
    // The order of these reads decides what an empty euro text still lets through.
    const auto euro1 = readDecimal(texts[5]);
    if (!euro1)
        return r;
    if (*euro1 == zahl[6])
        r.Zusatz = true;
    const auto euro2 = readDecimal(texts[6]);
    if (!euro2)
        return r;
    if (*euro2 == zahl[6])
        r.Super = true;
    if (*euro1 == zahl[7])
        r.Zusatz = true;
    if (*euro2 == zahl[7])
        r.Super = true;
    return r;
}

void HitStatistics::count(int mainHits, int euroHits)
{
    const int m = hitClassRow(mainHits);
    // Clamped as hitClassRow clamps main hits, so every call lands inside the table.
    const int e = euroHits > 2 ? 2 : (euroHits < 0 ? 0 : euroHits);
    ++cells[size_t(m)][size_t(e)];
}

int HitStatistics::total() const
{
    int sum = 0;
    for (const auto &row : cells)
        for (int c : row)
            sum += c;
    return sum;
}

RowCheck checkRow(DrawView zahl, const TipTexts &texts, const QString &euroWord1,
                  const QString &euroWord2)
{
    RowCheck row;
    std::array<int, 5> n{};
    for (int k = 0; k < 5; ++k) {
        const auto v = readDecimal(texts[size_t(k)]);
        if (!v)
            return row;
        n[size_t(k)] = *v;
    }
    // Summed in 64 bits, because five values near the int limit would overflow int.
    qint64 sum = 0;
    for (int v : n)
        sum += v;
    row.sumText = QString::number(sum);
    // Ascending exchange sort: 12,3,45,3,7 becomes 3,3,7,12,45 with sum 70. Treffer then refers to
    // the sorted positions.
    for (int i = 0; i < 5; ++i)
        for (int j = i; j < 5; ++j)
            if (n[size_t(i)] > n[size_t(j)])
                std::swap(n[size_t(i)], n[size_t(j)]);
    TipTexts now = texts;
    for (int k = 0; k < 5; ++k) {
        row.sorted[size_t(k)] = QString::number(n[size_t(k)]);
        now[size_t(k)] = row.sorted[size_t(k)];
    }
    row.checked = true;
    row.result = zettelcheck(zahl, now);
    row.code = row.result.rowCode();
    // Two main hits plus the second euro give code 210, which wins; two main hits alone give 200,
    // which does not.
    row.wins = isWinningCode(row.code);
    row.resultText = rowResultText(row.result, euroWord1, euroWord2);
    return row;
}

QString rowResultText(const ZettelResult &r, const QString &euroWord1, const QString &euroWord2)
{
    QString text = QString::number(r.Gewinn);
    if (r.Zusatz)
        text += QStringLiteral(" + ") + euroWord1;
    if (r.Super)
        text += QStringLiteral(" + ") + euroWord2;
    return text;
}

} // namespace pelkarun
