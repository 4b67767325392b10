#include "pelkarun/core/draws/drawrecord.h"

#include "platform/backgroundclose.h"
#include "platform/regional.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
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

// The whole file from its start into c.records, expecting (at least) the given size: the records
// and whatever follows them (the cut-off record, or what was added meanwhile) in one call, as a
// count short of what was asked means the end of the file. The count read, -1 on an error.
qint64 readFrom(int fd, qint64 expected, DrawFileContents &c)
{
    // The kernel copies a read with a string move that runs about six times slower where the
    // destination lies 1 to 31 bytes past the source's place within a page, as a new list's
    // memory often does (16 bytes past a page): such a list starts one record later.
    c.records.resize(qsizetype(expected / TZiehung::kSize) + 1);
    if ((reinterpret_cast<std::uintptr_t>(c.records.constData()) & 4095) - 1 < 31)
        c.records.removeFirst();
    else
        c.records.removeLast();
    char *const into = reinterpret_cast<char *>(c.records.data());
    const qint64 wanted = qint64(c.records.size()) * TZiehung::kSize;
    char more[4096];
    QByteArray rest;
    qint64 got = 0;
    for (;;) {
        iovec parts[2];
        int count = 0;
        if (got < wanted)
            parts[count++] = {into + got, std::size_t(wanted - got)};
        parts[count++] = {more, sizeof more};
        const qint64 asked = (count == 2 ? qint64(parts[0].iov_len) : 0) + qint64(sizeof more);
        const ssize_t n = ::preadv(fd, parts, count, off_t(got + rest.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        const qint64 toRecords = std::min<qint64>(n, wanted - got);
        got += toRecords;
        if (n > toRecords) {
            rest.append(more, qsizetype(n - toRecords));
            if (rest.size() >= (qsizetype(1) << 30))
                return -1;
        }
        if (n < asked && got + rest.size() >= expected)
            break;
    }
    if (got < wanted) {
        // it shrank meanwhile
        c.records.resize(qsizetype(got / TZiehung::kSize));
        return got;
    }
    if (rest.size() >= TZiehung::kSize)
        c.records += drawRecordsFromBytes(rest);
    return got + rest.size();
}

// Why a draw file could not be opened.
enum class OpenFailure {
    Other,
    Linked,
    NotRegular
};

// Opens a draw file for reading, its stat in st; -1 on failure, with the reason. Never waits for
// a writer (a named pipe in its place) and takes no file but a regular one.
int openDrawFile(const QByteArray &name, bool followLink, OpenFailure &why, struct stat &st)
{
    why = OpenFailure::Other;
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW);
    // Reading a file written since it was last read would store its access time, which costs
    // as much as the read; only the file's owner may leave it, anyone else opens it as usual.
    int fd = ::open(name.constData(), flags | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = ::open(name.constData(), flags);
    if (fd < 0) {
        if (!followLink && errno == ELOOP)
            why = OpenFailure::Linked;
        return -1;
    }
    const bool looked = ::fstat(fd, &st) == 0;
    if (looked && !S_ISREG(st.st_mode))
        why = OpenFailure::NotRegular;
    if (!looked || why == OpenFailure::NotRegular || st.st_size < 0
        || st.st_size >= (qint64(1) << 31)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The whole file through one descriptor, so that the stamp belongs to the bytes read, and
// straight into the records. The statistics read the file again whenever it changed; QFile's
// bookkeeping and a copy of the bytes cost more than the read itself. False on any failure: the
// caller reads again through QFile for its error text.
bool readWhole(const QByteArray &name, DrawFileContents &c, OpenFailure &why, struct stat &before)
{
    const int fd = openDrawFile(name, true, why, before);
    if (fd < 0)
        return false;
    const qint64 total = readFrom(fd, before.st_size, c);
    struct stat after {};
    const bool ok = total >= 0 && ::fstat(fd, &after) == 0;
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

// Through QFile, for its error text.
DrawFileContents readThroughQFile(const QString &path)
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

// What a reader gives for a file it could not open or read: a pipe or folder in its place is
// refused with the system's text (QFile would wait on a pipe for a writer), anything else is
// tried again through QFile for its error text.
DrawFileContents afterFailure(const QString &path, OpenFailure why, const struct stat &st)
{
    if (why != OpenFailure::NotRegular)
        return readThroughQFile(path);
    DrawFileContents c;
    c.error = QString::fromLocal8Bit(std::strerror(S_ISDIR(st.st_mode) ? EISDIR : EINVAL));
    return c;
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
    OpenFailure why = OpenFailure::Other;
    struct stat st {};
    if (readWhole(QFile::encodeName(path), c, why, st))
        return c;
    return afterFailure(path, why, st);
}

OpenDrawFile::~OpenDrawFile() { close(); }

void OpenDrawFile::close()
{
    // this may be the last descriptor of a file replaced meanwhile
    platform::closeInBackground(m_fd);
    m_fd = -1;
}

DrawFileContents OpenDrawFile::open(const QString &path, const QByteArray &encodedPath)
{
    close();
    DrawFileContents c;
    struct stat st {};
    OpenFailure why = OpenFailure::Other;
    const int fd = openDrawFile(encodedPath, false, why, st);
    if (fd < 0) // a link is read where it leads, but not kept open
        return why == OpenFailure::Linked ? readDrawFile(path) : afterFailure(path, why, st);
    const qint64 total = readFrom(fd, st.st_size, c);
    if (total < 0) {
        ::close(fd);
        return readThroughQFile(path);
    }
    m_fd = fd;
    m_size = total;
    c.ok = true;
    c.bytesRead = total;
    c.stamp = stampOf(st);
    c.unchangedWhileRead = true; // a change meanwhile is told
    return c;
}

DrawFileContents OpenDrawFile::readAgain()
{
    DrawFileContents c;
    const qint64 total = m_fd >= 0 ? readFrom(m_fd, m_size, c) : -1;
    if (total < 0) {
        c.records.clear();
        c.error = QString::fromLocal8Bit(std::strerror(errno));
        return c;
    }
    m_size = total;
    c.ok = true;
    c.bytesRead = total;
    c.unchangedWhileRead = true;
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
