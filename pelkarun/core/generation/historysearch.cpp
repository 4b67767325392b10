/*
 * Picks the history records dated inside a window and scores one tip row against one record.
 * drawNumbers builds the 1-based Zahl array, and searchRow passes it from index 1 to zettelcheck.
 * The result becomes the hit count, the label and the threshold flag.
 */
#include "pelkarun/core/generation/historysearch.h"

#include <cmath>

namespace pelkarun {

QVector<int> drawsInWindow(const QVector<TZiehung> &records, double from, double to)
{
    QVector<int> out;
    for (int i = 0; i < records.size(); ++i) {
        const double d = records[i].Ziehungsdatum;
        if (std::isfinite(d) && d >= from && d <= to)
            out.append(i);
    }
    return out;
}

std::array<int, 9> drawNumbers(const TZiehung &record)
{
    // Index 0 stays 0; indexes 1..8 take the record's eight bytes.
    std::array<int, 9> zahl{};
    for (int i = 1; i <= 8; ++i)
        zahl[std::size_t(i)] = record.Ziehungszahlen[std::size_t(i - 1)];
    return zahl;
}

SearchRowOutcome searchRow(const std::array<int, 9> &zahl, const TipTexts &texts,
                           bool countEuroHits, int threshold, const QString &euroWord1,
                           const QString &euroWord2)
{
    const ZettelResult r = zettelcheck(DrawView(zahl.data() + 1, 8), texts);
    SearchRowOutcome out;
    out.mainHits = r.Gewinn;
    out.red = r.Gewinn >= 3;
    // Example: 3 main hits plus euro hits with countEuroHits set give Gewinn 3 + euroHits(), while
    // red looks at the 3 main hits only.
    out.Gewinn = r.Gewinn + (countEuroHits ? r.euroHits() : 0);
    out.labelText = QString::number(r.Gewinn);
    if (r.Zusatz)
        out.labelText += QStringLiteral(" + ") + euroWord1;
    if (r.Super)
        out.labelText += QStringLiteral(" + ") + euroWord2;
    out.reached = out.Gewinn >= threshold;
    return out;
}

} // namespace pelkarun
