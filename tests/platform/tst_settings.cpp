/*
 * Tests SettingsStore against a fresh INI location for each test: typed values written and read
 * back, and files that only the owner may read and write. It also checks that typed reads return
 * nothing for text they cannot parse, and that a list value reads as one text. init moves
 * QSettings' user-scope INI path into a new numbered subfolder of one temporary directory before
 * every test function.
 */
#include "platform/settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

class TestSettingsStore : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // True only when the owner has both read and write, and group and others have no read, write
    // or execute bit at all.
    static bool privateFile(const QString &path)
    {
        const auto p = QFileInfo(path).permissions();
        return p.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
               && !(p
                    & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                       | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
    }

private slots:
    void init()
    {
        // The counter keeps rising across tests (c1, c2, …), so no test ever sees a file an
        // earlier one left behind.
        static int n = 0;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           dir.path() + QStringLiteral("/c%1").arg(++n));
    }

    void roundTripIsPrivate()
    {
        QString file;
        {
            platform::SettingsStore s(QStringLiteral("Pelkarun"));
            s.writeString("text", "Grüße, Welt");
            s.writeInt("number", -42);
            s.writeDouble("day", 45292.5);
            s.writeBool("flag", true);
            s.writeBytes("bytes", QByteArray("\x00\x01\xff", 3));
            // sync must succeed inside the scope, so the permission check afterwards looks at a
            // file that has really been written.
            QVERIFY(s.sync());
            file = s.fileName();
        }
        QVERIFY(privateFile(file));
        platform::SettingsStore s(QStringLiteral("Pelkarun"));
        QCOMPARE(s.readString("text"), std::optional<QString>("Grüße, Welt"));
        QCOMPARE(s.readInt("number"), std::optional<int>(-42));
        QCOMPARE(s.readDouble("day"), std::optional<double>(45292.5));
        QCOMPARE(s.readBool("flag"), std::optional<bool>(true));
        QCOMPARE(s.readBytes("bytes"), std::optional<QByteArray>(QByteArray("\x00\x01\xff", 3)));
        // A key that was never written gives an empty optional rather than a default value.
        QVERIFY(!s.readString("missing"));
        // A sub-key is a group of its own.
        platform::SettingsStore druck(QStringLiteral("Pelkarun"), QStringLiteral("druck"));
        QVERIFY(!druck.readString("text"));
    }

    void preparedFileIsPrivate()
    {
        // The file must exist and already be private before anything has been written to it.
        platform::preparePrivateSettingsFile(QStringLiteral("Drovanik"));
        platform::SettingsStore s(QStringLiteral("Drovanik"));
        QVERIFY(QFileInfo::exists(s.fileName()));
        QVERIFY(privateFile(s.fileName()));
    }

    void typedReadsRefuseWhatTheyCannotRead_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("intOk");
        QTest::addColumn<bool>("doubleOk");
        QTest::addColumn<int>("boolValue"); // -1: unreadable
        // Taken together, the rows say: readInt accepts only whole numbers ("2.5" fails),
        // readDouble rejects words, "nan", "inf" and empty text, and readBool reads "true" or any
        // whole number as zero or nonzero. For example, "7" reads as an int, a double and true.
        QTest::newRow("word") << "abc" << false << false << -1;
        QTest::newRow("zero") << "0" << true << true << 0;
        QTest::newRow("non-zero") << "7" << true << true << 1;
        QTest::newRow("true") << "true" << false << false << 1;
        QTest::newRow("nan") << "nan" << false << false << -1;
        QTest::newRow("inf") << "inf" << false << false << -1;
        QTest::newRow("fraction") << "2.5" << false << true << -1;
        QTest::newRow("empty") << "" << false << false << -1;
    }
    void typedReadsRefuseWhatTheyCannotRead()
    {
        QFETCH(QString, raw);
        QFETCH(bool, intOk);
        QFETCH(bool, doubleOk);
        QFETCH(int, boolValue);
        platform::SettingsStore s(QStringLiteral("Pelkarun"));
        s.writeString("v", raw);
        QCOMPARE(bool(s.readInt("v")), intOk);
        QCOMPARE(bool(s.readDouble("v")), doubleOk);
        const auto b = s.readBool("v");
        // Maps the optional bool to 0 or 1, and an empty result to -1, so it can be compared with
        // the boolValue column.
        QCOMPARE(b ? int(*b) : -1, boolValue);
        // Whatever the typed reads make of it, readString returns the raw text unchanged.
        QCOMPARE(s.readString("v"), std::optional<QString>(raw));
    }

    void listValueReadsAsOneText()
    {
        platform::SettingsStore s(QStringLiteral("Pelkarun"));
        // Stored as a QStringList through raw QSettings. readString joins the items with a comma
        // and a space, so "a" and "b" give "a, b".
        s.raw().setValue("list", QStringList{"a", "b"});
        QCOMPARE(s.readString("list"), std::optional<QString>("a, b"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settings.moc"
