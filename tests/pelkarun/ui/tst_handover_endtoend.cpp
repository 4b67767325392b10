// End to end: the generator's tips of a fixed lucky number, handed over to a real Kelvoro process
// that fills the project's test page served here; the page receives exactly the tips, and the
// password reaches Kelvoro without ever standing in a process's argument list or environment.
#include "tests/pelkarun/drawcsv.h"
#include "tests/pelkarun/httpstub.h"
#include "tests/pelkarun/support.h"

#include "pelkarun/core/handover/handover.h"
#include "pelkarun/ui/handover/tzcrform.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"
#include "platform/secretstore.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "support/waiting.h"

#include <QDateEdit>
#include <QDirIterator>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTimer>
#include <QUrlQuery>

#include <signal.h>

using namespace pelkarun;

namespace {

// Builds the form Kelvoro fills: two login fields, then seven fields for each of 12 tips, two more
// fields and a submit button, posting to /empfang. The 12 tip blocks match the 12 rows the test
// generates and checks field by field.
QByteArray testPage()
{
    QByteArray html =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Tippschein</title></head><body>"
        "<form method=\"post\" action=\"/empfang\">"
        "<input name=\"benutzer\"><input name=\"passwort\" type=\"password\">";
    for (int n = 1; n <= 12; ++n) {
        // Five main-number fields per tip, named like tipp3_z1 … tipp3_z5; the two euro fields
        // follow as tipp3_e1 and tipp3_e2.
        for (int k = 1; k <= 5; ++k)
            html +=
                "<input name=\"tipp" + QByteArray::number(n) + "_z" + QByteArray::number(k) + "\">";
        html += "<input name=\"tipp" + QByteArray::number(n) + "_e1\"><input name=\"tipp"
                + QByteArray::number(n) + "_e2\">";
    }
    // The form's action is /empfang, so the POST the test waits for arrives there and its body
    // holds every field by name.
    html += "<input name=\"dienstag\"><input name=\"freitag\">"
            "<input type=\"submit\" name=\"absenden\" value=\"Abgeben\"></form></body></html>";
    return html;
}

// Every process's argument list (any local user can read it), or its environment (its owner can).
QList<QPair<qint64, QByteArray>> procFiles(const QString &name = QStringLiteral("cmdline"))
{
    QList<QPair<qint64, QByteArray>> out;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        bool ok = false;
        // Entries under /proc whose names are not numbers are not processes and are skipped.
        const qint64 pid = it.fileName().toLongLong(&ok);
        if (!ok)
            continue;
        QFile f(it.filePath() + QLatin1Char('/') + name);
        // A file that cannot be opened, for example because the process has ended or belongs to
        // another user, is left out, so the scan covers only what this user can read.
        if (f.open(QIODevice::ReadOnly))
            out.append({pid, f.readAll()});
    }
    return out;
}

// Returns the pids whose raw argument list contains needle; the arguments are joined by NUL bytes,
// so a needle without NULs matches only inside a single argument.
QList<qint64> processesWith(const QByteArray &needle)
{
    QList<qint64> pids;
    for (const auto &[pid, cmd] : procFiles())
        if (cmd.contains(needle))
            pids << pid;
    return pids;
}

} // namespace

class TestHandoverEndToEnd : public QObject, public testsupport::WindowFixture<> {
    Q_OBJECT
    TForm1 &w() { return *Form1; }

private slots:
    void initTestCase()
    {
        // The whole test is skipped, not failed, when the real Kelvoro or the draw history is not
        // there.
        if (!QFileInfo(QStringLiteral(KELVORO_EXE)).isExecutable())
            QSKIP("kelvoro is not built");
        if (!QFileInfo::exists(QStringLiteral(TARVELIN_SHARED_DATA "/eurojackpot-draws.csv")))
            QSKIP("the real draw history is absent");
        platform::SecretStore::setKeyringEnabled(false);
    }

    void init()
    {
        // Starts are recorded and still carried out, so the real Kelvoro process runs while
        // shell->calls can be checked.
        setUp(PassThroughStarts);
        testsupport::writeBytes(w().drawFilePath(),
                                testsupport::recordsBytes(testdata::drawsFromCsv(QStringLiteral(
                                    TARVELIN_SHARED_DATA "/eurojackpot-draws.csv"))));
        w().DateTimePicker1->setDate(QDate::currentDate());
        w().SpeedButton5Click(nullptr);
        // Prompts raised while the window loads are dropped, so later checks see only this test's
        // boxes.
        prompts->clear();
    }

    void cleanup() { tearDown(); }

    void generatedTipsReachThePage()
    {
        // The generator's tips of lucky number 4711.
        prompts->answer(QStringLiteral("4711"));
        // The queued 4711 answers the prompt this click raises.
        w().SpeedButton13Click(nullptr);
        w().UpDown[8]->setValue(12);
        w().Label28Click(nullptr);
        // Only rows whose first field is filled count as tips; the page's blocks after the last
        // tip are expected empty.
        QList<std::array<QString, 7>> tips;
        for (int r = 1; r <= 12; ++r)
            if (!w().tipRowTexts(r)[0].isEmpty())
                tips << w().tipRowTexts(r);
        QVERIFY(!tips.isEmpty());
        prompts->clear();

        HttpStub page;
        page.answers.insert("/tipps", {200, testPage(), {}, "text/html; charset=utf-8"});
        page.answers.insert("/empfang", {200, "<html><body>Danke</body></html>", {}, "text/html"});
        {
            platform::SettingsStore s(QStringLiteral("Drovanik"));
            s.writeString(QStringLiteral("PelkarunScript"),
                          scriptFolder() + QStringLiteral("/TestPage.zcr"));
            // The stub's port is stored here, so Kelvoro's script reaches the local page.
            s.writeString(QStringLiteral("PelkarunZahl1"), QString::number(page.port()));
            s.writeString(QStringLiteral("PelkarunText1"), QStringLiteral("spieler"));
        }
        // Unique to this run: other test runs on the machine must not find or hide it.
        const QString password =
            QStringLiteral("pw ge-heim %1").arg(QRandomGenerator::global()->generate());
        // The password goes only into the secret store, never into settings or the command line.
        QVERIFY(platform::SecretStore(QStringLiteral("Drovanik"))
                    .write(QStringLiteral("PelkarunText2"), password));
        // The script server points at port 1 on the local host, so no remote server is reached.
        platform::SettingsStore(QStringLiteral("Pelkarun"))
            .writeString(QStringLiteral("ScriptServer"), QStringLiteral("http://127.0.0.1:1"));

        const QByteArray path = qgetenv("PATH");
        // Kelvoro's build folder goes first on the PATH, so the real program is the one found; the
        // old PATH is restored right after the click.
        qputenv("PATH", QFile::encodeName(QFileInfo(QStringLiteral(KELVORO_EXE)).absolutePath())
                            + ":" + path);
        QTimer press;
        press.setInterval(20);
        // The template dialog's own event loop blocks OnlineTippClick, so this timer polls every
        // 20 ms and presses OK from inside that loop. Stopping first makes sure it presses only
        // once.
        connect(&press, &QTimer::timeout, this, [&press] {
            if (ZCRForm && ZCRForm->isVisible()) {
                press.stop();
                ZCRForm->BitBtn2->click();
            }
        });
        press.start();
        w().OnlineTippClick(nullptr);
        qputenv("PATH", path);

        QCOMPARE(shell->calls.size(), 1);
        const QStringList args = shell->calls.first().start.arguments;
        QCOMPARE(args.size(), 6);
        // "heim" is part of the password, so no argument may hold any piece of it.
        QVERIFY(!args.join(QLatin1Char(' ')).contains(QStringLiteral("heim")));

        WAIT_VERIFY(page.methods.contains("POST"), 120000);
        // Kelvoro still runs (it waits before it quits): no process's argument list or
        // environment holds the password, Kelvoro's and its browser's included.
        const QByteArray secret = password.toUtf8();
        // The third argument is the script path, which identifies the running Kelvoro process in
        // /proc.
        const QByteArray script = QFile::encodeName(args.at(2));
        // Kelvoro must still be running here, or the scan below could not show that its own
        // argument list and environment lack the password.
        QVERIFY(!processesWith(script).isEmpty());
        // Both the argument list and the environment of every readable process are searched for
        // the password's bytes.
        for (const QString &what : {QStringLiteral("cmdline"), QStringLiteral("environ")})
            for (const auto &[pid, bytes] : procFiles(what))
                QVERIFY2(!bytes.contains(secret),
                         qPrintable(QStringLiteral("%1 of %2").arg(what).arg(pid)));

        // requests, methods and bodies are parallel lists, so the POST's index picks its path and
        // body.
        const int post = int(page.methods.indexOf("POST"));
        QCOMPARE(page.requests.at(post), QByteArray("/empfang"));
        // QUrlQuery does not turn '+' into a space, so it is replaced first: "pw+ge-heim+7"
        // becomes "pw ge-heim 7". A literal '+' would arrive as %2B and is not touched.
        QUrlQuery form(QString::fromUtf8(QByteArray(page.bodies.at(post)).replace('+', ' ')));
        const auto value = [&form](const QString &name) {
            return form.queryItemValue(name, QUrl::FullyDecoded);
        };
        QCOMPARE(value(QStringLiteral("benutzer")), QStringLiteral("spieler"));
        QCOMPARE(value(QStringLiteral("passwort")), password);
        for (int n = 1; n <= 12; ++n) {
            const QStringList names = {QStringLiteral("z1"), QStringLiteral("z2"),
                                       QStringLiteral("z3"), QStringLiteral("z4"),
                                       QStringLiteral("z5"), QStringLiteral("e1"),
                                       QStringLiteral("e2")};
            for (int k = 0; k < 7; ++k) {
                // Tip blocks after the last generated tip must arrive empty.
                const QString expected = n <= tips.size() ? tips.at(n - 1)[size_t(k)] : QString();
                QCOMPARE(value(QStringLiteral("tipp%1_%2").arg(n).arg(names.at(k))), expected);
            }
        }

        // The script ends with QUIT; stop a Kelvoro that hangs so no process outlives the test.
        if (!testsupport::waitUntil([&] { return processesWith(script).isEmpty(); }, 30000)) {
            for (qint64 pid : processesWith(script))
                ::kill(pid_t(pid), SIGTERM);
            QFAIL("Kelvoro did not quit at the end of the script");
        }
    }
};

PELKARUN_TEST_MAIN(TestHandoverEndToEnd)
#include "tst_handover_endtoend.moc"
