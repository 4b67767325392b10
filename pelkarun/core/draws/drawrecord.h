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

// What tells one state of a file from another: device, inode, size and both change times.
struct FileStamp {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const FileStamp &o) const = default;
};
// The file's stamp now; exists false when it cannot be looked at.
FileStamp fileStampOf(const QByteArray &encodedPath);

// A draw file as read: the one reader of "ZahlenPN.dat" for every part of the program.
struct DrawFileContents {
    bool ok = false;      // false: the file could not be opened or read
    QString error;        // the file's error text when not ok
    qint64 bytesRead = 0; // the file's size as read (a cut-off record included)
    QVector<TZiehung> records;
    // The stamp of the file that was read, and whether it stayed the same while being read
    // (a file written meanwhile may be half old, half new).
    FileStamp stamp;
    bool unchangedWhileRead = false;
};
DrawFileContents readDrawFile(const QString &path);
// A draw file kept open, so that it is read again without being opened again: for a caller whom
// the file's folder tells of every change to it (platform/filechanges) and that opens it anew
// when its name may lead to another file. A change while it is read is told as well, so the
// contents count as unchanged while read. A file that is a symbolic link is read where it leads
// but not kept open (isOpen() is false): changes to the file it leads to would not be told.
class OpenDrawFile {
public:
    OpenDrawFile() = default;
    ~OpenDrawFile();
    OpenDrawFile(const OpenDrawFile &) = delete;
    OpenDrawFile &operator=(const OpenDrawFile &) = delete;

    DrawFileContents open(const QString &path, const QByteArray &encodedPath);
    // The open file read again from its start (it was written in place).
    DrawFileContents readAgain();
    bool isOpen() const { return m_fd >= 0; }
    void close();

private:
    int m_fd = -1;
    qint64 m_size = 0; // as last read
};

// The records only: empty when unreadable.
QVector<TZiehung> readDrawRecords(const QString &path, bool *ok = nullptr);

} // namespace pelkarun
