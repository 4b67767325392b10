#include "platform/secretstore.h"

#include "platform/settings.h"
#include "platform/textcodec.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <qt6keychain/keychain.h>
#include <sodium.h>

#include <atomic>
#include <functional>

namespace platform {

namespace {

std::atomic<bool> g_keyringEnabled{true};
std::atomic<int> g_keyringTimeoutMs{10000};

// Marks a sealed value: magic, nonce, then the secretbox of the UTF-8 secret.
const QByteArray kSealMagic = QByteArrayLiteral("TSB1");
// Where the newest secret went: true the keyring, false the sealed form in the settings. Without
// it an unanswered keyring could not be told from one that never held anything.
const QString kInKeyring = QStringLiteral("SecretInKeyring");
const QString kKeyringOutOfReach = QStringLiteral("Der Schlüsselbund ist nicht erreichbar.");

QString keyringService(const QString &application)
{
    return QStringLiteral("Tarvelin/") + application;
}

// Runs a keychain job with a local event loop. Without a keyring QtKeychain fails within
// milliseconds; with one, an unlock prompt may wait for the user, hence the bounded wait.
// The job deletes itself when it finishes, also after we stopped waiting for it.
struct JobOutcome {
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

JobOutcome runJob(QKeychain::Job *job, const std::function<void(QKeychain::Job *)> &onFinished = {})
{
    JobOutcome outcome;
    QEventLoop loop;
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *j) {
        outcome.finished = true;
        outcome.error = j->error();
        if (onFinished)
            onFinished(j);
        loop.quit();
    });
    QTimer::singleShot(g_keyringTimeoutMs.load(), &loop, &QEventLoop::quit);
    job->start();
    if (!outcome.finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}

bool keyringWrite(const QString &application, const QString &name, const QString &secret)
{
    auto *job = new QKeychain::WritePasswordJob(keyringService(application));
    job->setInsecureFallback(false);
    job->setKey(name);
    job->setTextData(secret);
    const JobOutcome o = runJob(job);
    return o.finished && o.error == QKeychain::NoError;
}

struct KeyringAnswer {
    enum Kind {
        Found,
        NotFound,
        OutOfReach
    } kind = OutOfReach;
    QString value;
};

KeyringAnswer keyringRead(const QString &application, const QString &name)
{
    if (!g_keyringEnabled)
        return {};
    auto *job = new QKeychain::ReadPasswordJob(keyringService(application));
    job->setInsecureFallback(false);
    job->setKey(name);
    QString value;
    const JobOutcome o = runJob(job, [&](QKeychain::Job *j) {
        value = static_cast<QKeychain::ReadPasswordJob *>(j)->textData();
    });
    if (!o.finished)
        return {};
    if (o.error == QKeychain::NoError)
        return {KeyringAnswer::Found, value};
    if (o.error == QKeychain::EntryNotFound)
        return {KeyringAnswer::NotFound, {}};
    return {};
}

bool initSodium()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// The per-user key; created (0600) when missing or unusable and create is set.
std::optional<QByteArray> loadKey(bool create, QString *error)
{
    const QString path = SecretStore::keyFilePath();
    QFile f(path);
    if (f.exists()) {
        // Someone else must never be able to read it; tighten a loosened mode.
        const auto perms = f.permissions();
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                            | QFileDevice::ReadOther | QFileDevice::WriteOther
                            | QFileDevice::ExeOther;
        if (perms & others)
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray key = f.readAll();
            f.close();
            if (key.size() == int(crypto_secretbox_KEYBYTES))
                return key;
        }
    }
    if (!create) {
        if (error)
            *error = QStringLiteral("Schlüsseldatei fehlt oder ist unbrauchbar: %1").arg(path);
        return std::nullopt;
    }
    QByteArray key(int(crypto_secretbox_KEYBYTES), '\0');
    randombytes_buf(key.data(), size_t(key.size()));
    if (!writeFileAtomic(path, key, error, true))
        return std::nullopt;
    return key;
}

} // namespace

SecretStore::SecretStore(const QString &application) : m_application(application) {}

void SecretStore::setKeyringEnabled(bool enabled) { g_keyringEnabled = enabled; }
bool SecretStore::keyringEnabled() { return g_keyringEnabled; }
void SecretStore::setKeyringTimeout(int milliseconds) { g_keyringTimeoutMs = milliseconds; }

QString SecretStore::keyFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Tarvelin/secret.key");
}

bool SecretStore::write(const QString &name, const QString &secret, QString *error)
{
    SettingsStore settings(m_application);
    if (g_keyringEnabled && keyringWrite(m_application, name, secret)) {
        // An older sealed or plain copy in the settings is no longer needed.
        settings.remove(name);
        settings.writeBool(kInKeyring, true);
        m_lastWriteUsedKeyring = true;
        if (!settings.sync()) {
            if (error)
                *error =
                    QStringLiteral("Einstellungen nicht schreibbar: %1").arg(settings.fileName());
            return false;
        }
        return true;
    }
    m_lastWriteUsedKeyring = false;
    if (!initSodium()) {
        if (error)
            *error = QStringLiteral("libsodium nicht verfügbar");
        return false;
    }
    const auto key = loadKey(true, error);
    if (!key)
        return false;
    const QByteArray plain = secret.toUtf8();
    QByteArray sealed(kSealMagic.size() + int(crypto_secretbox_NONCEBYTES)
                          + int(crypto_secretbox_MACBYTES) + plain.size(),
                      '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data() + kSealMagic.size());
    std::copy(kSealMagic.cbegin(), kSealMagic.cend(), sealed.begin());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          size_t(plain.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key->constData()));
    settings.writeBytes(name, sealed);
    // Newer than what the keyring may still hold from before it went out of reach.
    settings.writeBool(kInKeyring, false);
    if (!settings.sync()) {
        if (error)
            *error = QStringLiteral("Einstellungen nicht schreibbar: %1").arg(settings.fileName());
        return false;
    }
    return true;
}

std::optional<QString> SecretStore::read(const QString &name, QString *error) const
{
    SettingsStore settings(m_application);
    const QVariant raw = settings.raw().value(name);
    const std::optional<bool> inKeyring = settings.readBool(kInKeyring);
    // The keyring first, unless the newest secret was sealed while the keyring was out of reach.
    if (!(raw.isValid() && inKeyring == false)) {
        const KeyringAnswer answer = keyringRead(m_application, name);
        if (answer.kind == KeyringAnswer::Found)
            return answer.value;
        // It holds the secret but does not answer: nothing else may pass for the secret.
        if (answer.kind == KeyringAnswer::OutOfReach && inKeyring == true) {
            if (error)
                *error = kKeyringOutOfReach;
            return std::nullopt;
        }
    }
    return readFromSettings(raw, error);
}

std::optional<QString> SecretStore::readFromSettings(const QVariant &raw, QString *error)
{
    if (raw.isValid()) {
        if (raw.typeId() != QMetaType::QByteArray)
            return raw.toString();
        const QByteArray sealed = raw.toByteArray();
        const int header = kSealMagic.size() + int(crypto_secretbox_NONCEBYTES);
        if (!sealed.startsWith(kSealMagic)
            || sealed.size() < header + int(crypto_secretbox_MACBYTES)) {
            if (error)
                *error = QStringLiteral("Gespeicherter Wert ist beschädigt");
            return std::nullopt;
        }
        if (!initSodium()) {
            if (error)
                *error = QStringLiteral("libsodium nicht verfügbar");
            return std::nullopt;
        }
        const auto key = loadKey(false, error);
        if (!key)
            return std::nullopt;
        const auto *nonce =
            reinterpret_cast<const unsigned char *>(sealed.constData() + kSealMagic.size());
        const qsizetype cipherLen = sealed.size() - header;
        QByteArray plain(cipherLen - int(crypto_secretbox_MACBYTES), '\0');
        if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                       nonce + crypto_secretbox_NONCEBYTES, size_t(cipherLen),
                                       nonce,
                                       reinterpret_cast<const unsigned char *>(key->constData()))
            != 0) {
            if (error)
                *error = QStringLiteral("Gespeicherter Wert lässt sich nicht öffnen");
            return std::nullopt;
        }
        return QString::fromUtf8(plain);
    }
    return std::nullopt;
}

} // namespace platform
