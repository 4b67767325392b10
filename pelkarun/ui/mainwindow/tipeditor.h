#pragma once
// The number-choice dialog set up for editing one tip row, shared by the main window's editor
// buttons.
#include <QList>
#include <QString>

namespace pelkarun {

class TForm6;

// Prepares the dialog for editing a row (captions, buttons, ticks) and reads the ticked numbers
// back; shared by the main window's editor buttons.
void prepareForTipEditing(TForm6 &dialog, const QString &zufall, const QString &stopp,
                          const QList<int> &marks);
QList<int> tickedNumbers(const TForm6 &dialog);
void restoreAfterTipEditing(TForm6 &dialog, const QString &caption, const QString &zufall,
                            const QString &stopp);

} // namespace pelkarun
