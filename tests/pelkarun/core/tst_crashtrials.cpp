// Each writer of Pelkarun's files is killed with SIGKILL before every one of its file calls in
// turn; after each kill the files must be whole and either old or new, and a download must have
// kept every stored record. A run that is not killed must leave the new contents.
#include "crash/crashfixture.h"
#include "pelkarun/core/draws/drawrecord.h"
#include "pelkarun/core/handover/tipfile.h"
#include "pelkarun/core/tips/tiplist.h"
#include "platform/textcodec.h"
#include "support/filebytes.h"
#include "support/standindrawserver.h"
#include "support/testhome.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelkarun;

// Runs the writer program as a child process and kills it at a chosen file call. The cases seed a
// fresh folder, kill at call 1, 2, 3 and so on, and check the files after each kill. A run that
// ends without a kill has passed the writer's last call, which stops the loop.
class TestCrashTrials : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

    // Runs the writer killed at call `at` (0: not killed); true when it was killed.
    bool run(const QString &mode, const QDir &folder, long at, const QStringList &extra,
             long *calls = nullptr)
    {
        // Each run gets its own process, and the environment is copied from this test's so the
        // writer finds the same libraries.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Loads the crash shim into the writer. CRASH_AT tells the shim the call at which to kill,
        // and 0 means no kill.
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(CRASH_SHIM));
        env.insert(QStringLiteral("CRASH_DIR"), folder.path());
        env.insert(QStringLiteral("CRASH_AT"), QString::number(at));
        // Points the config home at the folder, so the settings store writes its ini under
        // folder/Tarvelin, where settingsAreOldOrNew looks.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path());
        // The count file lives in m_home, outside the per-run folder, so reading it does not touch
        // the files under test.
        const QString countFile = m_home.filePath(QStringLiteral("count"));
        env.insert(QStringLiteral("CRASH_COUNT_FILE"), countFile);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(CRASH_WRITER), QStringList{mode, folder.path()} + extra);
        // 30 seconds per run; a hang aborts the whole test binary through qFatal instead of
        // looping on.
        if (!p.waitForFinished(30000))
            qFatal("writer %s hangs", qPrintable(mode));
        // The count file's trimmed text is parsed as a number; toLong gives 0 when it is missing
        // or not a number.
        if (calls)
            *calls = testsupport::fileBytes(countFile).trimmed().toLong();
        // A crash exit is the kill from the shim; any other end counts as not killed.
        if (p.exitStatus() == QProcess::CrashExit)
            return true;
        // A nonzero exit is only logged. The caller's content checks then decide the result, so a
        // writer that fails early shows up as wrong bytes.
        if (p.exitCode() != 0)
            qWarning("writer %s ended with %d: %s", qPrintable(mode), p.exitCode(),
                     p.readAllStandardError().constData());
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Set once before every case, so files resolved through the home land in m_home and not in
        // the real home.
        testsupport::useTemporaryHome(m_home);
    }

    void eachFileIsOldOrNew_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QList<QByteArray>>("oldBytes");
        QTest::addColumn<QList<QByteArray>>("newBytes");
        // Old and new contents come from the fixture lines through the same encoders the app uses,
        // so a clean run can be compared byte for byte.
        const QByteArray oldTips = tipFileBytes(crashfixture::oldTipLines());
        const QByteArray newTips = tipFileBytes(crashfixture::newTipLines());
        // The two list files are expected to hold the same joined UTF-8 text.
        const QByteArray oldList = platform::joinLines(crashfixture::oldTipLines(), true).toUtf8();
        const QByteArray newList = platform::joinLines(crashfixture::newTipLines(), true).toUtf8();
        QTest::newRow("tip file") << "tipfile" << QStringList{"Tipps/20260101.ztp"}
                                  << QList<QByteArray>{oldTips} << QList<QByteArray>{newTips};
        QTest::newRow("tip list files")
            << "tiplist" << QStringList{kTipListFile, kTipListTipFile}
            << QList<QByteArray>{oldList, oldList} << QList<QByteArray>{newList, newList};
        QTest::newRow("draw file rewrite") << "drawfile" << QStringList{"ZahlenPN.dat"}
                                           << QList<QByteArray>{crashfixture::oldDrawBytes()}
                                           << QList<QByteArray>{crashfixture::newDrawBytes()};
    }
    void eachFileIsOldOrNew()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, files);
        QFETCH(QList<QByteArray>, oldBytes);
        QFETCH(QList<QByteArray>, newBytes);
        // Pin the expected new bytes of the list files to what the writer really writes.
        for (long at = 1;; ++at) {
            QTemporaryDir dir;
            const QDir folder(dir.path());
            for (int i = 0; i < files.size(); ++i)
                QVERIFY(platform::writeFileAtomic(folder.filePath(files[i]), oldBytes[i]));
            const bool killed = run(mode, folder, at, {});
            for (int i = 0; i < files.size(); ++i) {
                const QByteArray now = testsupport::fileBytes(folder.filePath(files[i]));
                // Only a run that was not killed must show the new bytes. After a kill, either old
                // or new is allowed, since the kill may land before or after the replacement.
                if (!killed)
                    QCOMPARE(now, newBytes[i]);
                else if (now != oldBytes[i] && now != newBytes[i])
                    QFAIL(qPrintable(
                        QStringLiteral("%1 killed at call %2: %3 is neither old nor new (%4 bytes)")
                            .arg(mode)
                            .arg(at)
                            .arg(files[i])
                            .arg(now.size())));
            }
            if (!killed) {
                // The first clean run coming at 3 or later shows that calls 1 and 2 were both
                // killed, so the kill loop really ran.
                QVERIFY2(at > 2, "the writer made file calls");
                break;
            }
            // Bounds the loop if every run gets killed.
            QVERIFY2(at < 2000, "the writer ends");
        }
    }

    void settingsAreOldOrNew()
    {
        // The settings file as the store writes it, old and new, each made by the writer itself.
        QByteArray oldBytes, newBytes;
        // Two clean runs (at 0) record the reference bytes, so the test does not rely on a
        // hand-written ini format.
        for (const QString &mode : {QStringLiteral("settings-old"), QStringLiteral("settings")}) {
            QTemporaryDir dir;
            // The ternary picks which buffer gets the bytes that were read.
            QVERIFY(!run(mode, QDir(dir.path()), 0, {}));
            (mode == QLatin1String("settings") ? newBytes : oldBytes) =
                testsupport::fileBytes(dir.filePath(QStringLiteral("Tarvelin/Pelkarun.ini")));
        }
        QVERIFY(oldBytes.startsWith("[General]"));
        QVERIFY(newBytes.startsWith("[General]"));
        // Old and new must differ, or the old-or-new check could not fail.
        QVERIFY(oldBytes != newBytes);
        for (long at = 1;; ++at) {
            QTemporaryDir dir;
            const QDir folder(dir.path());
            const QString ini = folder.filePath(QStringLiteral("Tarvelin/Pelkarun.ini"));
            QVERIFY(platform::writeFileAtomic(ini, oldBytes));
            const bool killed = run(QStringLiteral("settings"), folder, at, {});
            const QByteArray now = testsupport::fileBytes(ini);
            if (!killed) {
                QCOMPARE(now, newBytes);
                break;
            }
            QVERIFY2(now == oldBytes || now == newBytes,
                     qPrintable(QStringLiteral("settings killed at call %1: neither old nor new "
                                               "(%2 bytes, old %3, new %4)")
                                    .arg(at)
                                    .arg(now.size())
                                    .arg(oldBytes.size())
                                    .arg(newBytes.size())));
            QVERIFY2(at < 2000, "the writer ends");
        }
    }

    void downloadKeepsEveryRecord()
    {
        if (!testsupport::StandInDrawServer::built())
            QSKIP("the stand-in draw server is not built");
        const QString csv = m_home.filePath(QStringLiteral("history.csv"));
        QVERIFY(platform::writeFileAtomic(csv, crashfixture::historyCsv()));
        testsupport::StandInDrawServer server;
        QVERIFY(server.start(csv));
        // all is the full history; the seeded draw file holds its first kOldDraws records.
        const QList<TZiehung> all = crashfixture::draws();
        for (long at = 1;; ++at) {
            QTemporaryDir dir;
            const QDir folder(dir.path());
            const QString path = folder.filePath(QStringLiteral("ZahlenPN.dat"));
            QVERIFY(platform::writeFileAtomic(path, crashfixture::oldDrawBytes()));
            const bool killed = run(QStringLiteral("download"), folder, at, {server.address()});
            // What a restart reads: whole records only. The old ones stay, the new ones follow in
            // order, none twice.
            const QVector<TZiehung> now = readDrawRecords(path);
            // A kill may stop the download anywhere, but the file must keep every old record and
            // never grow past the full history.
            QVERIFY2(now.size() >= crashfixture::kOldDraws && now.size() <= all.size(),
                     qPrintable(
                         QStringLiteral("killed at call %1: %2 records").arg(at).arg(now.size())));
            // Comparing with all[i] by index shows the records come in order with no gaps or
            // repeats.
            for (int i = 0; i < now.size(); ++i)
                QVERIFY2(
                    now[i].toBytes() == all[i].toBytes(),
                    qPrintable(
                        QStringLiteral("killed at call %1: record %2 differs").arg(at).arg(i)));
            if (!killed) {
                QCOMPARE(now.size(), all.size());
                // The file size must be an exact multiple of the record size, so no half-written
                // tail is left after a clean run.
                QCOMPARE(QFileInfo(path).size(), qint64(all.size()) * TZiehung::kSize);
                break;
            }
            QVERIFY2(at < 2000, "the download ends");
        }
        // The server stops only when the loop ends normally; a failed check returns earlier.
        server.stop();
    }

    // A rebuild killed anywhere leaves the draw file as it was or the whole new history.
    void rebuildReplacesTheDrawFileWholeOrNotAtAll()
    {
        if (!testsupport::StandInDrawServer::built())
            QSKIP("the stand-in draw server is not built");
        const QString csv = m_home.filePath(QStringLiteral("history.csv"));
        QVERIFY(platform::writeFileAtomic(csv, crashfixture::historyCsv()));
        testsupport::StandInDrawServer server;
        QVERIFY(server.start(csv));
        // The rebuild starts from the already updated file and must replace it with the history
        // the server serves.
        const QByteArray oldBytes = crashfixture::newDrawBytes();
        const QByteArray rebuilt = crashfixture::bytesOf(crashfixture::draws());
        // If old and rebuilt matched, a missed rebuild would pass unnoticed.
        QVERIFY(oldBytes != rebuilt);
        for (long at = 1;; ++at) {
            QTemporaryDir dir;
            const QDir folder(dir.path());
            const QString path = folder.filePath(QStringLiteral("ZahlenPN.dat"));
            QVERIFY(platform::writeFileAtomic(path, oldBytes));
            const bool killed = run(QStringLiteral("rebuild"), folder, at, {server.address()});
            const QByteArray now = testsupport::fileBytes(path);
            if (!killed) {
                QCOMPARE(now, rebuilt);
                // A clean rebuild must leave no ".neu" file next to the draw file.
                QVERIFY(!QFile::exists(path + QStringLiteral(".neu")));
                QVERIFY2(at > 2, "the writer made file calls");
                break;
            }
            QVERIFY2(now == oldBytes || now == rebuilt,
                     qPrintable(
                         QStringLiteral("rebuild killed at call %1: neither old nor new (%2 bytes)")
                             .arg(at)
                             .arg(now.size())));
            QVERIFY2(at < 2000, "the rebuild ends");
        }
        server.stop();
    }
};

// Tests run without a GUI application object.
QTEST_GUILESS_MAIN(TestCrashTrials)
#include "tst_crashtrials.moc"
