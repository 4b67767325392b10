#pragma once
// One place that reads and writes text files: a byte-order mark decides the encoding, else
// valid UTF-8, else Windows-1252. Written text is UTF-8 without a mark. Files that replace an
// earlier one are written whole to a temporary file and renamed over it.
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QFile;

namespace platform {

enum class TextEncoding {
    Utf8Bom,
    Utf16LE,
    Utf16BE,
    Utf8,
    Windows1252
};

QString decodeText(const QByteArray &bytes, TextEncoding *detected = nullptr);
QString decodeWindows1252(const QByteArray &bytes);
QByteArray encodeWindows1252(const QString &text); // unmappable characters become '?'

// Reads a whole text file; nullopt when it cannot be opened (error set when given).
std::optional<QString> readTextFile(const QString &path, QString *error = nullptr);

// Splits text into lines at CR LF, LF or CR; a final line break starts no line.
QStringList splitLines(const QString &text);
// Joins lines, each followed by the line end (CR LF when crlf).
QString joinLines(const QStringList &lines, bool crlf);

// Replaces (or creates) a file atomically. permissions 0 keeps the default (umask);
// privateFile makes it 0600. false (error set) leaves any old file as it was.
bool writeFileAtomic(const QString &path, const QByteArray &data, QString *error = nullptr,
                     bool privateFile = false);
bool writeTextFile(const QString &path, const QString &text, QString *error = nullptr,
                   bool privateFile = false);
// Removes what an atomic write killed half-way left in folder: "<name>.<six random letters>" for
// a <name> that isOwnFile says the program writes. Returns how many were removed.
int removeLeftoverWrites(const QString &folder,
                         const std::function<bool(const QString &name)> &isOwnFile);
// Makes the folder entry of a replaced file durable (after the rename of an atomic write).
void syncFolderOf(const QString &path);
// Flushes an open file and waits until its data is on the disk.
bool syncToDisk(QFile &file);

// Appends bytes in place (creating the file); false when the write did not complete.
bool appendToFile(const QString &path, const QByteArray &data, QString *error = nullptr);

} // namespace platform
