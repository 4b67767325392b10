#include "platform/prompter.h"
#include "platform/shell.h"

#include <QGuiApplication>
#include <QTest>

class TestPrompterShell : public QObject {
    Q_OBJECT
private slots:
    void scriptedPrompterRecordsAndAnswers()
    {
        platform::ScriptedPrompter p;
        QCOMPARE(&platform::prompter(), static_cast<platform::Prompter *>(&p));
        p.answer(platform::Yes);
        p.answer(QStringLiteral("4711"));
        p.cancel();
        QCOMPARE(platform::prompter().ask("Titel", "Frage?", platform::Yes | platform::No), platform::Yes);
        QString value = "0";
        QVERIFY(platform::prompter().input("Glückszahl", "Zahl?", value));
        QCOMPARE(value, QStringLiteral("4711"));
        QCOMPARE(platform::prompter().openFile({"Öffnen", {}, "x.ztp", {}, {}}), QString());
        // Without a queued answer a question gets what closing the box gives.
        QCOMPARE(platform::prompter().ask({}, "Noch eine?", platform::Yes | platform::No), platform::No);
        QCOMPARE(p.texts(), (QStringList{"Frage?", "Zahl?", "Öffnen", "Noch eine?"}));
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
        QCOMPARE(&platform::prompter(), before);
    }

    void onlyWebAddressesAreOpened_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("web");
        QTest::newRow("http") << "http://www.example.org/" << true;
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
        QCOMPARE(platform::shell().openUrl(QUrl(url)), web);
        QCOMPARE(shell.calls.size(), 1);
        // The desktop shell refuses the same addresses before anything is started.
        if (!web)
            QVERIFY(!platform::DesktopShell().openUrl(QUrl(url)));
    }

    void recordingShellRecordsStarts()
    {
        platform::RecordingShell shell;
        platform::StartRequest r{"kelvoro", {"START", "a b.zcr"}, "/tmp", {}};
        QVERIFY(platform::shell().startDetached(r, nullptr));
        platform::shell().playSound("yippee.wav");
        QCOMPARE(shell.calls.size(), 2);
        QCOMPARE(shell.calls[0].what, QStringLiteral("start"));
        QCOMPARE(shell.calls[0].start.arguments, (QStringList{"START", "a b.zcr"}));
        QCOMPARE(shell.calls[1].what, QStringLiteral("sound"));
    }

    void desktopShellRefusesMissingFiles()
    {
        QVERIFY(!platform::DesktopShell().openFile("/nonexistent/file.txt"));
    }
};

QTEST_MAIN(TestPrompterShell)
#include "tst_prompter_shell.moc"
