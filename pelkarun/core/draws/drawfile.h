#pragma once
// The draw file "ZahlenPN.dat" without a window: the migration from the older "Zahlen.dat",
// the choice of the shown draw and the text of a draw line.
#include "pelkarun/core/draws/drawrecord.h"

#include <QLocale>
#include <QString>
#include <QVector>

namespace pelkarun {

// Builds newPath from oldPath when only the old file exists: every 16-byte record becomes a
// 32-byte record with the same date and number bytes and zero digits, in the same order.
// The new file appears only when complete. Failed (error set to a German sentence naming the
// file that failed) on a read or write failure.
enum class MigrationResult {
    NotNeeded,
    Migrated,
    Failed
};
MigrationResult migrateOldDrawFile(const QString &oldPath, const QString &newPath,
                                   QString *error = nullptr);
QByteArray migrateOldDrawBytes(const QByteArray &oldBytes);
// The message of a failed migration (%1 what failed): it is tried again at the next start.
inline constexpr const char *kMigrationFailedText =
    "Die alte Ziehungsdatei „Zahlen.dat“ konnte nicht in „ZahlenPN.dat“ umgewandelt werden: %1. "
    "Die Umwandlung wird beim nächsten Start von Pelkarun erneut versucht.";

// The draw of a chosen day: the first record dated on or after that day, else the last one.
struct ChosenDraw {
    bool found = false; // false only for an empty file
    int position = 0;   // 0-based index of the record (0 for an empty file)
    TZiehung record;
    int firstGap = 2;  // blanks after the date
    int secondGap = 3; // blanks before the euro part
};
ChosenDraw chooseDrawOnOrAfter(const QVector<TZiehung> &records, double day);

// The record at a clamped index for previous/next; a zero record for an empty file.
TZiehung recordAtOrLast(const QVector<TZiehung> &records, int index);

// "DDD dd.mm.yy", first gap, "  n" five times, second gap, e1Name ": " e1 " " e2Name ": " e2.
QString drawLineText(double date, const std::array<int, 9> &zahl, int firstGap, int secondGap,
                     const QString &euro1Name, const QString &euro2Name,
                     const QLocale &locale = QLocale());
// The sum of the five main numbers; the sixth byte never counts.
int crossSum(const std::array<int, 9> &zahl);

} // namespace pelkarun
