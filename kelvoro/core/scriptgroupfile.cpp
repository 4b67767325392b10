/*
 * Reads and writes script-group files: reading through the platform text functions, writing
 * exactly twelve lines with an encoding chosen from their content.
 */
#include "kelvoro/core/scriptgroupfile.h"

#include "platform/textcodec.h"

namespace kelvoro {

std::optional<QStringList> readScriptGroup(const QString &path, QString *error)
{
    const auto text = platform::readTextFile(path, error);
    if (!text)
        return std::nullopt;
    // Extra lines are cut off; a shorter file gives fewer.
    return platform::splitLines(*text).mid(0, kScriptGroupLines);
}

QByteArray encodeScriptGroup(const QStringList &lines)
{
    QStringList twelve;
    for (int i = 0; i < kScriptGroupLines; ++i) {
        // A line break inside a value would shift every later line.
        QString line = lines.value(i);
        line.replace(QLatin1Char('\r'), QLatin1Char(' '));
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        twelve.append(line);
    }
    const QString text = platform::joinLines(twelve, true);
    const QByteArray ansi = platform::encodeWindows1252(text);
    // Windows-1252 is used only when the bytes decode back to the same text. Any character it
    // lacks falls back to UTF-8 with a byte-order mark.
    if (platform::decodeWindows1252(ansi) == text)
        return ansi;
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool writeScriptGroup(const QString &path, const QStringList &lines, QString *error)
{
    return platform::writeFileAtomic(path, encodeScriptGroup(lines), error);
}

} // namespace kelvoro
