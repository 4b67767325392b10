/*
 * Wraps QSettings in INI format and user scope, prefixing each key with an optional group, and
 * keeps the settings file readable by its owner only. Reads return nullopt for missing or
 * unparsable values; the int, double and bool readers all parse the text that readString returns.
 * sync creates a missing file, tightens its permissions before and after QSettings writes, syncs
 * its folder and reports the QSettings status. The destructor calls sync, so pending writes are
 * flushed.
 */
#include "platform/settings.h"

#include "platform/textcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace platform {

namespace {
constexpr auto kOrganisation = "Tarvelin";

std::unique_ptr<QSettings> openIni(const QString &application)
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QString::fromLatin1(kOrganisation), application);
}

void makePrivate(const QString &path)
{
    // A missing file is left alone; only an existing file gets owner-only read and write.
    if (QFileInfo::exists(path))
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
} // namespace

void preparePrivateSettingsFile(const QString &application)
{
    auto s = openIni(application);
    const QString path = s->fileName();
    // makePrivate acts only on an existing file, so an empty one is created first, together with
    // its folders.
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    makePrivate(path);
}

SettingsStore::SettingsStore(const QString &application, const QString &group)
    : m_settings(openIni(application)),
      m_prefix(group.isEmpty() ? QString() : group + QLatin1Char('/'))
{
}

SettingsStore::~SettingsStore() { sync(); }

QString SettingsStore::fileName() const { return m_settings->fileName(); }

bool SettingsStore::contains(const QString &name) const
{
    return m_settings->contains(m_prefix + name);
}

void SettingsStore::remove(const QString &name) { m_settings->remove(m_prefix + name); }

std::optional<QString> SettingsStore::readString(const QString &name) const
{
    const QVariant v = m_settings->value(m_prefix + name);
    if (!v.isValid())
        return std::nullopt;
    // An INI value with unquoted commas comes back as a list: it is still the one text.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    if (!v.canConvert<QString>())
        return std::nullopt;
    return v.toString();
}

std::optional<int> SettingsStore::readInt(const QString &name) const
{
    const auto s = readString(name);
    if (!s)
        return std::nullopt;
    bool ok = false;
    // " 42 " gives 42, while "4.2" or an empty text gives nullopt.
    const int v = s->trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<double> SettingsStore::readDouble(const QString &name) const
{
    const auto s = readString(name);
    if (!s)
        return std::nullopt;
    bool ok = false;
    const double v = s->trimmed().toDouble(&ok); // C locale: values are written by us
    // Infinite and NaN results are refused, so text such as "inf" reads as missing.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<bool> SettingsStore::readBool(const QString &name) const
{
    const auto s = readString(name);
    if (!s)
        return std::nullopt;
    const QString t = s->trimmed().toLower();
    // The text is lower-cased first, so "TRUE" reads as true; "yes" matches nothing below and
    // gives nullopt.
    if (t == QLatin1String("true") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false"))
        return false;
    // A flag stored as a number: any whole number other than 0 reads as true.
    bool ok = false;
    // Example: "2" gives true and "0" gives false.
    const qlonglong n = t.toLongLong(&ok);
    if (ok)
        return n != 0;
    return std::nullopt;
}

std::optional<QByteArray> SettingsStore::readBytes(const QString &name) const
{
    const QVariant v = m_settings->value(m_prefix + name);
    if (!v.isValid())
        return std::nullopt;
    // A value stored as text never counts as bytes.
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return std::nullopt;
}

void SettingsStore::writeString(const QString &name, const QString &value)
{
    m_settings->setValue(m_prefix + name, value);
}
void SettingsStore::writeInt(const QString &name, int value)
{
    m_settings->setValue(m_prefix + name, value);
}
void SettingsStore::writeDouble(const QString &name, double value)
{
    // Seventeen significant digits let readDouble return the same double, and the value is stored
    // as C-locale text.
    m_settings->setValue(m_prefix + name, QString::number(value, 'g', 17));
}
void SettingsStore::writeBool(const QString &name, bool value)
{
    // Stored as a bool, which readBool reads back from its "true" or "false" text.
    m_settings->setValue(m_prefix + name, value);
}
void SettingsStore::writeBytes(const QString &name, const QByteArray &value)
{
    m_settings->setValue(m_prefix + name, value);
}

bool SettingsStore::sync()
{
    const QString path = m_settings->fileName();
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    // Owner-only mode is set before the write, and again after it, so the file that QSettings
    // leaves also ends with owner-only access.
    makePrivate(path);
    m_settings->sync();
    makePrivate(path);
    syncFolderOf(path);
    // The result reflects only the QSettings status after the flush, e.g. an access error when the
    // file cannot be written.
    return m_settings->status() == QSettings::NoError;
}

} // namespace platform
