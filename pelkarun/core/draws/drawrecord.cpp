#include "pelkarun/core/draws/drawrecord.h"

#include "platform/regional.h"

#include <QFile>
#include <cstring>

namespace pelkarun {

static_assert(sizeof(double) == 8);

QByteArray TZiehung::toBytes() const
{
    QByteArray out(kSize, '\0');
    char *p = out.data();
    std::memcpy(p, &Ziehungsdatum, 8);
    std::memcpy(p + 8, Ziehungszahlen.data(), 8);
    std::memcpy(p + 16, Spiel77Ziffern.data(), 7);
    std::memcpy(p + 23, Super6Ziffern.data(), 6);
    std::memcpy(p + 29, Filler.data(), 3);
    return out;
}

TZiehung TZiehung::fromBytes(const char *p)
{
    TZiehung z;
    std::memcpy(&z.Ziehungsdatum, p, 8);
    std::memcpy(z.Ziehungszahlen.data(), p + 8, 8);
    std::memcpy(z.Spiel77Ziffern.data(), p + 16, 7);
    std::memcpy(z.Super6Ziffern.data(), p + 23, 6);
    std::memcpy(z.Filler.data(), p + 29, 3);
    return z;
}

QDate TZiehung::date() const { return platform::dayNumberToDate(Ziehungsdatum); }

OldZiehung OldZiehung::fromBytes(const char *p)
{
    OldZiehung z;
    std::memcpy(&z.Ziehungsdatum, p, 8);
    std::memcpy(z.Ziehungszahlen.data(), p + 8, 8);
    return z;
}

QVector<TZiehung> drawRecordsFromBytes(const QByteArray &bytes)
{
    QVector<TZiehung> out;
    const qsizetype n = bytes.size() / TZiehung::kSize;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        out.append(TZiehung::fromBytes(bytes.constData() + i * TZiehung::kSize));
    return out;
}

QByteArray drawRecordsToBytes(const QVector<TZiehung> &records)
{
    QByteArray out;
    out.reserve(records.size() * TZiehung::kSize);
    for (const auto &z : records)
        out += z.toBytes();
    return out;
}

DrawFileContents readDrawFile(const QString &path)
{
    DrawFileContents c;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        c.error = f.errorString();
        return c;
    }
    const QByteArray all = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        c.error = f.errorString();
        return c;
    }
    c.ok = true;
    c.bytesRead = all.size();
    c.records = drawRecordsFromBytes(all);
    return c;
}

QVector<TZiehung> readDrawRecords(const QString &path, bool *ok)
{
    DrawFileContents c = readDrawFile(path);
    if (ok)
        *ok = c.ok;
    return std::move(c.records);
}

} // namespace pelkarun
