// The hand-over to Kelvoro through the two dialogs: installer question, template dialog, stored
// values, batches of twelve with one script and one Kelvoro start each, the password kept out of
// the argument list.
#include "pelkarun/core/handover/handover.h"
#include "pelkarun/core/handover/kelvorostart.h"
#include "pelkarun/core/handover/scriptfill.h"
#include "pelkarun/core/handover/templaterefresh.h"
#include "pelkarun/core/handover/tipfile.h"
#include "pelkarun/ui/handover/tabgabeform.h"
#include "pelkarun/ui/handover/tzcrform.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "platform/secretstore.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "support/testhome.h"
#include "tests/pelkarun/httpstub.h"
#include "tests/pelkarun/support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sodium.h>

using namespace pelkarun;

namespace {

// Gives an empty array when the file cannot be opened, so a missing script compares as empty
// instead of aborting the test.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first, because the tips and script folders may not exist yet. A
// failed open makes QVERIFY mark the test as failed and return from this helper only, so the
// caller goes on.
void writeFile(const QString &path, const QByteArray &data, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    // Only the owner's execute bit is added; findKelvoro is shown to skip files that lack it.
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// Presses a button of the template dialog as soon as it is shown modally.
void pressWhenShown(const char *button)
{
    // Allocated on the heap because this helper returns before the dialog opens. The timer fires
    // from inside the modal dialog's own event loop while startHandover is still blocked, and it
    // deletes itself after the click or when the ten-second limit below runs out.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, button] {
        // Polls every 10 ms. ZCRForm is checked for null because it is a global form that may not
        // exist.
        if (ZCRForm && ZCRForm->isVisible()) {
            timer->stop();
            timer->deleteLater();
            // The button is looked up by object name; in these tests BitBtn2 acts as OK and
            // BitBtn3 as Cancel.
            ZCRForm->findChild<QPushButton *>(QString::fromLatin1(button))->click();
        }
    });
    timer->start();
    // Gives up after ten seconds if the dialog never shows. The timer is the context object, so
    // this call is dropped if the timer has already deleted itself after a click.
    QTimer::singleShot(10000, timer, [timer] {
        timer->stop();
        timer->deleteLater();
    });
}

// Builds one valid tip line: four rising numbers, a fifth from 40 to 49 and two extras that cycle
// with i. For example, i = 0 gives "1,11,21,31,40,1,2" and i = 11 gives "12,22,32,42,41,3,4",
// which is why the scripts expect tipp12_z5 to be 41 and tipp12_e2 to be 4.
QString tipLine(int i)
{
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
        .arg(1 + i)
        .arg(11 + i)
        .arg(21 + i)
        .arg(31 + i)
        .arg(40 + i % 10)
        .arg(1 + i % 9)
        .arg(2 + i % 9);
}

} // namespace

// Every test drives the shared global forms AbgabeForm and ZCRForm, which are created once in
// initTestCase. Before each test, init empties the tips folder, the Drovanik settings and the
// template choice, so no test sees files or stored values from the one before.
class TestHandover : public QObject {
    Q_OBJECT
    QString m_bin;
    // Path of a stub program that only exits with 0; it is found through PATH, which is set up in
    // initTestCase.
    QString m_kelvoro;
    // The ScriptServer address used by default. Tests that point ScriptServer at a stub write this
    // value back afterwards.
    QString m_closedServer;

    // The tip file has a fixed name. It has to be written again in each test because init removes
    // the whole tips folder.
    QString tipFile() const { return tipsFolder() + QStringLiteral("/20170331.ztp"); }

    // Sorted by name, so the "_1" script comes before "_2" and the index b matches the batch
    // number.
    QStringList scriptsWritten() const
    {
        return QDir(tipsFolder()).entryList({QStringLiteral("*.zcr")}, QDir::Files, QDir::Name);
    }

private slots:
    void initTestCase()
    {
        // Turned off so that SecretStore does not use the system keyring during the tests.
        platform::SecretStore::setKeyringEnabled(false);
        m_bin = QDir::homePath() + QStringLiteral("/bin");
        m_kelvoro = m_bin + QStringLiteral("/kelvoro");
        writeFile(m_kelvoro, "#!/bin/sh\nexit 0\n", true);
        // m_bin comes first, so the stub wins the PATH lookup. /usr/bin and /bin stay in the list
        // so "/bin/sh" scripts can still run.
        qputenv("PATH", m_bin.toUtf8() + ":/usr/bin:/bin");
        m_closedServer = testsupport::closedServer();
        platform::SettingsStore(QStringLiteral("Pelkarun"))
            .writeString(QStringLiteral("ScriptServer"), m_closedServer);
        // Creates the global forms that all tests drive; cleanupTestCase deletes them.
        testsupport::createHandoverForms();
    }

    void cleanupTestCase() { testsupport::deleteHandoverForms(); }

    void init()
    {
        QDir(tipsFolder()).removeRecursively();
        QFile::remove(platform::SettingsStore(QStringLiteral("Drovanik")).fileName());
        // Clears the template combo box so a path chosen in an earlier test does not carry over
        // into the dialog.
        ZCRForm->LabeledEdit1->setCurrentText(QString());
    }

    // The lookup tries the given folder first and falls back to PATH. A file there that is not
    // executable is ignored, and it is used only once the execute bit is set.
    void kelvoroBesideOwnProgram()
    {
        QTemporaryDir own;
        QCOMPARE(findKelvoro(own.path()), m_kelvoro); // not beside us: from the PATH
        writeFile(own.filePath(QStringLiteral("kelvoro")), "#!/bin/sh\n", false);
        QCOMPARE(findKelvoro(own.path()), m_kelvoro); // not executable: not a program
        QFile::setPermissions(own.filePath(QStringLiteral("kelvoro")),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QCOMPARE(findKelvoro(own.path()), own.filePath(QStringLiteral("kelvoro")));
    }

    void installerQuestion_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes opens the installer address") << true;
        QTest::newRow("no ends") << false;
    }
    // With PATH pointing nowhere, no Kelvoro is found, so the installer question is asked and the
    // template dialog never opens. PATH is put back right after the call, because startHandover
    // returns only when it is done.
    void installerQuestion()
    {
        QFETCH(bool, yes);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", "/nonexistent");
        platform::ScriptedPrompter prompter;
        platform::RecordingShell shell;
        prompter.answer(yes ? platform::Yes : platform::No);
        AbgabeForm->startHandover(tipFile(), QDate(2026, 12, 15));
        qputenv("PATH", path);
        QCOMPARE(prompter.entries.size(), 1);
        QCOMPARE(prompter.entries.first().text, QStringLiteral("Tarvelins Valdrix installieren?"));
        QCOMPARE(prompter.entries.first().title, QStringLiteral("Valdrix jetzt installieren?"));
        if (yes) {
            QCOMPARE(shell.calls.size(), 1);
            QCOMPARE(shell.calls.first().what, QStringLiteral("openUrl"));
            QVERIFY(QUrl(shell.calls.first().target).host().endsWith(QStringLiteral(".example")));
        } else {
            QVERIFY(shell.calls.isEmpty());
        }
        QVERIFY(!ZCRForm->isVisible());
    }

    void thirteenTipsInTwoBatches()
    {
        QStringList lines;
        for (int i = 0; i < 12; ++i)
            lines << tipLine(i);
        lines.insert(3, QStringLiteral("3, 14, 25, 36, 47, 2, 9")); // comma and blank: no tip
        // The empty fields between 45 and 3 are skipped, so the second script gets tipp1_z1 = 5,
        // tipp1_z2 = 15 and tipp1_e2 = 4.
        lines << QStringLiteral("5\t15\t25\t35\t45\t\t\t3\t4");     // list form: tip 13
        QVERIFY(writeTipFile(tipFile(), lines));
        {
            platform::SettingsStore s(QStringLiteral("Drovanik"));
            s.writeString(QStringLiteral("PelkarunScript"),
                          scriptFolder() + QStringLiteral("/TestPage.zcr"));
            s.writeString(QStringLiteral("PelkarunText1"), QStringLiteral("spieler"));
        }
        // The password has a space and a double quote, to show it reaches Kelvoro unchanged and
        // never appears in a file.
        QVERIFY(platform::SecretStore(QStringLiteral("Drovanik"))
                    .write(QStringLiteral("PelkarunText2"), QStringLiteral("Ge heim\"1")));

        platform::ScriptedPrompter prompter;
        platform::RecordingShell shell;
        // Answers are used in the order the prompts come.
        prompter.answer(platform::Ok); // the rejected line
        prompter.answer(platform::Ok); // between the batches
        pressWhenShown("BitBtn2");
        // With a Tuesday, the scripts mark dienstag NEIN and freitag JA. With the Monday used in
        // later tests, the Tuesday draw is marked instead.
        AbgabeForm->startHandover(tipFile(), QDate(2026, 12, 15)); // a Tuesday

        // The stored secret is filled into the dialog, in a field that hides what is typed.
        QCOMPARE(ZCRForm->LabeledEdit5->echoMode(), QLineEdit::Password);
        QCOMPARE(ZCRForm->LabeledEdit5->text(), QStringLiteral("Ge heim\"1"));
        QCOMPARE(prompter.entries.size(), 2);
        QVERIFY(prompter.entries.at(0).text.contains(QStringLiteral("4: ")));
        QCOMPARE(prompter.entries.at(1).text,
                 QStringLiteral(
                     "Klicken Sie OK wenn es weitergehen kann. Click OK if it can continue!"));

        // Script names use the current date, not the handover date, plus a batch counter starting
        // at 1.
        const QString day = platform::formatDate(QDate::currentDate(), QStringLiteral("yyyymmdd"));
        QCOMPARE(scriptsWritten(),
                 QStringList({day + QStringLiteral("_1.zcr"), day + QStringLiteral("_2.zcr")}));
        QCOMPARE(shell.calls.size(), 2);
        for (int b = 0; b < 2; ++b) {
            const auto &call = shell.calls.at(b);
            QCOMPARE(call.what, QStringLiteral("start"));
            QCOMPARE(call.start.program, m_kelvoro);
            // The password goes as a line on Kelvoro's standard input, never as an argument.
            QCOMPARE(
                call.start.arguments,
                QStringList({QStringLiteral("--text2-stdin"), QStringLiteral("START"),
                             tipsFolder() + QLatin1Char('/') + scriptsWritten().at(b),
                             QStringLiteral("0"), QStringLiteral("spieler"), QStringLiteral("0")}));
            QCOMPARE(call.start.standardInput, QByteArray("Ge heim\"1\n"));
            // No extra environment is set, so the password does not travel through the environment
            // either.
            QVERIFY(call.start.extraEnvironment.isEmpty());
        }

        const QByteArray first = readAll(tipsFolder() + QLatin1Char('/') + scriptsWritten().at(0));
        const QByteArray second = readAll(tipsFolder() + QLatin1Char('/') + scriptsWritten().at(1));
        // Script lines end with CRLF. The placeholders are replaced by the tip's numbers in tip
        // order.
        QVERIFY(first.contains("\r\nFORM:0,tipp1_z1,1\r\nFORM:0,tipp1_z2,11\r\n"));
        QVERIFY(first.contains("\r\nFORM:0,tipp3_e2,4\r\n"));
        QVERIFY(first.contains("\r\nFORM:0,tipp4_z1,4\r\n")); // the rejected line took no place
        QVERIFY(first.contains("\r\nFORM:0,tipp12_z5,41\r\n"));
        QVERIFY(first.contains("\r\nFORM:0,tipp12_e2,4\r\n"));
        QVERIFY(second.contains("\r\nFORM:0,tipp1_z1,5\r\nFORM:0,tipp1_z2,15\r\n"));
        // Slots after the last tip of a batch are filled with empty values rather than left as
        // placeholders.
        QVERIFY(second.contains("\r\nFORM:0,tipp1_e2,4\r\nFORM:0,tipp2_z1,\r\n"));
        QVERIFY(second.contains("\r\nFORM:0,tipp12_e2,\r\n"));
        QVERIFY(second.contains("\r\nFORM:0,dienstag,NEIN\r\nFORM:0,freitag,JA\r\n"));
        for (const QByteArray &script : {first, second}) {
            // The password field keeps the literal [TEXT2] placeholder; its value reaches Kelvoro
            // only through standard input.
            QVERIFY(script.contains("FORM:0,passwort,[TEXT2]\r\n"));
            QVERIFY(!script.contains("heim"));
            // No placeholder of these kinds is left behind, and no empty line is produced.
            QVERIFY(!script.contains("[Z1_") && !script.contains("[Z5_") && !script.contains("[S2_")
                    && !script.contains("\n\r\n"));
            QVERIFY(script.endsWith("QUIT\r\n"));
        }

        // The values are stored; the empty numbers became "0"; the password is not in clear.
        const platform::SettingsStore s(QStringLiteral("Drovanik"));
        // Empty ZAHL fields are stored as "0", the same value that is passed on Kelvoro's command
        // line.
        QCOMPARE(*s.readString(QStringLiteral("PelkarunZahl1")), QStringLiteral("0"));
        QCOMPARE(*s.readString(QStringLiteral("PelkarunZahl2")), QStringLiteral("0"));
        QVERIFY(!readAll(s.fileName()).contains("heim"));
        QCOMPARE(*platform::SecretStore(QStringLiteral("Drovanik"))
                      .read(QStringLiteral("PelkarunText2")),
                 QStringLiteral("Ge heim\"1"));
    }

    // Exactly twelve tips fit into a single batch, so the "continue" message between batches never
    // comes.
    void twelveTipsOneBatchNoWait()
    {
        QStringList lines;
        for (int i = 0; i < 12; ++i)
            lines << tipLine(i);
        QVERIFY(writeTipFile(tipFile(), lines));
        platform::ScriptedPrompter prompter;
        platform::RecordingShell shell;
        pressWhenShown("BitBtn2");
        // Without a stored template, the script is built from the portal's default one, whose
        // field names carry the "spielschein" form and a "ziehung_" prefix.
        AbgabeForm->startHandover(tipFile(), QDate(2026, 12, 14)); // a Monday
        QVERIFY(prompter.entries.isEmpty());
        QCOMPARE(shell.calls.size(), 1);
        QCOMPARE(scriptsWritten().size(), 1);
        const QByteArray script =
            readAll(tipsFolder() + QLatin1Char('/') + scriptsWritten().first());
        // The default template of the portal when none was stored.
        QVERIFY(script.contains("FORM:spielschein,tipp12_e2,4\r\n"));
        QVERIFY(script.contains(
            "FORM:spielschein,ziehung_dienstag,JA\r\nFORM:spielschein,ziehung_freitag,NEIN\r\n"));
        QVERIFY(
            script.contains("MELDUNG:Please check the numbers, then you are ready to play.\r\n"));
    }

    // An empty tip file still produces one script, with every tip field left empty, and starts
    // Kelvoro once.
    void emptyTipFileStillStartsOnce()
    {
        QVERIFY(writeTipFile(tipFile(), {}));
        platform::ScriptedPrompter prompter;
        platform::RecordingShell shell;
        pressWhenShown("BitBtn2");
        AbgabeForm->startHandover(tipFile(), QDate(2026, 12, 14));
        QCOMPARE(shell.calls.size(), 1);
        const QByteArray script =
            readAll(tipsFolder() + QLatin1Char('/') + scriptsWritten().first());
        QVERIFY(script.contains("FORM:spielschein,tipp1_z1,\r\n"));
    }

    // Cancel writes no script, starts nothing and stores no template choice. The settings file was
    // removed by init, so the key cannot be left over from an earlier test.
    void cancelStartsNothing()
    {
        QVERIFY(writeTipFile(tipFile(), {tipLine(0)}));
        platform::ScriptedPrompter prompter;
        platform::RecordingShell shell;
        pressWhenShown("BitBtn3");
        AbgabeForm->startHandover(tipFile(), QDate(2026, 12, 14));
        QVERIFY(shell.calls.isEmpty());
        QVERIFY(scriptsWritten().isEmpty());
        QVERIFY(!platform::SettingsStore(QStringLiteral("Drovanik"))
                     .contains(QStringLiteral("PelkarunScript")));
    }

    // When the chosen template file does not exist, the entered values are still stored, but no
    // script is written, nothing is started and no message is shown.
    void missingTemplateStoresValuesOnly()
    {
        QVERIFY(writeTipFile(tipFile(), {tipLine(0)}));
        platform::SettingsStore(QStringLiteral("Drovanik"))
            .writeString(QStringLiteral("PelkarunScript"),
                         scriptFolder() + QStringLiteral("/Gibtesnicht.zcr"));
        platform::ScriptedPrompter prompter;
        platform::RecordingShell shell;
        pressWhenShown("BitBtn2");
        AbgabeForm->startHandover(tipFile(), QDate(2026, 12, 14));
        QVERIFY(shell.calls.isEmpty());
        QVERIFY(prompter.entries.isEmpty());
        QCOMPARE(*platform::SettingsStore(QStringLiteral("Drovanik"))
                      .readString(QStringLiteral("PelkarunZahl1")),
                 QStringLiteral("0"));
    }

    // Thirteen lines make two batches. The failing start of the first batch produces a single
    // message naming the program path, and the second batch is never started, so the prompt
    // between batches never appears either.
    void failedStartIsReportedAndStops()
    {
        QStringList lines;
        for (int i = 0; i < 13; ++i)
            lines << tipLine(i % 12);
        QVERIFY(writeTipFile(tipFile(), lines));
        platform::ScriptedPrompter prompter;
        platform::RecordingShell shell;
        shell.result = false;
        prompter.answer(platform::Ok);
        pressWhenShown("BitBtn2");
        AbgabeForm->startHandover(tipFile(), QDate(2026, 12, 14));
        QCOMPARE(shell.calls.size(), 1);
        QCOMPARE(prompter.entries.size(), 1);
        QVERIFY(prompter.entries.first().text.contains(m_kelvoro));
    }

    // The template's bytes, including high bytes outside ASCII, are copied unchanged. The last
    // line, which lacks a line ending, gets a CRLF added.
    void templateEncodingIsKept()
    {
        const QString templ = scriptFolder() + QStringLiteral("/Alt.zcr");
        writeFile(templ, "// Gr\xfc\xdf\r\nFORM:0,a,[Z1_1]");
        QVERIFY(writeTipFile(tipFile(), {tipLine(0)}));
        platform::SettingsStore(QStringLiteral("Drovanik"))
            .writeString(QStringLiteral("PelkarunScript"), templ);
        platform::ScriptedPrompter prompter;
        platform::RecordingShell shell;
        pressWhenShown("BitBtn2");
        AbgabeForm->startHandover(tipFile(), QDate(2026, 12, 14));
        QCOMPARE(readAll(tipsFolder() + QLatin1Char('/') + scriptsWritten().first()),
                 QByteArray("// Gr\xfc\xdf\r\nFORM:0,a,1\r\n"));
        QFile::remove(templ);
    }

    // Signs a fresh template with a new key pair and sets the matching public key. The test then
    // checks that Cancel sends no request, while OK fetches the text and its signature and
    // replaces the local template before building the script.
    void okRefreshesTheChosenTemplateCancelDoesNot()
    {
        QVERIFY(sodium_init() >= 0);
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        unsigned char sk[crypto_sign_SECRETKEYBYTES];
        crypto_sign_keypair(pk, sk);
        setTemplatePublicKey(QByteArray(reinterpret_cast<const char *>(pk), sizeof pk));
        const QByteArray fresh = "// refreshed\r\nFORM:0,neu,[Z1_1]\r\n";
        const QByteArray sig = signTemplate(
            fresh, QStringLiteral("Refresh.zcr"), QDateTime::currentDateTimeUtc().addDays(-1),
            QByteArray(reinterpret_cast<const char *>(sk), sizeof sk));

        const QString templ = scriptFolder() + QStringLiteral("/Refresh.zcr");
        writeFile(templ, "// local\r\nFORM:0,alt,[Z1_1]\r\n");
        {
            QFile f(templ);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Dates the local copy three days back, older than the one-day-old date that the stub
            // serves with its text.
            QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addDays(-3),
                                  QFileDevice::FileModificationTime));
        }
        HttpStub server;
        server.answers.insert(
            "/scripts/Refresh.zcr.txt",
            {200, fresh, QDateTime::currentDateTimeUtc().addDays(-1), "text/plain"});
        server.answers.insert("/scripts/Refresh.zcr.txt.sig",
                              {200, sig, {}, "application/octet-stream"});
        platform::SettingsStore(QStringLiteral("Pelkarun"))
            .writeString(QStringLiteral("ScriptServer"), server.base());
        platform::SettingsStore(QStringLiteral("Drovanik"))
            .writeString(QStringLiteral("PelkarunScript"), templ);
        QVERIFY(writeTipFile(tipFile(), {tipLine(0)}));

        platform::ScriptedPrompter prompter;
        platform::RecordingShell shell;
        pressWhenShown("BitBtn3");
        AbgabeForm->startHandover(tipFile(), QDate(2026, 12, 14));
        QVERIFY(server.requests.isEmpty());

        pressWhenShown("BitBtn2");
        AbgabeForm->startHandover(tipFile(), QDate(2026, 12, 14));
        // Put back before the checks, because a failing QCOMPARE returns at once and would
        // otherwise leave the stub address and key in place for later tests.
        platform::SettingsStore(QStringLiteral("Pelkarun"))
            .writeString(QStringLiteral("ScriptServer"), m_closedServer);
        setTemplatePublicKey({});
        // Two requests: the template text and its ".sig" file.
        QCOMPARE(server.requests.size(), 2);
        QCOMPARE(readAll(templ), fresh);
        QCOMPARE(readAll(tipsFolder() + QLatin1Char('/') + scriptsWritten().first()),
                 QByteArray("// refreshed\r\nFORM:0,neu,1\r\n"));
        QFile::remove(templ);
    }

    // Cancel pressed while OK waits for the refresh wins: the refresh ends at once, nothing is
    // started and no value is stored.
    void cancelWhileTheRefreshWaits()
    {
        // Each accepted socket is kept in held, so the connection stays open and unanswered. A
        // non-empty held also tells the Cancel timer that the request has arrived.
        QTcpServer silent; // takes the request and never answers
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        QList<QTcpSocket *> held;
        connect(&silent, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket *c = silent.nextPendingConnection())
                held << c;
        });
        platform::SettingsStore(QStringLiteral("Pelkarun"))
            .writeString(QStringLiteral("ScriptServer"),
                         QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
        QVERIFY(writeTipFile(tipFile(), {tipLine(0)}));
        platform::ScriptedPrompter prompter;
        platform::RecordingShell shell;

        // OK, and once the request has reached the server, Cancel (a timer of its own: OK's
        // click returns only when the refresh has ended).
        QTimer ok;
        ok.setInterval(10);
        connect(&ok, &QTimer::timeout, this, [&] {
            if (!ZCRForm->isVisible())
                return;
            ok.stop();
            // Fills a dialog field before OK, so the check below can show that even an entered
            // value is not stored when Cancel wins.
            ZCRForm->LabeledEdit4->setText(QStringLiteral("spieler"));
            ZCRForm->BitBtn2->click();
        });
        bool cancelled = false;
        QTimer cancel;
        cancel.setInterval(10);
        connect(&cancel, &QTimer::timeout, this, [&] {
            // Cancel is pressed only once the dialog is open, its refresh is running and the
            // server holds the connection; otherwise the test could cancel before OK was ever
            // pressed.
            if (!ZCRForm->isVisible() || !ZCRForm->isRefreshing() || held.isEmpty())
                return;
            cancel.stop();
            cancelled = true;
            ZCRForm->BitBtn3->click();
        });
        ok.start();
        cancel.start();
        QElapsedTimer clock;
        clock.start();
        AbgabeForm->startHandover(tipFile(), QDate(2026, 12, 14));
        ok.stop();
        cancel.stop();
        // Restored before the checks, for the same reason as in the refresh test above.
        platform::SettingsStore(QStringLiteral("Pelkarun"))
            .writeString(QStringLiteral("ScriptServer"), m_closedServer);

        QVERIFY(cancelled);
        QVERIFY(clock.elapsed() < 4000); // the refresh would wait 5 s for an answer
        QVERIFY(!ZCRForm->isVisible());
        QVERIFY(shell.calls.isEmpty());
        QVERIFY(scriptsWritten().isEmpty());
        const platform::SettingsStore s(QStringLiteral("Drovanik"));
        QVERIFY(!s.contains(QStringLiteral("PelkarunScript")));
        QVERIFY(!s.contains(QStringLiteral("PelkarunText1")));
        QVERIFY(prompter.entries.isEmpty());
        // Frees the sockets that the server handed over and that were never answered.
        qDeleteAll(held);
    }

    // ZAHL1 and ZAHL2 are numbers: anything else is refused in the dialog with a message, so it
    // never reaches Kelvoro's command line.
    void numbersOnly_data()
    {
        QTest::addColumn<QString>("zahl1");
        QTest::addColumn<QString>("zahl2");
        QTest::addColumn<QString>("refused"); // the caption named in the message; empty: accepted
        QTest::newRow("option for the browser") << "--webEngineArgs"
                                                << ""
                                                << "ZAHL1";
        QTest::newRow("option for Qt") << "3"
                                       << "-platformpluginpath"
                                       << "ZAHL2";
        QTest::newRow("word") << "zwölf"
                              << "1"
                              << "ZAHL1";
        QTest::newRow("number and more") << "12 x"
                                         << ""
                                         << "ZAHL1";
        // A decimal and a negative number count as numbers, while "-platformpluginpath", which
        // also starts with a minus, is refused.
        QTest::newRow("numbers") << "12.5"
                                 << "-3"
                                 << "";
        QTest::newRow("empty ones become 0") << ""
                                             << ""
                                             << "";
    }
    void numbersOnly()
    {
        QFETCH(QString, zahl1);
        QFETCH(QString, zahl2);
        QFETCH(QString, refused);
        QVERIFY(writeTipFile(tipFile(), {tipLine(0)}));
        platform::ScriptedPrompter prompter;
        platform::RecordingShell shell;
        // This answer is used by the refusal message; rows that are accepted show no message and
        // leave it unused.
        prompter.answer(platform::Ok);
        bool stayedOpen = false;
        QTimer press;
        press.setInterval(10);
        connect(&press, &QTimer::timeout, this, [&] {
            if (!ZCRForm->isVisible())
                return;
            press.stop();
            ZCRForm->LabeledEdit2->setText(zahl1);
            ZCRForm->LabeledEdit3->setText(zahl2);
            ZCRForm->BitBtn2->click();
            // The click is handled at once, so visibility right after it shows whether OK was
            // refused. A refused dialog is then cancelled, so that startHandover can return.
            stayedOpen = ZCRForm->isVisible();
            if (stayedOpen)
                ZCRForm->BitBtn3->click();
        });
        press.start();
        AbgabeForm->startHandover(tipFile(), QDate(2026, 12, 14));
        press.stop();
        if (refused.isEmpty()) {
            QVERIFY(!stayedOpen);
            QVERIFY(prompter.entries.isEmpty());
            QCOMPARE(shell.calls.size(), 1);
            // Positions 3 to 5 of the arguments hold ZAHL1, the empty stored text and ZAHL2. For
            // example, the "numbers" row gives {"12.5", "", "-3"} and the empty row gives {"0",
            // "", "0"}.
            QCOMPARE(shell.calls.first().start.arguments.mid(3, 3),
                     QStringList({zahl1.isEmpty() ? QStringLiteral("0") : zahl1, QString(),
                                  zahl2.isEmpty() ? QStringLiteral("0") : zahl2}));
        } else {
            QVERIFY(stayedOpen);
            QCOMPARE(prompter.entries.size(), 1);
            QVERIFY(prompter.entries.first().text.startsWith(
                refused + QStringLiteral(" muss eine Zahl sein")));
            QVERIFY(shell.calls.isEmpty());
            QVERIFY(!platform::SettingsStore(QStringLiteral("Drovanik"))
                         .contains(QStringLiteral("PelkarunZahl1")));
        }
    }

    // After the shipped scripts are installed, the list holds two entries and defaults to
    // TestPage.zcr. A path the user typed survives a second FormShow, and a cancelled file choice
    // keeps the previous one.
    void templateDialogLists()
    {
        installShippedScripts();
        TZCRForm dialog;
        dialog.FormShow();
        QCOMPARE(dialog.LabeledEdit1->count(), 2);
        QCOMPARE(dialog.LabeledEdit1->currentText(),
                 scriptFolder() + QStringLiteral("/TestPage.zcr"));
        dialog.LabeledEdit1->setCurrentText(QStringLiteral("/somewhere/own.zcr"));
        dialog.FormShow();
        QCOMPARE(dialog.LabeledEdit1->currentText(), QStringLiteral("/somewhere/own.zcr"));

        platform::ScriptedPrompter prompter;
        prompter.answer(QStringLiteral("/chosen/x.zcr"));
        dialog.BitBtn1Click();
        QCOMPARE(dialog.LabeledEdit1->currentText(), QStringLiteral("/chosen/x.zcr"));
        prompter.cancel();
        dialog.BitBtn1Click();
        QCOMPARE(dialog.LabeledEdit1->currentText(), QStringLiteral("/chosen/x.zcr"));
    }

    // An existing user file with a shipped name is left alone. Only after it is removed does
    // installation put the shipped copy back.
    void shippedCopiesNeverReplaceUserFiles()
    {
        const QString mine = scriptFolder() + QStringLiteral("/TestPage.zcr");
        writeFile(mine, "// mine\r\n");
        installShippedScripts();
        QCOMPARE(readAll(mine), QByteArray("// mine\r\n"));
        QFile::remove(mine);
        installShippedScripts();
        QVERIFY(readAll(mine).startsWith("// Tarvelins Valdrix"));
    }
};

// The temporary home is set before QApplication and the names are set, so settings, tips and
// script folders all land inside it. It is deleted when main returns.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    testsupport::useTemporaryHome(home);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tarvelin"));
    QApplication::setApplicationName(QStringLiteral("Pelkarun"));
    TestHandover t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_handover.moc"
