// Page commands run by the script engine in the main window, and the page-load gate, against
// pages served on 127.0.0.1 by the test.
#include "kelvoro/core/commandline.h"
#include "kelvoro/pagefixture.h"
#include "kelvoro/ui/startup.h"
#include "kelvoro/ui/tmainform.h"
#include "kelvoro/windowtestmain.h"
#include "platform/prompter.h"
#include "platform/textcodec.h"
#include "support/filebytes.h"
#include "support/waiting.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

using namespace kelvoro;

namespace {

const char kShop[] = R"(<!DOCTYPE html><html><head><title>Laden</title></head><body>
<p id="gruss">Hallo Welt</p>
<form name="suche" action="/answer" method="get"><input name="q"><input name="anzahl"></form>
<form name="langsam" action="/slow" method="get"><input name="x" value="1"></form>
<div id="preis">Preis: [1.234,50] EUR</div>
<div style="height:3000px"></div><a name="unten" id="unten">unten</a>
</body></html>)";

// Nothing on it but an empty field: the page has no contentful paint of its own.
const char kKeys[] = R"(<!DOCTYPE html><html><head><title>K</title></head><body>
<form><input name="q"></form></body></html>)";

} // namespace

class TestMainFormPages : public QObject {
    Q_OBJECT
    QTemporaryDir m_work;
    PageFixtureServer m_server;
    TMainForm *m_form = nullptr;
    std::unique_ptr<platform::ScriptedPrompter> m_prompter;

    void setScript(const QString &text) { m_form->Memo1->setPlainText(text); }
    // Presses the start/stop button and waits for the run to end. It assumes no run is active,
    // because a second click stops a run instead of starting one. It returns false if the run is
    // still going after timeoutMs.
    bool runToEnd(int timeoutMs = 20000)
    {
        m_form->Button5Click();
        return testsupport::waitUntil([this] { return !m_form->isRunning(); }, timeoutMs);
    }
    // A script whose only line is the shop URL makes the run load that page. The run ending does
    // not prove the page is shown, so this also waits for the title "Laden".
    bool loadShop()
    {
        setScript(m_server.url(QStringLiteral("/laden.html")));
        return runToEnd()
               && testsupport::waitUntil(
                   [this] { return m_form->browser()->title() == QLatin1String("Laden"); }, 10000);
    }

private slots:
    // Sets the temporary directory as the working directory so that files written by scripts
    // (antwort.txt, Test.zcr) land in m_work, where the tests read them back. The pages and slowMs
    // are set before start() so that the server is complete when it begins answering.
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        QDir::setCurrent(m_work.path());
        m_server.pages.insert(QStringLiteral("/laden.html"), kShop);
        m_server.pages.insert(QStringLiteral("/k.html"), kKeys);
        m_server.slowMs = 1500;
        QVERIFY(m_server.start());
        m_prompter = std::make_unique<platform::ScriptedPrompter>();
        QVERIFY(testsupport::showKelvoroWindow(m_form, 1200, 800)); // no mouse abort in these runs
    }
    void cleanupTestCase()
    {
        testsupport::closeKelvoroWindow(m_form);
        m_prompter.reset();
    }
    // Stops any run a failed test left going and clears the registers, so each test's checks
    // against 0.0 and empty text start from a known state.
    void init()
    {
        m_form->stopRun();
        m_form->setRegistersQuietly(QString(), 0.0, QString(), 0.0);
    }

    void fillSubmitAndReadTheAnswer()
    {
        QVERIFY(loadShop());
        // The index of #gruss among all elements is computed in the page itself, so the script's
        // INNERTEXT and the expected saved file use the same numbering.
        QString index;
        m_form->browser()->page()->runJavaScript(
            QStringLiteral("String(Array.prototype.indexOf.call(document.all, "
                           "document.getElementById('gruss')))"),
            [&](const QVariant &v) { index = v.toString(); });
        // runJavaScript answers asynchronously, and the callback writes to this local by
        // reference, so the test must wait for it here.
        WAIT_VERIFY(!index.isEmpty(), 10000);
        // Trace: TEXT1 is set and typed into q. ZAHL2 becomes the index of the element holding
        // "Hallo Welt", and TEXT2 becomes its inner text. TEXT1 then briefly becomes "<0>Hallo
        // Welt": the missing text gives index 0, and the failed OUTERTEXT leaves the earlier text.
        // The price "1.234,50" between the brackets becomes ZAHL1 = 1234.5, the form is submitted,
        // and the registers are saved.
        setScript(QStringLiteral("SETTEXT1=Kaffee\n"
                                 "FORM:suche,q,[TEXT1]\n"
                                 "SETZAHL2=[INDEXHallo Welt]\n"
                                 "SETTEXT2=[INNERTEXT%1]\n"
                                 "SETTEXT1=<[INDEXgibtsnicht]>[OUTERTEXT99999]\n"
                                 "WARTEZEIT:10\n"
                                 "SETTEXT1=Kaffee\n"
                                 "SUCHEZAHL1:Preis\n[\n]\n"
                                 "FORM:suche,,SUBMIT\n"
                                 "SUCHETEXT1:Antwort\nq=\n&amp;\n"
                                 "SAVEDATEN:antwort.txt")
                      .arg(index));
        // Started without runToEnd so that the short-lived intermediate TEXT1 can be caught while
        // the run is still going.
        m_form->Button5Click();
        WAIT_COMPARE(m_form->text1(), QStringLiteral("<0>Hallo Welt"),
                     20000); // [OUTERTEXT fails: the text read before
        QVERIFY(testsupport::waitUntil([this] { return !m_form->isRunning(); }, 20000));
        QCOMPARE(m_form->browser()->url().path(), QStringLiteral("/answer"));
        QCOMPARE(m_form->zahl1(), 1234.5);
        QCOMPARE(m_form->text1(), QStringLiteral("Kaffee"));
        // The saved lines hold TEXT1, ZAHL1 written with a decimal comma, TEXT2 and ZAHL2, each
        // ended by CR LF.
        QCOMPARE(testsupport::fileBytes(m_work.filePath(QStringLiteral("antwort.txt"))),
                 "Kaffee\r\n1234,5\r\nHallo Welt\r\n" + index.toUtf8() + "\r\n");
        QCOMPARE(m_form->registerDisplay(), QStringLiteral("Daten gespeichert :antwort.txt"));
    }

    // A page command naming a missing form neither ends the run nor advances it. The script stays
    // on that line, so the following SETZAHL1 never runs.
    void failingPageCommandStaysAndShowsTheCatchAll()
    {
        QVERIFY(loadShop());
        setScript(QStringLiteral("FORM:gibtsnicht,q,x\nSETZAHL1=1"));
        m_form->Button5Click();
        WAIT_COMPARE(m_form->statusBarText(1), QStringLiteral("Fehler in Timerfunktion!"), 10000);
        // Gives the run time to move past the failing line if it were going to, before the test
        // checks that it did not.
        testsupport::spin(300);
        QVERIFY(m_form->isRunning());
        QVERIFY(m_form->Memo1->toPlainText().startsWith(QLatin1String("FORM:gibtsnicht")));
        QCOMPARE(m_form->zahl1(), 0.0);
        m_form->Button5Click(); // stop
        QVERIFY(!m_form->isRunning());
    }

    // A step that starts a load (here a submit to a page that answers late) must not let the
    // next step run before the page is there, however short the step interval.
    void readyOnHoldsStepsWhileAPageLoads()
    {
        QVERIFY(loadShop());
        setScript(QStringLiteral("TIMERTEMPO:1\nREADYON\nFORM:langsam,,SUBMIT\nSETZAHL1=1"));
        m_form->Button5Click();
        // Waits until the submit has actually started its load. Before that, the zahl1 check below
        // would prove nothing.
        WAIT_VERIFY(m_form->loadInFlight(), 10000);
        // 600 ms is well short of the server's 1500 ms delay, so the next step must still be held.
        testsupport::spin(600); // the page answers after 1.5 s
        QCOMPARE(m_form->zahl1(), 0.0);
        QVERIFY(testsupport::waitUntil([this] { return !m_form->isRunning(); }, 15000));
        QCOMPARE(m_form->zahl1(), 1.0);
        QCOMPARE(m_form->browser()->url().path(), QStringLiteral("/slow"));
    }

    void readyOffGoesOnWhileAPageLoads()
    {
        QVERIFY(loadShop());
        setScript(QStringLiteral("TIMERTEMPO:1\nREADYOFF\nFORM:langsam,,SUBMIT\nSETZAHL1=2"));
        // The 1200 ms limit is below the 1500 ms answer delay, so the run can only finish in time
        // if it did not wait for the page.
        QVERIFY(runToEnd(1200)); // long before the page answers
        QCOMPARE(m_form->zahl1(), 2.0);
        WAIT_COMPARE(m_form->browser()->url().path(), QStringLiteral("/slow"), 10000);
        // Lets the late load finish so that it cannot land during the next test's loadShop.
        WAIT_VERIFY(!m_form->loadInFlight(), 10000);
    }

    // With READYOFF a page command works on the page as it is while the next one loads: here the
    // shop, since the page the submit asked for answers late.
    void readyOffPageCommandsReadThePageAsItIs()
    {
        QVERIFY(loadShop());
        setScript(QStringLiteral("TIMERTEMPO:1\nREADYOFF\nFORM:langsam,,SUBMIT\nWARTEZEIT:300\n"
                                 "SUCHE:Hallo Welt\n"
                                 "SETZAHL1=1\nSETZAHL1=2\nSUCHETEXT1:Preis:\n[\n]"));
        m_form->Button5Click();
        bool loadingAtTheEnd = false;
        // loadInFlight is sampled on every poll. The value kept is from the poll that saw the run
        // end, so it tells whether the load was still pending at that moment.
        QVERIFY(testsupport::waitUntil(
            [&] {
                loadingAtTheEnd = m_form->loadInFlight();
                return !m_form->isRunning();
            },
            10000));
        QVERIFY(loadingAtTheEnd);
        QCOMPARE(m_form->zahl1(), 1.0); // found on the shop page
        QCOMPARE(m_form->text1(), QStringLiteral("1.234,50"));
        WAIT_COMPARE(m_form->browser()->url().path(), QStringLiteral("/slow"), 10000);
        WAIT_VERIFY(!m_form->loadInFlight(), 10000);
    }

    // F4 in the editor or in the browser toggles TEST: start from the editor text saved to
    // "Test.zcr", stop with the editor text restored from it.
    void f4TogglesTheTestRun_data()
    {
        QTest::addColumn<bool>("inBrowser");
        QTest::newRow("editor") << false;
        QTest::newRow("browser") << true;
    }
    void f4TogglesTheTestRun()
    {
        QFETCH(bool, inBrowser);
        QVERIFY(loadShop());
        const QString text = QStringLiteral("SETZAHL1=5\nWARTEZEIT:1000\nSETZAHL1=6\n");
        setScript(text);
        // The cast gives both branches of the conditional the same type. For the browser case, the
        // key goes to the view's focus proxy.
        QWidget *target =
            inBrowser ? m_form->browser()->focusProxy() : static_cast<QWidget *>(m_form->Memo1);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_F4);
        QVERIFY(m_form->isRunning());
        QCOMPARE(m_form->button5Caption(), QStringLiteral("STOPP"));
        // The editor text is stored with CR LF line ends in the working directory.
        QCOMPARE(testsupport::fileBytes(m_work.filePath(QStringLiteral("Test.zcr"))),
                 QByteArray("SETZAHL1=5\r\nWARTEZEIT:1000\r\nSETZAHL1=6\r\n"));
        WAIT_COMPARE(m_form->zahl1(), 5.0, 10000);
        QVERIFY(!m_form->Memo1->toPlainText().startsWith(QLatin1String("SETZAHL1=5")));
        QTest::keyClick(target, Qt::Key_F4);
        QVERIFY(!m_form->isRunning());
        QCOMPARE(m_form->button5Caption(), QStringLiteral("TEST"));
        // Stopping restores the editor to exactly the text it had before the start, with LF line
        // ends.
        QCOMPARE(m_form->Memo1->toPlainText(), text);
    }

    // Kelvoro started with a script whose keys follow the load of a page with nothing to show but
    // a field: the browser takes keys only once it shows the new page, and they wait for that.
    void keysRightAfterALoadReachThePage_data()
    {
        QTest::addColumn<QString>("tempo");
        // An empty tempo writes no TIMERTEMPO line, so the run uses its default step interval.
        QTest::newRow("default tempo") << QString();
        QTest::newRow("TIMERTEMPO:1") << QStringLiteral("TIMERTEMPO:1\r\n");
    }
    void keysRightAfterALoadReachThePage()
    {
        QFETCH(QString, tempo);
        const QString script = m_work.filePath(QStringLiteral("k.zcr"));
        QVERIFY(platform::writeTextFile(
            script,
            tempo + m_server.url(QStringLiteral("/k.html"))
                + QStringLiteral("\r\nFORM:0,q,SETFOCUS\r\nEINGABE:256,65,0\r\nEINGABE:257,65,0\r\n"
                                 "EINGABE:256,66,0\r\nEINGABE:257,66,0\r\n")));
        // A separate window, owned here and closed at the end. It is given a command line that
        // starts the script file, and it is shown only afterwards.
        std::unique_ptr<TMainForm> fresh(createKelvoroWindows(true));
        CommandLine cl;
        cl.form = CommandLine::Form::Start;
        cl.script = script;
        fresh->setCommandLine(cl);
        fresh->resize(1000, 700);
        fresh->show();
        QVERIFY(testsupport::waitActive(fresh.get()));
        // Waiting for the start first keeps the next wait from passing before the run has even
        // begun.
        QVERIFY(testsupport::waitUntil([&] { return fresh->isRunning(); }, 5000));
        QVERIFY(testsupport::waitUntil([&] { return !fresh->isRunning(); }, 20000));
        // Polled, because the keys may reach the field only after the run has already ended.
        WAIT_COMPARE(testsupport::pageAnswer(fresh->browser()->page(),
                                             QStringLiteral("document.forms[0].q.value")),
                     QStringLiteral("ab"), 3000);
        fresh->close();
    }

    void anchorOnTheSamePageCountsAsLoaded()
    {
        QVERIFY(loadShop());
        // The jump is to an anchor on the page already shown. Under READYON, the run must still
        // end with zahl1 set and no load left pending.
        setScript(QStringLiteral("READYON\n%1#unten\nSETZAHL1=3")
                      .arg(m_server.url(QStringLiteral("/laden.html"))));
        QVERIFY(runToEnd(10000));
        QCOMPARE(m_form->zahl1(), 3.0);
        QVERIFY(!m_form->loadInFlight());
    }
};

KELVORO_WINDOW_TEST_MAIN(TestMainFormPages)

#include "tst_mainform_pages.moc"
