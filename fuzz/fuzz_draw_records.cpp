// Draw file bytes of any kind: the record reader, the migration of the older records, the choice
// of the shown draw and every statistic, which must give the same from the file as from its
// records.
#include "fuzz/fuzzinput.h"
#include "pelkarun/core/draws/drawfile.h"
#include "pelkarun/core/generation/statistics.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>

using namespace pelkarun;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    const int startOffset = in.number(0, 6000);
    const int length = in.number(0, 6000);
    const int kind = in.number(0, 8);
    const int euroMax = in.number(8, 12);
    const int chosen = in.number(1, 50);
    const QByteArray bytes = in.rest();

    // The file reader takes whole records and gives every byte back as it was.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZahlenPN.dat"));
    {
        QFile f(path);
        fuzz::check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "temporary file");
        f.write(bytes);
    }
    bool ok = false;
    const QVector<TZiehung> records = readDrawRecords(path, &ok);
    fuzz::check(ok, "a readable file is read");
    fuzz::check(records.size() == bytes.size() / TZiehung::kSize, "whole records only");
    for (int i = 0; i < records.size(); ++i)
        fuzz::check(records[i].toBytes() == bytes.mid(i * TZiehung::kSize, TZiehung::kSize),
                    "record round trip");

    // The migration keeps the date and number bytes of each old record and zeroes the rest.
    const QByteArray migrated = migrateOldDrawBytes(bytes);
    const int oldCount = int(bytes.size() / OldZiehung::kSize);
    fuzz::check(migrated.size() == qsizetype(oldCount) * TZiehung::kSize, "migrated size");
    for (int i = 0; i < oldCount; ++i) {
        const char *o = bytes.constData() + i * OldZiehung::kSize;
        const char *n = migrated.constData() + i * TZiehung::kSize;
        fuzz::check(std::memcmp(o, n, OldZiehung::kSize) == 0, "migrated date and numbers");
        for (int k = OldZiehung::kSize; k < TZiehung::kSize; ++k)
            fuzz::check(n[k] == 0, "migrated digits are zero");
    }

    // The shown draw: a position inside the file, whatever the dates hold.
    const double day = 40991.0 + startOffset;
    const ChosenDraw chosenDraw = chooseDrawOnOrAfter(records, day);
    fuzz::check(!chosenDraw.found || !records.isEmpty(), "nothing found in an empty file");
    if (chosenDraw.found)
        fuzz::check(chosenDraw.record.toBytes() == records[chosenDraw.position].toBytes(),
                    "the shown record is the chosen one");
    fuzz::check(records.isEmpty()
                    ? chosenDraw.position == 0
                    : chosenDraw.position >= 0 && chosenDraw.position < records.size(),
                "shown position inside the file");
    (void)recordAtOrLast(records, startOffset - 3000);

    // Every statistic: bars in range, and the file as read gives what its records give.
    const QDate first(2012, 3, 23);
    const DateWindow window{first.addDays(startOffset), first.addDays(startOffset + length)};
    StatisticsOptions options;
    options.sternenzahlMax = euroMax;
    options.chosenNumber = chosen;
    const auto statistic = static_cast<Statistic>(kind);
    const StatisticsResult plain = computeStatistic(statistic, records, window, options);
    for (int i = 1; i < plain.bars.size(); ++i)
        fuzz::check(plain.bars[i].x == plain.bars[i - 1].x + 1, "bars ascend without gaps");
    for (const StatisticBar &b : plain.bars)
        fuzz::check(std::isfinite(b.y) && b.y >= 0 && b.y == std::floor(b.y),
                    "bar counts are whole");
    const StatisticsResult fromFile =
        computeStatistic(statistic, DrawSource(path), window, options);
    fuzz::check(fromFile.sameData(plain), "the file as read gives what its records give");
    return 0;
}
