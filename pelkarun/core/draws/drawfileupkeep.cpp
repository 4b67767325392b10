/*
 * Writes the draw file as comma-separated text and handles the new file of a rebuild beside the
 * draw file. The export reads the records with readDrawRecords, turns each into one line and
 * writes the whole text atomically. For a rebuild, begin empties the file at newFilePath, and
 * recordCount counts the whole records in it. commit copies those records over the draw file, and
 * abandon deletes the new file. commit removes the new file on every path.
 */
#include "pelkarun/core/draws/drawfileupkeep.h"

#include "platform/regional.h"
#include "platform/textcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <utility>

namespace pelkarun {

QByteArray drawExportLine(const TZiehung &record)
{
    const QDate d = platform::dayNumberToDate(record.Ziehungsdatum);
    // The 8-digit form needs a year in 1..9999; any other value, NaN included, is written as the
    // stored double in its shortest form.
    QByteArray line =
        d.isValid() && d.year() >= 1 && d.year() <= 9999
            ? d.toString(QStringLiteral("yyyyMMdd")).toLatin1()
            : QByteArray::number(record.Ziehungsdatum, 'g', QLocale::FloatingPointShortest);
    // Byte 5, the unused sixth slot, is skipped: bytes {5,12,23,34,45,0,2,9} give
    // ",5,12,23,34,45,2,9".
    for (int i : {0, 1, 2, 3, 4, 6, 7}) {
        line += ',';
        line += QByteArray::number(unsigned(record.Ziehungszahlen[std::size_t(i)]));
    }
    return line;
}

QByteArray drawExportText(const QVector<TZiehung> &records)
{
    QByteArray out;
    // 28 bytes is about one typical line with its CR LF; it only sizes the buffer.
    out.reserve(records.size() * 28);
    for (const TZiehung &r : records) {
        out += drawExportLine(r);
        out += "\r\n";
    }
    return out;
}

bool exportDrawFileAsText(const QString &drawPath, const QString &textPath, QString *error)
{
    bool ok = false;
    const QVector<TZiehung> records = readDrawRecords(drawPath, &ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("%1 kann nicht gelesen werden.").arg(drawPath);
        return false;
    }
    return platform::writeFileAtomic(textPath, drawExportText(records), error);
}

DrawFileRebuild::DrawFileRebuild(QString drawPath) : m_drawPath(std::move(drawPath)) {}

QString DrawFileRebuild::newFilePath() const { return m_drawPath + QStringLiteral(".neu"); }

bool DrawFileRebuild::begin(QString *error)
{
    QFile f(newFilePath());
    // Truncate drops whatever an earlier rebuild left in the file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

int DrawFileRebuild::recordCount() const
{
    const QFileInfo info(newFilePath());
    // A cut-off last record is not counted: 100 bytes give 3 records.
    return info.exists() ? int(info.size() / TZiehung::kSize) : 0;
}

bool DrawFileRebuild::commit(QString *error)
{
    QFile f(newFilePath());
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        abandon();
        return false;
    }
    QByteArray bytes = f.readAll();
    f.close();
    // Example: 70 bytes keep 64, which is two records.
    bytes.truncate(bytes.size() - bytes.size() % TZiehung::kSize); // a cut-off record never counts
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("Es wurden keine Ziehungen geladen.");
        abandon();
        return false;
    }
    // The draw file is replaced in one atomic write, and the new file is removed after success
    // too.
    const bool written = platform::writeFileAtomic(m_drawPath, bytes, error);
    abandon();
    return written;
}

void DrawFileRebuild::abandon() { QFile::remove(newFilePath()); }

} // namespace pelkarun
