#pragma once
// Per-user settings store: one INI file per application under organisation "Tarvelin",
// created private (0600). Typed readers say whether a value was present and readable,
// so that callers can fall back to a default per value.
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace platform {

class SettingsStore {
public:
    // application: "Pelkarun" or "Drovanik"; group: optional sub-key such as "druck".
    explicit SettingsStore(const QString &application, const QString &group = {});
    ~SettingsStore();

    QString fileName() const;
    bool contains(const QString &name) const;
    void remove(const QString &name);

    std::optional<QString> readString(const QString &name) const;
    std::optional<int> readInt(const QString &name) const;
    std::optional<double> readDouble(const QString &name) const;
    std::optional<bool> readBool(const QString &name) const;
    std::optional<QByteArray> readBytes(const QString &name) const;

    void writeString(const QString &name, const QString &value);
    void writeInt(const QString &name, int value);
    void writeDouble(const QString &name, double value);
    void writeBool(const QString &name, bool value);
    void writeBytes(const QString &name, const QByteArray &value);

    // Writes pending values to disk; false when the file could not be written.
    bool sync();

    QSettings &raw() { return *m_settings; }

private:
    std::unique_ptr<QSettings> m_settings;
    QString m_prefix;
};

// Makes sure the settings file of an application exists with mode 0600 before Qt writes it.
void preparePrivateSettingsFile(const QString &application);

} // namespace platform
