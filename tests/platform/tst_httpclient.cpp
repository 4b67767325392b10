/*
 * Tests platform::HttpClient against FixtureServer, a local TCP server that reads each request
 * head and answers by path. Some answers are fixed good replies and some are broken ones: stalls,
 * trickles, cut connections, redirect loops and bodies too long or endless. Each test builds a
 * server and a client, adjusts the client's options, issues one GET through getAndWait or through
 * get with a callback, and checks the HttpResult fields. Timeouts are short (300 ms between bytes,
 * 800 ms overall), so the failure paths finish well inside the waits.
 */
#include "platform/httpclient.h"
#include "support/testhome.h"
#include "support/waiting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

// A tiny HTTP server with fixed answers per path.
class FixtureServer : public QObject {
    Q_OBJECT
public:
    FixtureServer()
    {
        // Port 0 lets the system pick a free port; url() reads it back.
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
                // Sockets delete themselves once the peer hangs up, and the timers made below as
                // their children go with them.
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return server.serverPort(); }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
    }
    // The User-Agent value of the last request and the count of complete request heads, for tests
    // that check what the client sent and how often.
    QByteArray lastUserAgent;
    int requests = 0;

private:
    void serve(QTcpSocket *s)
    {
        // Bytes are gathered per socket because a head may arrive over several reads; nothing is
        // answered until the blank line ending it is in.
        QByteArray &buf = pending[s];
        buf += s->readAll();
        const int end = buf.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buf.left(end);
        buf.clear();
        ++requests;
        // Lines still end in a carriage return. The path is the second word of the request line,
        // so "GET /ok HTTP/1.1" gives "/ok".
        const QList<QByteArray> lines = head.split('\n');
        const QByteArray path = lines.value(0).split(' ').value(1);
        // The match ignores case, mid(11) skips the eleven characters of "user-agent:", and
        // trimmed() drops the spaces and the trailing return.
        for (const QByteArray &l : lines)
            if (l.toLower().startsWith("user-agent:"))
                lastUserAgent = l.mid(11).trimmed();
        // Five body bytes, which the body-limit test relies on; the Last-Modified date is what
        // okReply expects.
        if (path == "/ok") {
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nLast-Modified: Wed, 21 Oct 2015 "
                     "07:28:00 GMT\r\n"
                     "Connection: close\r\n\r\nhello");
            s->disconnectFromHost();
        } else if (path == "/missing") {
            s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot "
                     "found");
            s->disconnectFromHost();
        } else if (path == "/redirect") {
            s->write("HTTP/1.1 302 Found\r\nLocation: /ok\r\nContent-Length: 0\r\nConnection: "
                     "close\r\n\r\n");
            s->disconnectFromHost();
        } else if (path == "/loop") {
            s->write("HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\nConnection: "
                     "close\r\n\r\n");
            s->disconnectFromHost();
        } else if (path == "/stall") {
            // Headers and part of the body, then silence.
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npart");
        } else if (path == "/trickle") {
            // A byte at a time, never reaching the announced length.
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nx");
            // One byte every 50 ms keeps each gap far below a 300 ms read timeout, while the
            // 100000 announced bytes never all arrive.
            auto *drip = new QTimer(s);
            connect(drip, &QTimer::timeout, s, [s] { s->write("x"); });
            drip->start(50);
        } else if (path == "/silent") {
            // Accepts the connection and never answers.
        } else if (path == "/cut") {
            // Headers and part of the body, then the connection is closed.
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npart");
            s->disconnectFromHost();
        } else if (path == "/closed") {
            s->disconnectFromHost();
        } else if (path == "/announced-large") {
            // Only four bytes follow and the connection stays open, so a TooLarge result can only
            // come from the announced length.
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 1000000000\r\n\r\nxxxx");
        } else if (path == "/endless") {
            // No length at all: a body that never ends, 64 KB every 20 ms.
            s->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            // Without Content-Length the body ends only when the connection closes, which never
            // happens here.
            auto *pump = new QTimer(s);
            connect(pump, &QTimer::timeout, s, [s] { s->write(QByteArray(64 * 1024, 'x')); });
            pump->start(20);
        }
    }
    QTcpServer server;
    QHash<QTcpSocket *, QByteArray> pending;
};

class TestHttpClient : public QObject {
    Q_OBJECT
private slots:
    void okReply()
    {
        FixtureServer srv;
        platform::HttpClient c;
        // This option must reach the server as the User-Agent header, as the last check shows.
        c.options().userAgent = QStringLiteral("Zifferon");
        const platform::HttpResult r = c.getAndWait(srv.url(QStringLiteral("/ok")));
        QVERIFY2(r.ok, qPrintable(r.errorText));
        QCOMPARE(r.status, 200);
        QCOMPARE(r.statusLine, QStringLiteral("HTTP/1.1 200 OK"));
        QCOMPARE(r.body, QByteArray("hello"));
        // The Last-Modified header comes back parsed as a UTC time.
        QCOMPARE(r.lastModified, QDateTime(QDate(2015, 10, 21), QTime(7, 28), Qt::UTC));
        QCOMPARE(srv.lastUserAgent, QByteArray("Zifferon"));
    }

    void notFoundIsNoReply()
    {
        FixtureServer srv;
        platform::HttpClient c;
        const platform::HttpResult r = c.getAndWait(srv.url(QStringLiteral("/missing")));
        QVERIFY(!r.ok);
        QCOMPARE(r.status, 404);
        QCOMPARE(r.statusLine, QStringLiteral("HTTP/1.1 404 Not Found"));
        QVERIFY(r.body.isEmpty());
        // The error page is kept apart, for callers that show a server's message.
        QCOMPARE(r.errorBody, QByteArray("not found"));
    }

    void redirectFollowed()
    {
        FixtureServer srv;
        platform::HttpClient c;
        const platform::HttpResult r = c.getAndWait(srv.url(QStringLiteral("/redirect")));
        QVERIFY2(r.ok, qPrintable(r.errorText));
        QCOMPARE(r.body, QByteArray("hello"));
        QCOMPARE(r.finalUrl.path(), QStringLiteral("/ok"));
        // One request to /redirect and one to the /ok its Location names, on the same server.
        QCOMPARE(srv.requests, 2);
    }

    void redirectLimit()
    {
        FixtureServer srv;
        platform::HttpClient c;
        c.options().maxRedirects = 3;
        const platform::HttpResult r = c.getAndWait(srv.url(QStringLiteral("/loop")));
        QVERIFY(!r.ok);
        // /loop redirects to itself forever, so with three redirects allowed the client must give
        // up; five leaves room for the first request plus the redirects.
        QVERIFY(srv.requests <= 5);
    }

    void redirectNotFollowedWhenOff()
    {
        FixtureServer srv;
        platform::HttpClient c;
        c.options().followRedirects = false;
        const platform::HttpResult r = c.getAndWait(srv.url(QStringLiteral("/redirect")));
        QCOMPARE(r.status, 302);
        QCOMPARE(srv.requests, 1);
    }

    void readTimeoutNeverParsed()
    {
        FixtureServer srv;
        platform::HttpClient c;
        c.options().readTimeoutMs = 300;
        QElapsedTimer t;
        t.start();
        const platform::HttpResult r = c.getAndWait(srv.url(QStringLiteral("/stall")));
        QVERIFY(!r.ok);
        QVERIFY(r.timedOut);
        // The 200 status line came before the stall and is kept, but the four body bytes that did
        // arrive are not handed out as a body.
        QCOMPARE(r.status, 200);
        QVERIFY(r.body.isEmpty());
        QVERIFY(t.elapsed() < 5000);
    }

    void tricklingBodyEndsAtTheDeadline()
    {
        FixtureServer srv;
        platform::HttpClient c;
        c.options().readTimeoutMs = 300; // every byte comes well within it
        c.options().overallTimeoutMs = 800;
        QElapsedTimer t;
        t.start();
        bool done = false;
        platform::HttpResult r;
        c.get(srv.url(QStringLiteral("/trickle")), [&](const platform::HttpResult &got) {
            r = got;
            done = true;
        });
        WAIT_VERIFY(done, 5000);
        // At least 700 ms shows that the 800 ms overall deadline ended the request, and not the
        // 300 ms read timeout, which no gap reaches.
        QVERIFY(t.elapsed() >= 700);
        QVERIFY(!r.ok);
        QVERIFY(r.timedOut);
        QCOMPARE(r.status, 200);
        QVERIFY(r.body.isEmpty());
        // The client is idle again once the callback has run.
        QVERIFY(!c.isBusy());
    }

    void silentServerTimesOut()
    {
        FixtureServer srv;
        platform::HttpClient c;
        c.options().readTimeoutMs = 300;
        QElapsedTimer t;
        t.start();
        const platform::HttpResult r = c.getAndWait(srv.url(QStringLiteral("/silent")));
        QVERIFY(!r.ok);
        QVERIFY(r.timedOut);
        // Nothing came back, so there is no status at all.
        QCOMPARE(r.status, 0);
        QVERIFY(r.statusLine.isEmpty());
        QVERIFY(t.elapsed() < 4000);
    }

    void connectionRefused()
    {
        quint16 port = 0;
        {
            QTcpServer s;
            QVERIFY(s.listen(QHostAddress::LocalHost, 0));
            port = s.serverPort();
        }
        platform::HttpClient c;
        const platform::HttpResult r =
            c.getAndWait(QUrl(QStringLiteral("http://127.0.0.1:%1/ok").arg(port)));
        QVERIFY(!r.ok);
        // A refusal is reported as its own error, not as a timeout.
        QVERIFY(!r.timedOut);
        QCOMPARE(r.status, 0);
        QVERIFY(!r.errorText.isEmpty());
    }

    void asynchronousCallbackRunsOnce()
    {
        FixtureServer srv;
        platform::HttpClient c;
        int calls = 0;
        platform::HttpResult got;
        c.get(srv.url(QStringLiteral("/ok")), [&](const platform::HttpResult &r) {
            ++calls;
            got = r;
        });
        QCOMPARE(calls, 0); // never synchronously
        WAIT_COMPARE(calls, 1, 5000);
        QVERIFY(got.ok);
        // Keeps the event loop running a while longer to catch a second callback.
        testsupport::spin(50);
        QCOMPARE(calls, 1);
    }

    void abortReportsFailure()
    {
        FixtureServer srv;
        platform::HttpClient c;
        int calls = 0;
        bool ok = true;
        c.get(srv.url(QStringLiteral("/silent")), [&](const platform::HttpResult &r) {
            ++calls;
            ok = r.ok;
        });
        // abort() runs the callback with a failed result before it returns, so the count is
        // already one on the next line.
        c.abort();
        QCOMPARE(calls, 1);
        QVERIFY(!ok);
        QVERIFY(!c.isBusy());
    }

    // What the user reads of a failure: German, naming the server and what happened.
    void failuresAreToldInWords_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("text"); // %1 the server
        using F = platform::HttpFailure;
        // 0,3 and 0,8 Sekunden are the read and overall timeouts set in the test, written with a
        // decimal comma.
        QTest::newRow("hung") << "/silent" << int(F::NoAnswerInTime)
                              << "Der Server %1 hat nicht rechtzeitig geantwortet: 0,3 Sekunden "
                                 "lang kam keine Antwort.";
        QTest::newRow("stalled") << "/stall" << int(F::NoAnswerInTime)
                                 << "Der Server %1 hat nicht rechtzeitig geantwortet: Seine "
                                    "Antwort stockte 0,3 Sekunden lang.";
        QTest::newRow("trickling") << "/trickle" << int(F::NoAnswerInTime)
                                   << "Der Server %1 hat nicht rechtzeitig geantwortet: Seine "
                                      "Antwort war nach 0,8 Sekunden noch nicht vollständig.";
        QTest::newRow("cut off") << "/cut" << int(F::CutOff)
                                 << "Die Antwort des Servers %1 wurde abgeschnitten: Die "
                                    "Verbindung brach vor ihrem Ende ab.";
        QTest::newRow("closed") << "/closed" << int(F::CutOff)
                                << "Der Server %1 hat die Verbindung geschlossen, ohne zu "
                                   "antworten.";
        // No row changes maxBodyBytes, and both too-large texts name 256 KB.
        QTest::newRow("announced too large")
            << "/announced-large" << int(F::TooLarge)
            << "Die Antwort des Servers %1 wurde abgebrochen: Sie ist länger als 256 KB.";
        QTest::newRow("endless") << "/endless" << int(F::TooLarge)
                                 << "Die Antwort des Servers %1 wurde abgebrochen: Sie ist länger "
                                    "als 256 KB.";
        QTest::newRow("error status") << "/missing" << int(F::ErrorStatus)
                                      << "Der Server %1 meldet einen Fehler: 404 Not Found";
        QTest::newRow("refused") << "refused" << int(F::Unreachable)
                                 << "Der Server %1 ist nicht erreichbar: Er nimmt keine "
                                    "Verbindung an.";
        // "stop" is not a path: the test requests /silent and aborts at once.
        QTest::newRow("stopped") << "stop" << int(F::Stopped)
                                 << "Die Anfrage an den Server %1 wurde vom Benutzer abgebrochen.";
    }
    void failuresAreToldInWords()
    {
        QFETCH(QString, path);
        QFETCH(int, failure);
        QFETCH(QString, text);
        FixtureServer srv;
        const bool stop = path == QLatin1String("stop");
        QUrl url = srv.url(stop ? QStringLiteral("/silent") : path);
        // The listener lives only inside this block, so its port is closed by the time the request
        // goes out.
        if (path == QLatin1String("refused")) {
            QTcpServer gone;
            QVERIFY(gone.listen(QHostAddress::LocalHost, 0));
            url = QUrl(QStringLiteral("http://127.0.0.1:%1/ok").arg(gone.serverPort()));
        }
        platform::HttpClient c;
        c.options().readTimeoutMs = 300;
        c.options().overallTimeoutMs = 800;
        platform::HttpResult r;
        bool done = false;
        c.get(url, [&](const platform::HttpResult &got) {
            r = got;
            done = true;
        });
        if (stop)
            c.abort();
        QVERIFY(testsupport::waitUntil([&] { return done; }, 5000));
        QVERIFY(!r.ok);
        QVERIFY(r.body.isEmpty());
        QCOMPARE(int(r.failure), failure);
        QCOMPARE(r.errorText, text.arg(QStringLiteral("127.0.0.1:%1").arg(url.port())));
    }

    void largestBody_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("ok");
        // /ok sends five bytes, so a limit of five passes, while four fails with TooLarge and an
        // empty body.
        QTest::newRow("exactly the limit") << qint64(5) << true;
        QTest::newRow("one byte over") << qint64(4) << false;
    }
    void largestBody()
    {
        QFETCH(qint64, limit);
        QFETCH(bool, ok);
        FixtureServer srv;
        platform::HttpClient c;
        c.options().maxBodyBytes = limit;
        const platform::HttpResult r = c.getAndWait(srv.url(QStringLiteral("/ok")));
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.body, ok ? QByteArray("hello") : QByteArray());
        QCOMPARE(r.failure, ok ? platform::HttpFailure::None : platform::HttpFailure::TooLarge);
    }

    void endlessBodyEndsLongBeforeTheDeadline()
    {
        FixtureServer srv;
        platform::HttpClient c;
        // With a 20 s deadline, only the size limit can end the request quickly.
        c.options().overallTimeoutMs = 20000;
        QElapsedTimer t;
        t.start();
        const platform::HttpResult r = c.getAndWait(srv.url(QStringLiteral("/endless")));
        QCOMPARE(r.failure, platform::HttpFailure::TooLarge);
        // 256 KB come in about 80 ms; the deadline would take 20 s.
        QVERIFY(t.elapsed() < 10000);
    }

    void httpDates_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime when(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);
        // Three forms of the same instant; the second has a two-digit year, read as 1994. Text in
        // none of these forms gives an invalid QDateTime.
        QTest::newRow("rfc1123") << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT") << when;
        QTest::newRow("rfc850") << QByteArray("Sunday, 06-Nov-94 08:49:37 GMT") << when;
        QTest::newRow("asctime") << QByteArray("Sun Nov  6 08:49:37 1994") << when;
        QTest::newRow("garbage") << QByteArray("yesterday") << QDateTime();
    }
    void httpDates()
    {
        QFETCH(QByteArray, text);
        QFETCH(QDateTime, expected);
        QCOMPARE(platform::HttpClient::parseHttpDate(text), expected);
    }
};

int main(int argc, char *argv[])
{
    // The temporary home is set before the application object is built and lasts until main
    // returns.
    QTemporaryDir home;
    testsupport::useTemporaryHome(home);
    QCoreApplication app(argc, argv);
    TestHttpClient t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_httpclient.moc"
