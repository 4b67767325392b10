// The secret store with an unlocked keyring on a private session bus.
#include "platform/secretstore.h"
#include "platform/settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::SecretStore;

// These tests need a session bus with an unlocked keyring, and main stops with a fatal message
// when none is given. The keyring switch is static and shared by every store object, so tests that
// turn it off turn it back on.
class TestSecretStoreKeyring : public QObject {
    Q_OBJECT
private slots:
    void keyringKeepsTheSecret()
    {
        SecretStore store(QStringLiteral("Drovanik"));
        QString error;
        QVERIFY2(store.write(QStringLiteral("PelkarunText2"), QStringLiteral("imSchluesselbund"),
                             &error),
                 qPrintable(error));
        // When the keyring takes the secret, the settings file (if it exists at all) must not hold
        // the name, and no key file may be created.
        QVERIFY(store.lastWriteUsedKeyring());
        QFile ini(platform::SettingsStore(QStringLiteral("Drovanik")).fileName());
        if (ini.open(QIODevice::ReadOnly))
            QVERIFY(!ini.readAll().contains("PelkarunText2"));
        QVERIFY(!QFile::exists(SecretStore::keyFilePath()));
        const auto back =
            SecretStore(QStringLiteral("Drovanik")).read(QStringLiteral("PelkarunText2"));
        QVERIFY(back.has_value());
        QCOMPARE(*back, QStringLiteral("imSchluesselbund"));
    }

    // A plain value an older version left, for a name the keyring does not hold yet.
    void keyringWriteReplacesAnOlderSettingsValue()
    {
        {
            platform::SettingsStore s(QStringLiteral("Drovanik"));
            s.writeString(QStringLiteral("AltesPasswort"), QStringLiteral("klartext"));
        }
        SecretStore store(QStringLiteral("Drovanik"));
        QCOMPARE(*store.read(QStringLiteral("AltesPasswort")), QStringLiteral("klartext"));
        // A keyring write for a name that the settings hold as plain text removes the settings
        // entry, so the old text cannot resurface on a later read.
        QVERIFY(store.write(QStringLiteral("AltesPasswort"), QStringLiteral("neu")));
        QVERIFY(store.lastWriteUsedKeyring());
        QVERIFY(!platform::SettingsStore(QStringLiteral("Drovanik"))
                     .contains(QStringLiteral("AltesPasswort")));
        QCOMPARE(*store.read(QStringLiteral("AltesPasswort")), QStringLiteral("neu"));
    }

    // A value in the settings beside the keyring's entry (as an earlier version left it when the
    // keyring did not answer once) must not hide the entry.
    void keyringFirstWhenBothExist_data()
    {
        QTest::addColumn<bool>("sealed"); // else a plain string
        QTest::newRow("empty sealed value") << true;
        QTest::newRow("empty plain value") << false;
    }
    void keyringFirstWhenBothExist()
    {
        QFETCH(bool, sealed);
        SecretStore store(QStringLiteral("Drovanik"));
        QVERIFY(store.write(QStringLiteral("PelkarunText2"), QStringLiteral("imBund")));
        QVERIFY(store.lastWriteUsedKeyring());
        if (sealed) {
            // To get a valid sealed empty value, the keyring is turned off for one write under
            // another name. Its bytes are then copied over the name the keyring already holds, and
            // the helper name is removed.
            SecretStore::setKeyringEnabled(false);
            QVERIFY(store.write(QStringLiteral("Leer"), QString()));
            SecretStore::setKeyringEnabled(true);
            platform::SettingsStore s(QStringLiteral("Drovanik"));
            s.writeBytes(QStringLiteral("PelkarunText2"), *s.readBytes(QStringLiteral("Leer")));
            s.remove(QStringLiteral("Leer"));
            s.remove(QStringLiteral("SecretInKeyring")); // as an earlier version left it
        } else {
            // The plain case puts an empty string under the same name.
            platform::SettingsStore(QStringLiteral("Drovanik"))
                .writeString(QStringLiteral("PelkarunText2"), QString());
        }
        // In both rows a fresh store must still return the keyring's value, so an empty settings
        // entry does not shadow it.
        QCOMPARE(*SecretStore(QStringLiteral("Drovanik")).read(QStringLiteral("PelkarunText2")),
                 QStringLiteral("imBund"));
    }

    // A keyring that holds the secret but does not answer is said so, never read as "nothing".
    void keyringOutOfReachIsAnError()
    {
        SecretStore store(QStringLiteral("Drovanik"));
        QVERIFY(store.write(QStringLiteral("PelkarunText2"), QStringLiteral("imBund")));
        QVERIFY(store.lastWriteUsedKeyring());
        // After a keyring write, turning the keyring off makes the entry unreachable. read must
        // return nothing and an error containing "Schlüsselbund", not an empty result.
        SecretStore::setKeyringEnabled(false);
        QString error;
        const auto v =
            SecretStore(QStringLiteral("Drovanik")).read(QStringLiteral("PelkarunText2"), &error);
        // Re-enabled before the checks, because a failing QVERIFY returns at once and would
        // otherwise leave the remaining tests without a keyring.
        SecretStore::setKeyringEnabled(true);
        QVERIFY(!v.has_value());
        QVERIFY(error.contains(QStringLiteral("Schlüsselbund")));
        QCOMPARE(*store.read(QStringLiteral("PelkarunText2")), QStringLiteral("imBund"));
    }

    // A sealed write made while the keyring is off must win over the keyring entry written
    // earlier, once the keyring answers again.
    void sealedFallbackOverridesStaleKeyringEntry()
    {
        SecretStore store(QStringLiteral("Drovanik"));
        QVERIFY(store.write(QStringLiteral("PelkarunText2"), QStringLiteral("imBund")));
        SecretStore::setKeyringEnabled(false);
        QVERIFY(store.write(QStringLiteral("PelkarunText2"), QStringLiteral("versiegelt")));
        SecretStore::setKeyringEnabled(true);
        QCOMPARE(*store.read(QStringLiteral("PelkarunText2")), QStringLiteral("versiegelt"));
    }
};

// Only the XDG config and data folders are redirected here, before the application exists. The
// session bus address must come from the caller, since this test cannot work without it.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qFatal("needs a session bus with an unlocked keyring (tests/with-keyring.sh)");
    TestSecretStoreKeyring t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_secretstore_keyring.moc"
