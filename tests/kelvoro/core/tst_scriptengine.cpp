// The script engine without a window: a fake host records what the engine asks of the window.
#include "kelvoro/core/scriptengine.h"
#include "platform/prompter.h"
#include "support/waiting.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

using namespace kelvoro;

namespace {

// Stands in for the window: setters store into public fields, and navigations, clicks, keys and
// closes are recorded. Page commands are not answered; their callbacks wait in
// pendingPageCommands, so a test decides when, and whether, an answer comes.
class FakeHost : public ScriptHost {
public:
    QString script;
    QString status, statusBar, registerDisplay, title, sourceView;
    bool running = false;
    bool stopCaption = false;
    bool timerActive = false;
    int interval = 0;
    bool loading = false;
    QPoint cursor;
    bool mouseBreak = false;
    bool document = false;
    QStringList navigations;
    QList<QPoint> clicks;
    QList<QPair<int, int>> keys;
    int closes = 0;
    // Calling a stored callback later plays the page's answer, even after the run has stopped or
    // moved on.
    QList<PageCommandDone> pendingPageCommands;
    QStringList pageCommandLines;

    QString scriptText() const override { return script; }
    void setScriptText(const QString &text) override { script = text; }
    void setScriptVisible(bool) override {}
    void setSourceViewVisible(bool) override {}
    void setSourceViewText(const QString &text) override { sourceView = text; }
    void setStatus(const QString &text) override { status = text; }
    void setStatusBarMessage(const QString &text) override { statusBar = text; }
    void setRegisterDisplay(const QString &text) override { registerDisplay = text; }
    void setTitle(const QString &text) override { title = text; }
    void showRunning(bool on) override { running = on; }
    void showStopCaption(bool stop) override { stopCaption = stop; }
    bool stepTimerActive() const override { return timerActive; }
    void setStepTimerActive(bool active) override { timerActive = active; }
    void setStepInterval(int ms) override { interval = ms; }
    bool pageLoadInFlight() const override { return loading; }
    QPoint cursorPosition() const override { return cursor; }
    bool mouseBreakArmed() const override { return mouseBreak; }
    void setMouseBreakArmed(bool armed) override { mouseBreak = armed; }
    void setPopupsBlocked(bool) override {}
    void setRightButtonClicks(bool) override {}
    void setPresentation(bool) override {}
    QSize browserSize() const override { return QSize(800, 600); }
    int scriptPanelWidth() const override { return 185; }
    int elementPanelWidth() const override { return 124; }
    void setScriptPanelWidth(int) override {}
    void setElementPanelWidth(int) override {}
    void minimizeWindows() override {}
    void bringToFront() override {}
    void showRemoteBrowser(bool) override {}
    void closeWindow() override { ++closes; }
    void navigate(const QString &address) override { navigations << address; }
    bool hasDocument() const override { return document; }
    QString documentDomain() const override { return QStringLiteral("shop.example"); }
    void runPageCommand(Command, const QString &filledLine, const QStringList &,
                        PageCommandDone done) override
    {
        pageCommandLines << filledLine;
        pendingPageCommands << done;
    }
    // Answers at once with 7, the value pagePlaceholdersResolvedBeforeTheCommand expects in TEXT1.
    void findElementIndex(const QString &, std::function<void(std::optional<int>)> done) override
    {
        done(7);
    }
    void readElementText(const QString &, bool, std::function<void()> done) override { done(); }
    void showElementReport() override {}
    void click(const QPoint &global) override { clicks << global; }
    void sendKey(int message, int key) override { keys << qMakePair(message, key); }
    QString openedScriptPath() const override { return {}; }
    void dataFileWritten(const QString &) override {}
};

// Joins with '\n' and ends the last line with '\n'. An empty list gives an empty string, so a
// fully consumed script compares equal to lines({}).
QString lines(const QStringList &l)
{
    return l.isEmpty() ? QString() : l.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

class TestScriptEngine : public QObject {
    Q_OBJECT
private slots:
    // German is the default locale for every slot; the 2.5 row below expects the number with a
    // comma, written escaped as \x2c.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // Steps of a script on a window without a page: what stays of the script and the registers.
    void steps_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("text1");
        QTest::addColumn<double>("zahl1");
        QTest::addColumn<QString>("status");

        // The expected 10 for "2+3*2" shows the expression is worked left to right: (2+3)*2.
        QTest::newRow("registers and expression") << QStringList{"SETTEXT1=abc", "SETZAHL1=2+3*2"}
                                                  << 2 << QStringList{} << "abc" << 10.0 << "";
        // [ZAHL1] fills TEXT1 with "0", and the second line gives "x0y". The filled text is not
        // searched for placeholders again.
        QTest::newRow("placeholder filled once")
            << QStringList{"SETTEXT1=[ZAHL1]", "SETTEXT1=x[TEXT1]y"} << 2 << QStringList{} << "x0y"
            << 0.0 << "";
        // With ZAHL1 at 5, ">" holds and "<" does not. Three steps clear four lines, so the
        // skipped line costs no step.
        QTest::newRow("condition true skips the else line")
            << QStringList{"SETZAHL1=5", "BEDINGUNG:>", "SETTEXT1=ja", "SETTEXT1=nein"} << 3
            << QStringList{} << "ja" << 5.0 << "";
        QTest::newRow("condition false skips the then line")
            << QStringList{"SETZAHL1=5", "BEDINGUNG:<", "SETTEXT1=ja", "SETTEXT1=nein"} << 3
            << QStringList{} << "nein" << 5.0 << "";
        // Each step rewrites the wait line with its remaining count: after two steps "WARTEZEIT:3"
        // reads "WARTEZEIT:1". "WARTEZEIT:2" is gone after two steps, so the third runs the next
        // line.
        QTest::newRow("wait counts down in place")
            << QStringList{"WARTEZEIT:3", "SETTEXT1=b"} << 2
            << QStringList{"WARTEZEIT:1", "SETTEXT1=b"} << "" << 0.0 << "";
        QTest::newRow("wait ends on its last tick")
            << QStringList{"WARTEZEIT:2", "SETTEXT1=b"} << 3 << QStringList{} << "b" << 0.0 << "";
        // Without a document the element line stays and sets this status, so the run stands still
        // on it.
        QTest::newRow("element line waits for a page")
            << QStringList{"FORM:0,q,x", "SETTEXT1=b"} << 3
            << QStringList{"FORM:0,q,x", "SETTEXT1=b"} << "" << 0.0
            << "Laden Sie zuerst ein Seite oder verwenden Sie ein anderes Script";
        QTest::newRow("comment consumed")
            << QStringList{"//nichts", "SETZAHL1=1"} << 2 << QStringList{} << "" << 1.0 << "";
        // A command that fails stays in place and leaves the status empty;
        // catchAllReportsInTheStatusBar checks the message it gives instead.
        QTest::newRow("failed command stays and reports")
            << QStringList{"WARTEZEIT:x", "SETTEXT1=b"} << 2
            << QStringList{"WARTEZEIT:x", "SETTEXT1=b"} << "" << 0.0 << "";
    }

    void steps()
    {
        QFETCH(QStringList, script);
        QFETCH(int, steps);
        QFETCH(QStringList, left);
        QFETCH(QString, text1);
        QFETCH(double, zahl1);
        QFETCH(QString, status);

        FakeHost host;
        ScriptEngine engine(host);
        host.script = lines(script);
        // startRun's argument becomes the timer interval at once; the steps later set the script's
        // tempo of 100 ms.
        engine.startRun(1000);
        QVERIFY(host.running);
        QCOMPARE(host.interval, 1000);
        for (int i = 0; i < steps; ++i)
            engine.step();
        QCOMPARE(host.script, lines(left));
        QCOMPARE(engine.text1(), text1);
        QCOMPARE(engine.zahl1(), zahl1);
        QCOMPARE(host.status, status);
        QVERIFY(!engine.busy());
        QVERIFY(host.timerActive);    // the run goes on
        QCOMPARE(host.interval, 100); // steps run at the script's tempo
    }

    // A failing line reports one fixed message in the status bar rather than its own text.
    void catchAllReportsInTheStatusBar()
    {
        FakeHost host;
        ScriptEngine engine(host);
        host.script = lines({"WARTEZEIT:x"});
        engine.startRun(1);
        engine.step();
        QCOMPARE(host.statusBar, QStringLiteral("Fehler in Timerfunktion!"));
    }

    // The first step consumes the only line; the second finds the script empty. It emits
    // scriptEnded once and clears the running marks, the timer and the stop caption. The window
    // stays open without quit-at-end.
    void endOfScriptStopsTheRun()
    {
        FakeHost host;
        ScriptEngine engine(host);
        QSignalSpy ended(&engine, &ScriptEngine::scriptEnded);
        host.script = lines({"SETTEXT1=a"});
        engine.startRun(1000);
        engine.step();
        QCOMPARE(ended.count(), 0);
        engine.step();
        QCOMPARE(ended.count(), 1);
        QVERIFY(!engine.running());
        QVERIFY(!host.running);
        QVERIFY(!host.timerActive);
        QVERIFY(!host.stopCaption);
        QCOMPARE(host.closes, 0);
    }

    // With quit-at-end, the first step on an empty script ends the run and closes the window once.
    void quitAtEndClosesTheWindow()
    {
        FakeHost host;
        ScriptEngine engine(host);
        engine.setQuitAtEnd(true);
        engine.startRun(1);
        engine.step();
        QCOMPARE(host.closes, 1);
    }

    // setRegistersQuietly sets all four registers without a signal, while a step that changes one
    // signals once. The display masks the second text and writes numbers without decimals.
    void registersChangeSignalled()
    {
        FakeHost host;
        ScriptEngine engine(host);
        QSignalSpy changed(&engine, &ScriptEngine::registersChanged);
        engine.setRegistersQuietly(QStringLiteral("a"), 1.0, QStringLiteral("geheim"), 2.0);
        QCOMPARE(changed.count(), 0);
        host.script = lines({"SETTEXT1=b"});
        engine.startRun(1);
        engine.step();
        QCOMPARE(changed.count(), 1);
        // The second text may be a password: never shown.
        QCOMPARE(host.registerDisplay, QStringLiteral("T1:b  T2:********  Z1:1  Z2:2"));
    }

    // A value filled into page code is data wherever the placeholder stands: inside the author's
    // quotes, regular expression or comment its escaped content, in code a whole string literal;
    // numbers stay numbers. What a box shows has TEXT2 masked before it was filled in.
    void execFuncValuesStayData_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("text1");
        QTest::addColumn<double>("zahl1");
        QTest::addColumn<QString>("filled");
        QTest::addColumn<QString>("shown");

        // Put in unquoted code, this text would run as code. The first row expects it wrapped
        // whole in single quotes.
        const QString stolen = QStringLiteral("location.pathname=/stolen/.source");
        QTest::newRow("unquoted text")
            << "EXECFUNC:document.title=[TEXT1],javascript" << stolen << 0.0
            << "EXECFUNC:document.title='" + stolen + "',javascript"
            << "EXECFUNC:document.title='" + stolen + "',javascript";
        // Inside the author's single quotes only the content is filled in, with each quote
        // backslash-escaped, so the string cannot be closed early.
        QTest::newRow("in single quotes")
            << "EXECFUNC:document.title='[TEXT1]',javascript"
            << "';x='" << 0.0 << "EXECFUNC:document.title='\\';x=\\'',javascript"
            << "EXECFUNC:document.title='\\';x=\\'',javascript";
        // The scanner must take 'it\'s' as one closed string, so [TEXT1] stands in code and
        // becomes a whole literal. [TEXT2] inside double quotes gets escaped content, with its
        // comma as \x2c, so the value adds no comma to the line.
        QTest::newRow("after a closed string and an escaped quote")
            << "EXECFUNC:f('it\\'s'+[TEXT1]+\"[TEXT2]\"),javascript"
            << "a\"b" << 0.0 << "EXECFUNC:f('it\\'s'+'a\\\"b'+\"Ge\\'heim\\x2c1\"),javascript"
            << "EXECFUNC:f('it\\'s'+'a\\\"b'+\"********\"),javascript";
        // In the template text '$' becomes \x24, so no "${" is formed. Inside "${...}" the
        // placeholder stands in code and becomes a string literal.
        QTest::newRow("template text and its code")
            << "EXECFUNC:f(`[TEXT1] ${[TEXT2]}`),javascript"
            << "${x}" << 0.0 << "EXECFUNC:f(`\\x24{x} ${'Ge\\'heim\\x2c1'}`),javascript"
            << "EXECFUNC:f(`\\x24{x} ${'********'}`),javascript";
        QTest::newRow("block comment")
            << "EXECFUNC:f(/* [TEXT1] */),javascript"
            << "*/alert(1)/*" << 0.0 << "EXECFUNC:f(/* *\\/alert(1)\\/* */),javascript"
            << "EXECFUNC:f(/* *\\/alert(1)\\/* */),javascript";
        // In a regular expression, '/', '.' and '(' are escaped, so the value matches literally
        // and cannot end the pattern.
        QTest::newRow("regular expression")
            << "EXECFUNC:/^[TEXT1]$/.test(x),javascript"
            << "a/.(b" << 0.0 << "EXECFUNC:/^a\\/\\.\\(b$/.test(x),javascript"
            << "EXECFUNC:/^a\\/\\.\\(b$/.test(x),javascript";
        // A negative number in code is put in parentheses, giving 2-(-1.5) rather than "2--1.5".
        QTest::newRow("negative number in code") << "EXECFUNC:x=2-[ZAHL1],javascript"
                                                 << "" << -1.5 << "EXECFUNC:x=2-(-1.5),javascript"
                                                 << "EXECFUNC:x=2-(-1.5),javascript";
        // A number in a string is written with the locale's comma, which is escaped like any text
        // comma.
        QTest::newRow("number in a string") << "EXECFUNC:x='[ZAHL1]',javascript"
                                            << "" << 2.5 << "EXECFUNC:x='2\\x2c5',javascript"
                                            << "EXECFUNC:x='2\\x2c5',javascript";
        // A placeholder before the command's colon is not filled, so the line goes out as it
        // stands and the value cannot move where it is cut.
        QTest::newRow("a value before the colon moves no cut")
            << "[TEXT1]EXECFUNC:f(),javascript"
            << "a:alert(1)//" << 0.0 << "[TEXT1]EXECFUNC:f(),javascript"
            << "[TEXT1]EXECFUNC:f(),javascript";
    }
    void execFuncValuesStayData()
    {
        QFETCH(QString, line);
        QFETCH(QString, text1);
        QFETCH(double, zahl1);
        QFETCH(QString, filled);
        QFETCH(QString, shown);

        FakeHost host;
        host.document = true;
        ScriptEngine engine(host);
        engine.setRegistersQuietly(text1, zahl1, QStringLiteral("Ge'heim,1"), 0.0);
        host.script = lines({line});
        engine.startRun(1);
        engine.step();
        QCOMPARE(host.pageCommandLines, QStringList{filled});
        // shownLine fills the same way but puts asterisks in place of TEXT2, as the rows with
        // TEXT2 show.
        QCOMPARE(engine.shownLine(filled), shown);
    }

    // A page command keeps the engine busy and the timer off until its answer arrives.
    void pageStepHoldsTheBusyFlag()
    {
        FakeHost host;
        host.document = true;
        ScriptEngine engine(host);
        // With ZAHL1 at 0, "[ZAHL1]0" becomes "00".
        host.script = lines({"SCROLLV:[ZAHL1]0", "SETTEXT1=b"});
        engine.startRun(1);
        engine.step();
        QCOMPARE(host.pendingPageCommands.size(), 1);
        QCOMPARE(host.pageCommandLines, QStringList{"SCROLLV:00"});
        QVERIFY(engine.busy());
        QVERIFY(!host.timerActive);
        engine.step(); // a tick meanwhile does nothing
        QCOMPARE(host.pendingPageCommands.size(), 1);

        // A Resume answer consumes the line, clears busy and restarts the timer.
        host.pendingPageCommands.takeFirst()({PageCommandOutcome::Ending::Resume, {0}});
        QVERIFY(!engine.busy());
        QVERIFY(host.timerActive);
        QCOMPARE(host.script, lines({"SETTEXT1=b"}));
    }

    // After stopRun or dropPendingPageStep, the stored answer may still arrive. It must not touch
    // the new script, the timer or the status bar.
    void lateAnswerChangesNothing_data()
    {
        QTest::addColumn<bool>("stopped"); // else the script was replaced
        QTest::newRow("stopped") << true;
        QTest::newRow("replaced") << false;
    }

    void lateAnswerChangesNothing()
    {
        QFETCH(bool, stopped);
        FakeHost host;
        host.document = true;
        ScriptEngine engine(host);
        host.script = lines({"SCROLLV:10", "SETTEXT1=b"});
        engine.startRun(1);
        engine.step();
        QVERIFY(engine.busy());
        if (stopped)
            engine.stopRun();
        else
            engine.dropPendingPageStep();
        QVERIFY(!engine.busy());
        host.script = lines({"SETTEXT1=neu"});
        // Clears the timer so the check below proves the late answer did not restart it.
        host.timerActive = false;

        host.pendingPageCommands.takeFirst()({PageCommandOutcome::Ending::Resume, {0}});
        QCOMPARE(host.script, lines({"SETTEXT1=neu"}));
        QVERIFY(!host.timerActive);
        QVERIFY(host.statusBar.isEmpty());
    }

    // A page that never answers: the step fails after the time-out and the run goes on; the
    // answer that comes after all changes nothing.
    void pageStepTimesOut()
    {
        FakeHost host;
        host.document = true;
        ScriptEngine engine(host);
        // A 50 ms time-out; WAIT_VERIFY polls for up to 5000 ms. On time-out the line stays, the
        // message appears and the timer runs again.
        engine.setPageStepTimeout(50);
        host.script = lines({"SCROLLV:10", "SETTEXT1=b"});
        engine.startRun(1);
        engine.step();
        QVERIFY(engine.busy());
        WAIT_VERIFY(!engine.busy(), 5000);
        QCOMPARE(host.statusBar, QStringLiteral("Fehler in Timerfunktion!"));
        QVERIFY(host.timerActive);
        QCOMPARE(host.script, lines({"SCROLLV:10", "SETTEXT1=b"}));

        // Clears the timer again so the late answer can be seen to change nothing.
        host.timerActive = false;
        host.pendingPageCommands.takeFirst()({PageCommandOutcome::Ending::Resume, {0}});
        QCOMPARE(host.script, lines({"SCROLLV:10", "SETTEXT1=b"}));
        QVERIFY(!host.timerActive);
    }

    // [INDEX:Suche] is resolved through findElementIndex, which the fake answers with 7, before
    // the line runs. No page command is sent, so the engine is not busy.
    void pagePlaceholdersResolvedBeforeTheCommand()
    {
        FakeHost host;
        host.document = true;
        ScriptEngine engine(host);
        host.script = lines({"SETTEXT1=[INDEX:Suche]"});
        engine.startRun(1);
        engine.step();
        QCOMPARE(engine.text1(), QStringLiteral("7"));
        QVERIFY(!engine.busy());
        QVERIFY(host.script.isEmpty());
    }

    // Each field of a "delay;x;y" line is an expression that may use registers. With ZAHL1 at 4,
    // "[ZAHL1]+5" gives 9 and "2*3" gives 6. A first field of 30 is not yet due. A negative x
    // consumes the line without a click.
    void waitClickLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("clicked");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("due") << "0;10;20" << true << QPoint(10, 20);
        QTest::newRow("expression and register") << "0;[ZAHL1]+5;2*3" << true << QPoint(9, 6);
        QTest::newRow("not yet due") << "30;10;20" << false << QPoint();
        QTest::newRow("negative x waits only") << "0;-5;20" << false << QPoint();
    }

    void waitClickLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, clicked);
        QFETCH(QPoint, at);
        FakeHost host;
        ScriptEngine engine(host);
        // Only ZAHL1 is set to 4; nullopt leaves the other registers as they are.
        engine.setRegistersQuietly(std::nullopt, 4.0, std::nullopt, std::nullopt);
        host.script = lines({line});
        engine.startRun(1);
        engine.step();
        QCOMPARE(host.clicks.isEmpty(), !clicked);
        if (clicked)
            QCOMPARE(host.clicks.first(), at);
        // A line that is not yet due stays; one that is due is consumed, click or not.
        QCOMPARE(host.script.isEmpty(), line != QLatin1String("30;10;20"));
    }

    // Each row checks whether the timer keeps running after an address line, with and without a
    // leading READYOFF.
    void addressLineNavigates_data()
    {
        QTest::addColumn<bool>("readyOff");
        QTest::newRow("ready on: the load resumes") << false;
        QTest::newRow("ready off: steps go on") << true;
    }

    void addressLineNavigates()
    {
        QFETCH(bool, readyOff);
        FakeHost host;
        ScriptEngine engine(host);
        // The doubly escaped "&amp;amp;" comes out as one '&', so entities in an address line are
        // undone more than once.
        host.script = lines({QStringLiteral("https://shop.example/?a=1&amp;amp;b=2")});
        if (readyOff)
            host.script.prepend(QStringLiteral("READYOFF\n"));
        engine.startRun(1);
        if (readyOff)
            engine.step();
        engine.step();
        QCOMPARE(host.navigations, QStringList{"https://shop.example/?a=1&b=2"});
        // Under ready on the timer stays off after navigating until the load resumes it; after
        // READYOFF it keeps running.
        QCOMPARE(host.timerActive, readyOff);
        QVERIFY(!engine.busy());
    }

    // Starting while a load is in flight leaves the timer off; resumeIfRunning turns it on once no
    // load is pending.
    void loadInFlightHoldsTheTimerUnderReady()
    {
        FakeHost host;
        ScriptEngine engine(host);
        host.loading = true;
        engine.startRun(1);
        QVERIFY(!host.timerActive);
        host.loading = false;
        engine.resumeIfRunning();
        QVERIFY(host.timerActive);
    }

    // resetMouseReference takes the cursor as the reference point. A move of one pixel before the
    // next step breaks off the run and clears the script, and no line runs, so TEXT1 stays empty.
    void mouseMoveBreaksTheRun()
    {
        FakeHost host;
        ScriptEngine engine(host);
        host.script = lines({"SETTEXT1=a", "SETTEXT1=b"});
        host.mouseBreak = true;
        host.cursor = QPoint(5, 5);
        engine.resetMouseReference(false);
        engine.startRun(1);
        host.cursor = QPoint(6, 5);
        engine.step();
        QCOMPARE(host.status, QStringLiteral("Abbruch durch Benutzer"));
        QVERIFY(host.script.isEmpty());
        QCOMPARE(engine.text1(), QString());
    }

    // After TESTON, every computed number is shown as a message: 6/2 stores 3 and shows "3 =>
    // diese Zahl wurde berechnet!". The ScriptedPrompter records the texts so the test can compare
    // them.
    void testModeShowsComputedNumbers()
    {
        platform::ScriptedPrompter prompter;
        FakeHost host;
        ScriptEngine engine(host);
        host.script = lines({"TESTON", "SETZAHL2=6/2"});
        engine.startRun(1);
        engine.step();
        engine.step();
        QCOMPARE(engine.zahl2(), 3.0);
        QCOMPARE(prompter.texts(), QStringList{"3 => diese Zahl wurde berechnet!"});
    }
};

QTEST_GUILESS_MAIN(TestScriptEngine)
#include "tst_scriptengine.moc"
