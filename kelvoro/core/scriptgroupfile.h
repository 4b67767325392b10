#pragma once
// Script-group files (".zgr"): twelve lines, the six slot paths and then the six intervals.
#include <QString>
#include <QStringList>
#include <optional>

namespace kelvoro {

inline constexpr int kScriptGroupLines = 12;

// Up to twelve lines of the file (fewer when it ends early); nullopt (error set) when it cannot
// be read. Any bytes are taken: the text codec decides the encoding.
std::optional<QStringList> readScriptGroup(const QString &path, QString *error = nullptr);

// Writes the twelve lines with CR LF, in Windows-1252, or in UTF-8 with a byte-order mark when a
// path holds a character Windows-1252 lacks; atomically. Missing lines are written empty.
bool writeScriptGroup(const QString &path, const QStringList &lines, QString *error = nullptr);

// The bytes writeScriptGroup() writes.
QByteArray encodeScriptGroup(const QStringList &lines);

} // namespace kelvoro
