// The recorder and the script editor: template buttons, loading and saving scripts, and a
// recorded session against a page served on 127.0.0.1 that the engine replays.
#include "kelvoro/pagefixture.h"
#include "kelvoro/ui/startup.h"
#include "kelvoro/ui/tmainform.h"
#include "kelvoro/windowtestmain.h"
#include "platform/prompter.h"
#include "support/filebytes.h"
#include "support/waiting.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace kelvoro;

namespace {

const char kForm[] =
    R"(<!DOCTYPE html><html><head><title>Formular</title></head><body style="margin:0">
<input id="feld" style="position:absolute;left:10px;top:10px;width:200px;height:30px">
<button id="knopf" style="position:absolute;left:10px;top:60px;width:200px;height:30px"
 onclick="document.getElementById('zahl').textContent = Number(document.getElementById('zahl').textContent) + 1">+1</button>
<p id="zahl" style="position:absolute;left:10px;top:110px">0</p>
<p id="satz" style="position:absolute;left:10px;top:150px">Gewinnzahlen der Woche</p>
<input id="pw" type="password" style="position:absolute;left:300px;top:10px;width:200px;height:30px">
</body></html>)";

// The page moves the focus on by itself: two digits in "code" and the password field has it.
const char kAutoAdvance[] =
    R"html(<!DOCTYPE html><html><head><title>Weiter</title></head><body style="margin:0">
<input id="code" maxlength="2" style="position:absolute;left:10px;top:10px;width:100px;height:30px"
 oninput="if (this.value.length == 2) document.getElementById('pw').focus()">
<input id="pw" type="password" style="position:absolute;left:300px;top:10px;width:200px;height:30px">
</body></html>)html";

// Answers like the scripted prompter, after the user took a while over each input box.
class SlowPrompter : public platform::ScriptedPrompter {
public:
    bool input(const QString &title, const QString &label, QString &value) override
    {
        testsupport::spin(1200);
        return ScriptedPrompter::input(title, label, value);
    }
};

} // namespace

// Every test slot shares one main window and one fixture server, both made in initTestCase, and
// runs in slot order. Dialog answers are queued on m_prompter before the step that opens the
// dialog, and tests read entries afterwards to see which dialogs came up.
class TestRecorder : public QObject {
    Q_OBJECT
    QTemporaryDir m_work;
    PageFixtureServer m_server;
    TMainForm *m_form = nullptr;
    // Held by pointer so that timeInTheSearchQuestionsIsNotCounted can release it, put a
    // SlowPrompter in its place for one recording, and then make a fresh one.
    std::unique_ptr<platform::ScriptedPrompter> m_prompter;

    QString js(const QString &code)
    {
        // Runs the code in the page and returns its answer as a string; tests compare it against
        // "Range", "None" or field values.
        return testsupport::pageAnswer(m_form->browser()->page(), code);
    }
    // Counts loads so that each call to loadForm can append a query number, for example
    // "/form.html?3", and no two loads ask for the same address.
    int m_loads = 0;
    // Numbers each recording so that the fallback stop timer of an earlier recording does nothing
    // once a later one has started.
    int m_recordings = 0;
    bool loadForm(const QString &page = QStringLiteral("/form.html"),
                  const QString &title = QStringLiteral("Formular"))
    {
        // The spy is set up before setUrl so that a loadFinished coming right away is still
        // counted.
        QSignalSpy loaded(m_form->browser()->page(), &QWebEnginePage::loadFinished);
        m_form->browser()->setUrl(QUrl(m_server.url(page + QStringLiteral("?%1").arg(++m_loads))));
        return testsupport::waitUntil(
                   [&] {
                       // A finished load alone is not enough: the title must match, no further
                       // load may be running, and the window must have a document. After that,
                       // pageTakesInput must also hold before the test goes on.
                       return !loaded.isEmpty() && m_form->browser()->title() == title
                              && !m_form->loadInFlight() && m_form->hasDocument();
                   },
                   10000)
               && testsupport::pageTakesInput(m_form->browser());
    }
    // Synthetic mouse and key events are sent to the view's focus proxy, because that widget is
    // what receives input for the page.
    QWidget *proxy() const { return m_form->browser()->focusProxy(); }
    // Runs the steps one after another from inside the recorder loop, each 150 ms after the one
    // before; the last step should stop the recorder.
    void recordSteps(const QList<std::function<void()>> &steps)
    {
        // The first step runs 300 ms after recording starts. With five steps they run at 300, 450,
        // 600, 750 and 900 ms, and the fallback stop comes at 1050 + 5000 = 6050 ms.
        int delay = 300;
        for (const auto &s : steps) {
            // The timers are queued before BitBtn1Click because that call returns only once the
            // recording has stopped.
            QTimer::singleShot(delay, m_form, s);
            delay += 150;
        }
        const int recording = ++m_recordings;
        // Fallback for a last step that fails to stop the recording. It fires only if this is
        // still the latest recording and the form is still recording; otherwise it would end a
        // later test's recording.
        QTimer::singleShot(delay + 5000, m_form, [this, recording] {
            if (recording == m_recordings && m_form->recording())
                m_form->BitBtn1Click();
        });
        m_form->BitBtn1Click();
    }
    std::function<void()> clickPage(int x, int y)
    {
        // x and y are in the proxy's own coordinates. The forms put their fields at fixed
        // positions with body margin 0, so the tests can aim at them directly.
        return [this, x, y] { QTest::mouseClick(proxy(), Qt::LeftButton, {}, QPoint(x, y)); };
    }
    std::function<void()> stopButton()
    {
        return [this] { QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton); };
    }
    QString pressLine(int x, int y) const
    {
        // A recorded press line ends in global screen coordinates. If the browser's top left sits
        // at (100, 200), the page point (300, 300) gives ";400;500".
        const QPoint g = m_form->browser()->mapToGlobal(QPoint(x, y));
        return QStringLiteral(";%1;%2").arg(g.x()).arg(g.y());
    }
    // Reads the script editor back as ScriptLines splits it, so an empty line in the script counts
    // as an entry.
    QStringList lines() const { return ScriptLines(m_form->Memo1->toPlainText()).lines(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        // Files chosen by relative name, and files the program writes on its own, land in the
        // temporary folder.
        QDir::setCurrent(m_work.path());
        m_server.pages.insert(QStringLiteral("/form.html"), kForm);
        m_server.pages.insert(QStringLiteral("/weiter.html"), kAutoAdvance);
        QVERIFY(m_server.start());
        m_prompter = std::make_unique<platform::ScriptedPrompter>();
        // Opens the main window at 1100 × 760 into m_form.
        QVERIFY(testsupport::showKelvoroWindow(m_form, 1100, 760));
        if (!m_form->flat(5))
            m_form->SpeedButton5Click(); // replayed clicks with the left button
    }
    void cleanupTestCase()
    {
        testsupport::closeKelvoroWindow(m_form);
        m_prompter.reset();
    }
    // Drops queued answers and recorded entries, so each test starts with no dialog answers.
    void init() { m_prompter->clear(); }

    void templates_data()
    {
        // caretLine and expectedCaretLine are zero-based block numbers. An expectedCaretLine of -1
        // skips the caret check.
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("caretLine");
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("expectedCaretLine");
        const QString five = QStringLiteral("a\nb\nc\nd\ne\n");
        // The caret is on block 2, which is "c". Button10 puts three lines before it, and the
        // caret ends at the start of block 5, which is "c" again.
        QTest::newRow("Get Z1 on line 3") << five << 2 << 10 << QStringList{"a",
                                                                            "b",
                                                                            "SUCHEZAHL1: TEXT",
                                                                            "TEXT vor der Zahl",
                                                                            "TEXT nach der Zahl",
                                                                            "c",
                                                                            "d",
                                                                            "e"}
                                          << 5;
        // In an empty editor the line stands alone, and the caret moves to block 1, after it.
        QTest::newRow("Warten into an empty editor")
            << QString() << 0 << 8 << QStringList{"WARTEZEIT:30"} << 1;
        // The caret is at the top, so SETTEXT1= goes before "a" and the caret lands on "a" in
        // block 1.
        QTest::newRow("T1 is Button17")
            << five << 0 << 17 << QStringList{"SETTEXT1=", "a", "b", "c", "d", "e"} << 1;
        // Three lines go in before "x", which moves to block 3, where the caret follows it.
        QTest::newRow("Bedingung Text")
            << QStringLiteral("x\n") << 0 << 21
            << QStringList{"BEDINGUNGTEXT:>",
                           "Anweisung oder Script Vergleich TEXT1 und TEXT2 richtig",
                           "Anweisung oder Script Vergleich TEXT1 und TEXT2 falsch", "x"}
            << 3;
        // The caret is on block 1, but the line goes at the end, so the caret position is not
        // checked.
        QTest::newRow("Exec appends wherever the caret is")
            << five << 1 << 22
            << QStringList{"a", "b", "c",
                           "d", "e", "EXECFUNC:Auszuf\u00fchrende Scriptfunction,javascript"}
            << -1;
    }
    void templates()
    {
        QFETCH(QString, script);
        QFETCH(int, caretLine);
        QFETCH(int, button);
        QFETCH(QStringList, expected);
        QFETCH(int, expectedCaretLine);
        m_form->Memo1->setPlainText(script);
        // Places the caret at the start of block caretLine. For the empty script, block 0 exists
        // as well.
        QTextCursor c(m_form->Memo1->document()->findBlockByNumber(caretLine));
        m_form->Memo1->setTextCursor(c);
        // Buttons are looked up by object name. A missing name fails at QVERIFY(b) instead of
        // crashing on a null pointer.
        auto *b = m_form->findChild<QPushButton *>(QStringLiteral("Button%1").arg(button));
        QVERIFY(b);
        b->click();
        QCOMPARE(lines(), expected);
        if (expectedCaretLine >= 0) {
            QCOMPARE(m_form->Memo1->textCursor().blockNumber(), expectedCaretLine);
            QCOMPARE(m_form->Memo1->textCursor().positionInBlock(), 0);
        }
    }

    void saveAndLoadRoundTripByteForByte()
    {
        const QString in = m_work.filePath(QStringLiteral("ein.zcr"));
        // CRLF line endings, non-ASCII UTF-8 bytes and an empty line. The round trip must keep all
        // of them, so the saved file is compared byte for byte.
        const QByteArray bytes = "http://127.0.0.1/\r\n2,5;640;480\r\nMELDUNG: Gr\xc3\xb6\xc3\x9f"
                                 "e\r\n\r\nEINGABE:256,65,0\r\n";
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // First answer: the open dialog opened by "Laden".
        m_prompter->answer(in);
        m_form->findChild<QPushButton *>(QStringLiteral("Laden"))->click();
        // Five lines, the empty line among them.
        QCOMPARE(lines().size(), 5);
        const QString out = m_work.filePath(QStringLiteral("aus.zcr"));
        // Second answer: the save dialog opened by "Speichern".
        m_prompter->answer(out);
        m_form->findChild<QPushButton *>(QStringLiteral("Speichern"))->click();
        QCOMPARE(m_prompter->entries.last().proposal, in); // the loaded file is proposed
        QCOMPARE(testsupport::fileBytes(out), bytes);
    }

    void unwritableFileKeepsTheEditor()
    {
        m_form->Memo1->setPlainText(QStringLiteral("SETZAHL1=1\n"));
        // A plain file named "datei" stops anything from being created beneath it, so the path
        // "datei/x.zcr" cannot be written.
        QFile blocker(m_work.filePath(QStringLiteral("datei")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_prompter->answer(
            m_work.filePath(QStringLiteral("datei/x.zcr"))); // a folder that cannot be
        // Confirms the message box that follows the failed save.
        m_prompter->answer(platform::Ok);
        m_form->findChild<QPushButton *>(QStringLiteral("Speichern"))->click();
        // Exactly two dialogs: the save dialog, then the message box, which comes last as an Ask.
        QCOMPARE(m_prompter->entries.size(), 2);
        QCOMPARE(m_prompter->entries.last().kind, platform::ScriptedPrompter::Kind::Ask);
        // The editor still holds the script after the failed save.
        QCOMPARE(lines(), QStringList{"SETZAHL1=1"});
    }

    void samePositionTwiceWritesOneLineAndStopRemovesItsOwn()
    {
        QVERIFY(loadForm());
        // The only queued answer cancels the save dialog that ends the recording. No file is
        // written.
        m_prompter->cancel(); // save dialog at the end
        // Presses at 300, 450, 600 and 750 ms. The second press at (300, 300) repeats the first
        // and adds no line. The press on the stop button adds none either, which leaves three
        // lines.
        recordSteps({clickPage(300, 300), clickPage(300, 300), clickPage(320, 300),
                     clickPage(300, 300), stopButton()});
        // The button text is back to "Record" after the stop.
        QCOMPARE(m_form->BitBtn1->text(), QStringLiteral("Record"));
        const QStringList l = lines();
        QVERIFY2(l.size() == 3, qPrintable(l.join(QStringLiteral(" | "))));
        QVERIFY2(l.at(0).endsWith(pressLine(300, 300)), qPrintable(l.at(0)));
        QVERIFY(l.at(1).endsWith(pressLine(320, 300)));
        QVERIFY(l.at(2).endsWith(pressLine(300, 300)));
        // the seconds read back in the regional format
        QVERIFY(readRegionalNumber(l.at(1).section(QLatin1Char(';'), 0, 0)).value_or(-1) >= 0.1);
        // The cancelled save dialog is the last entry, of kind SaveFile.
        QCOMPARE(m_prompter->entries.last().kind, platform::ScriptedPrompter::Kind::SaveFile);
    }

    void pressWithASelectionAsksForASearch_data()
    {
        QTest::addColumn<bool>("inThePage");
        QTest::newRow("press beside the page") << false;
        QTest::newRow("press into the page, which ends the selection") << true;
    }
    void pressWithASelectionAsksForASearch()
    {
        QFETCH(bool, inThePage);
        QVERIFY(loadForm());
        // Selects the whole text of #satz through script. The type must be "Range" before
        // recording starts.
        QCOMPARE(
            js(QStringLiteral(
                "var "
                "r=document.createRange();r.selectNodeContents(document.getElementById('satz'));"
                "getSelection().removeAllRanges();getSelection().addRange(r);getSelection().type")),
            QStringLiteral("Range"));
        // Queued answers in order: the search text, an empty script name, and then cancel for the
        // save dialog.
        m_prompter->answer(QStringLiteral("Gewinnzahlen"));
        m_prompter->answer(QString(""));
        m_prompter->cancel();
        // Either way the first press, beside the page on the Panel or into the page, leads to the
        // two questions and not to a press line.
        recordSteps({inThePage ? clickPage(500, 500) : std::function<void()>([this] {
                         QTest::mouseClick(m_form->Panel, Qt::LeftButton, {}, QPoint(900, 50));
                     }),
                     clickPage(520, 400), stopButton()});
        const QStringList l = lines();
        QVERIFY2(l.size() == 3, qPrintable(l.join(QStringLiteral(" | "))));
        // The two answers become two lines: the SUCHE line, then the script name, which is empty
        // here.
        QCOMPARE(l.at(0), QStringLiteral("SUCHE:Gewinnzahlen"));
        QCOMPARE(l.at(1), QString());
        QVERIFY(l.at(2).endsWith(pressLine(520, 400)));
        // The selection must be gone after recording, in both rows.
        QVERIFY(js(QStringLiteral("getSelection().type")) != QLatin1String("Range")); // cleared
        // The order of the prompter entries shows which question came first.
        QCOMPARE(m_prompter->entries.at(0).title, QStringLiteral("Was soll gesucht werden?"));
        QCOMPARE(
            m_prompter->entries.at(1).title,
            QStringLiteral("Welches Script soll stattdessen ausgef\u00fchrt werden (Dateiname)?"));
    }

    // A double click selects a word and is a press like any other; the next press on the
    // selected word asks for the search.
    void pressOnAWordSelectedByDoubleClickAsks()
    {
        QVERIFY(loadForm());
        // Starts with no selection, so only the double click can create one.
        QCOMPARE(js(QStringLiteral("getSelection().removeAllRanges(); getSelection().type")),
                 QStringLiteral("None"));
        // Centre of the first twelve characters of #satz, in page coordinates, where the double
        // click must land to select that word.
        const QStringList rect =
            js(QStringLiteral("(function(){var r=document.createRange();"
                              "r.setStart(document.getElementById('satz').firstChild,0);"
                              "r.setEnd(document.getElementById('satz').firstChild,12);"
                              "var b=r.getBoundingClientRect();return "
                              "Math.round(b.left+b.width/2)+','+Math.round(b.top+b.height/2);})()"))
                .split(QLatin1Char(','));
        // Anything but "x,y" means the script answer was not usable.
        QCOMPARE(rect.size(), 2);
        const QPoint word(rect.at(0).toInt(), rect.at(1).toInt());
        // Same answer order as in pressWithASelectionAsksForASearch.
        m_prompter->answer(QStringLiteral("Gewinnzahlen"));
        m_prompter->answer(QString(""));
        m_prompter->cancel();
        // The test's double click reaches the page as two presses, the second of which selects.
        recordSteps({[this, word] {
                         QTest::mouseDClick(proxy(), Qt::LeftButton, {}, word);
                         QTest::mouseClick(proxy(), Qt::LeftButton, {}, word);
                     },
                     [this, word] { QTest::mouseClick(proxy(), Qt::LeftButton, {}, word); },
                     clickPage(520, 400), stopButton()});
        // The double click writes one ordinary press line at the word. The next press on the
        // selected word asks the two questions, and the last press is recorded normally.
        const QStringList l = lines();
        QVERIFY2(l.size() == 4, qPrintable(l.join(QStringLiteral(" | "))));
        QVERIFY(l.at(0).endsWith(pressLine(word.x(), word.y())));
        QCOMPARE(l.at(1), QStringLiteral("SUCHE:Gewinnzahlen"));
        QCOMPARE(l.at(2), QString());
        QVERIFY(l.at(3).endsWith(pressLine(520, 400)));
        QCOMPARE(m_prompter->entries.at(0).title, QStringLiteral("Was soll gesucht werden?"));
    }

    void timeInTheSearchQuestionsIsNotCounted()
    {
        QVERIFY(loadForm());
        QCOMPARE(
            js(QStringLiteral(
                "var "
                "r=document.createRange();r.selectNodeContents(document.getElementById('satz'));"
                "getSelection().removeAllRanges();getSelection().addRange(r);getSelection().type")),
            QStringLiteral("Range"));
        // Only one scripted prompter exists at a time: the usual one is released before the slow
        // one is made, and made again after the slow one is gone.
        m_prompter.reset();
        auto slow = std::make_unique<SlowPrompter>();
        // Answers are the search text and a script name, then cancel for the save dialog.
        slow->answer(QStringLiteral("Woche"));
        slow->answer(QStringLiteral("anders.zcr"));
        slow->cancel();
        // The first press hits the selection and opens the two slow boxes. The second press
        // follows once they are answered.
        recordSteps({clickPage(500, 500), clickPage(520, 500), stopButton()});
        slow.reset();
        m_prompter = std::make_unique<platform::ScriptedPrompter>();
        const QStringList l = lines();
        QVERIFY2(l.size() == 3, qPrintable(l.join(QStringLiteral(" | "))));
        QCOMPARE(l.at(0), QStringLiteral("SUCHE:Woche"));
        QCOMPARE(l.at(1), QStringLiteral("anders.zcr"));
        // 2.4 s in the two boxes; the press came right after them
        const double seconds =
            readRegionalNumber(l.at(2).section(QLatin1Char(';'), 0, 0)).value_or(-1);
        // The limit of 1.5 s is below the 2.4 s spent in the boxes, so counting that time would
        // fail the check.
        QVERIFY2(seconds >= 0 && seconds < 1.5, qPrintable(l.at(2)));
    }

    void recordedSessionReplaysTheSame()
    {
        QVERIFY(loadForm());
        const QString saved = m_work.filePath(QStringLiteral("aufnahme.zcr"));
        m_prompter->answer(saved);
        // (50, 25) hits the #feld input, which spans x 10–210 and y 10–40. (50, 75) hits the +1
        // button, which spans y 60–90.
        recordSteps({clickPage(50, 25), [this] { QTest::keyClick(proxy(), Qt::Key_A); },
                     clickPage(50, 75), stopButton()});
        const QStringList l = lines();
        QVERIFY2(l.size() == 6, qPrintable(l.join(QStringLiteral(" | "))));
        QVERIFY(l.at(0).endsWith(pressLine(50, 25)));
        // The second line holds only a time and two negative numbers. Its exact numbers are not
        // checked beyond this pattern.
        QVERIFY(
            QRegularExpression(QStringLiteral("^[0-9,]+;-\\d+;-\\d+$")).match(l.at(1)).hasMatch());
        QCOMPARE(l.at(2), QStringLiteral("EINGABE:256,65,0"));
        QCOMPARE(l.at(4), QStringLiteral("EINGABE:257,65,0"));
        QVERIFY(l.at(5).endsWith(pressLine(50, 75)));
        // The saved file is the editor's lines joined and ended with CRLF, in UTF-8.
        QCOMPARE(testsupport::fileBytes(saved),
                 (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        // While recording, the page itself got the typed "a" and one button click.
        WAIT_COMPARE(js(QStringLiteral("document.getElementById('feld').value + '/' + "
                                       "document.getElementById('zahl').textContent")),
                     QStringLiteral("a/1"), 3000);

        // A reload with a new query number gives a fresh form ("/0"), so only the replay can
        // produce "a/1".
        QVERIFY(loadForm());
        QCOMPARE(js(QStringLiteral("document.getElementById('feld').value + '/' + "
                                   "document.getElementById('zahl').textContent")),
                 QStringLiteral("/0"));
        m_form->startRun(100);
        // Waits up to 10 s for the replay to end, then up to 3 s for the page to show its result.
        QVERIFY(testsupport::waitUntil([this] { return !m_form->isRunning(); }, 10000));
        WAIT_COMPARE(js(QStringLiteral("document.getElementById('feld').value + '/' + "
                                       "document.getElementById('zahl').textContent")),
                     QStringLiteral("a/1"), 3000);
    }

    // What the user typed comes back on replay: characters without a key of their own as
    // text, a password field's input as [TEXT2], never the password itself.
    void typedTextReplaysTheSame()
    {
        QVERIFY(loadForm());
        const QString saved = m_work.filePath(QStringLiteral("getippt.zcr"));
        m_prompter->answer(saved);
        // The empty steps add 150 ms pauses after each click before typing starts.
        recordSteps({clickPage(50, 25), [] {},
                     [this] { QTest::keyClicks(proxy(), QStringLiteral("a@b.de")); },
                     clickPage(350, 25), [] {},
                     [this] { QTest::keyClicks(proxy(), QStringLiteral("geheim!")); },
                     stopButton()});
        const QStringList l = lines();
        QVERIFY2(!l.join(QLatin1Char('\n')).contains(QLatin1String("geheim")),
                 qPrintable(l.join(QStringLiteral(" | "))));
        // "@" comes back as text in its own EINFUEGEN line.
        QVERIFY(l.contains(QStringLiteral("EINFUEGEN:@")));
        // All of "geheim!" in the password field becomes exactly one [TEXT2] line.
        QCOMPARE(l.count(QStringLiteral("EINFUEGEN:[TEXT2]")), 1);
        // The saved file must exist and be free of the password too, not just the editor.
        QVERIFY(QFile::exists(saved) && !testsupport::fileBytes(saved).contains("geheim"));

        QVERIFY(loadForm());
        // Gives TEXT2, the third register, the value "pw2". The replay must type that into #pw
        // where the recording had "geheim!".
        m_form->setRegistersQuietly(std::nullopt, std::nullopt, QStringLiteral("pw2"),
                                    std::nullopt);
        m_form->startRun(100);
        // The run gets up to 20 s because it types character by character.
        QVERIFY(testsupport::waitUntil([this] { return !m_form->isRunning(); }, 20000));
        WAIT_COMPARE(js(QStringLiteral("document.getElementById('feld').value + '/' + "
                                       "document.getElementById('pw').value")),
                     QStringLiteral("a@b.de/pw2"), 3000);
    }

    // A key is written only once the page has told which kind of field it went to: typing at
    // once after the click into the password field, or into a password field that the page
    // itself gave the focus, leaves nothing of the password in the script.
    void passwordNeverWrittenInClear_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("otherField"); // its value after the replay
        // The click at (350, 25) lands in #pw, which spans x 300–500. Typing starts in the same
        // step, so #feld stays empty and the replay expects "/pw2".
        QTest::newRow("typed right after the click")
            << QStringLiteral("/form.html") << QStringLiteral("Formular") << QPoint(350, 25)
            << QStringLiteral("geheim") << QStringLiteral("feld");
        // "12" fills #code, whose input handler then moves the focus to #pw, so "geheim" goes into
        // the password field. The replay expects "12/pw2".
        QTest::newRow("the page moves the focus")
            << QStringLiteral("/weiter.html") << QStringLiteral("Weiter") << QPoint(50, 25)
            << QStringLiteral("12geheim") << QStringLiteral("code");
    }
    void passwordNeverWrittenInClear()
    {
        QFETCH(QString, page);
        QFETCH(QString, title);
        QFETCH(QPoint, click);
        QFETCH(QString, typed);
        QFETCH(QString, otherField);
        QVERIFY(loadForm(page, title));
        m_prompter->cancel();
        // Click and typing happen in one timer step, with no pause in which the page could report
        // the field first.
        recordSteps({[this, click, typed] {
                         QTest::mouseClick(proxy(), Qt::LeftButton, {}, click);
                         QTest::keyClicks(proxy(), typed);
                     },
                     stopButton()});
        const QStringList l = lines();
        const QString all = l.join(QStringLiteral(" | "));
        QCOMPARE(l.count(QStringLiteral("EINFUEGEN:[TEXT2]")), 1);
        for (const QChar c : QStringLiteral("geheim")) {
            // Builds the key code the way EINGABE writes it: the uppercase character's code. For g
            // this gives 71.
            const int vk = c.toUpper().unicode();
            QVERIFY2(!l.contains(QStringLiteral("EINGABE:256,%1,0").arg(vk)), qPrintable(all));
            QVERIFY2(!l.contains(QStringLiteral("EINGABE:257,%1,0").arg(vk)), qPrintable(all));
        }
        QVERIFY2(!all.contains(QLatin1String("geheim"), Qt::CaseInsensitive), qPrintable(all));
        // The page got what was typed, and the replay types TEXT2 where the password went.
        QCOMPARE(js(QStringLiteral("document.getElementById('pw').value")),
                 typed.mid(typed.indexOf(QLatin1Char('g'))));
        QVERIFY(loadForm(page, title));
        m_form->setRegistersQuietly(std::nullopt, std::nullopt, QStringLiteral("pw2"),
                                    std::nullopt);
        m_form->startRun(100);
        QVERIFY(testsupport::waitUntil([this] { return !m_form->isRunning(); }, 20000));
        WAIT_COMPARE(js(QStringLiteral("document.getElementById('%1').value + '/' + "
                                       "document.getElementById('pw').value")
                            .arg(otherField)),
                     typed.left(typed.indexOf(QLatin1Char('g'))) + QStringLiteral("/pw2"), 3000);
    }

    // A password field in a frame of another site: the page cannot tell the field's kind, so
    // what is typed there is never written out.
    void passwordInAFrameOfAnotherSiteNeverWrittenInClear()
    {
        m_server.pages.insert(QStringLiteral("/fremd.html"),
                              "<!DOCTYPE html><html><body style='margin:0'><input id='pw' "
                              "type='password' style='position:absolute;left:0;top:0;width:300px;"
                              "height:60px'></body></html>");
        m_server.pages.insert(
            QStringLiteral("/rahmen.html"),
            QStringLiteral("<!DOCTYPE html><html><head><title>Rahmen</title></head>"
                           "<body style='margin:0'>"
                           "<iframe src='%1' style='position:absolute;left:0;top:0;width:400px;"
                           "height:100px;border:0'></iframe></body></html>")
                .arg(m_server.url(QStringLiteral("/fremd.html"), QStringLiteral("localhost")))
                .toUtf8());
        QVERIFY(loadForm(QStringLiteral("/rahmen.html"), QStringLiteral("Rahmen")));
        m_prompter->cancel();
        recordSteps({[this] {
                         // (100, 30) lies in the frame's 300 × 60 password field.
                         QTest::mouseClick(proxy(), Qt::LeftButton, {}, QPoint(100, 30));
                         QTest::keyClicks(proxy(), QStringLiteral("geheim"));
                     },
                     stopButton()});
        const QString all = lines().join(QStringLiteral(" | "));
        // 71 and 69 are the key codes of G and E, built as in passwordNeverWrittenInClear.
        QVERIFY2(!all.contains(QLatin1String("EINGABE:256,71")), qPrintable(all));
        QVERIFY2(!all.contains(QLatin1String("EINGABE:256,69")), qPrintable(all));
        QVERIFY2(all.contains(QLatin1String("EINFUEGEN:[TEXT2]")), qPrintable(all));
    }

    void goReplacesItsPressWithTheAddress()
    {
        QVERIFY(loadForm());
        m_prompter->cancel();
        const QString address = m_server.url(QStringLiteral("/form.html?neu"));
        // The Go press is not written as a press line. The address line takes its place, so only
        // the first press and the address remain.
        recordSteps({clickPage(300, 300),
                     [this, address] { m_form->Address->setEditText(address); },
                     [this] { QTest::mouseClick(m_form->Go, Qt::LeftButton); }, stopButton()});
        const QStringList l = lines();
        QVERIFY2(l.size() == 2, qPrintable(l.join(QStringLiteral(" | "))));
        QVERIFY(l.at(0).endsWith(pressLine(300, 300)));
        QCOMPARE(l.at(1), address);
    }

    // Last: the window is closed.
    void closingTheWindowEndsTheRecording()
    {
        // The test ends with the window closed, so it must run after every other slot.
        bool ended = false;
        // Closes the window 300 ms after recording starts, while BitBtn1Click is still waiting
        // inside the recording.
        QTimer::singleShot(300, m_form, [this] { m_form->close(); });
        // Starts recording from the event loop, so waitUntil keeps spinning. ended turns true only
        // once BitBtn1Click returns after the close.
        QTimer::singleShot(0, m_form, [this, &ended] {
            m_form->BitBtn1Click();
            ended = true;
        });
        QVERIFY(testsupport::waitUntil([&] { return ended; }, 5000));
        QCOMPARE(m_form->BitBtn1->text(), QStringLiteral("Record"));
        QCOMPARE(m_prompter->entries.size(), 0); // no save dialog: the program ends
    }
};

KELVORO_WINDOW_TEST_MAIN(TestRecorder)

#include "tst_recorder.moc"
