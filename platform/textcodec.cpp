/*
 * Reading and writing of text files. decodeText picks the encoding from a byte-order mark, then
 * from whether the bytes are valid UTF-8, and otherwise uses a table-driven Windows-1252 decoder.
 * Replacing writes go through QSaveFile, which writes a temporary file beside the target and
 * renames it over the target on commit. syncFolderOf then makes that rename durable, and
 * removeLeftoverWrites clears temporaries left by a killed writer.
 */
#include "platform/textcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {
// Windows-1252 differs from Latin-1 only in 0x80..0x9F; 0 marks the five undefined codes.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

QString decodeWindows1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes 0x80..0x9F take their table entry; a zero entry, and every other byte, keeps its
        // own value as the code point, as in Latin-1.
        if (b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80] != 0)
            out.append(QChar(kCp1252High[b - 0x80]));
        else
            out.append(QChar(b));
    }
    return out;
}

QByteArray encodeWindows1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        // ASCII and 0xA0..0xFF encode as the same single byte; anything else is looked up in the
        // table. Each UTF-16 unit is handled alone, so a character outside the basic plane gives
        // two '?'.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i)
            if (kCp1252High[i] == u && u != 0) {
                mapped = char(0x80 + i);
                break;
            }
        out.append(mapped);
    }
    return out;
}

QString decodeText(const QByteArray &bytes, TextEncoding *detected)
{
    auto set = [&](TextEncoding e) {
        if (detected)
            *detected = e;
    };
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        set(TextEncoding::Utf8Bom);
        return QString::fromUtf8(bytes.mid(3));
    }
    if (bytes.startsWith("\xFF\xFE")) {
        set(TextEncoding::Utf16LE);
        QStringDecoder d(QStringDecoder::Utf16LE);
        return d(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        set(TextEncoding::Utf16BE);
        QStringDecoder d(QStringDecoder::Utf16BE);
        return d(bytes.mid(2));
    }
    // Stateless makes this single call the whole input, so a sequence cut off at the end also
    // counts as an error.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8(bytes);
    // Empty input decodes without error and reports Utf8. For the bytes "caf" followed by 0xE9,
    // the lone 0xE9 is invalid UTF-8, so all of the input is decoded as Windows-1252 and 0xE9
    // becomes U+00E9.
    if (!utf8.hasError()) {
        set(TextEncoding::Utf8);
        return s;
    }
    set(TextEncoding::Windows1252);
    return decodeWindows1252(bytes);
}

std::optional<QString> readTextFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    return decodeText(f.readAll());
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // Traced on x CR CR LF y: the first CR ends "x", the CR LF pair ends an empty line and its LF
    // is skipped, and "y" is appended after the loop, giving x, empty, y. Empty text gives no
    // lines.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// Every line, the last included, gets a line end, so ["a", "b"] with crlf becomes a CR LF b CR LF,
// and splitLines gives the two lines back.
QString joinLines(const QStringList &lines, bool crlf)
{
    const QString eol = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString out;
    for (const QString &l : lines) {
        out += l;
        out += eol;
    }
    return out;
}

bool writeFileAtomic(const QString &path, const QByteArray &data, QString *error, bool privateFile)
{
    const QFileInfo info(path);
    // The folder is created first because the temporary file is made inside it.
    if (!info.absoluteDir().exists())
        QDir().mkpath(info.absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    if (privateFile)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(data) != data.size()) {
        if (error)
            *error = f.errorString();
        // After a short write the temporary file is discarded, so the old file stays untouched.
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    syncFolderOf(path);
    return true;
}

namespace {
// Random letters mix both cases; a word the user typed ("backup", "Sicher", "KOPIEN") does not,
// or only as a capital first letter. A random name that looks like a word is left in place.
bool looksRandom(const QString &letters)
{
    // "qWeRty" has three capitals among lower-case letters and counts as random; "Zeilen" has one
    // capital, at the front, and does not.
    const auto upper =
        std::count_if(letters.begin(), letters.end(), [](QChar c) { return c.isUpper(); });
    if (upper == 0 || upper == letters.size())
        return false;
    return !(upper == 1 && letters.front().isUpper());
}
} // namespace

int removeLeftoverWrites(const QString &folder,
                         const std::function<bool(const QString &name)> &isOwnFile)
{
    // Only the program's own files are looked at: a user's copy beside one of them ("…backup")
    // is never taken for a leftover.
    static const QRegularExpression leftover(QStringLiteral("^(.+)\\.[A-Za-z]{6}$"));
    const QDir dir(folder);
    int removed = 0;
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        // For "draws.dat.qWeRty" the match captures "draws.dat", the last six letters are checked
        // for mixed case, and isOwnFile is asked only after both of these checks pass.
        const QRegularExpressionMatch m = leftover.match(info.fileName());
        if (!m.hasMatch() || !looksRandom(info.fileName().right(6)) || !isOwnFile(m.captured(1)))
            continue;
        if (QFile::remove(info.filePath()))
            ++removed;
    }
    return removed;
}

void syncFolderOf(const QString &path)
{
    // The rename that replaced the file lives in the folder: without this a power cut could
    // still bring the old name back.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // A folder that cannot be opened is left as it is.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// flush moves Qt's buffer to the descriptor and fdatasync then moves it to the disk; fdatasync
// runs only after a successful flush.
bool syncToDisk(QFile &file) { return file.flush() && ::fdatasync(file.handle()) == 0; }

bool writeTextFile(const QString &path, const QString &text, QString *error, bool privateFile)
{
    return writeFileAtomic(path, text.toUtf8(), error, privateFile);
}

bool appendToFile(const QString &path, const QByteArray &data, QString *error)
{
    QFile f(path);
    // Append creates a missing file; the data goes straight onto the end of the file, and success
    // means it was flushed to the system, not synced to disk.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    if (f.write(data) != data.size() || !f.flush()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace platform
