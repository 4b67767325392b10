#pragma once
// Editing a tip row with the number-choice dialog: the parts that need no window.
#include <QList>
#include <QStringList>
#include <utility>

namespace pelkarun {

class TForm6;

// The numbers of a row's main edits to tick, in order; the marking stops at the first text that
// names no box (1..50), so an empty edit ends it.
QList<int> numbersToMark(const QStringList &rowTexts);

// The row's texts after OK: the ticked numbers (ascending) fill the row from its first position;
// numbers beyond the row's length are dropped, positions beyond the ticked numbers keep their texts.
QStringList rowAfterChoice(const QList<int> &tickedAscending, const QStringList &rowTexts);

// Two different euro numbers from 1 to 8, the smaller first, drawn from the program's generator:
// the first, then the second again while it equals the first.
std::pair<int, int> drawEuroPair();

// Prepares the dialog for editing a row (captions, buttons, ticks) and reads the ticked numbers
// back; shared by the main window's editor buttons.
void prepareForTipEditing(TForm6 &dialog, const QString &zufall, const QString &stopp, const QList<int> &marks);
QList<int> tickedNumbers(const TForm6 &dialog);
void restoreAfterTipEditing(TForm6 &dialog, const QString &caption, const QString &zufall, const QString &stopp);

} // namespace pelkarun
