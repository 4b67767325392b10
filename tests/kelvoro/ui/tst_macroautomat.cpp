// The macro scheduler in the main window: the dialog "Makroautomat", arming and disarming,
// scheduled starts on a test clock, group files and "/AUTOMAT".
#include "kelvoro/core/commandline.h"
#include "kelvoro/core/macroscheduler.h"
#include "kelvoro/ui/makros.h"
#include "kelvoro/ui/startup.h"
#include "kelvoro/ui/tmainform.h"
#include "kelvoro/windowtestmain.h"
#include "platform/prompter.h"
#include "platform/textcodec.h"
#include "support/waiting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kelvoro;

namespace {
// Returns only the hand-set value of now, so the scheduler sees time move just when a test adds to
// it. The tick helpers add exactly 1000 per call, so countdowns in the status text move by whole
// seconds.
class TestClock : public MonotonicClock {
public:
    qint64 nowMs() const override { return now; }
    // Milliseconds on the test clock. Only the differences the tests add to it are checked. It is
    // shared by every test in this class, so it keeps growing from one test to the next.
    qint64 now = 5000000;
};
} // namespace

// Drives the macro scheduler through one shared main window whose scheduler reads the hand-driven
// test clock. Tests arm slots through the real dialog, then stop Timer2 so that only explicit
// calls to Timer2Timer tick. Each test that arms ends by leaving the dialog with BitBtn2, which
// disarms the automat and leaves the next test a quiet window.
class TestMacroAutomat : public QObject {
    Q_OBJECT
    QTemporaryDir m_work;
    // Created by showKelvoroWindow in initTestCase and closed in cleanupTestCase. Its macro dialog
    // keeps slot contents between tests, which is why armSlotOne first clears every slot.
    TMainForm *m_form = nullptr;
    TestClock m_clock;
    // Answers the window's file and text prompts from a queue the tests fill with answer(). It
    // records each prompt in entries, which the tests count and inspect.
    std::unique_ptr<platform::ScriptedPrompter> m_prompter;

    // Writes into the temporary work folder and returns the path without checking the write. A
    // failed write shows up later as a slot whose script file does not exist.
    QString writeScript(const QString &name, const QString &text)
    {
        const QString path = m_work.filePath(name);
        platform::writeTextFile(path, text);
        return path;
    }
    // Opens the dialog; while it shows, edit() runs and then the button is pressed.
    void runDialog(const std::function<void(TForm1 *)> &edit, const char *button)
    {
        // Queued before the click that opens the dialog, so it runs from the event loop while that
        // dialog is showing. runDialog itself returns only once BitBtn3Click does.
        QTimer::singleShot(0, this, [this, edit, button] {
            TForm1 *d = m_form->macroDialog();
            // A failed QVERIFY here is recorded by QTest but ends only this lambda, not the test
            // function.
            QVERIFY(testsupport::waitUntil([d] { return d->isVisible(); }, 5000));
            edit(d);
            // Looked up by object name. In these tests BitBtn1 leaves the dialog armed (Timer2
            // active) and BitBtn2 leaves it disarmed with an empty status.
            d->findChild<QPushButton *>(QLatin1String(button))->click();
        });
        m_form->BitBtn3Click();
    }
    // The dialog with only slot 1 filled, left with OK: the automat is armed.
    void armSlotOne(const QString &script, int minutes)
    {
        runDialog(
            [&](TForm1 *d) {
                // All six slots are emptied first because the shared dialog still holds what
                // earlier tests typed. Otherwise another slot could fall due and start its own
                // script.
                for (int k = 0; k < 6; ++k)
                    d->pathEdits[std::size_t(k)]->clear();
                d->pathEdits[0]->setText(script);
                // Minutes between starts. For example, 2 gives the 120 one-second ticks measured
                // between the first and second start.
                d->intervalEdits[0]->setText(QString::number(minutes));
            },
            "BitBtn1");
    }
    // Ticks of one second on the test clock until the scheduler starts a script.
    int ticksUntilStart(int maxTicks)
    {
        // Counts from 1 and returns the tick on which a run is seen, or -1 when maxTicks pass
        // without one. Each tick first moves the clock by one second, then calls the timer handler
        // directly.
        for (int i = 1; i <= maxTicks; ++i) {
            m_clock.now += 1000;
            m_form->Timer2Timer();
            if (m_form->isRunning())
                return i;
        }
        return -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        // Relative files such as Test.zcr are written into the temporary folder, not into the
        // folder the test was started from.
        QDir::setCurrent(m_work.path());
        m_prompter = std::make_unique<platform::ScriptedPrompter>();
        QVERIFY(testsupport::showKelvoroWindow(m_form, 1000, 700));
        // From here the scheduler reads time from m_clock. That clock lives as long as this test
        // object, which outlives the window closed in cleanupTestCase.
        m_form->macroScheduler().setClock(&m_clock);
    }
    void cleanupTestCase()
    {
        testsupport::closeKelvoroWindow(m_form);
        m_prompter.reset();
    }
    void init()
    {
        // Clears queued answers and recorded prompts, and stops any run a previous test left
        // going.
        m_prompter->clear();
        m_form->stopRun();
    }

    void okArmsAndStartsSlotOneAfterTenSecondsThenEveryInterval()
    {
        const QString script =
            writeScript(QStringLiteral("eins.zcr"), QStringLiteral("SETTEXT1=[TEXT1]x\r\n"));
        // Only TEXT1 is emptied, so each run of the script adds exactly one x to an empty
        // register.
        m_form->setRegistersQuietly(QString(), std::nullopt, std::nullopt, std::nullopt);
        armSlotOne(script, 2);
        QVERIFY(m_form->Timer2->isActive());
        QCOMPARE(m_form->statusText(), QStringLiteral("Automat l\u00e4uft"));
        // With the real timer stopped, no wall-clock tick can start the script between the
        // hand-made ones.
        m_form->Timer2->stop(); // the test clock drives the ticks
        // The first start comes 10 seconds after arming, whatever the interval.
        QCOMPARE(ticksUntilStart(30), 10);
        WAIT_VERIFY(!m_form->isRunning(), 10000);
        QCOMPARE(m_form->text1(), QStringLiteral("x"));
        // After the first start the slot waits its full interval: 2 minutes, that is 120 ticks.
        QCOMPARE(ticksUntilStart(200), 120);
        WAIT_VERIFY(!m_form->isRunning(), 10000);
        QCOMPARE(m_form->text1(), QStringLiteral("xx"));
        m_clock.now += 3000;
        m_form->Timer2Timer();
        // Three seconds after the second start, the status shows slot 1 and the seconds left: 120
        // - 3 = 117.
        QCOMPARE(m_form->statusText(), QStringLiteral("Automat l\u00e4uft  ...    1:117"));
    }

    // The slots as the dialog was left are the settings stored at shut-down.
    void slotsGoIntoTheSettings()
    {
        // Leaving with BitBtn2 disarms, but the slots as edited still reach the settings.
        const QString script =
            writeScript(QStringLiteral("drei.zcr"), QStringLiteral("SETZAHL1=1\r\n"));
        runDialog(
            [&](TForm1 *d) {
                d->pathEdits[2]->setText(script);
                d->intervalEdits[2]->setText(QStringLiteral("45"));
            },
            "BitBtn2");
        // Slot index 2 is the third edit field: its path and its interval (45) are stored.
        QCOMPARE(m_form->settings().makroDatei[2], script);
        QCOMPARE(m_form->settings().makro[2], 45);
    }

    void abortDisarmsAndClearsTheStatus()
    {
        // Empty edits are enough here: OK arms and starts Timer2 regardless of the slot contents.
        runDialog([](TForm1 *) {}, "BitBtn1");
        QVERIFY(m_form->Timer2->isActive());
        runDialog([](TForm1 *) {}, "BitBtn2");
        QVERIFY(!m_form->Timer2->isActive());
        QCOMPARE(m_form->statusText(), QString());
    }

    // An interval of 1000 is brought down to 480, and the text "zwei", which is no number, is
    // shown as 2. One message names the 480.
    void intervalsOutsideTheRangeAreClampedAndTold()
    {
        runDialog(
            [](TForm1 *d) {
                d->intervalEdits[0]->setText(QStringLiteral("1000"));
                d->intervalEdits[1]->setText(QStringLiteral("zwei"));
            },
            "BitBtn1");
        TForm1 *d = m_form->macroDialog();
        QCOMPARE(d->intervalEdits[0]->text(), QStringLiteral("480"));
        QCOMPARE(d->intervalEdits[1]->text(), QStringLiteral("2"));
        // The slot list read back from the dialog holds the corrected value, not the typed one.
        QCOMPARE(m_form->macroDialog()->macroSlots()[0].intervalMinutes, 480);
        QCOMPARE(m_prompter->texts().size(), 1);
        QVERIFY(m_prompter->texts().constFirst().contains(QLatin1String("480")));
        // Leaves the dialog disarmed, as every arming test does at its end.
        runDialog([](TForm1 *) {}, "BitBtn2");
    }

    // Slots 2 and 5 are empty on purpose, to check that a group file keeps empty slots in their
    // places rather than closing them up.
    void groupWithEmptySlotsRoundTripsThroughTheDialog()
    {
        const QString group = m_work.filePath(QStringLiteral("gruppe.zgr"));
        TForm1 *d = m_form->macroDialog();
        const QStringList paths{"/s/1.zcr", "", "/s/3.zcr", "/s/4.zcr", "", "/s/6.zcr"};
        for (int k = 0; k < 6; ++k) {
            d->pathEdits[std::size_t(k)]->setText(paths.at(k));
            d->intervalEdits[std::size_t(k)]->setText(QString::number(10 + k));
        }
        // The queued answer is the file name the save prompt returns.
        m_prompter->answer(group);
        d->SpeedButton7Click();
        QCOMPARE(m_prompter->entries.constLast().kind, platform::ScriptedPrompter::Kind::SaveFile);
        // Filling the empty slots and changing an interval before loading proves that loading sets
        // every slot back, including the empty ones.
        d->pathEdits[1]->setText(QStringLiteral("/anders.zcr"));
        d->pathEdits[4]->setText(QStringLiteral("/anders.zcr"));
        d->intervalEdits[5]->setText(QStringLiteral("99"));
        // The same file name answers the open prompt for loading.
        m_prompter->answer(group);
        d->SpeedButton8Click();
        for (int k = 0; k < 6; ++k) {
            QCOMPARE(d->pathEdits[std::size_t(k)]->text(), paths.at(k));
            QCOMPARE(d->intervalEdits[std::size_t(k)]->text(), QString::number(10 + k));
        }
        // Only the two file prompts were recorded: neither saving nor loading showed a message.
        QCOMPARE(m_prompter->entries.size(), 2); // nothing to tell
    }

    // A run started with Execute leaves "TEST" on the button until its first step; a tick in
    // that gap may not stall it.
    void tickDoesNotStallAStartedRun()
    {
        const QString script =
            writeScript(QStringLiteral("exec.zcr"), QStringLiteral("SETZAHL2=7\r\n"));
        // Armed with every slot empty, so no slot can fall due and only the run started by hand is
        // in play.
        runDialog(
            [](TForm1 *d) {
                for (int k = 0; k < 6; ++k)
                    d->pathEdits[std::size_t(k)]->clear();
            },
            "BitBtn1");
        m_form->Timer2->stop();
        // The queued path answers the script prompt that BitBtn2Click on the main window shows.
        m_prompter->answer(script);
        m_form->BitBtn2Click();
        QVERIFY(m_form->isRunning());
        // The caption still reads TEST because the first step has not run yet. That is the gap the
        // tick below falls into.
        QCOMPARE(m_form->button5Caption(), QStringLiteral("TEST"));
        m_clock.now += 1000;
        m_form->Timer2Timer();
        // The tick must leave the step timer running. The run then finishes on its own and sets
        // ZAHL2.
        QVERIFY(m_form->isTimer1Active());
        WAIT_VERIFY(!m_form->isRunning(), 5000);
        QCOMPARE(m_form->zahl2(), 7.0);
        runDialog([](TForm1 *) {}, "BitBtn2");
    }

    // Recording and running never together: what falls due while the recorder runs (a slot, F4
    // in the editor) waits until the recording has been saved, and the recording's save dialog
    // does not offer the slot's script to be overwritten.
    void startsWaitForTheRecording_data()
    {
        QTest::addColumn<bool>("byF4");
        QTest::newRow("scheduler slot falls due") << false;
        QTest::newRow("F4 in the editor") << true;
    }
    void startsWaitForTheRecording()
    {
        QFETCH(bool, byF4);
        // Removed first, so the F4 row's check of Test.zcr reads only what this run wrote.
        QFile::remove(QStringLiteral("Test.zcr"));
        const QString script =
            writeScript(QStringLiteral("slot.zcr"), QStringLiteral("SETTEXT1=[TEXT1]x\r\n"));
        m_form->setRegistersQuietly(QString(), std::nullopt, std::nullopt, std::nullopt);
        armSlotOne(script, 2);
        m_form->Timer2->stop();            // the test clock drives the ticks
        // Ten ticks after arming the slot's script runs once, which also makes it the window's
        // opened file.
        QCOMPARE(ticksUntilStart(30), 10); // the slot's script ran once: it is the opened file
        WAIT_VERIFY(!m_form->isRunning(), 10000);
        QCOMPARE(m_form->text1(), QStringLiteral("x"));

        const QString saved = m_work.filePath(QStringLiteral("aufnahme.zcr"));
        // Answers the save prompt that ends the recording.
        m_prompter->answer(saved);
        m_form->activateWindow(); // the user is back in the main window after the dialog
        QVERIFY(testsupport::waitActive(m_form));
        bool ranWhileRecording = false;
        QString editorWhileRecording;
        const QPoint inEditor(30, 20);
        // The timed actions run from the nested event loop of the recording click below. At 200 ms
        // there is a press in the editor, at 500 ms the start request, and at 900 ms the state is
        // noted and recording is ended with a second click.
        QTimer::singleShot(200, this, [&] {
            QTest::mouseClick(m_form->Memo1->viewport(), Qt::LeftButton, {}, inEditor);
        });
        QTimer::singleShot(500, this, [&] {
            if (byF4) {
                m_form->Memo1->setFocus();
                QTest::keyClick(m_form->Memo1, Qt::Key_F4);
            } else {
                // 130 seconds reach past the 120-second interval counted from the slot's last
                // start, so the slot is due during the recording.
                for (int i = 0; i < 130; ++i) { // the slot is due after 120 s
                    m_clock.now += 1000;
                    m_form->Timer2Timer();
                }
            }
        });
        QTimer::singleShot(900, this, [&] {
            // Noted while still recording: no run may be going yet.
            ranWhileRecording = m_form->isRunning();
            editorWhileRecording = m_form->Memo1->toPlainText();
            QVERIFY(m_form->BitBtn1->isVisible() && m_form->BitBtn1->isEnabled());
            QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
        });
        QVERIFY(m_form->BitBtn1->isVisible() && m_form->BitBtn1->isEnabled());
        QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton); // "Record": returns when saved
        QVERIFY(!ranWhileRecording);
        const QPoint g = m_form->Memo1->viewport()->mapToGlobal(inEditor);
        // The recorded press line ends with the global screen coordinates of the click, separated
        // by semicolons.
        const QString pressLine = QStringLiteral(";%1;%2").arg(g.x()).arg(g.y());
        QVERIFY2(editorWhileRecording.section(QLatin1Char('\n'), 0, 0).endsWith(pressLine),
                 qPrintable(editorWhileRecording));
        QCOMPARE(m_prompter->entries.constLast().kind, platform::ScriptedPrompter::Kind::SaveFile);
        // The save prompt must propose some other file than the slot's script that is currently
        // opened.
        QVERIFY2(QFileInfo(m_prompter->entries.constLast().proposal) != QFileInfo(script),
                 qPrintable(m_prompter->entries.constLast().proposal));
        // The saved file starts with the same first line the editor showed during recording.
        const QString recorded = platform::readTextFile(saved).value_or(QString());
        QVERIFY2(recorded.startsWith(editorWhileRecording.section(QLatin1Char('\n'), 0, 0)),
                 qPrintable(recorded));
        // No slot run happened during the recording, so TEXT1 still holds a single x.
        QCOMPARE(m_form->text1(), QStringLiteral("x"));
        if (byF4) {
            // The TEST run of the saved recording begins once the dialog is closed.
            QVERIFY(m_form->isRunning());
            // After the save, F4's request starts a TEST run of the recording, and Test.zcr holds
            // exactly the saved text.
            QCOMPARE(m_form->button5Caption(), QStringLiteral("STOPP"));
            QCOMPARE(platform::readTextFile(QStringLiteral("Test.zcr")).value_or(QString()),
                     recorded);
            WAIT_VERIFY(!m_form->isRunning(), 10000);
        } else {
            // The slot stayed due while it waited, so the very first tick after recording starts
            // it and adds the second x.
            QCOMPARE(ticksUntilStart(1), 1); // due all along: the next tick starts it
            WAIT_VERIFY(!m_form->isRunning(), 10000);
            QCOMPARE(m_form->text1(), QStringLiteral("xx"));
        }
        runDialog([](TForm1 *) {}, "BitBtn2");
    }

    void commandLineArmsWithoutTheDialog()
    {
        // A second, separate window is used so that the command line is set before its first show,
        // when it is applied.
        std::unique_ptr<TMainForm> second(createKelvoroWindows(true));
        CommandLine cl;
        cl.form = CommandLine::Form::Automat;
        // The Automat form arms the scheduler without opening the dialog.
        second->setCommandLine(cl);
        second->show();
        QVERIFY(testsupport::waitExposed(second.get()));
        QVERIFY(second->Timer2->isActive());
        QCOMPARE(second->statusText(), QStringLiteral("Automat l\u00e4uft"));
        QVERIFY(!second->macroDialog()->isVisible());
        QVERIFY(second->macroScheduler().armed());
        // The countdown reported for index 5 is exactly 3600 right after arming.
        QCOMPARE(second->macroScheduler().countdown(5), qint64(3600));
        second->close();
    }

    // A slot whose script is gone names the slot and the file, in German, and starts nothing.
    void slotWithMissingScriptNamesSlotAndFile()
    {
        const QString missing = m_work.filePath(QStringLiteral("weg.zcr"));
        // The path points at a file that is never written; its interval is 5 minutes.
        armSlotOne(missing, 5);
        m_form->Timer2->stop();
        // Cleared after arming, so only prompts caused by the ticks below are counted.
        m_prompter->clear();
        // Twelve ticks pass the 10-second first start, yet no run begins.
        QCOMPARE(ticksUntilStart(12), -1);
        // Exactly one error box, naming slot 1 and the missing path.
        QCOMPARE(m_prompter->entries.size(), 1);
        QCOMPARE(m_prompter->entries.constFirst().title, QStringLiteral("Fehler / Error"));
        QCOMPARE(m_prompter->entries.constFirst().text,
                 QStringLiteral("Automat, Platz 1: Die Script-Datei \"%1\" gibt es nicht.")
                     .arg(missing));
        runDialog([](TForm1 *) {}, "BitBtn2");
    }
};

KELVORO_WINDOW_TEST_MAIN(TestMacroAutomat)
#include "tst_macroautomat.moc"
