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

static_assert(sizeof(double) == 8);
// The record in memory is the record on disk, so whole files are copied in one go.
static_assert(sizeof(TZiehung) == TZiehung::kSize
              && std::is_trivially_copyable_v<TZiehung> && std::is_standard_layout_v<TZiehung>);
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

namespace {

FileStamp stampOf(const struct stat &st)
{
    FileStamp s;
    s.exists = true;
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    s.size = qint64(st.st_size);
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

// Reads up to size bytes; the count read, -1 on an error.
qint64 readFully(int fd, char *to, qint64 size)
{
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, to + got, std::size_t(size - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

// The whole file through one descriptor, so that the stamp belongs to the bytes read, and
// straight into the records. The statistics read the file again whenever it changed; QFile's
// bookkeeping and a copy of the bytes cost more than the read itself. False on any failure: the
// caller reads again through QFile for its error text.
bool readWhole(const QByteArray &name, DrawFileContents &c)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat before {};
    bool ok = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode) && before.st_size >= 0
              && before.st_size < (qint64(1) << 31);
    qint64 total = 0;
    if (ok) {
        c.records.resize(qsizetype(before.st_size / TZiehung::kSize));
        const qint64 wanted = qint64(c.records.size()) * TZiehung::kSize;
        const qint64 got =
            wanted > 0 ? readFully(fd, reinterpret_cast<char *>(c.records.data()), wanted) : 0;
        ok = got >= 0;
        if (ok && got < wanted) {
            // it shrank meanwhile
            c.records.resize(qsizetype(got / TZiehung::kSize));
            total = got;
        } else if (ok) {
            // the cut-off record, or whatever was added meanwhile
            QByteArray rest;
            char more[4096];
            qint64 n;
            while (ok && (n = readFully(fd, more, sizeof more)) != 0) {
                ok = n > 0 && rest.size() < (qsizetype(1) << 30);
                if (ok)
                    rest.append(more, qsizetype(n));
            }
            if (ok && rest.size() >= TZiehung::kSize)
                c.records += drawRecordsFromBytes(rest);
            total = got + rest.size();
        }
    }
    struct stat after {};
    ok = ok && ::fstat(fd, &after) == 0;
    ::close(fd);
    if (!ok) {
        c.records.clear();
        return false;
    }
    c.ok = true;
    c.bytesRead = total;
    c.stamp = stampOf(before);
    c.unchangedWhileRead = c.stamp == stampOf(after) && c.bytesRead == c.stamp.size;
    return true;
}

} // namespace

FileStamp fileStampOf(const QByteArray &encodedPath)
{
    struct stat st {};
    if (::stat(encodedPath.constData(), &st) != 0)
        return FileStamp{};
    return stampOf(st);
}

DrawFileContents readDrawFile(const QString &path)
{
    DrawFileContents c;
    if (readWhole(QFile::encodeName(path), c))
        return c;
    c = DrawFileContents{};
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
