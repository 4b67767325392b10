/*
 * Reads the draw file for changes made by hand and writes an entered draw or a deletion back.
 * readForUpkeep takes a cut-off tail from the file size before reading. storeEnteredDraw uses that
 * flag and the last record's date to choose between appending one record and rewriting the whole
 * file from withDrawEntered.
 */
#include "pelkarun/core/draws/upkeep.h"

#include "platform/textcodec.h"

#include <QFileInfo>

namespace pelkarun {

DrawFileForUpkeep readForUpkeep(const QString &path)
{
    DrawFileForUpkeep file;
    const QFileInfo info(path);
    // A missing file keeps ok true and the record list empty, so the first entry appends.
    if (!info.exists())
        return file;
    file.partialTail = info.size() % TZiehung::kSize != 0;
    file.records = readDrawRecords(path, &file.ok);
    return file;
}

QVector<TZiehung> withDrawEntered(const QVector<TZiehung> &records, const TZiehung &z)
{
    QVector<TZiehung> out;
    out.reserve(records.size() + 1);
    bool written = false;
    for (const auto &r : records) {
        // Example: dates 10, 17 and 24 with z dated 17 give 10, z, 24, since the old 17 is
        // dropped; z dated 30 is never placed in the loop and lands at the end.
        if (!written && r.Ziehungsdatum >= z.Ziehungsdatum) {
            out.append(z);
            written = true;
        }
        if (r.Ziehungsdatum != z.Ziehungsdatum)
            out.append(r);
    }
    if (!written)
        out.append(z);
    return out;
}

bool storeEnteredDraw(const QString &path, const DrawFileForUpkeep &file, const TZiehung &z,
                      QString *error)
{
    // A date equal to the newest one rewrites the file, so correcting the newest draw replaces it
    // instead of adding a second record.
    const bool append =
        !file.partialTail
        && (file.records.isEmpty() || z.Ziehungsdatum > file.records.last().Ziehungsdatum);
    return append ? platform::appendToFile(path, z.toBytes(), error)
                  : platform::writeFileAtomic(
                      path, drawRecordsToBytes(withDrawEntered(file.records, z)), error);
}

bool deleteDrawsOn(const QString &path, const QVector<TZiehung> &records, double day,
                   QString *error)
{
    QVector<TZiehung> kept;
    kept.reserve(records.size());
    for (const auto &r : records)
        if (r.Ziehungsdatum != day)
            kept.append(r);
    return platform::writeFileAtomic(path, drawRecordsToBytes(kept), error);
}

} // namespace pelkarun
