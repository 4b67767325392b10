#pragma once
// The game as it was drawn on a given day. It changed twice: on 10 October 2014 (euro numbers
// 1..10, new prize classes) and on 25 March 2022 (euro numbers 1..12, draws on Tuesdays too).
#include <QDate>

namespace pelkarun {

// The highest euro number: 8 before 4 October 2014, 10 from then on, 12 from 25 March 2022 on.
int sternenzahlMaxOn(const QDate &day);

// Fridays; from 29 March 2022 on Tuesdays and Fridays.
bool isDrawDay(const QDate &day);
// The first draw day after `day`.
QDate nextDrawDay(const QDate &day);

// The prize-class table a draw was paid by (the twelve classes kept their quota positions, but
// some classes changed places).
enum class PrizeTable {
    Until2014,
    From2014,
    From2022
};
PrizeTable prizeTableOn(const QDate &drawDay);

} // namespace pelkarun
