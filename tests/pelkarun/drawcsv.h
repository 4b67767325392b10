#pragma once
// Turns the shared draw history (lines "yyyy-mm-dd,n1..n5,e1,e2") into draw records, the way the
// program stores them, so tests and benchmarks can use the real history without copying it.
#include "drawrecords.h"
#include "pelkarun/core/draws/drawrecord.h"
#include "platform/regional.h"

#include <QFile>
#include <QString>
#include <QVector>

namespace testdata {

inline QVector<pelkarun::TZiehung> drawsFromCsv(const QString &path)
{
    QVector<pelkarun::TZiehung> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    while (!f.atEnd()) {
        const QList<QByteArray> parts = f.readLine().trimmed().split(',');
        if (parts.size() < 8)
            continue;
        const QDate d =
            QDate::fromString(QString::fromLatin1(parts[0]), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            continue;
        pelkarun::TZiehung z;
        z.Ziehungsdatum = platform::dateToDayNumber(d);
        for (int k = 0; k < 5; ++k)
            z.Ziehungszahlen[k] = std::uint8_t(parts[1 + k].toInt());
        z.Ziehungszahlen[6] = std::uint8_t(parts[6].toInt());
        z.Ziehungszahlen[7] = std::uint8_t(parts[7].toInt());
        out.append(z);
    }
    return out;
}

} // namespace testdata
