// Kelvoro started as a process in each command-line form, and driven from outside over the
// session bus, against pages served on 127.0.0.1 by the test.
#include "kelvoro/core/ddeserver.h"
#include "kelvoro/pagefixture.h"
#include "support/filebytes.h"
#include "support/waiting.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using kelvoro::DdeServer;

namespace {

const char kShop[] = R"(<!DOCTYPE html><html><head><title>Laden</title></head><body>
<form name="suche" action="/answer" method="get"><input name="q"><input type="submit" value="Los"></form>
</body></html>)";

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestKelvoroProcess : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    QTemporaryDir m_work;
    PageFixtureServer m_server;

    // input: written to standard input, which is then closed. The test run's Chromium flags
    // are left out where a test needs the browser to see exactly what a user's start gives it
    // (with them set, Qt WebEngine ignores the command line).
    std::unique_ptr<QProcess> start(const QStringList &args,
                                    const QMap<QString, QString> &extraEnv = {},
                                    const QByteArray &input = {}, bool withChromiumFlags = true)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (auto it = extraEnv.cbegin(); it != extraEnv.cend(); ++it)
            env.insert(it.key(), it.value());
        if (!withChromiumFlags)
            env.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(m_work.path());
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->setStandardOutputFile(QProcess::nullDevice());
        p->start(QStringLiteral(KELVORO_EXE), args);
        if (p->waitForStarted(30000)) {
            p->write(input);
            p->closeWriteChannel();
        }
        return p;
    }
    static bool finished(QProcess &p, int ms = 60000)
    {
        return testsupport::waitUntil([&] { return p.state() == QProcess::NotRunning; }, ms)
               && p.exitStatus() == QProcess::NormalExit;
    }
    static QString busName(const QProcess &p)
    {
        return DdeServer::perProcessServiceName(p.processId());
    }
    static bool serviceUp(const QString &name)
    {
        return testsupport::waitUntil(
            [&] {
                return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value();
            },
            60000);
    }
    static QDBusMessage call(const QString &service, const QString &iface, const QString &member,
                             const QVariantList &args)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(
            service, QLatin1String(DdeServer::kObjectPath), iface, member);
        m.setArguments(args);
        return QDBusConnection::sessionBus().call(m, QDBus::BlockWithGui, 10000);
    }
    static bool execute(const QString &service, const QString &macro)
    {
        return call(service, QLatin1String(DdeServer::kInterface), QStringLiteral("Execute"),
                    {macro})
                   .type()
               == QDBusMessage::ReplyMessage;
    }
    static QString property(const QString &service, const QString &name)
    {
        const QDBusMessage r =
            call(service, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QLatin1String(DdeServer::kInterface), name});
        return r.arguments().value(0).value<QDBusVariant>().variant().toString();
    }
    QString script(const QString &name, const QByteArray &text)
    {
        const QString path = m_work.filePath(name);
        return writeFile(path, text) ? path : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid() && m_work.isValid());
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (run under dbus-run-session)");
        m_server.pages.insert(QStringLiteral("/laden.html"), kShop);
        QVERIFY(m_server.start());
    }

    // What Pelkarun's hand-over starts: the script fills and submits a form on a local page and
    // writes what the page answered into a data file, then ends the program.
    void startFormFillsSubmitsAndQuits()
    {
        const QString s =
            script(QStringLiteral("kauf.zcr"), (m_server.url(QStringLiteral("/laden.html"))
                                                + QStringLiteral("\r\n"
                                                                 "SAVEDATEN:vorher.txt\r\n"
                                                                 "FORM:suche,q,[TEXT1]\r\n"
                                                                 "FORM:suche,,SUBMIT\r\n"
                                                                 "SUCHETEXT2:Antwort\r\n"
                                                                 "q=\r\n"
                                                                 "</p>\r\n"
                                                                 "SAVEDATEN:daten.txt\r\n"
                                                                 "QUIT\r\n"))
                                                   .toUtf8());
        auto p = start({QStringLiteral("--text2-stdin"), QStringLiteral("START"), s,
                        QStringLiteral("12,5"), QStringLiteral("a b"), QStringLiteral("3")},
                       {}, "geheim\nnicht mehr\n");
        QVERIFY(finished(*p));
        QCOMPARE(p->exitCode(), 0);
        // The password came as the first line of standard input, never in the argument list.
        QCOMPARE(testsupport::fileBytes(m_work.filePath(QStringLiteral("vorher.txt"))),
                 QByteArray("a b\r\n12,5\r\ngeheim\r\n3\r\n"));
        QCOMPARE(testsupport::fileBytes(m_work.filePath(QStringLiteral("daten.txt"))),
                 QByteArray("a b\r\n12,5\r\na+b\r\n3\r\n"));
    }

    // Values typed for the registers are the registers' values, never options of Qt or of the
    // browser engine: no debugging port opens, no program of the caller's runs.
    void startValuesAreNoOptions_data()
    {
        QTest::addColumn<QString>("zahl1");
        QTest::addColumn<QString>("text1");
        QTest::addColumn<QString>("zahl2");
        QTest::addColumn<QString>("text2");
        QTest::newRow("browser options after --webEngineArgs") << "--webEngineArgs"
                                                               << "--remote-debugging-port=PORT"
                                                               << "--renderer-cmd-prefix=PREFIX"
                                                               << "";
        QTest::newRow("browser options alone") << "0"
                                               << "--remote-debugging-port=PORT"
                                               << "0"
                                               << "--renderer-cmd-prefix=PREFIX";
    }
    void startValuesAreNoOptions()
    {
        QFETCH(QString, zahl1);
        QFETCH(QString, text1);
        QFETCH(QString, zahl2);
        QFETCH(QString, text2);
        quint16 port = 0;
        {
            QTcpServer probe; // a free port, let go again
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        const QString ran = m_work.filePath(QStringLiteral("fremd-gelaufen"));
        QFile::remove(ran);
        const QString prefix = m_work.filePath(QStringLiteral("fremd.sh"));
        QVERIFY(writeFile(prefix, "#!/bin/sh\ntouch '" + ran.toUtf8() + "'\nexec \"$@\"\n"));
        QFile::setPermissions(prefix, QFile::permissions(prefix) | QFileDevice::ExeOwner);
        const auto fill = [&](QString v) {
            return v.replace(QStringLiteral("PORT"), QString::number(port))
                .replace(QStringLiteral("PREFIX"), prefix);
        };
        const QString out = m_work.filePath(QStringLiteral("optionen.txt"));
        QFile::remove(out);
        const QString s =
            script(QStringLiteral("optionen.zcr"), (m_server.url(QStringLiteral("/laden.html"))
                                                    + QStringLiteral("\r\n"
                                                                     "SUCHETEXT2:<form\r\n"
                                                                     "name=\"\r\n"
                                                                     "\"\r\n"
                                                                     "SAVEDATEN:")
                                                    + out + QStringLiteral("\r\n"))
                                                       .toUtf8());
        auto p =
            start({QStringLiteral("START"), s, fill(zahl1), fill(text1), fill(zahl2), fill(text2)},
                  {}, {}, false);
        // The page has loaded in a renderer and the script has run to its end.
        WAIT_VERIFY(testsupport::fileBytes(out).contains('\n'), 60000);
        const QList<QByteArray> registers = testsupport::fileBytes(out).split('\n');
        QCOMPARE(registers.value(0), fill(text1).toUtf8() + '\r');
        QCOMPARE(registers.value(2), QByteArray("suche\r")); // read from the loaded page
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY2(!socket.waitForConnected(2000), "a debugging port is open");
        QVERIFY2(!QFile::exists(ran), "a program of the caller's ran");
        QVERIFY(execute(busName(*p), QStringLiteral("QUIT")));
        QVERIFY(finished(*p));
    }

    void scriptFileForm()
    {
        const QString s = script(QStringLiteral("ERSTES.ZCR"), "SAVEDATEN:erstes.txt\r\nQUIT\r\n");
        auto p = start({s, QStringLiteral("2"), QStringLiteral("t1"), QStringLiteral("4"),
                        QStringLiteral("t2")});
        QVERIFY(finished(*p));
        QCOMPARE(testsupport::fileBytes(m_work.filePath(QStringLiteral("erstes.txt"))),
                 QByteArray("t1\r\n2\r\nt2\r\n4\r\n"));
    }

    void brimmoralRunsTheDemoAndCloses()
    {
        const QString folder = m_home.filePath(QStringLiteral("data/Tarvelin/Kelvoro"));
        QVERIFY(writeFile(folder + QStringLiteral("/brimmoral5.exe"), "x"));
        QVERIFY(writeFile(folder + QStringLiteral("/Brimmoral_demo.zcr"),
                          "SETTEXT1=demo\r\nSAVEDATEN:"
                              + m_work.filePath(QStringLiteral("demo.txt")).toUtf8() + "\r\n"));
        auto p = start({QStringLiteral("brimmoral")});
        QVERIFY(finished(*p)); // closed at the end of the script
        QCOMPARE(testsupport::fileBytes(m_work.filePath(QStringLiteral("demo.txt"))),
                 QByteArray("demo\r\n0\r\n\r\n0\r\n"));
        QFile::remove(folder + QStringLiteral("/brimmoral5.exe"));
    }

    // Forms that start nothing: the values are seen by a script started over the bus.
    void valuesOnlyForms_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("values") << QStringList{"abc", "1,5", "def", "7"}
                                << QByteArray("abc\r\n1,5\r\ndef\r\n7\r\n");
        QTest::newRow("START without script")
            << QStringList{"START", m_work.filePath(QStringLiteral("fehlt.zcr")), "7"}
            << QByteArray("START\r\n0\r\n7\r\n0\r\n");
        QTest::newRow("keyword in lower case")
            << QStringList{"start", "1"} << QByteArray("start\r\n1\r\n\r\n0\r\n");
        QTest::newRow("brimmoral without its files")
            << QStringList{"brimmoral"} << QByteArray("\r\n0\r\n\r\n0\r\n");
    }
    void valuesOnlyForms()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, expected);
        const QString out = m_work.filePath(QStringLiteral("werte.txt"));
        QFile::remove(out);
        const QString s = script(QStringLiteral("werte.zcr"), "SAVEDATEN:" + out.toUtf8() + "\r\n");
        auto p = start(args);
        QVERIFY(serviceUp(busName(*p)));
        testsupport::spin(500); // the command line is applied when the window is first shown
        QVERIFY(execute(busName(*p), QStringLiteral("SCRIPT\r\n") + s));
        WAIT_COMPARE(testsupport::fileBytes(out), expected, 30000);
        QVERIFY(execute(busName(*p), QStringLiteral("quit")));
        QVERIFY(finished(*p));
    }

    void outsideControl()
    {
        auto p = start({QStringLiteral("x")});
        const QString bus = busName(*p);
        QVERIFY(serviceUp(bus));
        // An earlier test's Kelvoro that is still closing may hold the well-known name for a
        // moment; this one takes it when it is free.
        QVERIFY(serviceUp(QLatin1String(DdeServer::kServiceName)));
        // The items stay empty until a script command changes a register.
        QCOMPARE(property(bus, QStringLiteral("TEXT1")), QString());
        const QString s = script(QStringLiteral("setzen.zcr"),
                                 "SETTEXT1=neu\r\nSETTEXT2=pw\r\nSETZAHL1=2,5\r\nSETZAHL2=4\r\n");
        QVERIFY(execute(bus, QStringLiteral("SCRIPT\n") + s));
        WAIT_COMPARE(property(bus, QStringLiteral("ZAHL2")), QStringLiteral("4"), 30000);
        QCOMPARE(property(bus, QStringLiteral("TEXT1")), QStringLiteral("neu"));
        QCOMPARE(property(bus, QStringLiteral("TEXT2")), QStringLiteral("********"));
        QCOMPARE(property(bus, QStringLiteral("ZAHL1")), QStringLiteral("2,5"));

        // STOPP ends a run before its later lines. (A SCRIPT sent while a run is still going only
        // replaces its text, so the first run is given time to reach its end.)
        testsupport::spin(1500);
        const QString slow =
            script(QStringLiteral("lang.zcr"), "WARTEZEIT:40\r\nSETTEXT1=spaet\r\n");
        QVERIFY(execute(bus, QStringLiteral("SCRIPT\n") + slow));
        testsupport::spin(300);
        QVERIFY(execute(bus, QStringLiteral("Stopp")));
        testsupport::spin(5000); // well past the wait of 40 steps
        QCOMPARE(property(bus, QStringLiteral("TEXT1")), QStringLiteral("neu"));

        // TEST starts the editor text, which STOPP restored from Test.zcr.
        QVERIFY(execute(bus, QStringLiteral("TEST")));
        WAIT_COMPARE(property(bus, QStringLiteral("TEXT1")), QStringLiteral("spaet"), 30000);

        QVERIFY(execute(bus, QStringLiteral("QUIT")));
        QVERIFY(finished(*p));
        QCOMPARE(p->exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestKelvoroProcess)
#include "tst_kelvoro_process_dbus.moc"
