#pragma once
// Editing a tip row with the number-choice dialog: the parts that need no window.
#include <QList>
#include <QStringList>
#include <utility>

namespace pelkarun {

// The numbers of a row's main edits to tick, in order; the marking stops at the first text that
// names no box (1..50), so an empty edit ends it.
QList<int> numbersToMark(const QStringList &rowTexts);

// The row's texts after OK: the ticked numbers (ascending) fill the row from its first position;
// numbers beyond the row's length are dropped, positions beyond the ticked numbers keep their
// texts.
QStringList rowAfterChoice(const QList<int> &tickedAscending, const QStringList &rowTexts);

// Two different euro numbers from 1 to highest (the game's SternenzahlMax), the smaller first,
// drawn from the program's generator: the first, then the second again while it equals the first.
std::pair<int, int> drawEuroPair(int highest);

} // namespace pelkarun
