// The sealed form of the secret store, used where no keyring answers.
#include "platform/secretstore.h"
#include "platform/settings.h"
#include "support/testhome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::SecretStore;

// Every test here runs with the keyring switched off by init, so each write takes the sealed form
// in the settings file and uses a separate key file. main points the home folders at a temporary
// folder and the session bus at a socket path that does not exist.
class TestSecretStore : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Returns the settings file's raw bytes as they lie on disk, so the checks see what was stored
    // rather than what the store decodes. Gives an empty array when the file cannot be opened.
    QByteArray iniBytes()
    {
        QFile f(platform::SettingsStore(QStringLiteral("Drovanik")).fileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // Runs before each test. Removing both the settings file and the key file with the keyring off
    // means each test starts from an empty store, and any key has to be made anew.
    void init()
    {
        SecretStore::setKeyringEnabled(false);
        QFile::remove(platform::SettingsStore(QStringLiteral("Drovanik")).fileName());
        QFile::remove(SecretStore::keyFilePath());
    }

    void sealedRoundTrip_data()
    {
        QTest::addColumn<QString>("secret");
        QTest::newRow("ascii") << "Geheim123";
        // Quotes, sharp s, comma, semicolon and equals sign all carry meaning in an INI file, so
        // this row checks that sealing protects them.
        QTest::newRow("umlauts and separators") << QString::fromUtf8("pä\"ß wört,;=");
        // An empty secret must round-trip too. The plaintext check below is skipped for it,
        // because every byte array contains the empty one.
        QTest::newRow("empty") << QString();
    }
    void sealedRoundTrip()
    {
        QFETCH(QString, secret);
        SecretStore store(QStringLiteral("Drovanik"));
        QString error;
        QVERIFY2(store.write(QStringLiteral("PelkarunText2"), secret, &error), qPrintable(error));
        QVERIFY(!store.lastWriteUsedKeyring());
        if (!secret.isEmpty())
            QVERIFY(!iniBytes().contains(secret.toUtf8()));
        // A second store object does the read, so the value is recovered from the file and the key
        // file rather than from anything the writing object still holds.
        const auto back =
            SecretStore(QStringLiteral("Drovanik")).read(QStringLiteral("PelkarunText2"), &error);
        QVERIFY2(back.has_value(), qPrintable(error));
        QCOMPARE(*back, secret);
        // After a write, the key file must grant neither read nor write to group or others.
        QCOMPARE(QFile(SecretStore::keyFilePath()).permissions()
                     & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                        | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    }

    // Sealing the same text twice must give different stored bytes, yet both must read back as the
    // same text.
    void twoWritesSealDifferently()
    {
        SecretStore store(QStringLiteral("Drovanik"));
        QVERIFY(store.write(QStringLiteral("PelkarunText2"), QStringLiteral("abc")));
        const QByteArray first = iniBytes();
        QVERIFY(store.write(QStringLiteral("PelkarunText2"), QStringLiteral("abc")));
        QVERIFY(first != iniBytes()); // fresh nonce each time
        QCOMPARE(*store.read(QStringLiteral("PelkarunText2")), QStringLiteral("abc"));
    }

    // A value written as a plain string straight through SettingsStore, never sealed, is still
    // returned by read as it stands.
    void plainStringIsRead()
    {
        {
            platform::SettingsStore s(QStringLiteral("Drovanik"));
            s.writeString(QStringLiteral("PelkarunText2"), QStringLiteral("altesPasswort"));
        }
        const auto v =
            SecretStore(QStringLiteral("Drovanik")).read(QStringLiteral("PelkarunText2"));
        QVERIFY(v.has_value());
        QCOMPARE(*v, QStringLiteral("altesPasswort"));
    }

    void missingValueIsNothing()
    {
        // Because init removed the settings file, reading a name nobody wrote gives an empty
        // optional.
        QVERIFY(!SecretStore(QStringLiteral("Drovanik"))
                     .read(QStringLiteral("PelkarunText2"))
                     .has_value());
    }

    void lostKeyOrTamperedValueIsRefused()
    {
        SecretStore store(QStringLiteral("Drovanik"));
        QVERIFY(store.write(QStringLiteral("PelkarunText2"), QStringLiteral("abc")));
        {
            platform::SettingsStore s(QStringLiteral("Drovanik"));
            QByteArray sealed = *s.readBytes(QStringLiteral("PelkarunText2"));
            // Flipping the lowest bit of the sealed value's last byte must make read fail with a
            // message, not return altered text.
            sealed[sealed.size() - 1] = char(sealed.at(sealed.size() - 1) ^ 1);
            s.writeBytes(QStringLiteral("PelkarunText2"), sealed);
        }
        QString error;
        QVERIFY(!store.read(QStringLiteral("PelkarunText2"), &error).has_value());
        QVERIFY(!error.isEmpty());

        QVERIFY(store.write(QStringLiteral("PelkarunText2"), QStringLiteral("abc")));
        // Second case: a freshly sealed value whose key file is then deleted cannot be opened
        // either.
        QVERIFY(QFile::remove(SecretStore::keyFilePath()));
        error.clear();
        QVERIFY(!store.read(QStringLiteral("PelkarunText2"), &error).has_value());
        QVERIFY(!error.isEmpty());
    }

    void loosenedKeyFileIsTightened()
    {
        SecretStore store(QStringLiteral("Drovanik"));
        QVERIFY(store.write(QStringLiteral("PelkarunText2"), QStringLiteral("abc")));
        // Gives others read access to the key file. The following read must still succeed, and it
        // must remove that bit again.
        QFile::setPermissions(SecretStore::keyFilePath(), QFileDevice::ReadOwner
                                                              | QFileDevice::WriteOwner
                                                              | QFileDevice::ReadOther);
        QCOMPARE(*store.read(QStringLiteral("PelkarunText2")), QStringLiteral("abc"));
        QVERIFY(!(QFile(SecretStore::keyFilePath()).permissions() & QFileDevice::ReadOther));
    }

    void noKeyringAnswersFallsBackQuickly()
    {
        // No session bus at all: the keyring request must fail fast and the sealed form take over.
        SecretStore::setKeyringEnabled(true);
        SecretStore store(QStringLiteral("Drovanik"));
        QElapsedTimer t;
        t.start();
        QVERIFY(store.write(QStringLiteral("PelkarunText2"), QStringLiteral("xyz")));
        // The keyring is enabled but the bus address leads nowhere. The write must report that it
        // did not use the keyring, the whole round trip must finish within five seconds, and the
        // name must land in the settings file.
        QVERIFY(!store.lastWriteUsedKeyring());
        QCOMPARE(*store.read(QStringLiteral("PelkarunText2")), QStringLiteral("xyz"));
        QVERIFY(t.elapsed() < 5000);
        QVERIFY(iniBytes().contains("PelkarunText2"));
    }
};

// The environment is set before QCoreApplication and any store exist, so they all see the
// temporary home. The bus address is cleared and then pointed at a missing socket so that no real
// keyring can answer.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    testsupport::useTemporaryHome(home);
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    QCoreApplication app(argc, argv);
    TestSecretStore t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_secretstore.moc"
