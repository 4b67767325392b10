#pragma once
// A secret (the broker password) is kept for the current user only: in the desktop keyring when
// one answers, else sealed with a per-user key file (mode 0600) as bytes in the application's
// settings. A plain string value found in the settings is still read, as older versions wrote it.
// Reading asks the keyring first, unless the newest secret had to be sealed because the keyring
// was out of reach; a keyring that holds the secret but does not answer is an error, never
// "nothing stored".
#include <QString>
#include <QVariant>
#include <optional>

namespace platform {

class SecretStore {
public:
    // application: the settings file ("Drovanik"); the keyring entry is "Tarvelin/<application>".
    explicit SecretStore(const QString &application);

    // Stores the secret; false (error set) when neither the keyring nor the sealed form could keep
    // it.
    bool write(const QString &name, const QString &secret, QString *error = nullptr);
    // The stored secret; nullopt when none is stored, or when it cannot be opened or the keyring
    // that holds it does not answer (error set then).
    std::optional<QString> read(const QString &name, QString *error = nullptr) const;

    // Where the secret went last time write() succeeded: true for the keyring.
    bool lastWriteUsedKeyring() const { return m_lastWriteUsedKeyring; }

    // Tests switch the keyring off to exercise the sealed form on a desktop that has one; switched
    // off it counts as out of reach.
    static void setKeyringEnabled(bool enabled);
    static bool keyringEnabled();
    // How long one keyring request may take (an unlock prompt may be waiting for the user).
    static void setKeyringTimeout(int milliseconds);

    // The per-user key of the sealed form.
    static QString keyFilePath();

private:
    static std::optional<QString> readFromSettings(const QVariant &raw, QString *error);

    QString m_application;
    bool m_lastWriteUsedKeyring = false;
};

} // namespace platform
