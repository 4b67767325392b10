// Kelvoro's main window and the click-script engine running in it, against pages served on
// 127.0.0.1 by the test.
#include "kelvoro/ui/startup.h"
#include "kelvoro/ui/tmainform.h"
#include "kelvoro/windowtestmain.h"
#include "platform/prompter.h"
#include "platform/settings.h"
#include "support/filebytes.h"
#include "support/waiting.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWebEngineView>
#include <QtTest>

#include <unistd.h>

#include <memory>

using namespace kelvoro;

namespace {

// A tiny HTTP server: fixed pages by path, some of them answered late.
class PageServer : public QObject {
public:
    // Fixed pages keyed by path, served from a listener on the loopback host at a port the system
    // chooses. initTestCase checks that listening succeeded.
    PageServer()
    {
        pages[QStringLiteral("/a.html")] =
            "<html><head><title>Seite A</title></head><body><p>Preis: 12</p></body></html>";
        pages[QStringLiteral("/slow.html")] =
            "<html><head><title>Langsam</title></head><body>spaet</body></html>";
        // The button covers the top-left 300x200 pixels of a margin-free page, so a click at view
        // point (100,80) lands on it and changes the title to geklickt.
        pages[QStringLiteral("/click.html")] =
            "<html><head><title>Klick</title></head><body style='margin:0'>"
            "<button id='b' style='position:absolute;left:0;top:0;width:300px;height:200px' "
            "onclick=\"document.title='geklickt'\">Knopf</button></body></html>";
        // Each input event copies the field's value into the title after "T:", so tests read typed
        // text from the title.
        pages[QStringLiteral("/input.html")] =
            "<html><head><title>Eingabe</title></head><body style='margin:0'>"
            "<input id='q' style='position:absolute;left:0;top:0;width:300px;height:100px' "
            "oninput=\"document.title='T:'+this.value\"></body></html>";
        // Clicking the button asks for a new window on /a.html, which the popup switch then blocks
        // or lets through.
        pages[QStringLiteral("/popup.html")] =
            "<html><head><title>Popup</title></head><body style='margin:0'>"
            "<button style='position:absolute;left:0;top:0;width:300px;height:200px' "
            "onclick=\"window.open('/a.html')\">auf</button></body></html>";
        // Takes every pending connection in the loop, since one newConnection signal can stand for
        // several. Each socket is answered when data arrives on it.
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection())
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { answer(s); });
        });
        // Port 0 lets the system pick a free port; url() reads it back from serverPort.
        server.listen(QHostAddress::LocalHost, 0);
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path);
    }
    // Counts by path only, so requests with different queries share one count.
    int requests(const QString &path) const { return counts.value(path); }

    QTcpServer server;
    QHash<QString, QByteArray> pages;
    QHash<QString, int> counts;
    // Delay applied only to /slow.html answers.
    int slowDelayMs = 1500;
    // Value of the User-Agent header of the most recent request that carried one.
    QString lastUserAgent;

private:
    void answer(QTcpSocket *s)
    {
        // The request line splits on spaces into method, target and version. The target's path
        // selects the page.
        const QByteArray request = s->readAll();
        const QList<QByteArray> first = request.split('\n').value(0).split(' ');
        // Pages by their path: a query does not make another page.
        const QString path = QUrl(QString::fromLatin1(first.value(1))).path();
        // Counted before the lookup, so requests for unknown paths are counted too.
        counts[path]++;
        // Matched without regard to case. mid(11) skips the 11 characters of "user-agent:" and
        // keeps the value.
        for (const QByteArray &h : request.split('\n'))
            if (h.toLower().startsWith("user-agent:"))
                lastUserAgent = QString::fromLatin1(h.mid(11).trimmed());
        QByteArray body = pages.value(path);
        // An unknown path gets a 404 status with a short placeholder body.
        const QByteArray status = body.isEmpty() ? "404 Not Found" : "200 OK";
        if (body.isEmpty())
            body = "<html><body>fehlt</body></html>";
        // Content-Length is the body's byte count. The socket is closed after writing, matching
        // the Connection: close header.
        const QByteArray reply =
            "HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        const int delay = path == QLatin1String("/slow.html") ? slowDelayMs : 0;
        // The socket is the timer's context object: if the socket is destroyed before the delay
        // ends, the reply is not sent.
        QTimer::singleShot(delay, s, [s, reply] {
            s->write(reply);
            s->disconnectFromHost();
        });
    }
};

} // namespace

// Tests the main window and its script engine against PageServer, sharing one window, m_form,
// across most tests. init stops any run, turns the mouse abort off, and zeroes the registers and
// prompt log. Tests then either step the script in Memo1 by calling Timer1Timer directly or start
// it like the TEST button and wait. Slots run in declaration order, and some rely on the page an
// earlier one loaded.
class TestMainForm : public QObject {
    Q_OBJECT
private:
    // Created in initTestCase and deleted in cleanupTestCase after the window is closed.
    PageServer *m_server = nullptr;
    std::unique_ptr<platform::ScriptedPrompter> m_prompter;
    TMainForm *m_form = nullptr;
    QTemporaryDir m_work;

    // Fixed size and position, so browser points mapped to global coordinates lie inside the
    // window.
    TMainForm *newForm()
    {
        auto *f = createKelvoroWindows(true);
        f->resize(1200, 800);
        f->move(0, 0);
        f->show();
        return f;
    }
    // Takes the pointer by reference and nulls it after deleting the window.
    void closeForm(TMainForm *&f)
    {
        f->close();
        delete f;
        f = nullptr;
    }
    // Each call is one script step, run whether or not the step timer is active.
    void runSteps(int n)
    {
        for (int i = 0; i < n; ++i)
            m_form->Timer1Timer();
    }
    // Normalised through ScriptLines, so expected texts end with "\n" and use it as the only line
    // end.
    QString editor() const { return ScriptLines(m_form->Memo1->toPlainText()).toText(); }
    void setScript(const QString &text) { m_form->Memo1->setPlainText(text); }
    // Starts the editor text as the TEST button does and waits for the run to end.
    bool runToEnd(int timeoutMs = 15000)
    {
        // Starts the run as the TEST button does. Returns false if the run is still going when the
        // timeout passes.
        m_form->Button5Click();
        return testsupport::waitUntil([this] { return !m_form->isRunning(); }, timeoutMs);
    }
    // Empty texts and zero numbers for all four registers, without emitting registersChanged.
    void resetRegisters() { m_form->setRegistersQuietly(QString(), 0.0, QString(), 0.0); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        // Relative names such as Test.zcr are resolved inside the temporary folder.
        QDir::setCurrent(m_work.path());
        m_server = new PageServer;
        QVERIFY(m_server->server.isListening());
        m_prompter = std::make_unique<platform::ScriptedPrompter>();
        m_form = newForm();
        QVERIFY(testsupport::waitExposed(m_form));
    }
    void cleanupTestCase()
    {
        closeForm(m_form);
        m_prompter.reset();
        delete m_server;
    }
    void init()
    {
        // A run left over from a failed test would otherwise keep stepping into this one.
        m_form->stopRun();
        // Steps run by hand here: the mouse abort (tested on its own) stays off.
        if (!m_form->flat(3))
            m_form->SpeedButton3Click();
        // Registers start empty so each test's checks count only its own changes.
        resetRegisters();
        m_prompter->clear();
    }

    // A finished line leaves the editor by itself; the other lines stay as they were, with or
    // without a line end after the last one, and a text the editor cannot map to its blocks
    // is set anew.
    void removingAScriptLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("removed");
        // Each row gives the editor text, the line to remove, the lines expected afterwards, and
        // whether removal is reported.
        QTest::newRow("first") << "A\nB\nC\n" << 0 << QStringList{"B", "C"} << true;
        QTest::newRow("middle") << "A\nB\nC\n" << 1 << QStringList{"A", "C"} << true;
        QTest::newRow("last, line end") << "A\nB\nC\n" << 2 << QStringList{"A", "B"} << true;
        QTest::newRow("last, no line end") << "A\nB\nC" << 2 << QStringList{"A", "B"} << true;
        QTest::newRow("only line") << "A" << 0 << QStringList{} << true;
        QTest::newRow("empty lines") << "\n\nX\n" << 1 << QStringList{"", "X"} << true;
        // U+2028 keeps A and B in one editor block although they are two script lines. The text
        // cannot be matched to blocks, so it is set anew; the result is still B and C.
        QTest::newRow("line separator in a block")
            << QStringLiteral("A") + QChar(QChar::LineSeparator) + QStringLiteral("B\nC\n") << 0
            << QStringList{"B", "C"} << true;
        // Out-of-range indices report false and leave the text as it was.
        QTest::newRow("beyond the end") << "A\nB\n" << 2 << QStringList{"A", "B"} << false;
        QTest::newRow("negative") << "A\n" << -1 << QStringList{"A"} << false;
    }
    void removingAScriptLine()
    {
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(QStringList, expected);
        QFETCH(bool, removed);
        setScript(text);
        QCOMPARE(m_form->removeScriptLine(line), removed);
        QCOMPARE(ScriptLines(m_form->Memo1->toPlainText()).lines(), expected);
        // A removal leaves nothing on the undo stack, so undo cannot bring the finished line back.
        if (removed)
            QVERIFY(!m_form->Memo1->document()->isUndoAvailable());
    }

    // Steps take their finished lines out of the editor and rewrite a wait line in place: the
    // text left is exactly the remaining lines (as the user wrote them), the caret stays on the
    // text it was on, and no undo brings a finished line back.
    void stepsLeaveExactlyTheRemainingLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("afterThree");
        QTest::addColumn<QString>("afterFour");
        // After three steps the two comment lines are gone and the wait line counts down from 2 to
        // 1 in place. The fourth step removes it.
        QTest::newRow("no line end") << "// 1\n// 2\nWARTEZEIT:2\n// 4\n// 5"
                                     << "WARTEZEIT:1\n// 4\n// 5"
                                     << "// 4\n// 5";
        QTest::newRow("line end") << "// 1\n// 2\nWARTEZEIT:2\n// 4\n// 5\n"
                                  << "WARTEZEIT:1\n// 4\n// 5\n"
                                  << "// 4\n// 5\n";
        // CR LF text comes back with "\n" line ends only, as the expected texts show.
        QTest::newRow("CR LF") << "// 1\r\n// 2\r\nWARTEZEIT:2\r\n// 4\r\n// 5\r\n"
                               << "WARTEZEIT:1\n// 4\n// 5\n"
                               << "// 4\n// 5\n";
    }
    void stepsLeaveExactlyTheRemainingLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, afterThree);
        QFETCH(QString, afterFour);
        setScript(text);
        QTextCursor caret = m_form->Memo1->textCursor();
        // The caret sits 3 characters into "// 5" and must stay there while the lines above it
        // change.
        caret.setPosition(m_form->Memo1->document()->findBlockByNumber(4).position() + 3);
        m_form->Memo1->setTextCursor(caret);
        // Button5Click starts the run; stopRun then halts the timers so only runSteps advances it.
        // The caption is set back to STOPP as it reads during a run.
        m_form->Button5Click();
        m_form->stopRun(); // steps by hand from here
        m_form->Button5->setText(QStringLiteral("STOPP"));
        runSteps(3);
        QCOMPARE(m_form->Memo1->toPlainText(), afterThree);
        QCOMPARE(m_form->Memo1->textCursor().block().text(), QStringLiteral("// 5"));
        QCOMPARE(m_form->Memo1->textCursor().positionInBlock(), 3);
        QVERIFY(!m_form->Memo1->document()->isUndoAvailable());
        // The user's own typing meanwhile stays a step of its own.
        m_form->Memo1->textCursor().insertText(QStringLiteral("x"));
        m_form->Memo1->undo();
        QCOMPARE(m_form->Memo1->toPlainText(), afterThree);
        runSteps(1);
        QCOMPARE(m_form->Memo1->toPlainText(), afterFour);
        // Nothing from the step is undone: the text stays as the fourth step left it.
        m_form->Memo1->undo();
        QCOMPARE(m_form->Memo1->toPlainText(), afterFour);
        QCOMPARE(m_form->Memo1->textCursor().block().text(), QStringLiteral("// 5"));
        // Restores the caption so later tests start from TEST.
        m_form->Button5->setText(QStringLiteral("TEST"));
    }

    void pageLoadsFromLocalServer()
    {
        m_form->Address->setEditText(m_server->url(QStringLiteral("/a.html")));
        m_form->GoClick();
        WAIT_COMPARE(m_form->browser()->title(), QStringLiteral("Seite A"), 20000);
        // The title alone is not enough; the test also waits until the window reports a loaded
        // document.
        WAIT_VERIFY(m_form->hasDocument(), 5000);
    }

    void waitLinesTakeTheDomainOfThePage()
    {
        // Wait/click lines pass the element stage too: the caption at the end names the page's
        // domain.
        setScript(QStringLiteral("0;-1;-1"));
        QVERIFY(runToEnd());
        QCOMPARE(m_form->windowTitle(), QStringLiteral("127.0.0.1"));
    }

    void commands_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("text1");
        QTest::addColumn<double>("zahl1");
        QTest::addColumn<QString>("text2");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("editorAfter");
        QTest::addColumn<QString>("text1After");
        QTest::addColumn<double>("zahl1After");
        QTest::addColumn<QString>("text2After");
        // Panel and display checks are skipped when their expected text is empty.
        QTest::addColumn<QString>("panel1");  // empty: not checked
        QTest::addColumn<QString>("display"); // Label1, empty: not checked
        QTest::addColumn<QStringList>("prompts");

        const QStringList none;
        QTest::newRow("settext") << "SETTEXT1=abc"
                                 << "" << 0.0 << "" << 1 << ""
                                 << "abc" << 0.0 << ""
                                 << ""
                                 << "T1:abc  T2:  Z1:0  Z2:0" << none;
        QTest::newRow("trimmed before the cut") << "  SETTEXT1=abc"
                                                << "" << 0.0 << "" << 1 << ""
                                                << "abc" << 0.0 << ""
                                                << ""
                                                << "" << none;
        // The value is cut at a fixed offset, the 9 characters of "SETTEXT1=", from the trimmed
        // line. So "X SETTEXT1=abc" gives "1=abc".
        QTest::newRow("fixed cut wherever the keyword is") << "X SETTEXT1=abc"
                                                           << "" << 0.0 << "" << 1 << ""
                                                           << "1=abc" << 0.0 << ""
                                                           << ""
                                                           << "" << none;
        // The value MEMOON leaves TEXT1 as it was.
        QTest::newRow("memoon wins") << "SETTEXT1=MEMOON"
                                     << "alt" << 0.0 << "" << 1 << ""
                                     << "alt" << 0.0 << ""
                                     << ""
                                     << "" << none;
        // A line containing ERROR: shows the text after it (" y") and ends the script: the later
        // line never runs and the editor ends empty.
        QTest::newRow("error wins") << "SETTEXT1=x ERROR: y\nSETTEXT1=nie"
                                    << "" << 0.0 << "" << 1 << ""
                                    << "" << 0.0 << ""
                                    << ""
                                    << "" << QStringList{" y"};
        // Only the first [TEXT1] is replaced, and the display masks TEXT2 as eight stars.
        QTest::newRow("first occurrence, masked text2") << "SETTEXT2=[TEXT1] [TEXT1]"
                                                        << "ab" << 0.0 << "" << 1 << ""
                                                        << "ab" << 0.0 << "ab [TEXT1]"
                                                        << ""
                                                        << "T1:ab  T2:********  Z1:0  Z2:0" << none;
        QTest::newRow("inserted value not scanned again") << "SETTEXT2=[TEXT1]"
                                                          << "[ZAHL1]" << 5.0 << "" << 1 << ""
                                                          << "[ZAHL1]" << 5.0 << "[ZAHL1]"
                                                          << ""
                                                          << "" << none;
        // The line "[TEXT1]" expands to the register's text, which is not run as a command. After
        // three steps both lines are still there and ZAHL1 is unchanged.
        QTest::newRow("register text never a command")
            << "[TEXT1]\nSETTEXT2=b"
            << "SETZAHL1=5" << 0.0 << "" << 3 << "[TEXT1]\nSETTEXT2=b\n"
            << "SETZAHL1=5" << 0.0 << ""
            << ""
            << "" << none;
        // Each a in banana becomes b, and the result gets a CR LF appended.
        QTest::newRow("repltext") << "REPLTEXT1,a,b,banana"
                                  << "" << 0.0 << "" << 1 << ""
                                  << "bbnbnb\r\n"
                                  << 0.0 << ""
                                  << ""
                                  << "" << none;
        QTest::newRow("repltext comma") << "REPLTEXT1,,,;,[TEXT1]"
                                        << "a,b" << 0.0 << "" << 1 << ""
                                        << "a;b\r\n"
                                        << 0.0 << ""
                                        << ""
                                        << "" << none;
        // Without arguments the line stays, and the panel shows the timer error.
        QTest::newRow("repltext without argument") << "REPLTEXT2,"
                                                   << "" << 0.0 << "" << 2 << "REPLTEXT2,\n"
                                                   << "" << 0.0 << ""
                                                   << "Fehler in Timerfunktion!"
                                                   << "" << none;
        // Points group thousands and the comma is the decimal mark: 1.234,5 is 1234.5, shown as
        // 1234,5.
        QTest::newRow("setzahl groups") << "SETZAHL1=1.234,5"
                                        << "" << 0.0 << "" << 1 << ""
                                        << "" << 1234.5 << ""
                                        << ""
                                        << "Z1:1234,5  Z2:0" << none;
        QTest::newRow("setzahl expression") << "SETZAHL1=[ZAHL1]+1"
                                            << "" << 4.0 << "" << 1 << ""
                                            << "" << 5.0 << ""
                                            << ""
                                            << "" << none;
        // With a fourth group point the value is not taken, and ZAHL1 goes from 9 to 0.
        QTest::newRow("setzahl fourth point") << "SETZAHL1=1.000.000.000.000,5"
                                              << "" << 9.0 << "" << 1 << ""
                                              << "" << 0.0 << ""
                                              << ""
                                              << "" << none;
        // Between TESTON and TESTOFF an unreadable number shows its text in a box, and the
        // register becomes 0.
        QTest::newRow("setzahl test box") << "TESTON\nSETZAHL1=a,b\nTESTOFF"
                                          << "" << 9.0 << "" << 3 << ""
                                          << "" << 0.0 << ""
                                          << ""
                                          << "" << QStringList{"a,b"};
        QTest::newRow("wait bad number") << "WARTEZEIT:abc"
                                         << "" << 0.0 << "" << 3 << "WARTEZEIT:abc\n"
                                         << "" << 0.0 << ""
                                         << "Fehler in Timerfunktion!"
                                         << "" << none;
        // The keyword in lower case is not recognised: the line stays for three steps and no
        // message appears.
        QTest::newRow("lower case stalls") << "keinabbruch"
                                           << "" << 0.0 << "" << 3 << "keinabbruch\n"
                                           << "" << 0.0 << ""
                                           << ""
                                           << "" << none;
        // Both numbers are 0, so = holds: the next line is kept and the one after it is removed.
        QTest::newRow("condition true") << "BEDINGUNG:=\nSETTEXT1=ja\nSETTEXT1=nein"
                                        << "" << 0.0 << "" << 1 << "SETTEXT1=ja\n"
                                        << "" << 0.0 << ""
                                        << ""
                                        << "" << none;
        // An unknown operator counts as false: the next line is removed and the one after it runs.
        QTest::newRow("condition bad operator") << "BEDINGUNG:==\nSETTEXT1=ja\nSETTEXT1=nein"
                                                << "" << 0.0 << "" << 2 << ""
                                                << "nein" << 0.0 << ""
                                                << ""
                                                << "" << none;
        // Ordinal comparison: Z (code 90) comes before a (code 97), so Zebra < apfel holds and
        // line A is kept.
        QTest::newRow("text condition ordinal") << "BEDINGUNGTEXT:<\nA\nB"
                                                << "Zebra" << 0.0 << "apfel" << 1 << "A\n"
                                                << "Zebra" << 0.0 << "apfel"
                                                << ""
                                                << "" << none;
        QTest::newRow("message") << "MELDUNG:Hallo Welt"
                                 << "" << 0.0 << "" << 1 << ""
                                 << "" << 0.0 << ""
                                 << ""
                                 << "" << QStringList{"Hallo Welt"};
        QTest::newRow("error ends the script") << "ERROR:Abbruch\nSETTEXT1=nie"
                                               << "" << 0.0 << "" << 2 << ""
                                               << "" << 0.0 << ""
                                               << ""
                                               << "" << QStringList{"Abbruch"};
        QTest::newRow("comment") << "//SETTEXT1=x"
                                 << "" << 0.0 << "" << 1 << ""
                                 << "" << 0.0 << ""
                                 << ""
                                 << "" << none;
        QTest::newRow("page command without page")
            << "SETTEXT1=vor\nINPUTBOX_T1:x,Name?,Vorgabe"
            << "" << 0.0 << "" << 3 << "INPUTBOX_T1:x,Name?,Vorgabe\n"
            << "vor" << 0.0 << ""
            << ""
            << "" << none;
        // The two wait/click rows differ only in that the second runs in a fresh window with no
        // page.
        QTest::newRow("wait click consumed without click") << "0;-1;-1\nSETTEXT1=weiter"
                                                           << "" << 0.0 << "" << 2 << ""
                                                           << "weiter" << 0.0 << ""
                                                           << ""
                                                           << "" << none;
        QTest::newRow("wait click without page") << "0;-1;-1\nSETTEXT1=weiter"
                                                 << "" << 0.0 << "" << 2 << ""
                                                 << "weiter" << 0.0 << ""
                                                 << ""
                                                 << "" << none;
        // The wait seconds need a comma as decimal mark: with a point the line stays for two
        // steps.
        QTest::newRow("wait click seconds no number") << "0.5;1;1"
                                                      << "" << 0.0 << "" << 2 << "0.5;1;1\n"
                                                      << "" << 0.0 << ""
                                                      << ""
                                                      << "" << none;
    }
    void commands()
    {
        QFETCH(QString, script);
        QFETCH(QString, text1);
        QFETCH(double, zahl1);
        QFETCH(QString, text2);
        QFETCH(int, steps);
        QFETCH(QString, editorAfter);
        QFETCH(QString, text1After);
        QFETCH(double, zahl1After);
        QFETCH(QString, text2After);
        QFETCH(QString, panel1);
        QFETCH(QString, display);
        QFETCH(QStringList, prompts);

        // Without a page for the page-command row: a fresh window that loaded nothing.
        const bool needsNoPage = QByteArray(QTest::currentDataTag()).endsWith("without page");
        TMainForm *saved = m_form;
        if (needsNoPage) {
            m_form = newForm();
            // Turns the mouse abort off in the new window, as init does for the shared one.
            m_form->SpeedButton3Click();
        }
        m_form->setRegistersQuietly(text1, zahl1, text2, 0.0);
        setScript(script);
        // Cleared so a status text from an earlier row cannot satisfy this row's check.
        m_form->statusBar()->findChild<QLabel *>(QStringLiteral("StatusBar1Panel1"))->clear();
        runSteps(steps);
        QCOMPARE(editor(), editorAfter);
        QCOMPARE(m_form->text1(), text1After);
        QCOMPARE(m_form->zahl1(), zahl1After);
        QCOMPARE(m_form->text2(), text2After);
        if (!panel1.isEmpty())
            QCOMPARE(m_form->statusBarText(1), panel1);
        if (!display.isEmpty())
            QCOMPARE(m_form->registerDisplay(), display);
        // Every message box text shown during the steps, in order.
        QCOMPARE(m_prompter->texts(), prompts);
        if (needsNoPage) {
            // Page commands in a window without a page leave this hint in the status.
            QCOMPARE(
                m_form->statusText(),
                QStringLiteral("Laden Sie zuerst ein Seite oder verwenden Sie ein anderes Script"));
            m_form->Memo1->clear();
            closeForm(m_form);
            m_form = saved;
        }
    }

    void switches()
    {
        // Six switch lines, one step each. TIMERTEMPO:0 is raised to 1 and PRAESENTATIONON shrinks
        // the panel to 5 pixels.
        setScript(QStringLiteral(
            "POPUPON\nRIGHTBUTTONON\nKEINABBRUCH\nREADYOFF\nTIMERTEMPO:0\nPRAESENTATIONON"));
        runSteps(6);
        QVERIFY(m_form->flat(4));
        QVERIFY(!m_form->flat(5));
        QVERIFY(m_form->flat(3));
        QVERIFY(!m_form->ready());
        QCOMPARE(m_form->timerTempo(), 1);
        QCOMPARE(m_form->Panel->height(), 5);
        // TIMERTEMPO with a non-number gives 100, PRAESENTATIONOFF restores the 60-pixel panel,
        // and SETSCRIPTW sets Panel6's width.
        setScript(QStringLiteral("POPUPOFF\nRIGHTBUTTONOFF\nMAUSABBRUCH\nREADYON\nTIMERTEMPO:"
                                 "abc\nPRAESENTATIONOFF\nSETSCRIPTW=185"));
        runSteps(7);
        QVERIFY(!m_form->flat(4));
        QVERIFY(m_form->flat(5));
        QVERIFY(m_form->flat(3)); // PRAESENTATIONOFF leaves the mouse abort off
        QVERIFY(m_form->ready());
        QCOMPARE(m_form->timerTempo(), 100);
        QCOMPARE(m_form->Panel->height(), 60);
        QCOMPARE(m_form->Panel6->width(), 185);
        // Only MAUSABBRUCH after PRAESENTATIONOFF turns the mouse abort back on (flat(3) false).
        setScript(QStringLiteral("TIMERTEMPO:20\nMAUSABBRUCH"));
        runSteps(2);
        QVERIFY(!m_form->flat(3));
        QCOMPARE(m_form->timerTempo(), 20);
    }

    void waitLineHoldsSteps()
    {
        // A wait of 3 holds the next line for three steps: 3 becomes 2, then 1, then the line is
        // removed. SETZAHL1 runs on the fourth step.
        setScript(QStringLiteral("WARTEZEIT:3\nSETZAHL1=7"));
        m_form->Button5Click();
        m_form->stopRun(); // steps by hand from here
        m_form->Button5->setText(QStringLiteral("STOPP"));
        runSteps(1);
        QCOMPARE(editor(), QStringLiteral("WARTEZEIT:2\nSETZAHL1=7\n"));
        runSteps(2);
        QCOMPARE(editor(), QStringLiteral("SETZAHL1=7\n"));
        QCOMPARE(m_form->zahl1(), 0.0);
        runSteps(1);
        QCOMPARE(m_form->zahl1(), 7.0);
        // The fifth step finds no lines left: the run ends and the caption returns to TEST.
        runSteps(1);
        QVERIFY(!m_form->isRunning());
        QCOMPARE(m_form->button5Caption(), QStringLiteral("TEST"));
    }

    void testButtonStartsAndStops()
    {
        setScript(QStringLiteral("SETTEXT1=eins\nWARTEZEIT:1000\nSETTEXT1=nie"));
        m_form->Button5Click();
        QCOMPARE(m_form->button5Caption(), QStringLiteral("STOPP"));
        QVERIFY(m_form->isRunning());
        WAIT_COMPARE(m_form->text1(), QStringLiteral("eins"), 5000);
        // Starting saves the editor text to Test.zcr with CR LF line ends.
        QCOMPARE(testsupport::fileBytes(QStringLiteral("Test.zcr")),
                 QByteArray("SETTEXT1=eins\r\nWARTEZEIT:1000\r\nSETTEXT1=nie\r\n"));
        // STOPP puts the Test.zcr text back into the editor, so the already finished first line
        // reappears.
        m_form->Button5Click();
        QVERIFY(!m_form->isRunning());
        QVERIFY(!m_form->isTimer1Active());
        QCOMPARE(editor(), QStringLiteral("SETTEXT1=eins\nWARTEZEIT:1000\nSETTEXT1=nie\n"));
    }

    void navigationWaitsForLoadWithReadyOn()
    {
        // The page answers only after 1.5 seconds, while the script would otherwise go on at once.
        const QString slow = m_server->url(QStringLiteral("/slow.html"));
        setScript(QStringLiteral("TIMERTEMPO:1\nREADYON\n%1\nSETZAHL1=1").arg(slow));
        m_form->Button5Click();
        WAIT_VERIFY(m_server->requests(QStringLiteral("/slow.html")) >= 1, 10000);
        // Half a second after the request, the page has not answered: SETZAHL1 has not run and the
        // step timer is idle.
        testsupport::spin(500); // the page answers after 1.5 s
        QCOMPARE(m_form->zahl1(), 0.0);
        QVERIFY(!m_form->isTimer1Active());
        QVERIFY(testsupport::waitUntil([this] { return !m_form->isRunning(); }, 15000));
        QCOMPARE(m_form->zahl1(), 1.0);
        QCOMPARE(m_form->browser()->title(), QStringLiteral("Langsam"));
        QCOMPARE(m_form->Address->currentText(), slow);
    }

    void navigationGoesOnWithReadyOff()
    {
        const QString before = QString::number(m_server->requests(QStringLiteral("/slow.html")));
        // With READYOFF the run goes on without waiting for the page. The &amp; in the script line
        // reaches the address box as a plain &.
        setScript(QStringLiteral("TIMERTEMPO:1\nREADYOFF\n%1\nSETZAHL1=2\nREADYON")
                      .arg(m_server->url(QStringLiteral("/slow.html?x=1&amp;y=2"))));
        QVERIFY(runToEnd(3000)); // done long before the page answers
        QCOMPARE(m_form->zahl1(), 2.0);
        QCOMPARE(m_form->Address->currentText(),
                 m_server->url(QStringLiteral("/slow.html?x=1&y=2")));
        // The page of the earlier test had the same title: the address tells the new one.
        WAIT_COMPARE(m_form->browser()->url().toString(),
                     m_server->url(QStringLiteral("/slow.html?x=1&y=2")), 15000);
        WAIT_COMPARE(m_form->browser()->title(), QStringLiteral("Langsam"), 5000);
        Q_UNUSED(before);
    }

    void jumpToAnotherScript()
    {
        const QString target = m_work.filePath(QStringLiteral("weiter.zcr"));
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("SETTEXT1=gesprungen\r\nSETZAHL2=9\r\n");
        f.close();
        // A line naming an existing script file continues with that file's lines. The last line of
        // this text never runs.
        setScript(QStringLiteral("TIMERTEMPO:1\n%1\n%2\nSETTEXT1=nie")
                      .arg(m_server->url(QStringLiteral("/a.html")), target));
        QVERIFY(runToEnd());
        QCOMPARE(m_form->text1(), QStringLiteral("gesprungen"));
        QCOMPARE(m_form->zahl2(), 9.0);
    }

    void placeholderLineJumps()
    {
        const QString target = m_work.filePath(QStringLiteral("platz.zcr"));
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("SETTEXT1=ueber Platzhalter\r\n");
        f.close();
        // TEXT2 holds a file path, so the [TEXT2] line expands to it and jumps there.
        m_form->setRegistersQuietly(QString(), 0.0, target, 0.0);
        setScript(QStringLiteral("TIMERTEMPO:1\n%1\n[TEXT2]\nSETTEXT1=nie")
                      .arg(m_server->url(QStringLiteral("/a.html"))));
        QVERIFY(runToEnd());
        QCOMPARE(m_form->text1(), QStringLiteral("ueber Platzhalter"));
    }

    void conditionsDeleteLinesInARun()
    {
        const QString out = m_work.filePath(QStringLiteral("bedingung.txt"));
        // ZAHL1 5 > ZAHL2 3 holds, so groesser is kept and kleiner removed. The < condition fails,
        // so falsch is removed and richtig runs.
        setScript(
            QStringLiteral(
                "TIMERTEMPO:1\n%1\nSETZAHL1=5\nSETZAHL2=3\nBEDINGUNG:>\nSETTEXT1="
                "groesser\nSETTEXT1=kleiner\n"
                "BEDINGUNG:<\nSETTEXT2=falsch\nSETTEXT2=richtig\nSAVEDATENZEILE:%2;[TEXT1] [TEXT2]")
                .arg(m_server->url(QStringLiteral("/a.html")), out));
        QVERIFY(runToEnd());
        QCOMPARE(testsupport::fileBytes(out), QByteArray("groesser richtig\r\n"));
    }

    void dataFilesByteForByte()
    {
        const QString all = m_work.filePath(QStringLiteral("register.txt"));
        const QString line = m_work.filePath(QStringLiteral("zeile.txt"));
        const QString add = m_work.filePath(QStringLiteral("liste.txt"));
        QFile pre(add);
        QVERIFY(pre.open(QIODevice::WriteOnly));
        // The existing list starts with a UTF-8 byte order mark, which the expected bytes after
        // appending no longer hold.
        pre.write("\xEF\xBB\xBF"
                  "alt\r\n");
        pre.close();
        setScript(
            QStringLiteral(
                "TIMERTEMPO:1\nSETTEXT1=Gr\u00fcn\nSETZAHL1=1234,5\nSETTEXT2=geheim\nSETZAHL2=2\n"
                "SAVEDATEN:%1\nSAVEDATENZEILE:%2;a;b:c [ZAHL1]\nADDDATENZEILE:%3;neu "
                "[TEXT1]\nADDDATENZEILE:%3;noch")
                .arg(all, line, add));
        QVERIFY(runToEnd());
        // SAVEDATEN writes TEXT1, ZAHL1, TEXT2 and ZAHL2 in that order, UTF-8, each ending in CR
        // LF, with numbers in comma form.
        QCOMPARE(testsupport::fileBytes(all),
                 QByteArray("Gr\xc3\xbcn\r\n1234,5\r\ngeheim\r\n2\r\n"));
        QCOMPARE(testsupport::fileBytes(line), QByteArray("a;b:c 1234,5\r\n"));
        QCOMPARE(testsupport::fileBytes(add), QByteArray("alt\r\nneu Gr\xc3\xbcn\r\nnoch\r\n"));
        // The mask 0x0077 covers the group and other permission bits; none may be set.
        QCOMPARE(QFile(all).permissions() & 0x0077, QFileDevice::Permissions());
        QCOMPARE(m_form->registerDisplay(), QStringLiteral("Daten gespeichert :") + add);
        // The secret TEXT2 value must not appear in Memo2.
        QVERIFY(!m_form->Memo2->toPlainText().contains(QStringLiteral("geheim")));
    }

    void failedDataFileStopsTheRun()
    {
        // The folder does not exist, so saving fails.
        const QString bad = m_work.filePath(QStringLiteral("gibtsnicht/x.txt"));
        m_form->findChild<QLabel *>(QStringLiteral("Label1"))->clear();
        setScript(QStringLiteral("TIMERTEMPO:1\nSAVEDATEN:%1\nSETTEXT1=nie").arg(bad));
        QVERIFY(runToEnd());
        QVERIFY(
            m_form->statusBarText(1).startsWith(QStringLiteral("Daten nicht gespeichert: ") + bad));
        QVERIFY(!m_form->registerDisplay().contains(QStringLiteral("Daten gespeichert")));
        // The run stopped at the failed save: the next line never ran and both lines stay in the
        // editor.
        QCOMPARE(m_form->text1(), QString());
        QCOMPARE(editor(), QStringLiteral("SAVEDATEN:%1\nSETTEXT1=nie\n").arg(bad));
        // A file name is never made of register values.
        m_form->setRegistersQuietly(m_work.filePath(QStringLiteral("aus_register.txt")),
                                    std::nullopt, std::nullopt, std::nullopt);
        // [TEXT1] in the file part is not expanded, so no file named after the register appears
        // and saving fails.
        setScript(QStringLiteral("SAVEDATENZEILE:[TEXT1];x"));
        QVERIFY(runToEnd());
        QVERIFY(!QFile::exists(m_work.filePath(QStringLiteral("aus_register.txt"))));
        QVERIFY(m_form->statusBarText(1).startsWith(QStringLiteral("Daten nicht gespeichert")));
    }

    void unreadableListIsNotOverwritten()
    {
        // Root can read the file despite its permissions, which would defeat the test.
        if (::geteuid() == 0)
            QSKIP("root reads every file");
        const QString path = m_work.filePath(QStringLiteral("gesperrt.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("alt\r\n");
        f.close();
        // Write-only: the existing list cannot be read, so appending must not replace it.
        QVERIFY(f.setPermissions(QFileDevice::WriteOwner));
        setScript(QStringLiteral("ADDDATENZEILE:%1;neu").arg(path));
        QVERIFY(runToEnd());
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(testsupport::fileBytes(path), QByteArray("alt\r\n"));
        QVERIFY(m_form->statusBarText(1).startsWith(QStringLiteral("Daten nicht gespeichert: ")
                                                    + path));
    }

    void scriptedClickReachesThePage()
    {
        m_form->Address->setEditText(m_server->url(QStringLiteral("/click.html")));
        m_form->GoClick();
        WAIT_COMPARE(m_form->browser()->title(), QStringLiteral("Klick"), 15000);
        const QPoint p = m_form->browser()->mapToGlobal(QPoint(100, 80));
        // The first field is the wait in seconds, then global x and y of the click.
        setScript(QStringLiteral("TIMERTEMPO:1\n1;%1;%2").arg(p.x()).arg(p.y()));
        QVERIFY(runToEnd());
        WAIT_COMPARE(m_form->browser()->title(), QStringLiteral("geklickt"), 5000);
        // A point far outside the window cannot be clicked: the panel reports it as not possible.
        setScript(QStringLiteral("TIMERTEMPO:1\n0;5000;5000"));
        QVERIFY(runToEnd());
        QVERIFY(m_form->statusBarText(1).contains(QStringLiteral("nicht m\u00f6glich")));
    }

    void keyLinesTypeIntoThePage()
    {
        m_form->Address->setEditText(m_server->url(QStringLiteral("/input.html")));
        m_form->GoClick();
        WAIT_COMPARE(m_form->browser()->title(), QStringLiteral("Eingabe"), 15000);
        const QPoint p = m_form->browser()->mapToGlobal(QPoint(50, 50));
        // A page takes input once it has painted: the click line waits a second, as recorded ones
        // do.
        setScript(
            QStringLiteral(
                "TIMERTEMPO:1\n1,5;%1;%2\nEINGABE:256,16,0\nEINGABE:256,72,0\nEINGABE:257,72,0\n"
                "EINGABE:257,16,0\nEINGABE:256,73,0\nEINGABE:257,73,0\nEINGABE:256,1,0")
                .arg(p.x())
                .arg(p.y()));
        QVERIFY(runToEnd());
        WAIT_COMPARE(m_form->browser()->title(), QStringLiteral("T:Hi"), 5000);
        // The last key line cannot be delivered, and the panel reports it as not possible.
        QVERIFY(m_form->statusBarText(1).contains(QStringLiteral("nicht m\u00f6glich")));
    }

    void inputBoxesWithAPage()
    {
        // Queued answers: the first box gets Antwort, the second is cancelled.
        m_prompter->answer(QStringLiteral("Antwort"));
        m_prompter->cancel();
        setScript(QStringLiteral(
                      "TIMERTEMPO:1\n%1\nINPUTBOX_T1:x,Name?,Vorgabe\nINPUTBOX_Z1:x,Zahl?,3,5\n"
                      "DATUM2:15.01.2025,dd.mm.yyyy,30")
                      .arg(m_server->url(QStringLiteral("/a.html"))));
        QVERIFY(runToEnd());
        QCOMPARE(m_form->text1(), QStringLiteral("Antwort"));
        // The cancelled number box leaves its default 3,5 in ZAHL1.
        QCOMPARE(m_form->zahl1(), 3.5);
        // DATUM2 puts the given date plus 30 days into TEXT2, in the given format, without a
        // prompt.
        QCOMPARE(m_form->text2(), QStringLiteral("14.02.2025"));
        QCOMPARE(m_prompter->entries.size(), 2);
        QCOMPARE(m_prompter->entries.at(0).title, QStringLiteral("Eingabe"));
        QCOMPARE(m_prompter->entries.at(0).text, QStringLiteral("Name?"));
        QCOMPARE(m_prompter->entries.at(0).proposal, QStringLiteral("Vorgabe"));
    }

    // MELDUNG: shows its text in the program's message box: read-only plain text, centred, in
    // 19-pixel letters on the tool-tip colour, above an OK button that ends it.
    void messageLineShowsTheMessageBox_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text1"); // after the run
        QTest::newRow("MELDUNG goes on") << "MELDUNG:"
                                         << "weiter";
        QTest::newRow("ERROR ends the script") << "ERROR:"
                                               << "";
    }
    void messageLineShowsTheMessageBox()
    {
        QFETCH(QString, command);
        QFETCH(QString, text1);
        // Filled by the poll below from the message box while it is open, then checked after the
        // run.
        struct Seen {
            bool box = false, readOnly = false, plain = false, centred = false, below = false,
                 usable = false;
            int pixels = 0;
            QColor background;
            QString text;
        } seen;
        // Polls every millisecond because the box is opened from inside the run and must be
        // inspected while it shows.
        QTimer poll;
        poll.setInterval(1);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box || !box->isVisible())
                return;
            poll.stop();
            if (box->objectName() != QLatin1String("MsgBox")) {
                // Closing any other box lets the test fail instead of hanging.
                box->close(); // some other box: the test fails instead of waiting on it
                return;
            }
            seen.box = true;
            auto *edit = box->findChild<QTextEdit *>(QStringLiteral("RichEdit1"));
            auto *ok = box->findChild<QPushButton *>();
            if (!edit || !ok) {
                box->close();
                return;
            }
            seen.readOnly = edit->isReadOnly();
            seen.plain = !edit->acceptRichText();
            seen.text = edit->toPlainText();
            seen.centred =
                edit->document()->defaultTextOption().alignment().testFlag(Qt::AlignHCenter);
            seen.pixels = edit->font().pixelSize();
            seen.background = edit->palette().color(QPalette::Active, QPalette::Base);
            seen.below = ok->geometry().top() >= edit->geometry().bottom();
            seen.usable = ok->isVisible() && ok->isEnabled() && ok->text() == QLatin1String("OK");
            if (seen.usable)
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                box->close();
        });
        // TEXT2 holds a secret to check that the box shows it masked.
        m_form->setRegistersQuietly(QString(), 0.0, QStringLiteral("geheim"), 0.0);
        setScript(command + QStringLiteral("Hallo <b>Welt</b> [TEXT2]\nSETTEXT1=weiter"));
        // With no prompter set, the program shows its own message box, which the poll inspects.
        platform::setPrompter(nullptr); // the program's own boxes
        poll.start();
        const bool ended = runToEnd();
        platform::setPrompter(m_prompter.get());
        QVERIFY(ended);
        QVERIFY(seen.box);
        // The tags appear as plain text and [TEXT2] appears as eight stars.
        QCOMPARE(seen.text, QStringLiteral("Hallo <b>Welt</b> ********"));
        QVERIFY(seen.readOnly);
        QVERIFY(seen.plain);
        QVERIFY(seen.centred);
        QCOMPARE(seen.pixels, 19);
        QCOMPARE(seen.background,
                 QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipBase));
        QVERIFY(seen.below);
        QVERIFY(seen.usable);
        // MELDUNG lets the script go on to set TEXT1, while ERROR ends it first.
        QCOMPARE(m_form->text1(), text1);
    }

    void automatButtonHasItsHint()
    {
        QCOMPARE(m_form->BitBtn3->toolTip(),
                 QStringLiteral("Einstellung und starten verschiedener Script-Dateien / start "
                                "script from automat"));
    }

    // The star button keeps an address, never an empty one.
    void starButtonIgnoresAnEmptyAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("added");
        QTest::newRow("empty") << "" << 0;
        // An address of only blanks counts as empty.
        QTest::newRow("blanks") << "   " << 0;
        QTest::newRow("an address") << "https://stern.example/" << 1;
    }
    void starButtonIgnoresAnEmptyAddress()
    {
        QFETCH(QString, address);
        QFETCH(int, added);
        const int before = m_form->addresses().size();
        m_form->Address->setEditText(address);
        QToolButton *star = m_form->SpeedButton2;
        QVERIFY(star->isVisible() && star->isEnabled());
        // Clicked with the mouse, so the button must be visible and enabled.
        QTest::mouseClick(star, Qt::LeftButton);
        QCOMPARE(m_form->addresses().size(), before + added);
    }

    void remoteModeLaysASecondWindowOver()
    {
        // REMOTEMODEON makes later page lines load into a second window.
        setScript(QStringLiteral("TIMERTEMPO:1\nREMOTEMODEON\n%1\nSETTEXT1=da")
                      .arg(m_server->url(QStringLiteral("/click.html"))));
        QVERIFY(runToEnd());
        QVERIFY(m_form->remoteMode());
        QWebEngineView *remote = m_form->currentView();
        QVERIFY(remote != m_form->browser());
        QCOMPARE(m_form->text1(), QStringLiteral("da"));
        QCOMPARE(remote->title(), QStringLiteral("Klick"));
        QVERIFY(remote->window() != m_form);
        // The remote window covers the browser with a 2-pixel border. A browser at (10,50) sized
        // 800x600 gives a window at (8,48) sized 804x604.
        const QRect b(m_form->browser()->mapToGlobal(QPoint(0, 0)), m_form->browser()->size());
        QCOMPARE(remote->window()->geometry(),
                 QRect(b.left() - 2, b.top() - 2, b.width() + 4, b.height() + 4));
        // Status panel 0 is kept current from the event loop: under load it may lag a little.
        WAIT_VERIFY(m_form->statusBarText(0).isEmpty()
                        || m_form->statusBarText(0).contains(QStringLiteral(" R")),
                    3000);
        // Turning remote mode off brings back the main browser as the current view.
        setScript(QStringLiteral("REMOTEMODEOFF"));
        QVERIFY(runToEnd());
        QVERIFY(!m_form->remoteMode());
        QCOMPARE(m_form->currentView(), m_form->browser());
    }

    void mouseAbort()
    {
        // The cursor is moved once as a probe: platforms where it stays put cannot run this test.
        const QPoint start = QCursor::pos();
        QCursor::setPos(start + QPoint(7, 7));
        if (QCursor::pos() == start)
            QSKIP("this platform cannot move the cursor");
        setScript(QStringLiteral("TIMERTEMPO:1\nMAUSABBRUCH\nWARTEZEIT:100000\nSETTEXT1=nie"));
        m_form->Button5Click();
        // Waits until the wait line has started counting, so the run is active when the mouse
        // moves.
        WAIT_VERIFY(editor().startsWith(QStringLiteral("WARTEZEIT:99")), 5000);
        QCursor::setPos(QCursor::pos() + QPoint(30, 30));
        WAIT_VERIFY(!m_form->isRunning(), 5000);
        QCOMPARE(m_form->statusText(), QStringLiteral("Abbruch durch Benutzer"));
        // The run ended before the last line could set TEXT1.
        QCOMPARE(m_form->text1(), QString());
    }

    void lateStopLeavesNoTimerRunning()
    {
        // A stop while a step waits for the user: the step's own ending must not restart the run.
        m_prompter->answer(QStringLiteral("x"));
        setScript(QStringLiteral("TIMERTEMPO:1\n%1\nINPUTBOX_T1:x,Frage,a\nSETTEXT2=nie")
                      .arg(m_server->url(QStringLiteral("/a.html"))));
        QObject ctx;
        bool stopped = false;
        connect(m_form, &TMainForm::registersChanged, &ctx, [&] {
            if (!stopped) {
                stopped = true;
                // The stop arrives while the step is still going. Only the first signal stops the
                // run.
                m_form->Button5Click(); // STOPP in the middle of the step
            }
        });
        m_form->Button5Click();
        WAIT_VERIFY(stopped, 15000);
        // Gives any restart the step might queue a chance to show before the checks.
        testsupport::spin(100);
        QVERIFY(!m_form->isRunning());
        QVERIFY(!m_form->isTimer1Active());
        QVERIFY(!m_form->isStepActive());
        QCOMPARE(m_form->text2(), QString());
    }

    void popupSwitch()
    {
        m_form->Address->setEditText(m_server->url(QStringLiteral("/popup.html")));
        m_form->GoClick();
        WAIT_COMPARE(m_form->browser()->title(), QStringLiteral("Popup"), 15000);
        const QPoint p = m_form->browser()->mapToGlobal(QPoint(100, 80));
        const int before = m_server->requests(QStringLiteral("/a.html"));
        // POPUPON blocks the page's request for a new window: the status reports it and /a.html is
        // never requested.
        setScript(QStringLiteral("TIMERTEMPO:1\nPOPUPON\n1;%1;%2").arg(p.x()).arg(p.y()));
        QVERIFY(runToEnd());
        WAIT_COMPARE(m_form->statusText(), QStringLiteral("Popup wurde geblockt"), 5000);
        QCOMPARE(m_form->browser()->title(), QStringLiteral("Popup"));
        QCOMPARE(m_server->requests(QStringLiteral("/a.html")), before);
        // Let through: the popup's page loads into the current window.
        setScript(QStringLiteral("TIMERTEMPO:1\nPOPUPOFF\n0;%1;%2").arg(p.x()).arg(p.y()));
        QVERIFY(runToEnd());
        WAIT_COMPARE(m_form->browser()->title(), QStringLiteral("Seite A"), 10000);
    }

    void userAgentDialog()
    {
        m_prompter->answer(QStringLiteral("Testagent 1.0"));
        // The queued answer becomes the agent, and the next page request carries it in its header.
        m_form->Button23Click();
        QCOMPARE(m_prompter->entries.value(0).title, QStringLiteral("Browser User Agent:"));
        QCOMPARE(m_prompter->entries.value(0).text, QStringLiteral("User Agent:"));
        QCOMPARE(m_form->userAgent(), QStringLiteral("Testagent 1.0"));
        m_form->Address->setEditText(m_server->url(QStringLiteral("/a.html?ua")));
        m_form->GoClick();
        WAIT_COMPARE(m_server->lastUserAgent, QStringLiteral("Testagent 1.0"), 10000);
        m_prompter->cancel();
        // Cancelling the prompt keeps the previous agent.
        m_form->Button23Click();
        QCOMPARE(m_form->userAgent(), QStringLiteral("Testagent 1.0"));
        // The agent is stored in the settings read by later windows, so it is set back to a fixed
        // value.
        m_form->setUserAgent(QStringLiteral("Tarvelins Valdrix"));
    }

    void bottomBarLayout()
    {
        // At a panel width of 600, Go sits at 498 and Stop at 549. The address box ends 20 pixels
        // before Go.
        m_form->Panel->resize(600, 60);
        m_form->FormResize();
        QCOMPARE(m_form->Go->x(), 498);
        QCOMPARE(m_form->Stop->x(), 549);
        QCOMPARE(m_form->Address->width(), 498 - m_form->Address->x() - 20);
        // Each click toggles the panel between 5 and 60 pixels high. Growing back may take time,
        // hence the wait.
        m_form->SpeedButton1Click();
        QCOMPARE(m_form->Panel->height(), 5);
        m_form->SpeedButton1Click();
        WAIT_COMPARE(m_form->Panel->height(), 60, 5000);
        m_form->FormResize();
    }

    void quitClosesAndWritesTheSettings()
    {
        std::unique_ptr<TMainForm> f(newForm());
        f->SpeedButton3Click(); // stepped by hand: no mouse abort
        f->setUserAgent(QStringLiteral("Beim Beenden"));
        f->Memo1->setPlainText(QStringLiteral("QUIT\nSETTEXT1=nie"));
        // QUIT hides the window at once: the next line never runs, and the settings are written
        // with the agent.
        f->Timer1Timer();
        QVERIFY(f->isHidden());
        QCOMPARE(f->text1(), QString());
        QCOMPARE(platform::SettingsStore(QStringLiteral("Drovanik"))
                     .readString(QStringLiteral("USERAGENT"))
                     .value_or(QString()),
                 QStringLiteral("Beim Beenden"));
        f.reset();
        // Restores the stored agent so later windows start with it.
        platform::SettingsStore(QStringLiteral("Drovanik"))
            .writeString(QStringLiteral("USERAGENT"), QStringLiteral("Tarvelins Valdrix"));
    }

    void registersChangedSignal()
    {
        QSignalSpy spy(m_form, &TMainForm::registersChanged);
        setScript(QStringLiteral("SETTEXT1=a\nSETZAHL2=3\nTIMERTEMPO:5"));
        runSteps(3);
        // Only the two register commands emit the signal; TIMERTEMPO does not.
        QCOMPARE(spy.count(), 2);
    }

    void settingsAndAddressListRoundTrip()
    {
        TMainForm *f = newForm();
        f->setUserAgent(QStringLiteral("Mein Agent"));
        f->settings().makro[3] = 45;
        const QString script = m_work.filePath(QStringLiteral("slot.zcr"));
        QFile s(script);
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.close();
        // An existing file in slot index 1 and a missing one in slot index 2. Only the first
        // survives reloading.
        f->settings().makroDatei[1] = script;
        f->settings().makroDatei[2] = m_work.filePath(QStringLiteral("geloescht.zcr"));
        f->SpeedButton5Click(); // right button
        f->Address->setEditText(QStringLiteral("https://neu.example/"));
        f->SpeedButton2Click();
        f->Address->setEditText(QStringLiteral("HTTPS://NEU.EXAMPLE/"));
        // Addresses are compared without regard to case, so the upper-case form is not added
        // again.
        f->SpeedButton2Click(); // same ignoring case: not added again
        const QStringList list = f->addresses();
        QCOMPARE(list.size(), 3);
        closeForm(f);

        // The address list file holds every entry, each ending in CR LF.
        QCOMPARE(
            testsupport::fileBytes(TMainForm::programFolder() + QStringLiteral("/Adressen.txt")),
            (list.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        platform::SettingsStore store(QStringLiteral("Drovanik"));
        // The settings file has no group or other permission bits.
        QCOMPARE(QFile(store.fileName()).permissions() & 0x0077, QFileDevice::Permissions());

        f = newForm();
        QCOMPARE(f->userAgent(), QStringLiteral("Mein Agent"));
        QCOMPARE(f->settings().makro[3], 45);
        QCOMPARE(f->settings().makroDatei[1], script);
        // A slot whose file no longer exists comes back empty.
        QCOMPARE(f->settings().makroDatei[2], QString()); // the file is gone
        QVERIFY(!f->flat(5));
        QCOMPARE(f->addresses(), list);
        f->SpeedButton5Click();
        f->setUserAgent(QStringLiteral("Tarvelins Valdrix"));
        closeForm(f);
    }

    void damagedSettingKeepsTheOthers()
    {
        {
            platform::SettingsStore store(QStringLiteral("Drovanik"));
            store.writeString(QStringLiteral("USERAGENT"), QStringLiteral("Agent X"));
            // Makro2 and RIGHT get values that cannot be read. The others stay valid, and
            // Makro1Datei is removed.
            store.writeString(QStringLiteral("Makro2"), QStringLiteral("abc"));
            store.writeString(QStringLiteral("Makro5"), QStringLiteral("120"));
            store.writeString(QStringLiteral("RIGHT"), QStringLiteral("vielleicht"));
            store.remove(QStringLiteral("Makro1Datei"));
            QVERIFY(store.sync());
        }
        QFile demo(TMainForm::programFolder() + QStringLiteral("/Demo.zcr"));
        QVERIFY(demo.open(QIODevice::WriteOnly));
        demo.close();
        QFile list(TMainForm::programFolder() + QStringLiteral("/Adressen.txt"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("https://eins.example/\r\nhttps://zwei.example/\r\n");
        list.close();
        m_prompter->clear();
        TMainForm *f = newForm();
        // One message names both damaged keys.
        QCOMPARE(m_prompter->texts().size(), 1);
        QVERIFY(m_prompter->texts().at(0).contains(QStringLiteral("Makro2")));
        QVERIFY(m_prompter->texts().at(0).contains(QStringLiteral("RIGHT")));
        QCOMPARE(f->userAgent(), QStringLiteral("Agent X"));
        // The damaged Makro2 gives slot index 1 the value 2, while Makro5 keeps its 120.
        QCOMPARE(f->settings().makro[1], 2);
        QCOMPARE(f->settings().makro[4], 120);
        QVERIFY(f->flat(5));
        // With Makro1Datei absent, the first slot falls back to Demo.zcr in the program folder,
        // because that file exists.
        QCOMPARE(f->settings().makroDatei[0], QFileInfo(demo).absoluteFilePath());
        // The address list is read from the file written above.
        QCOMPARE(f->addresses(), QStringList({"https://eins.example/", "https://zwei.example/"}));
        closeForm(f);
        demo.remove();
    }
};

KELVORO_WINDOW_TEST_MAIN(TestMainForm)

#include "tst_mainform.moc"
