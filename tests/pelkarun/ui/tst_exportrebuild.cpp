// The draw file functions behind the hidden buttons: the text export, the rebuild by download
// (from the stand-in server into a fresh file; stopped or failed, the old file stays byte for
// byte) and SpeedButton14.
#include "tests/pelkarun/support.h"

#include "pelkarun/core/draws/drawdownload.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "platform/settings.h"

#include <QDateEdit>
#include <QPushButton>
#include <QToolButton>

#include "support/filebytes.h"
#include "support/replyserver.h"
#include "support/standindrawserver.h"
#include "support/waiting.h"

using namespace pelkarun;
using testsupport::builtin;
using testsupport::draw;
using testsupport::fileBytes;

// Uses its own temporary folder and scripted prompter instead of the shared fixture, so every test
// starts from the three-draw file written in `init`.
class TestExportRebuild : public QObject {
    Q_OBJECT
    platform::ScriptedPrompter *prompts = nullptr;
    // Holds the export target and the CSV history given to the draw server.
    QTemporaryDir m_dir;

    TForm1 &w() { return *Form1; }
    // The three-draw file contents, used as the reference for "left unchanged".
    QByteArray oldFile() { return testsupport::recordsBytes(testsupport::threeFridayDraws()); }
    // Writes the server address into the settings store and syncs it, so that the download read by
    // the window uses this server.
    void useServer(const QString &address)
    {
        platform::SettingsStore s(QStringLiteral("Pelkarun"));
        s.writeString(QString::fromLatin1(kDrawServerSetting), address);
        s.sync();
    }
    // The temporary file of a rebuild; every rebuild test checks that it is gone afterwards.
    QString newFile() { return w().drawFilePath() + QStringLiteral(".neu"); }
    bool waitForEnd()
    {
        // Downloads run through the event loop, so this waits up to 30 seconds for the flag to
        // clear.
        return testsupport::waitUntil([this] { return !w().downloadRunning(); }, 30000);
    }
    // The rebuild from the chosen date, answered Yes.
    void startRebuild(const QDate &from, const QDate &today)
    {
        w().DateTimePicker1->setDate(from);
        w().downloadToday = today;
        // The Yes answer is queued before the click because the rebuild first asks for
        // confirmation.
        prompts->answer(platform::Yes);
        w().findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
    }
    QString standInHistory()
    {
        // Four dated lines. The rebuilt file keeps only the draws of Jan 3, 10 and 17, so the Jan
        // 7 line is not taken.
        const QString csv = m_dir.filePath(QStringLiteral("history.csv"));
        QFile f(csv);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write("2020-01-03,3,15,22,34,49,2,8\n2020-01-07,1,2,3,4,5,6,7\n2020-01-10,10,20,30,"
                    "40,50,9,10\n"
                    "2020-01-17,5,6,7,8,9,1,3\n");
        return csv;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init()
    {
        testsupport::freshFolders();
        // The prompter is created before `createWindows` and cleared after the draw file is
        // written, so each test counts only its own prompts.
        prompts = new platform::ScriptedPrompter;
        createWindows();
        testsupport::writeBytes(w().drawFilePath(), oldFile());
        prompts->clear();
    }
    void cleanup()
    {
        // The windows are destroyed before the prompter is deleted.
        destroyWindows();
        delete prompts;
        prompts = nullptr;
    }

    void hiddenButtons()
    {
        // These buttons are hidden, yet the tests click them or call their slots, since hiding
        // leaves the handlers working.
        for (const char *name : {"BitBtn3", "BitBtn2"})
            QVERIFY(w().findChild<QPushButton *>(QLatin1String(name))->isHidden());
        QVERIFY(w().findChild<QToolButton *>(QStringLiteral("SpeedButton14"))->isHidden());
    }

    void exportWritesEveryRecord()
    {
        // An extra record with the sixth byte 9 and euro numbers 13 and 0. The export writes each
        // record as YYYYMMDD, the five numbers and the two euro numbers, ending in CR LF; the
        // sixth byte is left out, so the last line ends with ",13,0".
        TZiehung odd = draw(QDate(2024, 2, 2), {0, 7, 51, 200, 255}, 13, 0, 9);
        testsupport::writeBytes(w().drawFilePath(), oldFile() + odd.toBytes());
        w().DateTimePicker2->setDate(QDate(2023, 6, 1));
        const QString target = m_dir.filePath(QStringLiteral("export.txt"));
        prompts->answer(target);
        w().findChild<QPushButton *>(QStringLiteral("BitBtn3"))->click();
        QCOMPARE(prompts->entries.size(), 1);
        QCOMPARE(prompts->entries[0].kind, platform::ScriptedPrompter::Kind::SaveFile);
        QCOMPARE(prompts->entries[0].proposal, w().Home + QStringLiteral("Zahlen.txt"));
        QCOMPARE(fileBytes(target), QByteArray("20240105,3,9,12,33,41,5,7\r\n"
                                               "20240112,1,2,3,4,5,1,2\r\n"
                                               "20240119,10,20,30,40,50,9,10\r\n"
                                               "20240202,0,7,51,200,255,13,0\r\n"));
        // The export sets `aktDatum` to the date of `DateTimePicker2` and leaves the draw file
        // byte for byte as it was.
        QCOMPARE(w().aktDatum, platform::dateToDayNumber(QDate(2023, 6, 1)));
        QCOMPARE(fileBytes(w().drawFilePath()), oldFile() + odd.toBytes());
    }

    void cancelledExportWritesNothing()
    {
        prompts->cancel();
        w().BitBtn3Click(nullptr);
        QCOMPARE(prompts->entries.size(), 1);
        // Cancelling the save dialog writes nothing at the proposed path either.
        QVERIFY(!QFile::exists(w().Home + QStringLiteral("Zahlen.txt")));
    }

    void speedButton14WritesNothing()
    {
        w().DateTimePicker1->setDate(QDate(2024, 1, 12));
        w().findChild<QToolButton *>(QStringLiteral("SpeedButton14"))->click();
        QCOMPARE(w().aktDatum, platform::dateToDayNumber(QDate(2024, 1, 12)));
        // `SpeedButton14` sets both `aktDatum` and `dfb` to the picker date, without writing or
        // prompting.
        QCOMPARE(w().dfb, w().aktDatum);
        QCOMPARE(fileBytes(w().drawFilePath()), oldFile());
        QVERIFY(prompts->entries.isEmpty());
    }

    void rebuildAnsweredNoChangesNothing()
    {
        w().DateTimePicker1->setDate(QDate(2019, 12, 27));
        prompts->answer(platform::No);
        w().BitBtn2Click(nullptr);
        QCOMPARE(prompts->entries.size(), 1);
        QCOMPARE(prompts->entries[0].title, builtin(Msg::RebuildDrawsTitle));
        // The question embeds the start date as "dd.MM.yy", here "27.12.19".
        QCOMPARE(prompts->entries[0].text, builtin(Msg::RebuildDrawsQuestion)
                                               + QStringLiteral("27.12.19")
                                               + builtin(Msg::RebuildDrawsQuestionEnd));
        QVERIFY(!w().downloadRunning());
        QCOMPARE(fileBytes(w().drawFilePath()), oldFile());
        QVERIFY(!QFile::exists(newFile()));
    }

    void rebuildFromTheStandInServer()
    {
        if (!testsupport::StandInDrawServer::built())
            QSKIP("stand-in server not built");
        testsupport::StandInDrawServer server;
        QVERIFY(server.start(standInHistory()));
        useServer(server.address());
        startRebuild(QDate(2019, 12, 27), QDate(2020, 1, 20));
        QVERIFY(w().downloadRunning());
        // The old file stays untouched while the download runs, since records go into the ".neu"
        // file first.
        QCOMPARE(fileBytes(w().drawFilePath()), oldFile()); // untouched while the download runs
        QVERIFY(waitForEnd());
        server.stop();

        QCOMPARE(fileBytes(w().drawFilePath()),
                 testsupport::recordsBytes({draw(QDate(2020, 1, 3), {3, 15, 22, 34, 49}, 2, 8),
                                            draw(QDate(2020, 1, 10), {10, 20, 30, 40, 50}, 9, 10),
                                            draw(QDate(2020, 1, 17), {5, 6, 7, 8, 9}, 1, 3)}));
        QVERIFY(!QFile::exists(newFile()));
        QCOMPARE(prompts->entries.size(), 1); // the question only
        // After a complete rebuild the newest downloaded draw is the one shown.
        QCOMPARE(w().Datum1,
                 platform::dateToDayNumber(QDate(2020, 1, 17))); // the newest draw is shown
    }

    void rebuildStoppedHalfWayKeepsTheOldFile()
    {
        if (!testsupport::StandInDrawServer::built())
            QSKIP("stand-in server not built");
        testsupport::StandInDrawServer server;
        QVERIFY(server.start(standInHistory()));
        useServer(server.address());
        // An end date three years away makes many requests, so the stop arrives long before the
        // run could finish by itself.
        startRebuild(QDate(2019, 12, 27), QDate(2022, 12, 31)); // three years of weekly requests
        QVERIFY(w().downloadRunning());
        int appended = 0;
        // Connected after the start; the first appended record presses the stop button, and the
        // count of 1 proves that no further record followed.
        connect(w().m_drawDownload, &DrawDownload::recordAppended, this, [&] {
            if (++appended == 1) // the stop button, as the user presses it
                w().findChild<QToolButton *>(QStringLiteral("SpeedButton8"))->click();
        });
        QVERIFY(waitForEnd());
        server.stop();

        QCOMPARE(appended, 1);
        QCOMPARE(fileBytes(w().drawFilePath()), oldFile());
        QVERIFY(!QFile::exists(newFile()));
        // The second prompt is the question asked after the stop, whose text contains "bleiben";
        // the old file stays.
        QCOMPARE(prompts->entries.size(), 2);
        QCOMPARE(prompts->entries[1].kind, platform::ScriptedPrompter::Kind::Ask);
        QVERIFY(prompts->entries[1].text.contains(QStringLiteral("bleiben")));
        // as after any stopped download: the draw on or after the date reached, from the old file
        QCOMPARE(w().Datum1, platform::dateToDayNumber(QDate(2024, 1, 5)));
    }

    void rebuildWithAFailingServerKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray("down");
        QTest::newRow("unreadable reply") << 200 << QByteArray("no draw here");
    }
    void rebuildWithAFailingServerKeepsTheOldFile()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // Maps each requested date to a status and body. The first date succeeds and the second
        // fails, so a rebuild that had already begun must still keep the old file.
        testsupport::ReplyServer srv(
            {{QStringLiteral("20200103"), qMakePair(200, QByteArray("x,3,15,22,34,49,2,8\r\n"))},
             {QStringLiteral("20200110"), qMakePair(status, body)}});
        useServer(srv.address());
        startRebuild(QDate(2019, 12, 27), QDate(2020, 1, 20));
        QVERIFY(waitForEnd());
        QCOMPARE(srv.requested.first(), QStringLiteral("20200103"));
        QCOMPARE(fileBytes(w().drawFilePath()), oldFile());
        QVERIFY(!QFile::exists(newFile()));
        QVERIFY(prompts->texts().join(QLatin1Char('\n')).contains(QStringLiteral("bleiben")));
    }

    void rebuildRefusedWhileADownloadRuns()
    {
        testsupport::ReplyServer srv({});
        useServer(srv.address());
        w().downloadToday = QDate(2024, 6, 1);
        // Starts an ordinary download against a server with no replies, so it is still running
        // when the rebuild is requested.
        w().ZifferonClick(nullptr);
        QVERIFY(w().downloadRunning());
        prompts->answer(platform::Ok);
        w().BitBtn2Click(nullptr);
        QCOMPARE(prompts->entries.size(), 1);
        // While a download runs, the rebuild answers with a single Ok message and asks nothing.
        QCOMPARE(prompts->entries[0].buttons,
                 platform::Buttons(platform::Ok)); // the refusal, no question
        QVERIFY(waitForEnd());
        QVERIFY(!QFile::exists(newFile()));
    }
};

PELKARUN_TEST_MAIN(TestExportRebuild)
#include "tst_exportrebuild.moc"
