#pragma once
// The search of the draw history for the tip rows, without a window: which records lie in the
// chart window and what one row shows against one draw.
#include "pelkarun/core/draws/drawrecord.h"
#include "pelkarun/core/tips/tipcheck.h"

#include <QString>
#include <QVector>

namespace pelkarun {

// Indexes of the records dated from `from` to `to`, both days included, in file order. A damaged
// date (not a finite number) lies in no window.
QVector<int> drawsInWindow(const QVector<TZiehung> &records, double from, double to);

// The eight number bytes of a record as the main window keeps them in `Zahl`[1..8].
std::array<int, 9> drawNumbers(const TZiehung &record);

// One tip row against one draw of the search.
struct SearchRowOutcome {
    int mainHits = 0;
    int Gewinn = 0;       // main hits, plus the euro hits when they count
    QString labelText;    // main hits, then " + " and the euro word per euro hit
    bool red = false;     // three main hits or more
    bool reached = false; // Gewinn is at least the threshold: the search asks whether to go on
};
SearchRowOutcome searchRow(const std::array<int, 9> &zahl, const TipTexts &texts,
                           bool countEuroHits, int threshold, const QString &euroWord1,
                           const QString &euroWord2);

} // namespace pelkarun
