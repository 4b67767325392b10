#pragma once
// A file's whole content for comparisons; a file that cannot be read gives a marker that no
// expected content equals, so a missing file never passes for an empty one.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace testsupport {

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace testsupport
