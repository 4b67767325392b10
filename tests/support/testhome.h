#pragma once
// Points HOME and the XDG data and config folders (and the cache folder where a test asks for it)
// into a temporary folder, before the application or any settings exist.
#include <QFile>
#include <QTemporaryDir>

namespace testsupport {

inline void useTemporaryHome(const QTemporaryDir &home, bool withCache = false)
{
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    if (withCache)
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + QStringLiteral("/cache")));
}

} // namespace testsupport
