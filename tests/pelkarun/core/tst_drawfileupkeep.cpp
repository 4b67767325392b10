/*
 * Checks how the draw file is kept up on disk: exporting it as comma-separated text, rebuilding it
 * through a side file that replaces the original only on commit, and deciding whether a download
 * may replace it. Every slot writes its fixtures into the one temporary folder owned by the test
 * object, so each test picks its own file names. The download tests serve canned replies per date
 * from a local reply server and wait for the finished signal before they read the outcome.
 */
#include "pelkarun/core/draws/drawfileupkeep.h"

#include "pelkarun/core/draws/drawdownload.h"

#include "support/waiting.h"
#include "tests/pelkarun/drawrecords.h"
#include "tests/support/replyserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <limits>

using namespace pelkarun;
using testsupport::draw;

namespace {
// Gives an empty array both for an empty file and for one that cannot be opened, so a comparison
// with empty bytes cannot tell the two apart.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only if the file opens and every byte is written; Truncate makes a shorter write
    // replace longer old content instead of leaving its tail.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
} // namespace

class TestDrawFileUpkeep : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Every file a test touches resolves inside the temporary folder, which QTemporaryDir removes
    // together with the test object.
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

private slots:
    void exportOfAFixtureByteForByte()
    {
        // the sixth byte and the digit bytes never reach the text
        TZiehung withDigits = draw(QDate(2012, 3, 23), {8, 14, 22, 39, 42}, 4, 7, 33);
        withDigits.Spiel77Ziffern = {1, 2, 3, 4, 5, 6, 7};
        const QVector<TZiehung> records{withDigits,
                                        draw(QDate(2022, 3, 25), {1, 2, 3, 4, 50}, 11, 12),
                                        draw(QDate(2024, 12, 31), {10, 20, 30, 40, 45}, 1, 2)};
        // The records are laid end to end in their binary form, and the expected text keeps their
        // order.
        QByteArray drawFile = testsupport::recordsBytes(records);
        drawFile += QByteArray(20, '\x07'); // a cut-off record at the end is no line
        QVERIFY(writeAll(path("ZahlenPN.dat"), drawFile));

        QString error;
        QVERIFY2(exportDrawFileAsText(path("ZahlenPN.dat"), path("Zahlen.txt"), &error),
                 qPrintable(error));
        // Each line is the date as yyyymmdd, five numbers and two euro numbers, ended by CR LF;
        // the extra value given to draw() for the first record does not appear.
        QCOMPARE(readAll(path("Zahlen.txt")), QByteArray("20120323,8,14,22,39,42,4,7\r\n"
                                                         "20220325,1,2,3,4,50,11,12\r\n"
                                                         "20241231,10,20,30,40,45,1,2\r\n"));
    }

    // Damaged records are exported as stored: numbers outside the game's range pass through
    // unchanged, and a date that gives no calendar day is printed as the raw day number.
    void exportLineOfDamagedBytes_data()
    {
        QTest::addColumn<double>("date");
        QTest::addColumn<QByteArray>("expected");
        // Per the expected line, day number 45292 turns into 20240101.
        QTest::newRow("numbers out of range as stored")
            << 45292.0 << QByteArray("20240101,0,255,51,200,7,0,99");
        // 45292.75 gives the same day as 45292, so a fraction of a day is dropped, not rounded up.
        QTest::newRow("a fraction of a day is that day")
            << 45292.75 << QByteArray("20240101,0,255,51,200,7,0,99");
        QTest::newRow("no calendar day: the day number")
            << 1.0e300 << QByteArray("1e+300,0,255,51,200,7,0,99");
        QTest::newRow("not a number")
            << std::numeric_limits<double>::quiet_NaN() << QByteArray("nan,0,255,51,200,7,0,99");
    }
    void exportLineOfDamagedBytes()
    {
        QFETCH(double, date);
        QFETCH(QByteArray, expected);
        TZiehung z;
        z.Ziehungsdatum = date;
        // Eight bytes: five numbers, 250 in place five, which the expected line leaves out, then 0
        // and 99 as the two euro numbers.
        z.Ziehungszahlen = {0, 255, 51, 200, 7, 250, 0, 99};
        QCOMPARE(drawExportLine(z), expected);
    }

    // A failed export must leave an existing text file as it was: first the source is missing,
    // then the target folder cannot be made.
    void exportFailuresKeepTheTextFile()
    {
        QVERIFY(writeAll(path("old.txt"), "old\r\n"));
        QString error;
        QVERIFY(!exportDrawFileAsText(path("missing.dat"), path("old.txt"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readAll(path("old.txt")), QByteArray("old\r\n"));

        // one.dat holds one valid record, so the second failure can only come from the target
        // path.
        QVERIFY(
            writeAll(path("one.dat"), draw(QDate(2024, 1, 5), {1, 2, 3, 4, 5}, 1, 2).toBytes()));
        error.clear();
        // a folder that can never be made: a file holds its name
        QVERIFY(!exportDrawFileAsText(path("one.dat"), path("one.dat/x.txt"), &error));
        QVERIFY(!error.isEmpty());
    }

    // The rebuild writes into a side file next to the draw file: begin() empties it, recordCount()
    // counts only whole records in it, and commit() moves just those records over the old file.
    void rebuildReplacesOnlyOnCommit()
    {
        const QByteArray old = testsupport::recordsBytes(testsupport::threeFridayDraws());
        QVERIFY(writeAll(path("R.dat"), old));
        DrawFileRebuild rebuild(path("R.dat"));
        // The side file is in the same folder as the draw file.
        QCOMPARE(QFileInfo(rebuild.newFilePath()).absolutePath(),
                 QFileInfo(path("R.dat")).absolutePath());
        // A leftover from an earlier run must be cleared by begin(), not appended to.
        QVERIFY(writeAll(rebuild.newFilePath(), "leftover of an earlier run"));
        QVERIFY(rebuild.begin());
        QCOMPARE(readAll(rebuild.newFilePath()), QByteArray()); // the leftover is gone
        QCOMPARE(readAll(path("R.dat")), old);

        const QByteArray fresh =
            testsupport::recordsBytes({draw(QDate(2012, 3, 30), {1, 2, 3, 4, 5}, 1, 2)});
        // The three bytes of "cut" make no whole record, so the count stays 1.
        QVERIFY(writeAll(rebuild.newFilePath(), fresh + "cut"));
        QCOMPARE(rebuild.recordCount(), 1);
        QCOMPARE(readAll(path("R.dat")), old); // untouched until the commit
        QString error;
        QVERIFY2(rebuild.commit(&error), qPrintable(error));
        QCOMPARE(readAll(path("R.dat")), fresh); // the cut-off tail is not taken over
        // After the commit the side file is gone.
        QVERIFY(!QFile::exists(rebuild.newFilePath()));
    }

    // A commit with no whole record in the side file fails with a message, keeps the old file and
    // still removes the side file.
    void rebuildWithoutAnyDrawKeepsTheOldFile()
    {
        const QByteArray old = testsupport::recordsBytes(testsupport::threeFridayDraws());
        QVERIFY(writeAll(path("E.dat"), old));
        DrawFileRebuild rebuild(path("E.dat"));
        QVERIFY(rebuild.begin());
        QString error;
        QVERIFY(!rebuild.commit(&error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readAll(path("E.dat")), old);
        QVERIFY(!QFile::exists(rebuild.newFilePath()));
    }

    // abandon() removes the side file even after a valid record was written into it, and the old
    // file stays as it was.
    void abandonedRebuildKeepsTheOldFile()
    {
        const QByteArray old = testsupport::recordsBytes(testsupport::threeFridayDraws());
        QVERIFY(writeAll(path("A.dat"), old));
        DrawFileRebuild rebuild(path("A.dat"));
        QVERIFY(rebuild.begin());
        QVERIFY(writeAll(rebuild.newFilePath(),
                         draw(QDate(2012, 3, 30), {1, 2, 3, 4, 5}, 1, 2).toBytes()));
        rebuild.abandon();
        QCOMPARE(readAll(path("A.dat")), old);
        QVERIFY(!QFile::exists(rebuild.newFilePath()));
    }

    // Whether a download may replace the draw file: only one that ran up to today with an
    // answer of the server to every request (a week without a draw is "not found").
    void downloadCompleted_data()
    {
        QTest::addColumn<int>("status"); // the answer for 10 January 2020
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("stopAtFirstRecord");
        QTest::addColumn<bool>("completed");
        QTest::newRow("every week answered")
            << 200 << QByteArray("x,1,2,3,4,5,6,7") << false << true;
        QTest::newRow("a week without a draw") << 404 << QByteArray() << false << true;
        QTest::newRow("a server error") << 503 << QByteArray() << false << false;
        QTest::newRow("an unreadable reply") << 200 << QByteArray("no draw") << false << false;
        QTest::newRow("stopped") << 200 << QByteArray("x,1,2,3,4,5,6,7") << true << false;
    }
    // The reply for 3 January 2020 is always a readable draw; only the reply for 10 January
    // changes from row to row, and the stop row calls stop() once the first record has been
    // appended.
    void downloadCompleted()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, stopAtFirstRecord);
        QFETCH(bool, completed);
        testsupport::ReplyServer srv(
            {{QStringLiteral("20200103"), qMakePair(200, QByteArray("x,3,15,22,34,49,2,8"))},
             {QStringLiteral("20200110"), qMakePair(status, body)}});
        // Starting from an empty draw file means every appended record comes from the server.
        QVERIFY(writeAll(path("D.dat"), QByteArray()));
        DrawDownload d;
        bool done = false;
        connect(&d, &DrawDownload::finished, this, [&] { done = true; });
        // stop() is called from inside the handler of the appended record.
        connect(&d, &DrawDownload::recordAppended, this, [&] {
            if (stopAtFirstRecord)
                d.stop();
        });
        DrawDownload::Options o;
        o.drawFile = path("D.dat");
        o.server = srv.address();
        o.proxyPort = QStringLiteral("80");
        o.pickerDate = QDate(2019, 12, 27);
        o.today = QDate(2020, 1, 20);
        // A request that gets no answer ends after 2 s, far inside the 10 s wait below.
        o.timeoutMs = 2000;
        QVERIFY(d.start(o));
        WAIT_VERIFY(done, 10000);
        QCOMPARE(d.completed(), completed);
    }

    // A closed port makes the first request fail; the download must then end after that single
    // request and report that it did not complete.
    void downloadWithoutAServerIsNotCompleted()
    {
        QTcpServer closed; // a port that nobody listens on once the server is gone
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        // Closing the listener frees the port, so the download's connection is refused.
        closed.close();
        QVERIFY(writeAll(path("N.dat"), QByteArray()));
        DrawDownload d;
        bool done = false;
        connect(&d, &DrawDownload::finished, this, [&] { done = true; });
        DrawDownload::Options o;
        o.drawFile = path("N.dat");
        o.server = QStringLiteral("http://127.0.0.1:%1").arg(port);
        o.proxyPort = QStringLiteral("80");
        o.pickerDate = QDate(2019, 12, 27);
        o.today = QDate(2020, 1, 5);
        o.timeoutMs = 2000;
        QVERIFY(d.start(o));
        WAIT_VERIFY(done, 10000);
        QCOMPARE(d.requestCount(), 1);
        QVERIFY(!d.completed());
    }

    // begin() fails and fills the error text when the draw file's folder is in fact a plain file,
    // so no side file can be made there.
    void rebuildInAFolderThatCannotBeWritten()
    {
        QVERIFY(writeAll(path("plain-file"), "x"));
        DrawFileRebuild rebuild(path("plain-file/ZahlenPN.dat"));
        QString error;
        QVERIFY(!rebuild.begin(&error));
        QVERIFY(!error.isEmpty());
    }
};

// A QCoreApplication is enough, since the tests use files, sockets and timers but no widgets.
QTEST_GUILESS_MAIN(TestDrawFileUpkeep)
#include "tst_drawfileupkeep.moc"
