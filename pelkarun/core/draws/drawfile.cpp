/*
 * Converts the older 16-byte draw file into the 32-byte format, picks the stored draw the window
 * shows for a day, and builds the text of a draw line. migrateOldDrawFile reads the old file
 * whole, converts it with migrateOldDrawBytes and writes the result in one atomic step; on failure
 * the helpers in the unnamed namespace give a German sentence naming the file. chooseDrawOnOrAfter
 * and recordAtOrLast pick from records already read. drawLineText then formats a record with the
 * two gaps that the choice returned.
 */
#include "pelkarun/core/draws/drawfile.h"

#include "platform/regional.h"
#include "platform/textcodec.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace pelkarun {

QByteArray migrateOldDrawBytes(const QByteArray &oldBytes)
{
    // The integer division drops a trailing part shorter than one old record, so 40 bytes give 2
    // records.
    const qsizetype n = oldBytes.size() / OldZiehung::kSize;
    QByteArray out;
    out.reserve(n * TZiehung::kSize);
    for (qsizetype i = 0; i < n; ++i) {
        const OldZiehung old = OldZiehung::fromBytes(oldBytes.constData() + i * OldZiehung::kSize);
        // A fresh TZiehung keeps its digit and filler bytes zero; only the date and the eight
        // number bytes are carried over.
        TZiehung z;
        z.Ziehungsdatum = old.Ziehungsdatum;
        z.Ziehungszahlen = old.Ziehungszahlen;
        out.append(z.toBytes());
    }
    return out;
}

namespace {
QString quoted(const QString &path)
{
    return QStringLiteral("„%1“").arg(QFileInfo(path).fileName());
}

QString cannotRead(const QString &path)
{
    const QFileInfo info(path);
    QString why;
    // Only a folder or a missing read permission adds a reason; any other cause leaves the
    // sentence without one.
    if (info.isDir())
        why = QStringLiteral(" (das ist ein Ordner)");
    else if (!info.isReadable())
        why = QStringLiteral(" (keine Leserechte)");
    return QStringLiteral("%1 lässt sich nicht lesen%2").arg(quoted(path), why);
}

QString cannotWrite(const QString &path)
{
    // The reason comes from the target's folder, since a file that does not exist yet has no
    // permissions of its own.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    QString why;
    if (!folder.isDir())
        why = QStringLiteral(" (kein Ordner dafür da)");
    else if (!folder.isWritable())
        why = QStringLiteral(" (keine Schreibrechte im Ordner)");
    return QStringLiteral("%1 lässt sich nicht anlegen%2").arg(quoted(path), why);
}
} // namespace

MigrationResult migrateOldDrawFile(const QString &oldPath, const QString &newPath, QString *error)
{
    // Once the new file exists, the old one is never read again, even if it is still there; with
    // neither file there is nothing to do.
    if (QFileInfo::exists(newPath) || !QFileInfo::exists(oldPath))
        return MigrationResult::NotNeeded;
    QFile old(oldPath);
    if (!old.open(QIODevice::ReadOnly)) {
        if (error)
            *error = cannotRead(oldPath);
        return MigrationResult::Failed;
    }
    const QByteArray bytes = old.readAll();
    // A read error after a successful open still fails, so a partly read old file is never
    // converted.
    if (old.error() != QFileDevice::NoError) {
        if (error)
            *error = cannotRead(oldPath);
        return MigrationResult::Failed;
    }
    // Written whole under a temporary name and renamed: a failure leaves no half draw file
    // behind, so the next start tries again.
    if (!platform::writeFileAtomic(newPath, migrateOldDrawBytes(bytes))) {
        if (error)
            *error = cannotWrite(newPath);
        return MigrationResult::Failed;
    }
    return MigrationResult::Migrated;
}

ChosenDraw chooseDrawOnOrAfter(const QVector<TZiehung> &records, double day)
{
    ChosenDraw c;
    const int n = int(records.size());
    if (n == 0)
        return c;
    // The first record in file order dated on or after the day wins. Example: dates 100, 104 and
    // 107 with day 103 give position 1 and the default gaps 2 and 3.
    for (int i = 0; i < n; ++i) {
        // A date that is no number (NaN) never counts as on or after the day: it is passed over.
        if (records[i].Ziehungsdatum >= day) {
            c.found = true;
            c.position = i;
            c.record = records[i];
            // The last-index test comes first, so a file with a single record gets gaps 2 and 5,
            // not 3 and 3.
            if (i == n - 1) {
                c.firstGap = 2;
                c.secondGap = 5;
            } else if (i == 0) {
                c.firstGap = 3;
                c.secondGap = 3;
            }
            return c;
        }
    }
    // No record on or after the day: the last record, when its date is a day at all.
    const TZiehung &last = records[n - 1];
    c.position = n - 1;
    if (last.Ziehungsdatum > 0) {
        c.found = true;
        c.record = last;
        c.firstGap = 2;
        c.secondGap = 5;
    }
    return c;
}

TZiehung recordAtOrLast(const QVector<TZiehung> &records, int index)
{
    if (records.isEmpty())
        return TZiehung{};
    // An index out of range is pulled to the nearest end: -1 gives the first record, and n or more
    // gives the last.
    return records[std::clamp(index, 0, int(records.size()) - 1)];
}

QString drawLineText(double date, const std::array<int, 9> &zahl, int firstGap, int secondGap,
                     const QString &euro1Name, const QString &euro2Name, const QLocale &locale)
{
    QString line;
    // An invalid day number leaves the date part empty, so the line starts with the first gap.
    const QDate d = platform::dayNumberToDate(date);
    if (d.isValid())
        line = platform::formatDate(d, QStringLiteral("DDD dd.mm.yy"), locale);
    line += QString(firstGap, QLatin1Char(' '));
    for (int i = 1; i <= 5; ++i)
        line += QStringLiteral("  ") + QString::number(zahl[i]);
    line += QString(secondGap, QLatin1Char(' '));
    line += euro1Name + QStringLiteral(": ") + QString::number(zahl[7]) + QLatin1Char(' ')
            + euro2Name + QStringLiteral(": ") + QString::number(zahl[8]);
    return line;
}

int crossSum(const std::array<int, 9> &zahl)
{
    // Only slots 1..5 are summed; slots 0, 6, 7 and 8 stay out.
    return zahl[1] + zahl[2] + zahl[3] + zahl[4] + zahl[5];
}

} // namespace pelkarun
