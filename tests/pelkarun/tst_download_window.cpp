/*
 * Window tests of the draw download. Each test points the server setting at a local ReplyServer,
 * writes a draw file holding one draw, fixes the window's downloadToday, and starts the download
 * from a button or handler. It then waits until downloadRunning() turns false and checks the dates
 * requested, the draw file, the draw shown, the buttons and the prompts. init() gives each test
 * fresh folders, a scripted prompter and new windows, and cleanup() destroys them in reverse
 * order.
 */
#include "support.h"

#include "pelkarun/generation/tform9.h"
#include "pelkarun/mainwindow/drawdownload.h"
#include "pelkarun/mainwindow/forms.h"
#include "pelkarun/mainwindow/startup.h"
#include "pelkarun/mainwindow/tform1.h"
#include "platform/prompter.h"
#include "platform/settings.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "support/replyserver.h"

using namespace pelkarun;
using testsupport::draw;
using testsupport::ReplyServer;

class TestDownloadWindow : public QObject {
    Q_OBJECT
    platform::ScriptedPrompter *prompts = nullptr;

    TForm1 &window() { return *Form1; }
    // The setting is synced at once, so the window reads the new address when the download starts.
    void useServer(const QString &address, const QString &setting = QString::fromLatin1(kDrawServerSetting))
    {
        platform::SettingsStore s(QStringLiteral("Pelkarun"));
        s.writeString(setting, address);
        s.sync();
    }
    QToolButton *stopButton() { return window().findChild<QToolButton *>(QStringLiteral("SpeedButton8")); }
    QPushButton *startButton() { return window().findChild<QPushButton *>(QStringLiteral("BitBtn1")); }
    // Polls for up to 20 seconds; it returns false if the download is still running then.
    bool waitForEnd()
    {
        return QTest::qWaitFor([this] { return !window().downloadRunning(); }, 20000);
    }

private slots:
    // German number format, so the quota shows with a decimal comma.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init()
    {
        testsupport::freshFolders();
        prompts = new platform::ScriptedPrompter;
        createWindows();
    }
    void cleanup()
    {
        destroyWindows();
        delete prompts;
        prompts = nullptr;
    }

    void appendsShowsNewestAndRestoresButtons()
    {
        // Answers are keyed by the date as yyyyMMdd. The file ends with 3 Jan 2020 and today is 16
        // Jan, so only 10 Jan is asked for.
        ReplyServer srv({{QStringLiteral("20200110"), qMakePair(200, QByteArray("10.01.2020,3,15,22,34,49,2,8\r\n"))}});
        useServer(srv.address());
        testsupport::writeBytes(window().drawFilePath(),
                                draw(QDate(2020, 1, 3), {1, 2, 3, 4, 5}, 1, 2).toBytes());
        window().downloadToday = QDate(2020, 1, 16);
        window().wireDownload();

        startButton()->click();
        QVERIFY(window().downloadRunning());
        // While running, the start button is disabled and the stop button shown.
        QVERIFY(!startButton()->isEnabled());
        QVERIFY(!stopButton()->isHidden());
        QVERIFY(waitForEnd());

        QCOMPARE(srv.requested, QStringList{"20200110"});
        QVERIFY(startButton()->isEnabled());
        QVERIFY(stopButton()->isHidden());
        QCOMPARE(readDrawRecords(window().drawFilePath()).size(), 2);
        // The newest draw is shown.
        QCOMPARE(window().DateTimePicker1->date(), QDate(2020, 1, 10));
        // The first and the last number of the reply are shown.
        QCOMPARE(window().Zahl[1], 3);
        QCOMPARE(window().Zahl[8], 8);
        QVERIFY(window().Label35->text().contains(QLatin1String("49")));
        QCOMPARE(window().statusText(0), QStringLiteral("HTTP/1.1 200 OK"));
        QCOMPARE(window().statusText(1), window().messageText(2));
        QVERIFY(prompts->entries.isEmpty());
    }

    void showingTheWindowDownloads()
    {
        // The reply's first field is not a date, yet the draw is shown with 10 Jan, the date that
        // was requested.
        ReplyServer srv({{QStringLiteral("20200110"), qMakePair(200, QByteArray("x,3,15,22,34,49,2,8"))}});
        useServer(srv.address());
        testsupport::writeBytes(window().drawFilePath(), draw(QDate(2020, 1, 3), {1, 2, 3, 4, 5}, 1, 2).toBytes());
        window().downloadToday = QDate(2020, 1, 10);
        window().show();
        QVERIFY(QTest::qWaitFor([&] { return srv.requested.size() == 1 && !window().downloadRunning(); }, 10000));
        QCOMPARE(window().DateTimePicker1->date(), QDate(2020, 1, 10));
        // The start-up wired the buttons: the tool-bar button downloads again (nothing new now).
        window().downloadToday = QDate(2020, 1, 17);
        window().findChild<QToolButton *>(QStringLiteral("SpeedButton10"))->click();
        QVERIFY(waitForEnd());
        QCOMPARE(srv.requested, (QStringList{"20200110", "20200117"}));
        window().hide();
    }

    void stopButtonEndsBeforeTheNextRequest()
    {
        ReplyServer srv({});
        useServer(srv.address());
        testsupport::writeBytes(window().drawFilePath(), draw(QDate(2012, 3, 23), {1, 2, 3, 4, 5}, 1, 2).toBytes());
        // From 2012 to 2026 there are hundreds of weekly dates, so the stop lands in the middle of
        // the run.
        window().downloadToday = QDate(2026, 1, 1); // hundreds of weeks
        window().wireDownload();
        window().ZifferonClick(nullptr);
        QVERIFY(QTest::qWaitFor([&] { return !srv.requested.isEmpty(); }, 10000));
        const qsizetype atClick = srv.requested.size();
        stopButton()->click();
        QVERIFY(waitForEnd());
        // The request under way is finished, no other one follows.
        QVERIFY(srv.requested.size() <= atClick + 1);
        // Far fewer requests than the whole span would need.
        QVERIFY(srv.requested.size() < 600);
        QVERIFY(stopButton()->isHidden());
        QVERIFY(startButton()->isEnabled());
    }

    void secondStartWhileRunningIsIgnored()
    {
        ReplyServer srv({});
        useServer(srv.address());
        testsupport::writeBytes(window().drawFilePath(), draw(QDate(2020, 1, 3), {1, 2, 3, 4, 5}, 1, 2).toBytes());
        window().downloadToday = QDate(2020, 1, 24);
        window().ZifferonClick(nullptr);
        // The second start comes while the first is still running; each date is still requested
        // only once.
        window().Aktualisieren1Click(nullptr);
        window().waitForDownload();
        QVERIFY(!window().downloadRunning());
        QCOMPARE(srv.requested, (QStringList{"20200110", "20200117", "20200124"}));
    }

    void unreadableReplyIsShownAsText()
    {
        ReplyServer srv({{QStringLiteral("20200110"), qMakePair(200, QByteArray("<b>Wartung</b>"))}});
        useServer(srv.address());
        testsupport::writeBytes(window().drawFilePath(), draw(QDate(2020, 1, 3), {1, 2, 3, 4, 5}, 1, 2).toBytes());
        window().downloadToday = QDate(2020, 1, 24);
        // Answers the prompt that shows the unreadable reply. The download stops after the first
        // date and appends nothing.
        prompts->answer(platform::Ok);
        window().ZifferonClick(nullptr);
        QVERIFY(waitForEnd());
        QCOMPARE(srv.requested, QStringList{"20200110"});
        QVERIFY(prompts->texts().contains(QStringLiteral("<b>Wartung</b>")));
        QCOMPARE(readDrawRecords(window().drawFilePath()).size(), 1);
    }

    // No server is set, so the default one is used; the test expects it to fail within the wait
    // and leave a status text.
    void offlineDefaultFailsQuickly()
    {
        testsupport::writeBytes(window().drawFilePath(), draw(QDate(2020, 1, 3), {1, 2, 3, 4, 5}, 1, 2).toBytes());
        window().downloadToday = QDate(2020, 1, 10);
        window().ZifferonClick(nullptr);
        QVERIFY(waitForEnd());
        QCOMPARE(readDrawRecords(window().drawFilePath()).size(), 1);
        QVERIFY(!window().statusText(0).isEmpty());
    }

    void evaluationOpensWithCountsAndQuotas()
    {
        ReplyServer srv({}); // unknown date: an empty reply, so the averages stand in
        useServer(srv.address(), QString::fromLatin1(kQuotaServerSetting));
        // Clears the hit table, then puts one 2+1 hit and one 3+0 hit into it.
        std::memset(window().Statistik, 0, sizeof window().Statistik);
        window().Statistik[2][1] = 1;
        window().Statistik[3][0] = 1;
        window().DateTimePicker1->setDate(QDate(2020, 1, 3));
        bool wasShown = false;
        QTimer closer;
        // Polls every 20 ms and accepts Form9 once it is visible, so that the click on the button
        // returns.
        connect(&closer, &QTimer::timeout, this, [&] {
            if (Form9->isVisible()) {
                wasShown = true;
                Form9->accept();
            }
        });
        closer.start(20);
        window().wireDownload();
        window().findChild<QToolButton *>(QStringLiteral("auswertung"))->click();
        QVERIFY(wasShown);
        // The quota server is asked for the date of the date picker.
        QCOMPARE(srv.requested, QStringList{"20200103"});
        QCOMPARE(Form9->Datum, QDate(2020, 1, 3));
        QCOMPARE(Form9->countEdit[0]->text(), QStringLiteral("1"));
        QCOMPARE(Form9->Label20->text(), QStringLiteral("23,00"));
    }
};

// Creates the private folders before the application, then runs these tests.
PELKARUN_TEST_MAIN(TestDownloadWindow)
#include "tst_download_window.moc"
