/*
 * Converts draw records between their 32-byte disk form and memory, and reads the draw file.
 * toBytes and fromBytes copy field by field at fixed offsets. drawRecordsFromBytes copies a whole
 * file with one memcpy, which the static_asserts allow because they pin the record's size, layout
 * and offsets. readDrawFile opens the file with POSIX calls and refuses anything but a regular
 * file under 2 GiB. Only then does it hand the descriptor to QFile for reading.
 */
#include "pelkarun/core/draws/drawrecord.h"

#include "platform/regional.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace pelkarun {

// The date is copied as eight raw bytes, so the double must be exactly 8 bytes wide.
static_assert(sizeof(double) == 8);
// The record in memory is the record on disk, so whole files are copied in one go.
static_assert(sizeof(TZiehung) == TZiehung::kSize
              && std::is_trivially_copyable_v<TZiehung> && std::is_standard_layout_v<TZiehung>);
// These offsets are the ones toBytes and fromBytes use; moving a field changes the file format and
// fails this check.
static_assert(offsetof(TZiehung, Ziehungszahlen) == 8 && offsetof(TZiehung, Spiel77Ziffern) == 16
              && offsetof(TZiehung, Super6Ziffern) == 23 && offsetof(TZiehung, Filler) == 29);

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
    // Integer division drops a partial tail; the default records are then overwritten whole by the
    // copy.
    QVector<TZiehung> out(bytes.size() / TZiehung::kSize);
    if (!out.isEmpty())
        std::memcpy(static_cast<void *>(out.data()), bytes.constData(),
                    std::size_t(out.size()) * TZiehung::kSize);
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
    // Opened without waiting and looked at before it is read: a named pipe in the file's place
    // would make a plain open wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        c.error = QString::fromLocal8Bit(std::strerror(errno));
        return c;
    }
    struct stat st {};
    int refused = 0;
    // Each refusal keeps an errno value, so its text comes from strerror like an open failure: a
    // folder gives EISDIR, a pipe or device gives EINVAL, and 2 GiB or more gives EFBIG.
    if (::fstat(fd, &st) != 0)
        refused = errno;
    else if (!S_ISREG(st.st_mode))
        refused = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    else if (st.st_size >= (qint64(1) << 31))
        refused = EFBIG; // no draw history comes near this: a damaged file
    QFile f;
    // Once QFile holds the descriptor with AutoCloseHandle, it closes it itself; on a refusal, or
    // when QFile did not take the descriptor, it is closed here.
    if (refused != 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        c.error = QString::fromLocal8Bit(std::strerror(refused != 0 ? refused : EIO));
        return c;
    }
    const QByteArray all = f.readAll();
    // A read error returns with ok false and no records, so partly read data is never handed out.
    if (f.error() != QFileDevice::NoError) {
        c.error = f.errorString();
        return c;
    }
    c.ok = true;
    c.records = drawRecordsFromBytes(all);
    return c;
}

QVector<TZiehung> readDrawRecords(const QString &path, bool *ok)
{
    DrawFileContents c = readDrawFile(path);
    if (ok)
        *ok = c.ok;
    // The records are moved out, so a long history is not copied.
    return std::move(c.records);
}

} // namespace pelkarun
