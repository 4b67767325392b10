/*
 * Tests the replaceable prompter and shell. While a ScriptedPrompter or RecordingShell is alive,
 * platform::prompter() and platform::shell() return it, and the earlier ones come back once it is
 * gone. The scripted pair answer from a queue and record each call, so dialogs and program starts
 * can be checked without a screen. The DesktopShell tests start /bin/sh and read /proc, so they
 * expect Linux; they check that standard input is delivered, that oversized input and non-web
 * addresses are refused, and that missing files or programs count as failures.
 */
#include "platform/prompter.h"
#include "platform/shell.h"
#include "support/waiting.h"

#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

class TestPrompterShell : public QObject {
    Q_OBJECT
private slots:
    void scriptedPrompterRecordsAndAnswers()
    {
        // Answers are used up in the order asked by ask, input and openFile; the cancel makes the
        // file dialog return an empty string.
        platform::ScriptedPrompter p;
        QCOMPARE(&platform::prompter(), static_cast<platform::Prompter *>(&p));
        p.answer(platform::Yes);
        p.answer(QStringLiteral("4711"));
        p.cancel();
        QCOMPARE(platform::prompter().ask("Titel", "Frage?", platform::Yes | platform::No),
                 platform::Yes);
        QString value = "0";
        QVERIFY(platform::prompter().input("Glückszahl", "Zahl?", value));
        QCOMPARE(value, QStringLiteral("4711"));
        QCOMPARE(platform::prompter().openFile({"Öffnen", {}, "x.ztp", {}, {}}), QString());
        // Without a queued answer a question gets what closing the box gives.
        QCOMPARE(platform::prompter().ask({}, "Noch eine?", platform::Yes | platform::No),
                 platform::No);
        // texts() holds the question of each call, and for the file dialog its title.
        QCOMPARE(p.texts(), (QStringList{"Frage?", "Zahl?", "Öffnen", "Noch eine?"}));
        // The proposal keeps the value passed into input, not the answer written back.
        QCOMPARE(p.entries[1].proposal, QStringLiteral("0"));
        QCOMPARE(p.pendingAnswers(), 0);
    }

    void scriptedPrompterRestoresTheRealOne()
    {
        platform::Prompter *before = &platform::prompter();
        {
            platform::ScriptedPrompter p;
            QVERIFY(&platform::prompter() != before);
        }
        // Leaving the scope brings back the prompter that was current before.
        QCOMPARE(&platform::prompter(), before);
    }

    void onlyWebAddressesAreOpened_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("web");
        QTest::newRow("http") << "http://www.example.org/" << true;
        // The scheme check ignores case, and an address without a scheme is not a web address.
        QTest::newRow("https") << "HTTPS://www.example.org/a?b=c" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("no scheme") << "www.example.org" << false;
    }
    void onlyWebAddressesAreOpened()
    {
        QFETCH(QString, url);
        QFETCH(bool, web);
        QCOMPARE(platform::isWebUrl(QUrl(url)), web);
        platform::RecordingShell shell;
        // The recording shell logs the call even when it refuses the address, so there is one
        // entry either way.
        QCOMPARE(platform::shell().openUrl(QUrl(url)), web);
        QCOMPARE(shell.calls.size(), 1);
        // The desktop shell refuses the same addresses before anything is started.
        if (!web)
            QVERIFY(!platform::DesktopShell().openUrl(QUrl(url)));
    }

    void recordingShellRecordsStarts()
    {
        platform::RecordingShell shell;
        platform::StartRequest r{"kelvoro", {"START", "a b.zcr"}, "/tmp", {}, {}};
        QVERIFY(platform::shell().startDetached(r, nullptr));
        platform::shell().playSound("yippee.wav");
        // Calls are kept in order, each tagged with its kind and, for starts, the request.
        QCOMPARE(shell.calls.size(), 2);
        QCOMPARE(shell.calls[0].what, QStringLiteral("start"));
        QCOMPARE(shell.calls[0].start.arguments, (QStringList{"START", "a b.zcr"}));
        QCOMPARE(shell.calls[1].what, QStringLiteral("sound"));
    }

    // The bytes reach the program on its standard input, and nowhere a process list shows.
    void desktopShellGivesStandardInput()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("zeile.txt"));
        // A space, a quote and a random number make the line unlikely to turn up by chance and
        // show that it arrives unchanged.
        const QByteArray secret =
            "geh eim\"" + QByteArray::number(QRandomGenerator::global()->generate());
        platform::StartRequest r;
        r.program = QStringLiteral("/bin/sh");
        // The script copies the first line raw into the file named by $1. It appends "more" only
        // if a second line can be read, then execs sleep so the process stays alive for
        // inspection.
        r.arguments = {QStringLiteral("-c"),
                       QStringLiteral("IFS= read -r line; printf %s \"$line\" > \"$1\"; "
                                      "read -r rest && echo more >> \"$1\"; exec sleep 30"),
                       QStringLiteral("sh"), out};
        r.standardInput = secret + '\n';
        qint64 pid = 0;
        QVERIFY(platform::DesktopShell().startDetached(r, &pid));
        QVERIFY(pid > 0);
        const auto readFile = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // The file holds the line once the first read has returned.
        WAIT_COMPARE(readFile(out), secret, 10000);
        // The end of input followed the line.
        WAIT_VERIFY(readFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).contains("sleep"), 10000);
        // Once sleep runs, the script is past its second read, so an unchanged file shows that
        // read got nothing.
        QCOMPARE(readFile(out), secret);
        // Neither the command line nor the environment of the running program may contain the
        // line.
        for (const char *what : {"cmdline", "environ"})
            QVERIFY(!readFile(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(what)))
                         .contains(secret));
        ::kill(pid_t(pid), SIGTERM);
    }

    void desktopShellRefusesMoreInputThanAPipeHolds()
    {
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("lief"));
        platform::StartRequest r;
        r.program = QStringLiteral("/bin/sh");
        r.arguments = {QStringLiteral("-c"), QStringLiteral("touch \"$1\""), QStringLiteral("sh"),
                       marker};
        r.standardInput = QByteArray(4 * 1024 * 1024, 'x');
        // The script would only create the marker; its absence after a 300 ms wait shows the
        // program never ran.
        QVERIFY(!platform::DesktopShell().startDetached(r, nullptr));
        testsupport::spin(300);
        QVERIFY(!QFile::exists(marker));
    }

    void desktopShellRefusesMissingFiles()
    {
        QVERIFY(!platform::DesktopShell().openFile("/nonexistent/file.txt"));
    }

    // Without any program to open a file, or an editor that is not there, the start is
    // reported as failed, so that the caller can tell the user.
    void desktopShellReportsAFailedStart()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("liste.txt"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(dir.path())); // an empty folder: no opener, no browser
        qputenv("EDITOR", "kein-editor-da");
        qunsetenv("VISUAL");
        const bool opened = platform::DesktopShell().openFile(file);
        const bool edited = platform::DesktopShell().editFile(file);
        // The environment is restored before the checks, since a failing QVERIFY returns at once
        // and would leave PATH pointing at the empty folder.
        qputenv("PATH", path);
        qunsetenv("EDITOR");
        QVERIFY(!opened);
        QVERIFY(!edited);
    }
};

QTEST_MAIN(TestPrompterShell)
#include "tst_prompter_shell.moc"
