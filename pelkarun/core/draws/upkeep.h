#pragma once
// Draw file upkeep by hand: entering or correcting a draw and deleting one. Only an entry after
// the newest draw appends; every other change writes a whole new file that replaces the old
// one, so a failure leaves the old file as it was.
#include "pelkarun/core/draws/drawrecord.h"

#include <QString>
#include <QVector>

namespace pelkarun {

// The draw file as upkeep finds it: its whole records and whether a cut-off record follows.
struct DrawFileForUpkeep {
    bool ok = true; // false: the file exists but cannot be read
    QVector<TZiehung> records;
    bool partialTail = false; // a damaged tail would misalign an appended record
};
// A missing file reads as empty.
DrawFileForUpkeep readForUpkeep(const QString &path);

// The records with z entered before the first one dated on or after it; records of its date
// are dropped.
QVector<TZiehung> withDrawEntered(const QVector<TZiehung> &records, const TZiehung &z);

// Stores an entered draw: appended when it is the newest and the file ends on a whole record,
// else the whole file is written anew. false with the error text when writing failed.
bool storeEnteredDraw(const QString &path, const DrawFileForUpkeep &file, const TZiehung &z,
                      QString *error);

// Writes the file anew without the records of the given day.
bool deleteDrawsOn(const QString &path, const QVector<TZiehung> &records, double day,
                   QString *error);

} // namespace pelkarun
