#pragma once
// One draw as 32 bytes on disk (little-endian): the date as a day number (double), eight number
// bytes (five main numbers, an unused sixth slot, euro 1, euro 2), 7 + 6 digit bytes of two extra
// games and 3 filler bytes. Readers must cope with any byte values a damaged or foreign file holds.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>

namespace pelkarun {

struct TZiehung {
    double Ziehungsdatum = 0.0;
    std::array<std::uint8_t, 8> Ziehungszahlen{};
    std::array<std::uint8_t, 7> Spiel77Ziffern{};
    std::array<std::uint8_t, 6> Super6Ziffern{};
    std::array<std::uint8_t, 3> Filler{};

    static constexpr int kSize = 32;
    QByteArray toBytes() const;
    static TZiehung fromBytes(const char *data); // exactly kSize bytes
    QDate date() const;                          // invalid for a date that is not a sane day number
};

// The older 16-byte record: the date and the same eight number bytes.
struct OldZiehung {
    double Ziehungsdatum = 0.0;
    std::array<std::uint8_t, 8> Ziehungszahlen{};
    static constexpr int kSize = 16;
    static OldZiehung fromBytes(const char *data);
};

// The whole records in a draw file's bytes; a trailing partial record is ignored.
QVector<TZiehung> drawRecordsFromBytes(const QByteArray &bytes);
// The bytes of a draw file holding the records in order.
QByteArray drawRecordsToBytes(const QVector<TZiehung> &records);

// A draw file as read: the one reader of "ZahlenPN.dat" for every part of the program.
struct DrawFileContents {
    bool ok = false; // false: the file could not be opened or read
    QString error;   // the file's error text when not ok
    QVector<TZiehung> records;
};
DrawFileContents readDrawFile(const QString &path);

// The records only: empty when unreadable.
QVector<TZiehung> readDrawRecords(const QString &path, bool *ok = nullptr);

} // namespace pelkarun
