// The secret store with an unlocked keyring on a private session bus.
#include "platform/secretstore.h"
#include "platform/settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::SecretStore;

class TestSecretStoreKeyring : public QObject {
    Q_OBJECT
private slots:
    void keyringKeepsTheSecret()
    {
        SecretStore store(QStringLiteral("Drovanik"));
        QString error;
        QVERIFY2(store.write(QStringLiteral("PelkarunText2"), QStringLiteral("imSchluesselbund"), &error), qPrintable(error));
        QVERIFY(store.lastWriteUsedKeyring());
        QFile ini(platform::SettingsStore(QStringLiteral("Drovanik")).fileName());
        if (ini.open(QIODevice::ReadOnly))
            QVERIFY(!ini.readAll().contains("PelkarunText2"));
        QVERIFY(!QFile::exists(SecretStore::keyFilePath()));
        const auto back = SecretStore(QStringLiteral("Drovanik")).read(QStringLiteral("PelkarunText2"));
        QVERIFY(back.has_value());
        QCOMPARE(*back, QStringLiteral("imSchluesselbund"));
    }

    void keyringWriteReplacesAnOlderSettingsValue()
    {
        {
            platform::SettingsStore s(QStringLiteral("Drovanik"));
            s.writeString(QStringLiteral("PelkarunText2"), QStringLiteral("klartext"));
        }
        SecretStore store(QStringLiteral("Drovanik"));
        QCOMPARE(*store.read(QStringLiteral("PelkarunText2")), QStringLiteral("klartext"));
        QVERIFY(store.write(QStringLiteral("PelkarunText2"), QStringLiteral("neu")));
        QVERIFY(store.lastWriteUsedKeyring());
        QVERIFY(!platform::SettingsStore(QStringLiteral("Drovanik")).contains(QStringLiteral("PelkarunText2")));
        QCOMPARE(*store.read(QStringLiteral("PelkarunText2")), QStringLiteral("neu"));
    }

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
