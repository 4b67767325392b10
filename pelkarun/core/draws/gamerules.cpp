/*
 * Tells from a date which rules of the game held: the highest euro number, the weekdays with
 * draws, and the prize table that paid. The three change dates in the unnamed namespace are shared
 * by these functions, and nextDrawDay steps day by day through isDrawDay.
 */
#include "pelkarun/core/draws/gamerules.h"

namespace pelkarun {

namespace {
// 4 October 2014 is 10 October minus the six days before the first draw of the new game.
QDate tenEuroNumbersFrom() { return QDate(2014, 10, 4); }
QDate twelveEuroNumbersFrom() { return QDate(2022, 3, 25); }
QDate tuesdayDrawsFrom() { return QDate(2022, 3, 29); }
} // namespace

int sternenzahlMaxOn(const QDate &day)
{
    // Example: 3 October 2014 gives 8, 4 October 2014 gives 10, and 25 March 2022 gives 12.
    if (day < tenEuroNumbersFrom())
        return 8;
    return day < twelveEuroNumbersFrom() ? 10 : 12;
}

bool isDrawDay(const QDate &day)
{
    if (!day.isValid())
        return false;
    const int weekday = day.dayOfWeek();
    return weekday == Qt::Friday || (weekday == Qt::Tuesday && day >= tuesdayDrawsFrom());
}

QDate nextDrawDay(const QDate &day)
{
    if (!day.isValid())
        return {};
    QDate d = day.addDays(1);
    // Counting starts the day after, so a draw day passed in yields the next one; since every
    // Friday is a draw day, the loop ends within a week.
    while (!isDrawDay(d))
        d = d.addDays(1);
    return d;
}

PrizeTable prizeTableOn(const QDate &drawDay)
{
    // The prize table changes on 10 October 2014, six days after the euro range did, while in 2022
    // both change on 25 March.
    if (drawDay < QDate(2014, 10, 10))
        return PrizeTable::Until2014;
    return drawDay < twelveEuroNumbersFrom() ? PrizeTable::From2014 : PrizeTable::From2022;
}

} // namespace pelkarun
