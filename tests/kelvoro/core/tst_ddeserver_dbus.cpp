/*
 * Runs DdeServer on a real session bus: the server is built from a FakeWindow's hooks, and a
 * second connection named "client" calls it as an outside program would. The tests check the four
 * published properties and their change signals, Execute macros and the hooks they fire,
 * introspection, the caller uid check, and the per-process and well-known bus names. init resets
 * the window and installs a uid lookup that asks the bus for the caller's real uid;
 * anotherUserIsRefused swaps in a false one. All tests share one server, so order matters: the
 * last one stops it.
 */
#include "kelvoro/core/ddeserver.h"
#include "support/waiting.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QXmlStreamReader>
#include <unistd.h>

using kelvoro::DdeServer;

// A window stand-in: registers and the run state the macros look at.
struct FakeWindow {
    // caption stands for the run state the macros test: "STOPP" while running, "TEST" while idle;
    // calls records every hook call in order.
    kelvoro::DdeRegisters regs;
    QString caption = QStringLiteral("TEST");
    QStringList calls;
    // Each lambda captures this, so the FakeWindow must outlive any server built from these hooks;
    // the toggle hook flips caption between the two states.
    kelvoro::DdeHooks hooks()
    {
        return {[this] { return regs; }, [this] { return caption; },
                [this] {
                    calls << QStringLiteral("toggle");
                    caption = caption == QLatin1String("TEST") ? QStringLiteral("STOPP")
                                                               : QStringLiteral("TEST");
                },
                [this] { calls << QStringLiteral("quit"); },
                [this](const QString &p) { calls << QStringLiteral("script:") + p; }};
    }
};

class PropertiesListener : public QObject {
    Q_OBJECT
public:
    QList<QVariantMap> changes;
public slots:
    // Signals for other interfaces on the same path are dropped; the invalidated-names list is not
    // used.
    void onChanged(const QString &iface, const QVariantMap &changed, const QStringList &)
    {
        if (iface == QLatin1String(DdeServer::kInterface))
            changes << changed;
    }
};

class TestDdeServer : public QObject {
    Q_OBJECT
    FakeWindow m_window;
    DdeServer *m_server = nullptr;
    // Starts unconnected and is replaced in initTestCase by a separate connection, so calls arrive
    // from a bus name other than the server's own.
    QDBusConnection m_client{QString()};

    QDBusMessage call(const QString &service, const QString &iface, const QString &member,
                      const QVariantList &args)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(
            service, QLatin1String(DdeServer::kObjectPath), iface, member);
        m.setArguments(args);
        // BlockWithGui keeps this thread's events running while it waits, which the server in this
        // same process needs in order to answer; the wait is 5000 ms.
        return m_client.call(m, QDBus::BlockWithGui, 5000);
    }
    // A failed Get comes back as "<error NAME>" instead of failing here, so tests can assert the
    // refusal with startsWith.
    QString property(const QString &name,
                     const QString &service = QLatin1String(DdeServer::kServiceName))
    {
        const QDBusMessage r =
            call(service, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QLatin1String(DdeServer::kInterface), name});
        if (r.type() != QDBusMessage::ReplyMessage)
            return QStringLiteral("<error %1>").arg(r.errorName());
        return r.arguments().value(0).value<QDBusVariant>().variant().toString();
    }
    QDBusMessage execute(const QString &macro,
                         const QString &service = QLatin1String(DdeServer::kServiceName))
    {
        return call(service, QLatin1String(DdeServer::kInterface), QStringLiteral("Execute"),
                    {macro});
    }

private slots:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (run under dbus-run-session)");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // start must also win the well-known name, which is only possible while no other process
        // holds it.
        m_server = new DdeServer(m_window.hooks(), this);
        QVERIFY(m_server->start());
        QVERIFY(m_server->ownsWellKnownName());
        m_client =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
        QVERIFY(m_client.isConnected());
    }
    void init()
    {
        m_window.calls.clear();
        m_window.caption = QStringLiteral("TEST");
        // Asks the bus daemon which uid owns the calling connection; a failed reply becomes
        // nullopt.
        m_server->setUidLookup([this](const QString &service) -> std::optional<uint> {
            const QDBusReply<uint> r =
                QDBusConnection::sessionBus().interface()->serviceUid(service);
            return r.isValid() ? std::optional<uint>(r.value()) : std::nullopt;
        });
    }

    void propertiesStartEmptyThenFollowTheRegisters()
    {
        for (const char *name : {"TEXT1", "TEXT2", "ZAHL1", "ZAHL2"})
            QCOMPARE(property(QLatin1String(name)), QString());

        PropertiesListener listener;
        QVERIFY(m_client.connect(QString(), QLatin1String(DdeServer::kObjectPath),
                                 QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("PropertiesChanged"), &listener,
                                 SLOT(onChanged(QString, QVariantMap, QStringList))));
        // Worked example: ZAHL1 1234.5 is published as "1234,5" under the German locale, and TEXT2
        // only as eight asterisks; the first signal carries all four names.
        m_window.regs = {QStringLiteral("Kunde"), QStringLiteral("geheim"), 1234.5, 3};
        m_server->registersChanged();
        QCOMPARE(property(QStringLiteral("TEXT1")), QStringLiteral("Kunde"));
        QCOMPARE(property(QStringLiteral("TEXT2")), QStringLiteral("********"));
        QCOMPARE(property(QStringLiteral("ZAHL1")), QStringLiteral("1234,5"));
        QCOMPARE(property(QStringLiteral("ZAHL2")), QStringLiteral("3"));
        WAIT_COMPARE(listener.changes.size(), 1, 5000);
        QCOMPARE(listener.changes.first().value(QStringLiteral("TEXT2")).toString(),
                 QStringLiteral("********"));
        QCOMPARE(listener.changes.first().size(), 4);

        // Only what changed is signalled; the secret itself never goes out.
        m_window.regs.zahl2 = 4;
        m_server->registersChanged();
        WAIT_COMPARE(listener.changes.size(), 2, 5000);
        QCOMPARE(listener.changes.last().keys(), QStringList{QStringLiteral("ZAHL2")});

        const QDBusMessage all =
            call(QLatin1String(DdeServer::kServiceName),
                 QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"),
                 {QLatin1String(DdeServer::kInterface)});
        const QVariantMap map = qdbus_cast<QVariantMap>(all.arguments().value(0));
        QCOMPARE(map.value(QStringLiteral("ZAHL2")).toString(), QStringLiteral("4"));
        // GetAll is checked both as a whole and value by value, so the secret leaks through
        // neither.
        QVERIFY(!QString::fromUtf8(QDBusVariant(map).variant().toString().toUtf8())
                     .contains(QLatin1String("geheim")));
        for (const QVariant &v : map)
            QVERIFY(v.toString() != QLatin1String("geheim"));

        // The properties are read-only: Set is answered with an error and TEXT1 keeps its value.
        const QDBusMessage set =
            call(QLatin1String(DdeServer::kServiceName),
                 QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                 {QLatin1String(DdeServer::kInterface), QStringLiteral("TEXT1"),
                  QVariant::fromValue(QDBusVariant(QStringLiteral("x")))});
        QCOMPARE(set.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(property(QStringLiteral("TEXT1")), QStringLiteral("Kunde"));
    }

    // A register set quietly (from the command line) is not published with the one a command
    // changed.
    void onlyTheChangedRegisterIsPublished()
    {
        PropertiesListener listener;
        QVERIFY(m_client.connect(QString(), QLatin1String(DdeServer::kObjectPath),
                                 QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("PropertiesChanged"), &listener,
                                 SLOT(onChanged(QString, QVariantMap, QStringList))));
        const QString zahl1 = property(QStringLiteral("ZAHL1"));
        // ZAHL1 is changed in the window too, yet still reads as before, since only the named
        // register is refreshed and published; the other properties keep the values they had at
        // their last publish.
        m_window.regs.zahl1 = 98765;
        m_window.regs.text1 = QStringLiteral("nur dies");
        m_server->registerChanged(QStringLiteral("TEXT1"));
        WAIT_COMPARE(listener.changes.size(), 1, 5000);
        QCOMPARE(listener.changes.first(),
                 (QVariantMap{{QStringLiteral("TEXT1"), QStringLiteral("nur dies")}}));
        QCOMPARE(property(QStringLiteral("ZAHL1")), zahl1);
        m_window.regs.text2 = QStringLiteral("anders");
        // A changed TEXT2 is published masked, never as its new text.
        m_server->registerChanged(QStringLiteral("TEXT2"));
        WAIT_COMPARE(listener.changes.size(), 2, 5000);
        QCOMPARE(listener.changes.last(),
                 (QVariantMap{{QStringLiteral("TEXT2"), QStringLiteral("********")}}));
    }

    void genericClientsCanIntrospect()
    {
        const QDBusMessage r = call(QLatin1String(DdeServer::kServiceName),
                                    QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                    QStringLiteral("Introspect"), {});
        QCOMPARE(r.type(), QDBusMessage::ReplyMessage);
        const QString xml = r.arguments().value(0).toString();
        QVERIFY(xml.startsWith(QLatin1String("<!DOCTYPE node")));
        QVERIFY(xml.contains(
            QStringLiteral("<interface name=\"%1\">").arg(QLatin1String(DdeServer::kInterface))));
        QVERIFY(xml.contains(QLatin1String("<method name=\"Execute\">")));
        QVERIFY(xml.contains(QLatin1String("<property name=\"TEXT2\"")));
        QVERIFY(xml.trimmed().endsWith(QLatin1String("</node>")));
        // Well-formed, with the interface's method and its argument, as generic clients read it.
        QXmlStreamReader reader(xml);
        QStringList found;
        QString interfaceName;
        // Remembers the last interface element, so each method or property is recorded as
        // interface.member.
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("interface"))
                interfaceName = reader.attributes().value(QLatin1String("name")).toString();
            else if (reader.name() == QLatin1String("method")
                     || reader.name() == QLatin1String("property"))
                found << interfaceName + QLatin1Char('.')
                             + reader.attributes().value(QLatin1String("name")).toString();
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QVERIFY(found.contains(QLatin1String(DdeServer::kInterface) + QStringLiteral(".Execute")));
        QVERIFY(found.contains(QLatin1String(DdeServer::kInterface) + QStringLiteral(".ZAHL1")));
        QVERIFY(found.contains(QStringLiteral("org.freedesktop.DBus.Introspectable.Introspect")));
        QVERIFY(found.contains(QStringLiteral("org.freedesktop.DBus.Properties.GetAll")));
    }

    // Columns: caption before the call, macro text, expected hook calls. STOPP toggles only while
    // running, TEST only while idle; the case of the word and a trailing CRLF do not matter;
    // SCRIPT takes its path from the second line and ignores the rest; anything else fires
    // nothing.
    void executeMacros_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("macro");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("STOPP while running") << "STOPP"
                                             << "STOPP" << QStringList{"toggle"};
        QTest::newRow("stopp any case") << "STOPP"
                                        << "Stopp\r\n"
                                        << QStringList{"toggle"};
        QTest::newRow("STOPP while idle") << "TEST"
                                          << "STOPP" << QStringList{};
        QTest::newRow("TEST while idle") << "TEST"
                                         << "test" << QStringList{"toggle"};
        QTest::newRow("TEST while running") << "STOPP"
                                            << "TEST" << QStringList{};
        QTest::newRow("QUIT") << "TEST"
                              << "quit" << QStringList{"quit"};
        QTest::newRow("SCRIPT") << "TEST"
                                << "script\r\n/tmp/a b.zcr\r\nrest"
                                << QStringList{"script:/tmp/a b.zcr"};
        QTest::newRow("SCRIPT without file") << "TEST"
                                             << "SCRIPT" << QStringList{};
        QTest::newRow("empty") << "TEST"
                               << "" << QStringList{};
        QTest::newRow("other") << "TEST"
                               << "FORMAT C:" << QStringList{};
    }
    void executeMacros()
    {
        QFETCH(QString, caption);
        QFETCH(QString, macro);
        QFETCH(QStringList, calls);
        m_window.caption = caption;
        const QDBusMessage r = execute(macro);
        // Execute replies normally even when the macro fires nothing.
        QCOMPARE(r.type(), QDBusMessage::ReplyMessage);
        // For rows that expect no call, WAIT_COMPARE would match the empty list at once; the spin
        // before it gives a late call time to show up.
        testsupport::spin(50);
        WAIT_COMPARE(m_window.calls, calls, 5000);
    }

    void anotherUserIsRefused()
    {
        // One above the real uid never matches, so every caller looks like another user, and even
        // property reads are refused.
        const uint other = uint(::getuid()) + 1;
        m_server->setUidLookup([other](const QString &) { return std::optional<uint>(other); });
        m_window.caption = QStringLiteral("STOPP");
        const QDBusMessage r = execute(QStringLiteral("STOPP"));
        QCOMPARE(r.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(r.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
        QVERIFY(property(QStringLiteral("TEXT1")).startsWith(QLatin1String("<error")));
        testsupport::spin(50);
        QVERIFY(m_window.calls.isEmpty());
    }

    void callerCheck()
    {
        // Only an exact uid match passes: uid 0 and an unknown caller (nullopt) are refused like
        // any other.
        QVERIFY(DdeServer::callerAllowed(1000u, 1000u));
        QVERIFY(!DdeServer::callerAllowed(1001u, 1000u));
        QVERIFY(!DdeServer::callerAllowed(0u, 1000u));
        QVERIFY(!DdeServer::callerAllowed(std::nullopt, 1000u));
    }

    void secondInstanceReachableByItsOwnName()
    {
        FakeWindow second;
        second.caption = QStringLiteral("STOPP");
        QDBusConnection other =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
        DdeServer server2(second.hooks());
        // The given pid is used for the per-process name; the well-known name stays with the first
        // server, so this one is reached only by its own name.
        QVERIFY(server2.start(other, 424242));
        QVERIFY(!server2.ownsWellKnownName());
        QCOMPARE(server2.perProcessName(), QStringLiteral("de.tarvelin.Kelvoro.pid424242"));
        QVERIFY(m_server->perProcessName().endsWith(
            QString::number(QCoreApplication::applicationPid())));

        const QDBusMessage r = execute(QStringLiteral("STOPP"), server2.perProcessName());
        QCOMPARE(r.type(), QDBusMessage::ReplyMessage);
        WAIT_COMPARE(second.calls, QStringList{QStringLiteral("toggle")}, 5000);
        QVERIFY(m_window.calls.isEmpty());
        server2.stop();
        QDBusConnection::disconnectFromBus(QStringLiteral("second"));
    }

    // Runs last: it stops the first server.
    void secondInstanceTakesTheWellKnownNameWhenTheFirstCloses()
    {
        FakeWindow second;
        QDBusConnection other =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("third"));
        DdeServer server2(second.hooks());
        QVERIFY(server2.start(other, 434343));
        QVERIFY(!server2.ownsWellKnownName());

        // The well-known name passes to the waiting server only after the bus handles the release,
        // hence WAIT_VERIFY; execute then reaches server2 by default, and its idle caption makes
        // TEST toggle.
        m_server->stop();
        WAIT_VERIFY(server2.ownsWellKnownName(), 5000);
        const QDBusMessage r = execute(QStringLiteral("TEST"));
        QCOMPARE(r.type(), QDBusMessage::ReplyMessage);
        WAIT_COMPARE(second.calls, QStringList{QStringLiteral("toggle")}, 5000);
        QVERIFY(m_window.calls.isEmpty());
        // Stopping and disconnecting leaves no named connection behind for later runs in the same
        // process.
        server2.stop();
        QDBusConnection::disconnectFromBus(QStringLiteral("third"));
    }
};

// The event loop this starts is what dispatches the bus calls; no display is needed.
QTEST_GUILESS_MAIN(TestDdeServer)
#include "tst_ddeserver_dbus.moc"
