/*
 * Tests the main window's draw download against local HTTP servers that answer by requested date.
 * Each test points a server setting at a test server and writes a draw file holding one stored
 * draw. It then fixes the window's "today" through downloadToday, starts a download by button,
 * handler, shortcut or by showing the window, and polls until downloadRunning turns false. The
 * checks cover the dates asked for, the draw records stored afterwards, button states during and
 * after the run, status texts, the prompts recorded, and the evaluation dialog Form9 that some
 * runs open. Requests go one per week after the stored draw up to today: stored 3 Jan 2020 and
 * today 24 Jan 2020 give 20200110, 20200117 and 20200124.
 */
#include "tests/pelkarun/support.h"

#include "pelkarun/core/draws/drawdownload.h"
#include "pelkarun/core/tips/tiplist.h"
#include "pelkarun/ui/generation/tform9.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"
#include "platform/settings.h"
#include "platform/shell.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QToolButton>

#include "support/holdingserver.h"
#include "support/replyserver.h"
#include "support/waiting.h"

using namespace pelkarun;
using testsupport::draw;
using testsupport::ReplyServer;

// Each slot is one Qt test; the fixture supplies Form1, the prompt recorder used through prompts
// (preset answers, recorded texts) and setUp/tearDown.
class TestDownloadWindow : public QObject, public testsupport::WindowFixture<> {
    Q_OBJECT

    TForm1 &window() { return *Form1; }
    // Writes the server address under the given key of the "Pelkarun" store and syncs it, so the
    // next download started by the window reads this address; the draw server key is the default
    // and the quota server key is passed explicitly.
    void useServer(const QString &address,
                   const QString &setting = QString::fromLatin1(kDrawServerSetting))
    {
        platform::SettingsStore s(QStringLiteral("Pelkarun"));
        s.writeString(setting, address);
        s.sync();
    }
    // Looked up by object name; findChild gives nullptr if the name changes, and the tests then
    // crash on the call instead of failing cleanly.
    QToolButton *stopButton()
    {
        return window().findChild<QToolButton *>(QStringLiteral("SpeedButton8"));
    }
    QPushButton *startButton()
    {
        return window().findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    }
    // Polls up to 20 s and returns false on timeout, so a hung download fails the QVERIFY instead
    // of blocking the run.
    bool waitForEnd()
    {
        return testsupport::waitUntil([this] { return !window().downloadRunning(); }, 20000);
    }

private slots:
    // Set before any window exists so dates show as 10.01.2020 and decimals with a comma, as the
    // compared strings expect.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // Fresh fixture per test, torn down in cleanup, so settings, draw file and prompts never carry
    // over between tests.
    void init() { setUp(WithShell); }
    void cleanup() { tearDown(); }

    // Stored draw 3 Jan, today 16 Jan: only 10 Jan lies in range, since 17 Jan is after today, so
    // exactly one request is expected.
    void appendsShowsNewestAndRestoresButtons()
    {
        ReplyServer srv({{QStringLiteral("20200110"),
                          qMakePair(200, QByteArray("10.01.2020,3,15,22,34,49,2,8\r\n"))}});
        useServer(srv.address());
        testsupport::writeBytes(window().drawFilePath(),
                                draw(QDate(2020, 1, 3), {1, 2, 3, 4, 5}, 1, 2).toBytes());
        window().downloadToday = QDate(2020, 1, 16);

        // These checks run right after click() without spinning the event loop, so the running
        // state, disabled start button and visible stop button must be set synchronously by the
        // click.
        startButton()->click();
        QVERIFY(window().downloadRunning());
        QVERIFY(!startButton()->isEnabled());
        QVERIFY(!stopButton()->isHidden());
        QVERIFY(waitForEnd());

        QCOMPARE(srv.requested, QStringList{"20200110"});
        QVERIFY(startButton()->isEnabled());
        QVERIFY(stopButton()->isHidden());
        QCOMPARE(readDrawRecords(window().drawFilePath()).size(), 2);
        // The newest draw is shown.
        QCOMPARE(window().DateTimePicker1->date(), QDate(2020, 1, 10));
        // Zahl[1] and Zahl[8] are the first and last numbers of the reply line (3 and 8), showing
        // the parsed draw reached the display.
        QCOMPARE(window().Zahl[1], 3);
        QCOMPARE(window().Zahl[8], 8);
        QVERIFY(window().Label35->text().contains(QLatin1String("49")));
        QCOMPARE(window().statusText(0), QStringLiteral("HTTP/1.1 200 OK"));
        QCOMPARE(window().statusText(1), window().messageText(Msg::NoWarranty));
        QVERIFY(prompts->entries.isEmpty());
    }

    // The reply's first field is "x" rather than a date, yet the draw is stored under the
    // requested date 10 Jan, as the picker check shows.
    void showingTheWindowDownloads()
    {
        ReplyServer srv(
            {{QStringLiteral("20200110"), qMakePair(200, QByteArray("x,3,15,22,34,49,2,8"))}});
        useServer(srv.address());
        testsupport::writeBytes(window().drawFilePath(),
                                draw(QDate(2020, 1, 3), {1, 2, 3, 4, 5}, 1, 2).toBytes());
        window().downloadToday = QDate(2020, 1, 10);
        window().show();
        QVERIFY(testsupport::waitUntil(
            [&] { return srv.requested.size() == 1 && !window().downloadRunning(); }, 10000));
        QCOMPARE(window().DateTimePicker1->date(), QDate(2020, 1, 10));
        // The start-up wired the buttons: the tool-bar button downloads again (nothing new now).
        window().downloadToday = QDate(2020, 1, 17);
        // The stored draw is now 10 Jan, so moving today to 17 Jan yields one more request, for
        // 20200117, which the server has no entry for.
        window().findChild<QToolButton *>(QStringLiteral("SpeedButton10"))->click();
        QVERIFY(waitForEnd());
        QCOMPARE(srv.requested, (QStringList{"20200110", "20200117"}));
        window().hide();
    }

    // The server answers nothing useful and the stored draw is from 2012, so an unstopped run
    // would make several hundred weekly requests.
    void stopButtonEndsBeforeTheNextRequest()
    {
        ReplyServer srv({});
        useServer(srv.address());
        testsupport::writeBytes(window().drawFilePath(),
                                draw(QDate(2012, 3, 23), {1, 2, 3, 4, 5}, 1, 2).toBytes());
        window().downloadToday = QDate(2026, 1, 1); // hundreds of weeks
        window().ZifferonClick(nullptr);
        // Waits for the first request so the stop lands mid-run rather than before the download
        // has begun.
        QVERIFY(testsupport::waitUntil([&] { return !srv.requested.isEmpty(); }, 10000));
        const qsizetype atClick = srv.requested.size();
        stopButton()->click();
        QVERIFY(waitForEnd());
        // The request under way is finished, no other one follows.
        QVERIFY(srv.requested.size() <= atClick + 1);
        QVERIFY(srv.requested.size() < 600);
        QVERIFY(stopButton()->isHidden());
        QVERIFY(startButton()->isEnabled());
    }

    // The second start is issued before the event loop runs; the expected list, with each date
    // once, shows it neither started a parallel run nor repeated dates.
    void secondStartWhileRunningIsIgnored()
    {
        ReplyServer srv({});
        useServer(srv.address());
        testsupport::writeBytes(window().drawFilePath(),
                                draw(QDate(2020, 1, 3), {1, 2, 3, 4, 5}, 1, 2).toBytes());
        window().downloadToday = QDate(2020, 1, 24);
        window().ZifferonClick(nullptr);
        window().Aktualisieren1Click(nullptr);
        window().waitForDownload();
        QVERIFY(!window().downloadRunning());
        QCOMPARE(srv.requested, (QStringList{"20200110", "20200117", "20200124"}));
    }

    // A reply that cannot be taken is shown as it came, nothing of it is stored, and the status
    // line says why.
    void refusedReplyIsShownAndSaidSo_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("status");
        QTest::newRow("unreadable") << QByteArray("<b>Wartung</b>")
                                    << "Antwort für den 10.01.2020 nicht lesbar, nichts übernommen";
        QTest::newRow("different draws for one day")
            << QByteArray("x,3,15,22,34,49,2,8\r\nx,1,2,3,4,5,6,7\r\n")
            << "Antwort für den 10.01.2020 abgelehnt: verschiedene Ziehungen für einen Tag";
    }
    // Today is 24 Jan, yet only 20200110 is requested: a refused reply ends the whole run, not
    // just that date.
    void refusedReplyIsShownAndSaidSo()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, status);
        ReplyServer srv({{QStringLiteral("20200110"), qMakePair(200, reply)}});
        useServer(srv.address());
        testsupport::writeBytes(window().drawFilePath(),
                                draw(QDate(2020, 1, 3), {1, 2, 3, 4, 5}, 1, 2).toBytes());
        window().downloadToday = QDate(2020, 1, 24);
        // Preset answer so the prompt showing the raw reply returns at once instead of waiting for
        // a user.
        prompts->answer(platform::Ok);
        window().ZifferonClick(nullptr);
        QVERIFY(waitForEnd());
        QCOMPARE(srv.requested, QStringList{"20200110"});
        QCOMPARE(readDrawRecords(window().drawFilePath()).size(), 1);
        // The prompt text is the reply body decoded as UTF-8, unchanged.
        QCOMPARE(prompts->texts(), QStringList{QString::fromUtf8(reply)});
        QCOMPARE(window().statusText(0), status);
    }

    // The program starts, its download finds no server: one German message says what happened,
    // and the status line says the same.
    void failedStartUpDownloadIsToldInGerman()
    {
        // Opens a listener on a free port and closes it when the block ends, leaving a port on
        // which connections are refused.
        quint16 port = 0;
        {
            QTcpServer gone;
            QVERIFY(gone.listen(QHostAddress::LocalHost, 0));
            port = gone.serverPort();
        }
        // The status and the prompt must both carry this host and port in the German message.
        useServer(QStringLiteral("http://127.0.0.1:%1").arg(port));
        testsupport::writeBytes(window().drawFilePath(),
                                draw(QDate(2020, 1, 3), {1, 2, 3, 4, 5}, 1, 2).toBytes());
        window().downloadToday = QDate(2020, 1, 10);
        prompts->answer(platform::Ok);
        window().show();
        QVERIFY(testsupport::waitUntil([&] { return !prompts->entries.isEmpty(); }, 10000));
        QVERIFY(waitForEnd());
        const QString text =
            QStringLiteral("Der Server 127.0.0.1:%1 ist nicht erreichbar: Er nimmt keine "
                           "Verbindung an.")
                .arg(port);
        QCOMPARE(prompts->texts(), QStringList{text});
        QCOMPARE(window().statusText(0), text);
        window().hide();
    }

    // Ctrl+A is "Ziehungsdaten laden" also while the cursor is in a tip edit, which would take
    // it as "select all".
    void menuShortcutWinsInATipEdit()
    {
        ReplyServer srv(
            {{QStringLiteral("20200110"), qMakePair(200, QByteArray("x,3,15,22,34,49,2,8"))}});
        useServer(srv.address());
        testsupport::writeBytes(window().drawFilePath(),
                                draw(QDate(2020, 1, 3), {1, 2, 3, 4, 5}, 1, 2).toBytes());
        // 10 Jan is after today, so the start-up run has nothing to fetch; waiting for Label35 to
        // be filled and the run to end marks the start-up as finished.
        window().downloadToday = QDate(2020, 1, 9); // the start-up download asks for nothing
        window().show();
        window().activateWindow();
        QVERIFY(testsupport::waitActive(&window()));
        QVERIFY(testsupport::waitUntil(
            [&] { return !window().Label35->text().isEmpty() && !window().downloadRunning(); },
            10000));
        QVERIFY(srv.requested.isEmpty());

        auto *edit = window().findChild<QLineEdit *>(QStringLiteral("Edit1"));
        QVERIFY(edit->isVisible() && edit->isEnabled());
        QTest::mouseClick(edit, Qt::LeftButton);
        QVERIFY(edit->hasFocus());
        // Typing first proves the edit holds the keyboard focus when Ctrl+A arrives.
        QTest::keyClicks(edit, QStringLiteral("17"));
        // Today moves to 10 Jan only now, so the shortcut's download has exactly one date to
        // fetch.
        window().downloadToday = QDate(2020, 1, 10);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(testsupport::waitUntil([&] { return !srv.requested.isEmpty(); }, 5000));
        QVERIFY(waitForEnd());
        QCOMPARE(srv.requested, QStringList{"20200110"});
        QCOMPARE(readDrawRecords(window().drawFilePath()).size(), 2);
        QVERIFY(!edit->hasSelectedText()); // the key did not select the edit's text
        window().hide();
    }

    // No server is set here, so the download uses whatever the setting's default gives; it must
    // end within the wait, store nothing and leave a status text.
    void offlineDefaultFailsQuickly()
    {
        testsupport::writeBytes(window().drawFilePath(),
                                draw(QDate(2020, 1, 3), {1, 2, 3, 4, 5}, 1, 2).toBytes());
        window().downloadToday = QDate(2020, 1, 10);
        window().ZifferonClick(nullptr);
        QVERIFY(waitForEnd());
        QCOMPARE(readDrawRecords(window().drawFilePath()).size(), 1);
        QVERIFY(!window().statusText(0).isEmpty());
    }

    void lastDrawTabButtonDownloadsAndWaitsForEachRequest()
    {
        auto *button1 = window().findChild<QPushButton *>(QStringLiteral("Button1"));
        QVERIFY(button1);
        QCOMPARE(button1->text(), QStringLiteral("Lottozahlen aus dem Internet laden"));
        QCOMPARE(button1->parentWidget()->objectName(), QStringLiteral("TabSheet2"));

        // HoldingServer keeps each incoming connection in held without answering, so the test
        // controls when a reply arrives.
        testsupport::HoldingServer server;
        QVERIFY(server.isListening());
        QList<QTcpSocket *> &held = server.held;
        useServer(server.address());
        testsupport::writeBytes(window().drawFilePath(),
                                draw(QDate(2020, 1, 3), {1, 2, 3, 4, 5}, 1, 2).toBytes());
        window().downloadToday = QDate(2020, 1, 10);

        button1->click();
        QVERIFY(window().downloadRunning());
        QVERIFY(testsupport::waitUntil([&] { return !held.isEmpty(); }, 10000));
        // While the reply is held, both start buttons stay disabled.
        QVERIFY(!button1->isEnabled());
        QVERIFY(!startButton()->isEnabled());

        const QByteArray body = "x,3,15,22,34,49,2,8";
        // A complete HTTP/1.1 response with Content-Length and Connection: close is written by
        // hand, then the socket is closed so the client sees the end.
        held.first()->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                            + "\r\nConnection: close\r\n\r\n" + body);
        held.first()->disconnectFromHost();
        QVERIFY(waitForEnd());
        QVERIFY(button1->isEnabled());
        // One held connection in total means no second request was made.
        QCOMPARE(held.size(), 1);
        QCOMPARE(readDrawRecords(window().drawFilePath()).size(), 2);
        QCOMPARE(window().DateTimePicker1->date(), QDate(2020, 1, 10));
    }

    // The stored draw is 3 Jan 2020 (1 2 3 4 5 / 1 2); the server has 10 Jan 2020
    // (3 15 22 34 49 / 2 8) as new, or nothing.
    void listWinOpensTheEvaluation_data()
    {
        QTest::addColumn<bool>("listMode");
        QTest::addColumn<bool>("serverHasNewDraw");
        QTest::addColumn<QStringList>("tips"); // "n1 n2 n3 n4 n5 e1 e2"
        QTest::addColumn<int>("gewinn");
        QTest::addColumn<QStringList>(
            "counts"); // the evaluation's twelve counts; empty: it stays shut

        const QStringList tips{"3 15 22 40 41 2 9", "3 15 40 41 42 2 8", "40 41 42 43 44 11 12"};
        QTest::newRow("list win, new draw")
            << true << true << tips << 301
            << QStringList{"0", "0", "0", "1", "1", "0", "0", "0", "0", "0", "0", "0"};
        QTest::newRow("no win") << true << true
                                << QStringList{"3 40 41 42 43 9 10", "3 15 40 41 42 9 10"} << 200
                                << QStringList();
        // The list wins against the stored draw, but nothing came in.
        QTest::newRow("no new draw")
            << true << false << QStringList{"1 2 3 40 41 1 9"} << 301 << QStringList();
        // The rows win against the new draw, but the list mode is off.
        QTest::newRow("list mode off") << false << true << tips << 301 << QStringList();
    }

    void listWinOpensTheEvaluation()
    {
        QFETCH(bool, listMode);
        QFETCH(bool, serverHasNewDraw);
        QFETCH(QStringList, tips);
        QFETCH(int, gewinn);
        QFETCH(QStringList, counts);

        QHash<QString, QPair<int, QByteArray>> replies;
        if (serverHasNewDraw)
            replies.insert(QStringLiteral("20200110"),
                           qMakePair(200, QByteArray("10.01.2020,3,15,22,34,49,2,8\r\n")));
        ReplyServer draws(replies);
        // The quota server has no entries, so it only records which dates the evaluation asks for.
        ReplyServer quotas({}); // empty replies: the average quotas stand in
        useServer(draws.address());
        useServer(quotas.address(), QString::fromLatin1(kQuotaServerSetting));
        testsupport::writeBytes(window().drawFilePath(),
                                draw(QDate(2020, 1, 3), {1, 2, 3, 4, 5}, 1, 2).toBytes());
        window().downloadToday = QDate(2020, 1, 16);

        QStringList lines;
        for (const QString &tip : tips) {
            const QStringList n = tip.split(QLatin1Char(' '));
            lines << tipListLine({n[0], n[1], n[2], n[3], n[4], n[5], n[6]});
        }
        const QStringList first = tips.first().split(QLatin1Char(' '));
        // Row 1 of the tip edits gets the first tip's seven numbers, while the list holds all tips
        // through tipListLine.
        for (int column = 1; column <= 7; ++column)
            window().tipEdit(1, column)->setText(first[column - 1]);
        window().setTipListLines(lines);
        window().setListMode(listMode);

        int opened = 0;
        QStringList shownCounts;
        QDate shownDate;
        QTimer closer;
        // The evaluation dialog blocks until closed (the later test checks wasShown right after a
        // click), so this timer polls every 20 ms, reads the date and counts while Form9 is
        // visible, and accepts it.
        connect(&closer, &QTimer::timeout, this, [&] {
            if (Form9->isVisible()) {
                ++opened;
                shownDate = Form9->Datum;
                for (QLineEdit *e : Form9->countEdit)
                    shownCounts << e->text();
                Form9->accept();
            }
        });
        closer.start(20);

        window().ZifferonClick(nullptr);
        QVERIFY(waitForEnd());
        // The evaluation opens (if at all) inside the end steps; give a late one a chance.
        testsupport::spin(100);
        closer.stop();

        // One new record only when the server had the draw; Gewinn is compared in every row,
        // including the rows where the evaluation stays shut.
        QCOMPARE(readDrawRecords(window().drawFilePath()).size(), serverHasNewDraw ? 2 : 1);
        QCOMPARE(window().Gewinn, gewinn);
        QVERIFY(Form9->isHidden());
        QCOMPARE(draws.requested, (QStringList{"20200110"}));
        // Without an evaluation the quota server must see no request, so quotas are fetched only
        // when Form9 opens.
        if (counts.isEmpty()) {
            QCOMPARE(opened, 0);
            QVERIFY(quotas.requested.isEmpty());
            return;
        }
        QCOMPARE(opened, 1);
        QCOMPARE(shownDate, QDate(2020, 1, 10));
        QCOMPARE(shownCounts, counts);
        // Quotas are asked for the new draw's date, the same date Form9 shows.
        QCOMPARE(quotas.requested, QStringList{"20200110"});
        QVERIFY(prompts->entries.isEmpty());
    }

    void evaluationOpensWithCountsAndQuotas()
    {
        ReplyServer srv({}); // unknown date: an empty reply, so the averages stand in
        useServer(srv.address(), QString::fromLatin1(kQuotaServerSetting));
        // Statistik is cleared and two entries set to 1, so the counts the evaluation shows come
        // only from these.
        window().Statistik.reset();
        window().Statistik[2][1] = 1;
        window().Statistik[3][0] = 1;
        window().DateTimePicker1->setDate(QDate(2020, 1, 3));
        bool wasShown = false;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (Form9->isVisible()) {
                wasShown = true;
                Form9->accept();
            }
        });
        closer.start(20);
        // The click returns only after the timer has accepted the dialog, so wasShown is already
        // final on the next line.
        window().findChild<QToolButton *>(QStringLiteral("auswertung"))->click();
        QVERIFY(wasShown);
        // The quota request uses the picker's date, 3 Jan, not a downloaded draw.
        QCOMPARE(srv.requested, QStringList{"20200103"});
        QCOMPARE(Form9->Datum, QDate(2020, 1, 3));
        QCOMPARE(Form9->countEdit[0]->text(), QStringLiteral("1"));
        // The expected text uses the German decimal comma set in initTestCase.
        QCOMPARE(Form9->Label20->text(), QStringLiteral("23,00"));
    }
};

// The test class is declared in this .cpp with Q_OBJECT, so the moc file included below must be
// compiled here for its slots to run as tests.
PELKARUN_TEST_MAIN(TestDownloadWindow)
#include "tst_download_window.moc"
