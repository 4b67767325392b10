#pragma once
// The old and new contents of the crash trials: every file is either wholly old or wholly new
// after a writer was killed, and a download keeps every stored record.
#include "pelkarun/core/draws/drawrecord.h"
#include "platform/settings.h"

#include <QDate>
#include <QStringList>

namespace crashfixture {

// Eight Friday draws of 2012; the old draw file holds the first three.
inline QList<pelkarun::TZiehung> draws()
{
    const int numbers[8][7] = {{5, 8, 21, 37, 46, 6, 8},   {5, 7, 12, 19, 26, 1, 5},
                               {7, 8, 34, 36, 38, 4, 5},   {5, 11, 12, 27, 32, 1, 3},
                               {10, 16, 30, 41, 45, 2, 8}, {3, 9, 22, 30, 48, 3, 6},
                               {1, 14, 25, 33, 40, 2, 7},  {6, 17, 28, 39, 50, 4, 8}};
    QList<pelkarun::TZiehung> out;
    for (int i = 0; i < 8; ++i) {
        pelkarun::TZiehung z;
        z.Ziehungsdatum = double(QDate(1899, 12, 30).daysTo(QDate(2012, 3, 23).addDays(7 * i)));
        for (int k = 0; k < 5; ++k)
            z.Ziehungszahlen[k] = std::uint8_t(numbers[i][k]);
        z.Ziehungszahlen[6] = std::uint8_t(numbers[i][5]);
        z.Ziehungszahlen[7] = std::uint8_t(numbers[i][6]);
        out.append(z);
    }
    return out;
}
inline QDate firstDate() { return QDate(2012, 3, 23); }
inline QDate lastDate() { return QDate(2012, 3, 23).addDays(7 * 7); }
inline constexpr int kOldDraws = 3;

inline QByteArray bytesOf(const QList<pelkarun::TZiehung> &records)
{
    QByteArray b;
    for (const pelkarun::TZiehung &z : records)
        b += z.toBytes();
    return b;
}
inline QByteArray oldDrawBytes() { return bytesOf(draws().mid(0, kOldDraws)); }
// The upkeep rewrite: one draw corrected, one deleted.
inline QByteArray newDrawBytes()
{
    QList<pelkarun::TZiehung> d = draws().mid(0, kOldDraws);
    d[1].Ziehungszahlen[0] = 4;
    d.removeAt(2);
    return bytesOf(d);
}
// The history as the stand-in server reads it.
inline QByteArray historyCsv()
{
    QByteArray csv;
    for (const pelkarun::TZiehung &z : draws()) {
        csv += z.date().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        for (int k : {0, 1, 2, 3, 4, 6, 7})
            csv += ',' + QByteArray::number(z.Ziehungszahlen[k]);
        csv += '\n';
    }
    return csv;
}

inline QStringList oldTipLines()
{
    return {QStringLiteral("1,2,3,4,5,1,2"), QStringLiteral("6,7,8,9,10,3,4")};
}
inline QStringList newTipLines()
{
    QStringList l;
    for (int i = 1; i <= 40; ++i)
        l << QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
                 .arg(i)
                 .arg(i + 1)
                 .arg(i + 2)
                 .arg(i + 3)
                 .arg(i + 4)
                 .arg(i % 12 + 1)
                 .arg((i + 5) % 12 + 1);
    return l;
}

inline void writeSettings(platform::SettingsStore &s, int generation)
{
    for (int n = 1; n <= 20; ++n)
        s.writeInt(QStringLiteral("UpDown%1").arg(n), n * 10 + generation);
    s.writeString(QStringLiteral("URLEdit"),
                  QStringLiteral("http://example.invalid/%1").arg(generation));
    s.writeDouble(QStringLiteral("DateTimePicker2"), 40991.0 + generation);
}

} // namespace crashfixture
