/*
 * Window-free helpers for the number-choice dialog. They read which boxes a row's texts tick,
 * write the ticked numbers back into the row, and draw two distinct euro numbers.
 */
#include "pelkarun/core/tips/tipediting.h"

#include <algorithm>

#include "pelkarun/core/common/random.h"

namespace pelkarun {

QList<int> numbersToMark(const QStringList &rowTexts)
{
    QList<int> out;
    for (const QString &t : rowTexts) {
        bool ok = false;
        // For example "4", "17", "", "9" marks only 4 and 17.
        const int n = t.trimmed().toInt(&ok);
        if (!ok || n < 1 || n > 50)
            break;
        out << n;
    }
    return out;
}

QStringList rowAfterChoice(const QList<int> &tickedAscending, const QStringList &rowTexts)
{
    QStringList out = rowTexts;
    qsizetype j = 0;
    for (int n : tickedAscending) {
        if (j >= out.size())
            break;
        out[j++] = QString::number(n);
    }
    return out;
}

std::pair<int, int> drawEuroPair(int highest)
{
    // Two different numbers need at least two to choose from.
    const std::uint32_t n = std::uint32_t(std::max(2, highest));
    const int e1 = int(Random::choose(n)) + 1;
    int e2 = int(Random::choose(n)) + 1;
    // The loop ends only once the generator gives a value other than e1.
    while (e2 == e1)
        e2 = int(Random::choose(n)) + 1;
    return e2 < e1 ? std::pair{e2, e1} : std::pair{e1, e2};
}

} // namespace pelkarun
