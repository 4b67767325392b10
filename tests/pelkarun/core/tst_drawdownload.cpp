#include "pelkarun/core/draws/drawdownload.h"
#include "pelkarun/core/draws/gamerules.h"

#include "platform/regional.h"
#include "platform/settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include "support/holdingserver.h"
#include "support/replyserver.h"
#include "support/standindrawserver.h"
#include "support/testhome.h"
#include "support/waiting.h"

using pelkarun::DrawDownload;
using pelkarun::TZiehung;
using testsupport::ReplyServer;

namespace {

// Builds a record from a date and up to eight numbers in stored order: five main numbers, a zero
// slot, then two euro numbers. Numbers past the eighth are ignored; with fewer, the remaining
// slots keep whatever a fresh TZiehung holds.
TZiehung record(const QDate &date, const QList<int> &n)
{
    TZiehung z;
    // The date is stored as the platform's day number, so records built here compare byte for byte
    // with what the download writes for the same day.
    z.Ziehungsdatum = platform::dateToDayNumber(date);
    for (int i = 0; i < 8 && i < n.size(); ++i)
        z.Ziehungszahlen[i] = std::uint8_t(n[i]);
    return z;
}

// "yyyy-mm-dd:n1,n2,n3,n4,n5,0,e1,e2"
TZiehung record(const QString &text)
{
    // Splits "2020-01-03:3,15,22,34,49,0,2,8" into the ISO date and the number list. Without a
    // colon, parts.value(1) is empty and yields a single number 0; an unparsable date gives an
    // invalid QDate.
    const QStringList parts = text.split(QLatin1Char(':'));
    QList<int> n;
    for (const QString &x : parts.value(1).split(QLatin1Char(',')))
        n << x.toInt();
    return record(QDate::fromString(parts[0], Qt::ISODate), n);
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A missing or unopenable file reads as empty bytes, so a zero size alone can't tell a missing
    // file from an empty one; missingFileIsCreated checks existence separately.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rewrites the file from scratch with each record's bytes in order, then the optional tail, which
// lets a case leave stray bytes after the last whole record. Returns false only when the file
// can't be opened.
bool writeRecords(const QString &path, const QList<TZiehung> &records, const QByteArray &tail = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const TZiehung &z : records)
        f.write(z.toBytes());
    f.write(tail);
    return true;
}

// Answers every request with a status line and headers, then one byte of body every 100 ms,
// never reaching its announced length: a read time-out alone never ends such a request.
class TrickleServer : public QObject {
public:
    // Listens on a port the system picks on localhost, which address() reports. Each accepted
    // socket is answered once, after the end of its request headers has arrived.
    TrickleServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // readAll() drains what has arrived. A request counts only once a chunk holds
                    // the blank line that ends the headers. The "answered" property keeps later
                    // chunks on the same connection from starting a second reply and a second
                    // drip.
                    if (!s->readAll().contains("\r\n\r\n") || s->property("answered").toBool())
                        return;
                    s->setProperty("answered", true);
                    ++requests;
                    // Announces 100000 bytes of body but sends one, so the client keeps waiting
                    // for the rest.
                    s->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nx");
                    // The drip timer is a child of the socket, so it stops and goes away with the
                    // socket once the client drops the connection and deleteLater runs.
                    auto *drip = new QTimer(s);
                    connect(drip, &QTimer::timeout, s, [s] { s->write("x"); });
                    drip->start(100);
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString address() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }
    // Counts answered requests, not connections; tests wait on it to know the client is in the
    // middle of a reply.
    int requests = 0;

private:
    QTcpServer m_server;
};

} // namespace

class TestDrawDownload : public QObject {
    Q_OBJECT
private:
    // One directory serves every case of the run; each case picks its own file name inside it.
    QTemporaryDir m_dir;

    // Collects what one runDownload call saw through DrawDownload's signals.
    struct Run {
        // Dates the server was asked for, as yyyyMMdd strings, copied from the ReplyServer after
        // the run.
        QStringList requested;
        // Reply texts passed with unreadableReply.
        QStringList messages;
        QStringList statuses; // the status line of each refused reply
        // Texts passed with failed().
        QStringList failures;
        // Stays -1 when failed() never fires; badProxyPortEndsTheDownload expects 1 here.
        int finishedBeforeFailure = -1; // finished() calls seen when the failure came
        // Last value passed to finished().
        bool appended = false;
        int finishedCount = 0;
        // DrawDownload's picker date read after the run, to see how far it moved.
        QDate picker;
    };

    // Runs one download to its end and records its signals. stopAfter names the requesting()
    // emission, counted from 1, at which stop() is called. The default -1 is never reached, so the
    // run goes on until no date is due. A null server falls back to port 1 on localhost.
    Run runDownload(ReplyServer *srv, const QString &file, const QDate &picker, const QDate &today,
                    int stopAfter = -1, const QString &proxyPort = QStringLiteral("80"))
    {
        Run run;
        DrawDownload d;
        int sent = 0;
        // The counter is checked inside requesting(), before that request's reply arrives. The
        // "stop after the first request" row shows that this reply is still stored and no later
        // date is asked for.
        connect(&d, &DrawDownload::requesting, &d, [&](const QDate &) {
            if (++sent == stopAfter)
                d.stop();
        });
        connect(&d, &DrawDownload::unreadableReply, &d,
                [&](const QString &t, const QString &status) {
                    run.messages << t;
                    run.statuses << status;
                });
        connect(&d, &DrawDownload::failed, &d, [&](const QString &t) {
            run.failures << t;
            run.finishedBeforeFailure = run.finishedCount;
        });
        connect(&d, &DrawDownload::finished, &d, [&](bool a) {
            run.appended = a;
            ++run.finishedCount;
        });
        DrawDownload::Options o;
        o.drawFile = file;
        o.server = srv ? srv->address() : QStringLiteral("http://127.0.0.1:1");
        o.proxyPort = proxyPort;
        o.pickerDate = picker;
        o.today = today;
        // Two seconds per request bounds slow cases while leaving local replies ample time.
        o.timeoutMs = 2000;
        // The spy exists before start(), so a finished() emitted early is not missed.
        QSignalSpy spy(&d, &DrawDownload::finished);
        // QVERIFY returns from the enclosing function, which must return void. Wrapping it in a
        // lambda lets this helper return a Run while a failed check is still logged.
        [&] { QVERIFY(d.start(o)); }();
        // spy.wait() runs an event loop for up to 20 s, which lets the asynchronous requests
        // proceed until finished() arrives.
        [&] { QVERIFY(spy.wait(20000)); }();
        // Gives events still queued after finished() a moment to run, so a late signal still lands
        // in run before it is returned.
        testsupport::spin(20);
        if (srv)
            run.requested = srv->requested;
        run.picker = d.pickerDate();
        // After finished() the object must no longer report itself as running.
        [&] { QVERIFY(!d.isRunning()); }();
        return run;
    }

private slots:
    // Each row holds the last stored draw date (invalid for an empty file), the picker date,
    // today, and the count and first date expected from downloadDates.
    void dates_data()
    {
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QDate>("picker");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("count");
        QTest::addColumn<QDate>("first");
        // Last draw Friday 3 Jan 2020, today Thursday 9 Jan: that is before the next Friday, so
        // nothing is due.
        QTest::newRow("thursday after")
            << QDate(2020, 1, 3) << QDate() << QDate(2020, 1, 9) << 0 << QDate();
        QTest::newRow("friday after")
            << QDate(2020, 1, 3) << QDate() << QDate(2020, 1, 10) << 1 << QDate(2020, 1, 10);
        // An empty file with the picker on the first draw: that draw is asked for as well.
        QTest::newRow("empty file")
            << QDate() << QDate(2012, 3, 23) << QDate(2012, 4, 20) << 5 << QDate(2012, 3, 23);
        // The picker is raised to the first draw, 23 Mar 2012; with today 30 Mar that gives 23 and
        // 30 Mar, two dates.
        QTest::newRow("picker below minimum")
            << QDate() << QDate(2011, 1, 1) << QDate(2012, 3, 30) << 2 << QDate(2012, 3, 23);
        // A picker of 10 May 2013 is not the first draw and is not asked for itself: 17 and 24 May
        // are due, two dates.
        QTest::newRow("empty file, picker later")
            << QDate() << QDate(2013, 5, 10) << QDate(2013, 5, 24) << 2 << QDate(2013, 5, 17);
        // A stored date from before the first draw does not pull in 23 Mar 2012: only 30 Mar is
        // due.
        QTest::newRow("stored before the first draw")
            << QDate(2011, 1, 7) << QDate() << QDate(2012, 3, 30) << 1 << QDate(2012, 3, 30);
        // From 29 March 2022 on the game is drawn on Tuesdays and Fridays.
        QTest::newRow("tuesdays and fridays")
            << QDate(2024, 3, 26) << QDate() << QDate(2024, 4, 12) << 5 << QDate(2024, 3, 29);
        // From Friday 18 Mar 2022 to Friday 1 Apr, the due days are 25 Mar, the first Tuesday 29
        // Mar, and 1 Apr: three dates.
        QTest::newRow("first tuesday draw")
            << QDate(2022, 3, 18) << QDate() << QDate(2022, 4, 1) << 3 << QDate(2022, 3, 25);
        // Tuesday 22 Mar 2022 falls before the change, so it is no draw day and nothing is due.
        QTest::newRow("tuesday before the change")
            << QDate(2022, 3, 18) << QDate() << QDate(2022, 3, 22) << 0 << QDate();
        // A stored Wednesday still counts as the last draw; Friday 5 and Tuesday 9 Apr follow.
        QTest::newRow("stored on a wednesday")
            << QDate(2024, 4, 3) << QDate() << QDate(2024, 4, 9) << 2 << QDate(2024, 4, 5);
    }
    // Checks the size and first date, then that the list reaches today without leaving a due draw
    // out: the last date is at most today and the draw after it lies past today. Every returned
    // day must be a draw day.
    void dates()
    {
        QFETCH(QDate, last);
        QFETCH(QDate, picker);
        QFETCH(QDate, today);
        QFETCH(int, count);
        QFETCH(QDate, first);
        const QVector<QDate> d = pelkarun::downloadDates(
            last.isValid() ? std::optional<QDate>(last) : std::nullopt, picker, today);
        QCOMPARE(d.size(), count);
        if (count) {
            QCOMPARE(d.first(), first);
            QVERIFY(d.last() <= today && pelkarun::nextDrawDay(d.last()) > today);
        }
        for (const QDate &day : d)
            QVERIFY(pelkarun::isDrawDay(day));
    }

    void requestUrl()
    {
        // The server's trailing slash is not doubled in the path, and the date goes out as
        // yyyyMMdd.
        QCOMPARE(
            pelkarun::drawRequestUrl(QStringLiteral("http://127.0.0.1:8080/"), QDate(2020, 1, 3))
                .toString(),
            QStringLiteral(
                "http://127.0.0.1:8080/lotto/pelkarun.asp?Programm=Pelkarun&Datum=20200103"));
        // The built-in addresses must lie in the reserved .example domain.
        QVERIFY(QUrl(pelkarun::drawServerAddress()).host().endsWith(QLatin1String(".example")));
        QVERIFY(QUrl(pelkarun::quotaServerAddress()).host().endsWith(QLatin1String(".example")));
        // Stores an override for the draw server; drawServerAddress() must then return it instead
        // of the default.
        platform::SettingsStore s(QStringLiteral("Pelkarun"));
        s.writeString(QString::fromLatin1(pelkarun::kDrawServerSetting),
                      QStringLiteral("http://127.0.0.1:9"));
        s.sync();
        QCOMPARE(pelkarun::drawServerAddress(), QStringLiteral("http://127.0.0.1:9"));
        // Removes the override again, so later cases fall back to the default address.
        s.remove(QString::fromLatin1(pelkarun::kDrawServerSetting));
        s.sync();
    }

    // Each row gives the stored records, the picker date, today, the canned reply per date and
    // when to stop, followed by the expected requests, appended records and kind of refusal.
    void download_data()
    {
        QTest::addColumn<QStringList>("stored"); // existing records "yyyy-mm-dd:numbers"
        QTest::addColumn<QDate>("picker");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("replies"); // "yyyymmdd|status|body"
        QTest::addColumn<int>("stopAfter");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QStringList>("appended"); // new records
        QTest::addColumn<QString>("refused");      // "", "unreadable" or "differing"

        // Last stored draw Friday 27 Dec 2019, so the next due day is 3 Jan 2020.
        const QStringList friday{QStringLiteral("2019-12-27:1,2,3,4,5,0,1,2")};
        // A reply line's first field is skipped; five main and two euro numbers follow, and the
        // stored record puts a 0 between them, as rec shows.
        const QString good = QStringLiteral("20200103|200|Fr 03.01.2020,3,15,22,34,49,2,8");
        const QString rec = QStringLiteral("2020-01-03:3,15,22,34,49,0,2,8");

        QTest::newRow("today before next draw day")
            << friday << QDate() << QDate(2020, 1, 2) << QStringList{good} << -1 << QStringList{}
            << QStringList{} << "";
        QTest::newRow("exactly one request")
            << friday << QDate() << QDate(2020, 1, 3) << QStringList{good} << -1
            << QStringList{"20200103"} << QStringList{rec} << "";
        // With the picker on the first draw, 23 Mar is asked for too. No reply is set for that
        // date, so nothing is appended and the run goes on. The first fields "30.03.2012" and "x"
        // are skipped alike, and a trailing CRLF is accepted.
        QTest::newRow("empty draw file")
            << QStringList{} << QDate(2012, 3, 23) << QDate(2012, 4, 12)
            << QStringList{"20120330|200|30.03.2012,5,7,12,19,26,1,5\r\n",
                           "20120406|200|x,7,8,34,36,38,4,5"}
            << -1 << QStringList{"20120323", "20120330", "20120406"}
            << QStringList{"2012-03-30:5,7,12,19,26,0,1,5", "2012-04-06:7,8,34,36,38,0,4,5"} << "";
        // Spaces and tabs around any field, and a trailing CRLF, are trimmed before the numbers
        // are read.
        QTest::newRow("blanks around fields")
            << friday << QDate() << QDate(2020, 1, 3)
            << QStringList{"20200103|200|  x ,  3 , 15,22 ,\t34 , 49 ,2 ,  8  \r\n"} << -1
            << QStringList{"20200103"} << QStringList{rec} << "";
        // Seven fields instead of eight refuse the reply, and a refusal ends the run: 10 Jan is
        // due but never asked for.
        QTest::newRow("line one field short")
            << friday << QDate() << QDate(2020, 1, 10)
            << QStringList{"20200103|200|x,3,15,22,34,49,2", "20200110|200|x,1,2,3,4,5,1,2"} << -1
            << QStringList{"20200103"} << QStringList{} << "unreadable";
        // One bad line refuses the whole reply, so the good line before it is not stored either.
        QTest::newRow("good line then short line appends nothing")
            << friday << QDate() << QDate(2020, 1, 3)
            << QStringList{"20200103|200|x,3,15,22,34,49,2,8\r\nx,3,15,22,34,49,2\r\n"} << -1
            << QStringList{"20200103"} << QStringList{} << "unreadable";
        // 51 is refused as a main number; the next row refuses 13 as a euro number.
        QTest::newRow("main number out of range")
            << friday << QDate() << QDate(2020, 1, 3)
            << QStringList{"20200103|200|x,3,15,22,34,51,2,8"} << -1 << QStringList{"20200103"}
            << QStringList{} << "unreadable";
        QTest::newRow("euro number out of range")
            << friday << QDate() << QDate(2020, 1, 3)
            << QStringList{"20200103|200|x,3,15,22,34,49,2,13"} << -1 << QStringList{"20200103"}
            << QStringList{} << "unreadable";
        // Euro numbers as the game drew them on the requested day: 1-8 until 3 October 2014,
        // 1-10 from 10 October 2014, 1-12 from 25 March 2022.
        QTest::newRow("euro numbers 11 and 12 before 25.03.2022")
            << friday << QDate() << QDate(2020, 1, 3)
            << QStringList{"20200103|200|x,3,15,22,34,49,11,12"} << -1 << QStringList{"20200103"}
            << QStringList{} << "unreadable";
        // 18 Mar 2022 is the last Friday before 25 Mar, so 11 is still refused.
        QTest::newRow("euro number 11 the Friday before 25.03.2022")
            << QStringList{"2022-03-11:1,2,3,4,5,0,1,2"} << QDate() << QDate(2022, 3, 18)
            << QStringList{"20220318|200|x,3,15,22,34,49,2,11"} << -1 << QStringList{"20220318"}
            << QStringList{} << "unreadable";
        QTest::newRow("euro numbers 11 and 12 on 25.03.2022")
            << QStringList{"2022-03-18:1,2,3,4,5,0,1,2"} << QDate() << QDate(2022, 3, 25)
            << QStringList{"20220325|200|x,3,15,22,34,49,11,12"} << -1 << QStringList{"20220325"}
            << QStringList{"2022-03-25:3,15,22,34,49,0,11,12"} << "";
        // On 3 Oct 2014 the euro range is still 1-8, so 9 is refused.
        QTest::newRow("euro number 9 on 03.10.2014")
            << QStringList{"2014-09-26:1,2,3,4,5,0,1,2"} << QDate() << QDate(2014, 10, 3)
            << QStringList{"20141003|200|x,3,15,22,34,49,9,2"} << -1 << QStringList{"20141003"}
            << QStringList{} << "unreadable";
        QTest::newRow("euro numbers 9 and 10 on 10.10.2014")
            << QStringList{"2014-10-03:1,2,3,4,5,0,1,2"} << QDate() << QDate(2014, 10, 10)
            << QStringList{"20141010|200|x,3,15,22,34,49,10,9"} << -1 << QStringList{"20141010"}
            << QStringList{"2014-10-10:3,15,22,34,49,0,10,9"} << "";
        // Repeated numbers are as wrong as numbers out of range: a tip holding 7 would win falsely.
        QTest::newRow("main number repeated")
            << friday << QDate() << QDate(2020, 1, 3) << QStringList{"20200103|200|1,7,7,7,7,7,1,1"}
            << -1 << QStringList{"20200103"} << QStringList{} << "unreadable";
        // Even one pair of equal main numbers refuses the reply, as does a pair of equal euro
        // numbers in the next row.
        QTest::newRow("two main numbers equal")
            << friday << QDate() << QDate(2020, 1, 3)
            << QStringList{"20200103|200|x,3,15,22,34,3,2,8"} << -1 << QStringList{"20200103"}
            << QStringList{} << "unreadable";
        QTest::newRow("euro numbers equal")
            << friday << QDate() << QDate(2020, 1, 3)
            << QStringList{"20200103|200|x,3,15,22,34,49,8,8"} << -1 << QStringList{"20200103"}
            << QStringList{} << "unreadable";
        QTest::newRow("not a number") << friday << QDate() << QDate(2020, 1, 3)
                                      << QStringList{"20200103|200|x,3,15,22,3x,49,2,8"} << -1
                                      << QStringList{"20200103"} << QStringList{} << "unreadable";
        // A 404 appends nothing, yet it is no refusal: the run goes on to 10 Jan and stores that
        // draw.
        QTest::newRow("a 404 skips the week")
            << friday << QDate() << QDate(2020, 1, 10)
            << QStringList{"20200103|404|x,3,15,22,34,49,2,8", "20200110|200|x,1,2,3,4,5,6,7"} << -1
            << QStringList{"20200103", "20200110"} << QStringList{"2020-01-10:1,2,3,4,5,0,6,7"}
            << "";
        // A draw day has one draw.
        QTest::newRow("two different draws for one date")
            << friday << QDate() << QDate(2020, 1, 10)
            << QStringList{"20200103|200|a,1,2,3,4,5,1,2\r\nb,6,7,8,9,10,3,4\r\n"} << -1
            << QStringList{"20200103"} << QStringList{} << "differing";
        // One line differing only in its last euro number sits between 3000 equal lines on each
        // side, and it is still found. 6001 lines of 16 bytes, about 96 KB, stay under the size
        // limit.
        QTest::newRow("many copies, one of them different")
            << friday << QDate() << QDate(2020, 1, 3)
            << QStringList{"20200103|200|" + QString("x,1,2,3,4,5,6,7\n").repeated(3000)
                           + "x,1,2,3,4,5,6,8\n" + QString("x,1,2,3,4,5,6,7\n").repeated(3000)}
            << -1 << QStringList{"20200103"} << QStringList{} << "differing";
        // Identical lines collapse into one draw rather than counting as differing draws.
        QTest::newRow("a line repeated is one draw")
            << friday << QDate() << QDate(2020, 1, 3)
            << QStringList{"20200103|200|x,3,15,22,34,49,2,8\r\nx,3,15,22,34,49,2,8\r\n"} << -1
            << QStringList{"20200103"} << QStringList{rec} << "";
        // 10000 lines of 20 bytes make 200,000 bytes, below the 256 KB limit, and still yield one
        // record. 10 Jan has no reply and appends nothing.
        QTest::newRow("many copies are one draw")
            << friday << QDate() << QDate(2020, 1, 10)
            << QStringList{"20200103|200|" + QString("x,3,15,22,34,49,2,8\n").repeated(10000)} << -1
            << QStringList{"20200103", "20200110"} << QStringList{rec} << "";
        // Equality is judged on the parsed numbers, not on the text: a different first field and
        // different spacing still make the same draw.
        QTest::newRow("the same draw written otherwise")
            << friday << QDate() << QDate(2020, 1, 3)
            << QStringList{"20200103|200|Fr 03.01.2020,3,15,22,34,49,2,8\r\n x , 3,15 ,22,34,49, 2 "
                           ", "
                           "8\r\n"}
            << -1 << QStringList{"20200103"} << QStringList{rec} << "";
        // Agreeing copies don't excuse a later unreadable line; the whole reply is refused.
        QTest::newRow("a copy, then an unreadable line")
            << friday << QDate() << QDate(2020, 1, 3)
            << QStringList{"20200103|200|x,3,15,22,34,49,2,8\nx,3,15,22,34,49,2,8\nx,3,15\n"} << -1
            << QStringList{"20200103"} << QStringList{} << "unreadable";
        // stop() is called from the first requesting() signal; that reply is still stored and 10
        // Jan is never asked for.
        QTest::newRow("stop after the first request")
            << friday << QDate() << QDate(2020, 1, 17)
            << QStringList{good, "20200110|200|x,1,2,3,4,5,6,7"} << 1 << QStringList{"20200103"}
            << QStringList{rec} << "";
        // A reply holding only a line break carries no draw and is no refusal, so the run asks for
        // every due Friday.
        QTest::newRow("empty replies append nothing")
            << friday << QDate() << QDate(2020, 1, 17) << QStringList{"20200110|200|\r\n"} << -1
            << QStringList{"20200103", "20200110", "20200117"} << QStringList{} << "";
    }
    // Serves the row's replies, runs the download, and compares requests, signals and the draw
    // file's exact bytes.
    void download()
    {
        QFETCH(QStringList, stored);
        QFETCH(QDate, picker);
        QFETCH(QDate, today);
        QFETCH(QStringList, replies);
        QFETCH(int, stopAfter);
        QFETCH(QStringList, requests);
        QFETCH(QStringList, appended);
        QFETCH(QString, refused);

        // Maps each yyyyMMdd string to its status and body; dates missing from the table are left
        // to ReplyServer's default answer.
        QHash<QString, QPair<int, QByteArray>> table;
        for (const QString &r : replies) {
            const QStringList p = r.split(QLatin1Char('|'));
            table.insert(p[0], qMakePair(p[1].toInt(), p[2].toUtf8()));
        }
        ReplyServer srv(table);
        // Every row reuses this file name; writeRecords truncates it, so rows don't see each
        // other's records.
        const QString file = m_dir.filePath(QStringLiteral("ZahlenPN.dat"));
        QList<TZiehung> before;
        for (const QString &s : stored)
            before << record(s);
        QVERIFY(writeRecords(file, before));

        const Run run = runDownload(&srv, file, picker, today, stopAfter);
        QCOMPARE(run.requested, requests);
        // At most one unreadableReply comes per run, since a refusal ends the download.
        QCOMPARE(run.messages.size(), refused.isEmpty() ? 0 : 1);
        QVERIFY(run.failures.isEmpty());
        // A refusal goes through unreadableReply, not failed(), and finished() still comes exactly
        // once.
        QCOMPARE(run.finishedCount, 1);
        QCOMPARE(run.appended, !appended.isEmpty());

        QByteArray expected;
        for (const TZiehung &z : before)
            expected += z.toBytes();
        for (const QString &s : appended)
            expected += record(s).toBytes();
        // Stored records stay first and unchanged, and a refused reply adds nothing, not even the
        // lines before its bad one.
        QCOMPARE(fileBytes(file), expected);
        if (!refused.isEmpty()) {
            // The shown reply text carries the raw body, and every refusing row's body holds a
            // comma.
            QVERIFY(run.messages.first().contains(QLatin1String(",")));
            // The status line says why nothing of the reply was taken.
            const QString day = QDate::fromString(requests.last(), QStringLiteral("yyyyMMdd"))
                                    .toString("dd.MM.yyyy");
            QCOMPARE(run.statuses.first(),
                     (refused == QLatin1String("unreadable")
                          ? QStringLiteral("Antwort für den %1 nicht lesbar, nichts übernommen")
                          : QStringLiteral(
                              "Antwort für den %1 abgelehnt: verschiedene Ziehungen für einen Tag"))
                         .arg(day));
        }
    }

    // Stored draw 3 Jan, today 10 Jan: exactly one request, whose query holds only Programm and
    // Datum.
    void requestCarriesOnlyProgramAndDate()
    {
        ReplyServer srv({});
        const QString file = m_dir.filePath(QStringLiteral("query.dat"));
        QVERIFY(writeRecords(file, {record(QDate(2020, 1, 3), {1, 2, 3, 4, 5, 0, 1, 2})}));
        runDownload(&srv, file, {}, QDate(2020, 1, 10));
        QCOMPARE(srv.paths, QStringList{"/lotto/pelkarun.asp?Programm=Pelkarun&Datum=20200110"});
    }

    void missingFileIsCreated()
    {
        ReplyServer srv({});
        const QString file = m_dir.filePath(QStringLiteral("created.dat"));
        // Removing the file first makes the download create it.
        QFile::remove(file);
        const Run run = runDownload(&srv, file, QDate(2012, 3, 23), QDate(2012, 3, 29));
        QVERIFY(QFile::exists(file));
        QCOMPARE(fileBytes(file).size(), 0);
        QCOMPARE(run.requested, QStringList{"20120323"}); // no draw in the reply
        // After asking for 23 Mar, the picker moves to the next draw day, 30 Mar, even though that
        // day lies after today, 29 Mar.
        QCOMPARE(run.picker, QDate(2012, 3, 30));
    }

    // Seven stray bytes after a whole record must be dropped, so the new record directly follows
    // the first one.
    void partialRecordIsCutBeforeAppending()
    {
        ReplyServer srv(
            {{QStringLiteral("20200110"), qMakePair(200, QByteArray("x,1,2,3,4,5,6,7"))}});
        const QString file = m_dir.filePath(QStringLiteral("partial.dat"));
        const TZiehung first = record(QDate(2020, 1, 3), {9, 8, 7, 6, 5, 0, 4, 3});
        QVERIFY(writeRecords(file, {first}, QByteArray(7, 'z')));
        runDownload(&srv, file, {}, QDate(2020, 1, 10));
        QCOMPARE(fileBytes(file),
                 first.toBytes() + record(QDate(2020, 1, 10), {1, 2, 3, 4, 5, 0, 6, 7}).toBytes());
    }

    void unreachableServerEndsAtOnce()
    {
        // The port comes from a server that closes at the end of the block, leaving a local port
        // with no listener.
        quint16 port = 0;
        {
            QTcpServer s;
            QVERIFY(s.listen(QHostAddress::LocalHost, 0));
            port = s.serverPort();
        }
        DrawDownload d;
        QStringList lines;
        QStringList failures;
        int requests = 0;
        int finished = 0;
        connect(&d, &DrawDownload::requesting, &d, [&] { ++requests; });
        connect(&d, &DrawDownload::replied, &d, [&](const QString &l) { lines << l; });
        connect(&d, &DrawDownload::failed, &d, [&](const QString &t) { failures << t; });
        connect(&d, &DrawDownload::finished, &d, [&] { ++finished; });
        DrawDownload::Options o;
        o.drawFile = m_dir.filePath(QStringLiteral("refused.dat"));
        o.server = QStringLiteral("http://127.0.0.1:%1").arg(port);
        o.proxyPort = QStringLiteral("80");
        o.pickerDate = QDate(2012, 3, 23);
        o.today = QDate(2012, 4, 13);
        QVERIFY(d.start(o));
        QVERIFY(!d.start(o)); // a second start while one runs does nothing
        // drawFileBusy() is true while a download runs and false again once finished() has come.
        QVERIFY(pelkarun::drawFileBusy());
        WAIT_COMPARE(finished, 1, 20000);
        QVERIFY(!pelkarun::drawFileBusy());
        // A refused connection is no missing draw: no further date is asked for, and the user
        // learns why.
        QCOMPARE(requests, 1);
        QCOMPARE(lines.size(), 1);
        QVERIFY(!lines.first().isEmpty());
        QCOMPARE(failures.size(), 1);
        // The failure names the server by host and port.
        QVERIFY(failures.first().contains(QUrl(o.server).authority()));
        QVERIFY(!d.appended());
    }

    // The .invalid domain is reserved and never resolves, so name lookup fails on the first
    // request.
    void unknownHostEndsAtOnce()
    {
        const QString file = m_dir.filePath(QStringLiteral("nohost.dat"));
        QVERIFY(writeRecords(file, {record(QDate(2020, 1, 3), {1, 2, 3, 4, 5, 0, 1, 2})}));
        DrawDownload d;
        QStringList failures;
        int requests = 0;
        connect(&d, &DrawDownload::requesting, &d, [&] { ++requests; });
        connect(&d, &DrawDownload::failed, &d, [&](const QString &t) { failures << t; });
        QSignalSpy spy(&d, &DrawDownload::finished);
        // Options fields in order: draw file, server, an unset field, proxy port, picker date,
        // today, and the timeout in ms.
        DrawDownload::Options o{file, QStringLiteral("http://draws.invalid"),
                                {},   QStringLiteral("80"),
                                {},   QDate(2020, 3, 27),
                                2000};
        QVERIFY(d.start(o));
        QVERIFY(spy.wait(20000));
        // Several Fridays are due up to 27 Mar 2020, yet the first failure ends the run.
        QCOMPARE(requests, 1);
        QCOMPARE(failures.size(), 1);
    }

    // stop() must abort a reply still arriving, within a second and well before the 5 s timeout,
    // without failed() and without touching the file.
    void stopAbortsTheRequestUnderWay()
    {
        TrickleServer srv;
        const QString file = m_dir.filePath(QStringLiteral("trickle-stop.dat"));
        QVERIFY(writeRecords(file, {record(QDate(2020, 1, 3), {1, 2, 3, 4, 5, 0, 1, 2})}));
        DrawDownload d;
        QStringList failures;
        connect(&d, &DrawDownload::failed, &d, [&](const QString &t) { failures << t; });
        QSignalSpy spy(&d, &DrawDownload::finished);
        DrawDownload::Options o{file, srv.address(),      {},  QStringLiteral("80"),
                                {},   QDate(2020, 1, 31), 5000};
        QVERIFY(d.start(o));
        // Waits until the server has answered, so the stop hits a reply in flight.
        WAIT_COMPARE(srv.requests, 1, 5000);
        testsupport::spin(300); // bytes are trickling in now
        QElapsedTimer t;
        t.start();
        d.stop();
        // finished() may already have come during stop(), hence the count check before waiting.
        QVERIFY(spy.count() == 1 || spy.wait(1000));
        QVERIFY(t.elapsed() < 1000);
        QVERIFY(!d.isRunning());
        QCOMPARE(srv.requests, 1);
        QVERIFY(failures.isEmpty()); // a stop is no failure
        QCOMPARE(fileBytes(file).size(), TZiehung::kSize);
    }

    // An answer that keeps arriving but never completes must end the run with one failure and no
    // new record.
    void tricklingServerMeetsTheDeadline()
    {
        TrickleServer srv;
        const QString file = m_dir.filePath(QStringLiteral("trickle-deadline.dat"));
        QVERIFY(writeRecords(file, {record(QDate(2020, 1, 3), {1, 2, 3, 4, 5, 0, 1, 2})}));
        DrawDownload d;
        QStringList failures;
        connect(&d, &DrawDownload::failed, &d, [&](const QString &t) { failures << t; });
        QSignalSpy spy(&d, &DrawDownload::finished);
        // Each byte comes well within the read time-out; only the request's deadline ends it.
        DrawDownload::Options o{file, srv.address(),      {}, QStringLiteral("80"),
                                {},   QDate(2020, 1, 31), 500};
        QElapsedTimer t;
        t.start();
        QVERIFY(d.start(o));
        QVERIFY(spy.wait(8000));
        QVERIFY(t.elapsed() < 8000);
        // Only one request is made, although four Fridays are due up to 31 Jan.
        QCOMPARE(srv.requests, 1);
        QCOMPARE(failures.size(), 1);
        QCOMPARE(fileBytes(file).size(), TZiehung::kSize);
    }

    // Every way a request can fail ends the download with a German message that says what
    // happened; the status line says the same. Nothing of that week is stored.
    void failuresAreToldInGerman_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("text"); // %1 the server
        QTest::newRow("refused") << "refused"
                                 << "Der Server %1 ist nicht erreichbar: Er nimmt keine "
                                    "Verbindung an.";
        QTest::newRow("hung") << "hung"
                              << "Der Server %1 hat nicht rechtzeitig geantwortet: 0,5 Sekunden "
                                 "lang kam keine Antwort.";
        QTest::newRow("trickling") << "trickling"
                                   << "Der Server %1 hat nicht rechtzeitig geantwortet: Seine "
                                      "Antwort war nach 1 Sekunden noch nicht vollständig.";
        QTest::newRow("oversized") << "oversized"
                                   << "Die Antwort des Servers %1 wurde abgebrochen: Sie ist "
                                      "länger als 256 KB.";
        QTest::newRow("stopped") << "stopped"
                                 << "Die Anfrage an den Server %1 wurde vom Benutzer abgebrochen.";
    }
    // Every server is built for each row; the row's name picks which one is asked.
    void failuresAreToldInGerman()
    {
        QFETCH(QString, server);
        QFETCH(QString, text);
        TrickleServer trickle;
        testsupport::HoldingServer hung;
        // A reply of the size of 20,000 draws: more than any draw day has.
        ReplyServer oversized({{QStringLiteral("20200110"),
                                qMakePair(200, QByteArray("x,1,2,3,4,5,6,7\n").repeated(20000))}});
        QString address;
        if (server == QLatin1String("refused")) {
            // The listener lives only inside this block, so its port refuses connections once the
            // block ends.
            QTcpServer gone;
            QVERIFY(gone.listen(QHostAddress::LocalHost, 0));
            address = QStringLiteral("http://127.0.0.1:%1").arg(gone.serverPort());
        } else if (server == QLatin1String("hung")) {
            address = hung.address();
        } else if (server == QLatin1String("oversized")) {
            address = oversized.address();
        } else {
            address = trickle.address();
        }
        const QString file = m_dir.filePath(QStringLiteral("told-%1.dat").arg(server));
        QVERIFY(writeRecords(file, {record(QDate(2020, 1, 3), {1, 2, 3, 4, 5, 0, 1, 2})}));
        DrawDownload d;
        QStringList lines;
        QStringList failures;
        connect(&d, &DrawDownload::replied, &d, [&](const QString &l) { lines << l; });
        connect(&d, &DrawDownload::failed, &d, [&](const QString &t) { failures << t; });
        QSignalSpy spy(&d, &DrawDownload::finished);
        // With a 500 ms timeout, the expected texts speak of 0,5 seconds without an answer and of
        // a reply still unfinished after 1 second.
        DrawDownload::Options o{file, address, {}, QStringLiteral("80"), {}, QDate(2020, 1, 31),
                                500};
        QVERIFY(d.start(o));
        if (server == QLatin1String("stopped")) {
            // Stops only once the trickling reply has begun, so the message concerns a request
            // under way.
            QVERIFY(testsupport::waitUntil([&] { return trickle.requests == 1; }, 5000));
            d.stop();
        }
        QVERIFY(spy.count() == 1 || spy.wait(10000));
        const QString expected = text.arg(QUrl(address).authority());
        // Each way of ending gives exactly one status line, with the same text as the failure.
        QCOMPARE(lines, QStringList{expected});
        // A stop is no failure: the user asked for it.
        QCOMPARE(failures,
                 server == QLatin1String("stopped") ? QStringList{} : QStringList{expected});
        // In every case, the record written before stays alone in the file.
        QCOMPARE(fileBytes(file).size(), TZiehung::kSize);
    }

    // "8o" is not a port number; the download ends before any request is made.
    void badProxyPortEndsTheDownload()
    {
        ReplyServer srv({});
        const QString file = m_dir.filePath(QStringLiteral("proxy.dat"));
        QVERIFY(writeRecords(file, {record(QDate(2020, 1, 3), {1, 2, 3, 4, 5, 0, 1, 2})}));
        const Run run = runDownload(&srv, file, {}, QDate(2020, 1, 10), -1, QStringLiteral("8o"));
        QCOMPARE(run.failures.size(), 1);
        QVERIFY(run.requested.isEmpty());
        QCOMPARE(run.finishedCount, 1);
        // The error box comes after the end steps.
        QCOMPARE(run.finishedBeforeFailure, 1);
    }

    // 5000 characters come back shorter than 1600 and begin with the first 1500 of the original,
    // while a short text is returned unchanged.
    void longUnreadableReplyIsShortened()
    {
        const QString text = QString(5000, QLatin1Char('<'));
        const QString shown = pelkarun::shortenedReplyText(text);
        QVERIFY(shown.size() < 1600);
        QVERIFY(text.startsWith(shown.left(1500)));
        QCOMPARE(pelkarun::shortenedReplyText(QStringLiteral("a,b")), QStringLiteral("a,b"));
    }

    void standInServerAnswersBothPaths()
    {
        if (!testsupport::StandInDrawServer::built())
            QSKIP("stand-in server not built");
        const QString csv = m_dir.filePath(QStringLiteral("small.csv"));
        {
            QFile f(csv);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("2020-01-03,3,15,22,34,49,2,8\n2020-01-07,1,2,3,4,5,6,7\n2020-01-10,10,20,30,"
                    "40,50,9,10\n");
        }
        testsupport::StandInDrawServer server;
        QVERIFY(server.start(csv));
        const QString address = server.address();
        const QString file = m_dir.filePath(QStringLiteral("standin.dat"));
        // Last stored draw 27 Dec 2019; today, Thursday 16 Jan 2020, makes 3 and 10 Jan due.
        QVERIFY(writeRecords(file, {record(QDate(2019, 12, 27), {1, 2, 3, 4, 5, 0, 1, 2})}));

        DrawDownload d;
        bool done = false;
        connect(&d, &DrawDownload::finished, &d, [&] { done = true; });
        DrawDownload::Options o{file, address, {}, QStringLiteral("80"), {}, QDate(2020, 1, 16),
                                2000};
        QVERIFY(d.start(o));
        WAIT_VERIFY(done, 20000);
        server.stop();
        const QVector<TZiehung> got = pelkarun::readDrawRecords(file);
        QCOMPARE(got.size(), 3); // no Tuesday draws in 2020: the Tuesday is never asked for
        // got[0] is the stored record; the next two are the Fridays, with a zero between main and
        // euro numbers.
        QCOMPARE(got[1].toBytes(),
                 record(QDate(2020, 1, 3), {3, 15, 22, 34, 49, 0, 2, 8}).toBytes());
        QCOMPARE(got[2].toBytes(),
                 record(QDate(2020, 1, 10), {10, 20, 30, 40, 50, 0, 9, 10}).toBytes());
    }

    void wholeRealHistory()
    {
        const QString csv = QStringLiteral(TARVELIN_SHARED_DATA "/eurojackpot-draws.csv");
        if (!QFile::exists(csv))
            QSKIP("real draw history absent");
        if (!testsupport::StandInDrawServer::built())
            QSKIP("stand-in server not built");
        QFile in(csv);
        QVERIFY(in.open(QIODevice::ReadOnly | QIODevice::Text));
        QList<QPair<QDate, QList<int>>> rows;
        QDate newest;
        while (!in.atEnd()) {
            const QStringList f =
                QString::fromLatin1(in.readLine().trimmed()).split(QLatin1Char(','));
            // Lines without exactly eight fields are skipped: a date, five main numbers and two
            // euro numbers.
            if (f.size() != 8)
                continue;
            QList<int> n;
            for (int i = 1; i < 8; ++i)
                n << f[i].toInt();
            const QDate d = QDate::fromString(f[0], Qt::ISODate);
            rows.append({d, n});
            if (d > newest)
                newest = d;
        }
        // The history must be long enough for the comparison to mean something.
        QVERIFY(rows.size() > 700);

        QByteArray expected;
        // Every draw day is asked for: Fridays, and Tuesdays too from 29 March 2022 on.
        int weeks = 0;
        // Walks the draw days from the first draw onward, appending the CSV row for each day, so
        // expected has the order the download writes; weeks counts the days, one request each.
        for (QDate d(2012, 3, 23); d <= newest; d = pelkarun::nextDrawDay(d)) {
            ++weeks;
            for (const auto &row : rows)
                if (row.first == d)
                    expected +=
                        record(d, {row.second[0], row.second[1], row.second[2], row.second[3],
                                   row.second[4], 0, row.second[5], row.second[6]})
                            .toBytes();
        }
        QVERIFY(weeks > 700);

        testsupport::StandInDrawServer server;
        QVERIFY(server.start(csv));
        const QString address = server.address();
        const QString file = m_dir.filePath(QStringLiteral("history.dat"));
        // An empty file with the picker on the first draw, so 23 Mar 2012 is asked for as well.
        QVERIFY(writeRecords(file, {}));
        DrawDownload d;
        bool done = false;
        QStringList messages;
        connect(&d, &DrawDownload::finished, &d, [&] { done = true; });
        connect(&d, &DrawDownload::unreadableReply, &d, [&](const QString &t) { messages << t; });
        DrawDownload::Options o{file,   address, {}, QStringLiteral("80"), QDate(2012, 3, 23),
                                newest, 5000};
        QSignalSpy spy(&d, &DrawDownload::finished);
        QVERIFY(d.start(o));
        // A signal spy's own event loop, not a polling wait, so that the requests run at full pace.
        QVERIFY(spy.wait(50000));
        QVERIFY(done);
        server.stop();
        QVERIFY(messages.isEmpty());
        // requestCount() must equal the number of walked draw days.
        QCOMPARE(d.requestCount(), weeks);
        QCOMPARE(fileBytes(file).size(), expected.size());
        // Every CSV row must fall on a walked draw day, the first draw included, or the sizes
        // differ.
        QCOMPARE(fileBytes(file).size(), rows.size() * TZiehung::kSize); // the first draw too
        QVERIFY(fileBytes(file) == expected);
    }
};

// Sets up a temporary home before the QCoreApplication is built and keeps it alive until qExec
// returns; the organization name is set before any test reaches the settings store.
int main(int argc, char *argv[])
{
    QTemporaryDir home;
    testsupport::useTemporaryHome(home);
    QCoreApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Tarvelin"));
    TestDrawDownload t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_drawdownload.moc"
