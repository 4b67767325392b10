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

QVector<TZiehung> readDrawRecords(const QString &path, bool *ok)
{
    QVector<TZiehung> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return out;
    }
    const QByteArray all = f.readAll();
    const qsizetype n = all.size() / TZiehung::kSize;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        out.append(TZiehung::fromBytes(all.constData() + i * TZiehung::kSize));
    if (ok)
        *ok = true;
    return out;
}

} // namespace pelkarun
