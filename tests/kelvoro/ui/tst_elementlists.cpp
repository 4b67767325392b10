// The element lists and its diagnostics in the main window, on pages served on 127.0.0.1.
#include "kelvoro/pagefixture.h"
#include "kelvoro/ui/elementlists.h"
#include "kelvoro/ui/startup.h"
#include "kelvoro/ui/tauswahlfenster.h"
#include "kelvoro/ui/tmainform.h"
#include "kelvoro/windowtestmain.h"
#include "platform/prompter.h"
#include "support/filebytes.h"
#include "support/waiting.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QWebEngineView>

using namespace kelvoro;

namespace {

// Positions in the document: the links 4 and 5, the form "search" 15 with q 17, pw 18 and a
// nameless field 19, the nameless form 20 with the select 21, the frames 24 and 25.
const char kPage[] = R"(<html><head><title>Insp</title></head><body>
<a href="/a.html" name="top">Weiter</a>
<a name="oben">Anker</a>
<div><p>1</p><p>2</p><p>3</p><p>4</p><p>5</p><p>6</p><p>7</p><p>8</p></div>
<form name="search" action="/answer"><label>Suche</label><input name="q" value="abc"><input type="password" name="pw"><input value="ohne"></form>
<form action="/answer"><select name="wahl"><option value="1">Eins</option><option value="2">Zwei</option></select></form>
<iframe name="main" src="/frame.html"></iframe>
<iframe name="fremd" src="%1"></iframe>
</body></html>)";

// The page of both iframes. Its field stands at position 4 in its own document, as the frame rows
// expect.
const char kFrame[] =
    R"(<html><body><form name="innen"><input name="feld" value="x"></form></body></html>)";

// The newlines around the input make up part of the FORM entry in the element dump, written there
// as CRLF.
const char kSmall[] =
    "<html><head><title>K</title></head><body><p id=\"x\">Hallo</p>"
    "<form name=\"f\">\n<input name=\"i\">\n</form><a name=\"n\" href=\"/z\">Z</a></body></html>";

} // namespace

// One main window serves every test. Each test loads a page in design mode and reads, from Panel2,
// the forms in Memo3, the fields in Memo4, the links in Memo5 and the frames in ListBox1.
class TestElementLists : public QObject {
    Q_OBJECT
    QTemporaryDir m_work;
    PageFixtureServer m_server;
    TMainForm *m_form = nullptr;
    // Its texts() are where the element report is read from.
    std::unique_ptr<platform::ScriptedPrompter> m_prompter;

    // A name that is not found gives nullptr.
    QPlainTextEdit *memo(const char *name)
    {
        return m_form->Panel2->findChild<QPlainTextEdit *>(QLatin1String(name));
    }
    QListWidget *frames()
    {
        return m_form->Panel2->findChild<QListWidget *>(QStringLiteral("ListBox1"));
    }
    ElementLists *elementLists() { return m_form->findChild<ElementLists *>(); }

    // Puts the text into Memo1 and runs it with Button5Click. The result is false when the run is
    // still going after 20 s.
    bool runScript(const QString &text)
    {
        m_form->Memo1->setPlainText(text);
        m_form->Button5Click();
        return testsupport::waitUntil([this] { return !m_form->isRunning(); }, 20000);
    }
    // Design mode on, the page loaded, the lists filled.
    bool openInspected(const QString &path)
    {
        if (!runScript(QStringLiteral("ENTWURFON")))
            return false;
        // Clearing both lists first means the wait below sees the new page's links and not those
        // of the previous page.
        memo("Memo4")->clear();
        memo("Memo5")->clear();
        m_form->Address->setEditText(m_server.url(path));
        m_form->GoClick();
        // A filled Memo5 is taken as the sign that the lists are done, so the pages used here all
        // contain a link.
        return testsupport::waitUntil([this] { return !memo("Memo5")->toPlainText().isEmpty(); },
                                      15000);
    }
    // The cursor rectangle at a block's start sits on the line's first character. 4 pixels to the
    // right lands on its text.
    QPoint linePoint(QPlainTextEdit *m, int line)
    {
        QTextCursor c(m->document()->findBlockByNumber(line));
        return m->cursorRect(c).center() + QPoint(4, 0);
    }
    void click(QPlainTextEdit *m, int line)
    {
        QTest::mouseClick(m->viewport(), Qt::LeftButton, {}, linePoint(m, line));
    }
    void doubleClick(QPlainTextEdit *m, int line)
    {
        QTest::mouseDClick(m->viewport(), Qt::LeftButton, {}, linePoint(m, line));
    }
    QStringList lines(QPlainTextEdit *m)
    {
        // Empty lines are dropped, so a trailing newline adds no element.
        return m->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // On timeout the value is "<no answer>", so a comparison fails with a readable value.
    QString pageValue(const QString &js)
    {
        QString value;
        bool done = false;
        m_form->browser()->page()->runJavaScript(js, [&](const QVariant &v) {
            value = v.toString();
            done = true;
        });
        return testsupport::waitUntil([&] { return done; }, 10000) ? value
                                                                   : QStringLiteral("<no answer>");
    }
    // Answers the option chooser, once it shows, with the line that has this text.
    void answerChooser(const QString &line)
    {
        // Polls every 50 ms until the chooser is visible, then answers once. The timer deletes
        // itself, so later showings of the chooser are left alone.
        auto *timer = new QTimer(this);
        timer->setInterval(50);
        connect(timer, &QTimer::timeout, this, [this, timer, line] {
            TAuswahlfenster *chooser = elementLists()->chooser();
            if (!chooser->isVisible())
                return;
            timer->deleteLater();
            timer->stop();
            const auto found = chooser->ListBox1->findItems(line, Qt::MatchExactly);
            // A line that is not in the list closes the chooser without a choice; the "chooser
            // closed" row relies on this.
            if (found.isEmpty()) {
                chooser->reject();
                return;
            }
            const QRect r = chooser->ListBox1->visualItemRect(found.first());
            QTest::mouseClick(chooser->ListBox1->viewport(), Qt::LeftButton, {}, r.center());
        });
        timer->start();
    }

private slots:
    // The temporary folder becomes the working directory, so the dump test can check that
    // Elemente.txt is not written there.
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        QDir::setCurrent(m_work.path());
        QVERIFY(m_server.start());
        // Another origin for the second frame: the same server under another host name.
        m_server.pages.insert(
            QStringLiteral("/insp.html"),
            QString::fromLatin1(kPage)
                .arg(m_server.url(QStringLiteral("/frame.html"), QStringLiteral("localhost")))
                .toUtf8());
        m_server.pages.insert(QStringLiteral("/frame.html"), kFrame);
        m_server.pages.insert(QStringLiteral("/klein.html"), kSmall);
        m_prompter = std::make_unique<platform::ScriptedPrompter>();
        // Shown for real, since the clicks below go to visible viewports.
        QVERIFY(testsupport::showKelvoroWindow(m_form, 1200, 800));
        QVERIFY(elementLists());
    }
    void cleanupTestCase()
    {
        testsupport::closeKelvoroWindow(m_form);
        m_prompter.reset();
    }
    // Each test starts with no recorded prompts.
    void init() { m_prompter->clear(); }

    // Positions count elements in document order: html 0, head 1, title 2, body 3, then the links
    // 4 and 5. A link line runs href and name together as "/a.htmltop", and the password's value
    // shows as stars.
    void listsOfTheLoadedPage()
    {
        QVERIFY(openInspected(QStringLiteral("/insp.html")));
        // The second iframe's src uses localhost, another origin than 127.0.0.1.
        WAIT_COMPARE(frames()->count(), 2, 5000);
        const QString origin = m_server.url(QString());
        QCOMPARE(lines(memo("Memo5")),
                 (QStringList{QStringLiteral("LINK 4;%1/a.htmltop;").arg(origin),
                              QStringLiteral("LINK 5;oben;")}));
        QCOMPARE(lines(memo("Memo4")).mid(0, 3),
                 (QStringList{"INPUT 17;q;abc", "INPUT 18;pw;********", "INPUT 19;;ohne"}));
        QVERIFY(lines(memo("Memo4"))
                    .value(3)
                    .startsWith(QLatin1String("SELECT 21;wahl;<option value=\"1\">Eins</option>")));
        QCOMPARE(lines(memo("Memo3")),
                 (QStringList{QStringLiteral("FORM 15;search;  action: %1/answer").arg(origin),
                              QStringLiteral("FORM 20;;  action: %1/answer").arg(origin)}));
        QCOMPARE(frames()->item(0)->text(),
                 QStringLiteral("IFRAME 24;main;  src: %1/frame.html").arg(origin));
        QVERIFY(frames()->item(1)->text().startsWith(
            QLatin1String("IFRAME 25;fremd;  src: http://localhost:")));
    }

    // A double click inserts the script line in front of the caret's line.
    void doubleClickInsertsTheScriptLine_data()
    {
        // frameRow is a ListBox1 row entered first, and formLine a Memo3 line clicked to switch to
        // form mode. option is the chooser line to click, where "-" answers with a missing line.
        QTest::addColumn<int>("frameRow"); // -1: none chosen
        QTest::addColumn<int>("formLine"); // -1: index mode
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("inserted");
        const QString origin = m_server.url(QString());
        // A link with an href inserts its run-together address as it stands. An anchor without
        // href becomes an INDEX click line.
        QTest::newRow("run-together link")
            << -1 << -1 << "Memo5" << 0 << "" << QStringList{origin + "/a.htmltop"};
        QTest::newRow("name-only anchor")
            << -1 << -1 << "Memo5" << 1 << "" << QStringList{"INDEX:INDEX,5,CLICK"};
        QTest::newRow("q in index mode")
            << -1 << -1 << "Memo4" << 0 << "" << QStringList{"INDEX:INDEX,17,abc"};
        QTest::newRow("q in form mode")
            << -1 << 0 << "Memo4" << 0 << "" << QStringList{"FORM:search,q,abc"};
        // A password field's line gets [TEXT2] in place of its value.
        QTest::newRow("password") << -1 << -1 << "Memo4" << 1 << ""
                                  << QStringList{"INDEX:INDEX,18,[TEXT2]"};
        QTest::newRow("password in form mode")
            << -1 << 0 << "Memo4" << 1 << "" << QStringList{"FORM:search,pw,[TEXT2]"};
        // A field without a name stays an INDEX line even in form mode.
        QTest::newRow("nameless field of a form")
            << -1 << 0 << "Memo4" << 2 << "" << QStringList{"INDEX:INDEX,19,ohne"};
        // A select opens the chooser, whose lines read "text\tvalue". The chosen value goes into
        // the script line.
        QTest::newRow("option chooser")
            << -1 << -1 << "Memo4" << 3 << "Zwei\t2" << QStringList{"INDEX:INDEX,21,2"};
        // The second form has no name, so its position 1 in Memo3 names it.
        QTest::newRow("form with an empty name")
            << -1 << 1 << "Memo4" << 0 << "Eins\t1" << QStringList{"FORM:1,wahl,1"};
        QTest::newRow("chooser closed") << -1 << -1 << "Memo4" << 3 << "-" << QStringList{};
        // Entering a frame inserts a FRAME line first, and positions then count inside the frame's
        // document.
        QTest::newRow("field of a frame")
            << 0 << -1 << "Memo4" << 0 << "" << QStringList{"FRAME:main", "INDEX:INDEX,4,x"};
        QTest::newRow("form of a frame")
            << 0 << 0 << "Memo4" << 0 << "" << QStringList{"FRAME:main", "FORM:innen,feld,x"};
    }
    void doubleClickInsertsTheScriptLine()
    {
        QFETCH(int, frameRow);
        QFETCH(int, formLine);
        QFETCH(QString, list);
        QFETCH(int, line);
        QFETCH(QString, option);
        QFETCH(QStringList, inserted);
        QVERIFY(openInspected(QStringLiteral("/insp.html")));
        WAIT_COMPARE(frames()->count(), 2, 5000);
        if (frameRow >= 0) {
            const QString before = memo("Memo4")->toPlainText();
            QTest::mouseClick(frames()->viewport(), Qt::LeftButton, {},
                              frames()->visualItemRect(frames()->item(frameRow)).center());
            WAIT_VERIFY(memo("Memo4")->toPlainText() != before, 5000);
            QCOMPARE(m_form->frame(), QStringLiteral("main"));
        }
        if (formLine >= 0) {
            const QString before = memo("Memo4")->toPlainText();
            click(memo("Memo3"), formLine);
            WAIT_VERIFY(memo("Memo4")->toPlainText() != before, 5000);
        }
        // Two script lines with the caret on the second, so the new lines must land between them.
        m_form->Memo1->setPlainText(QStringLiteral("eins\nzwei"));
        QTextCursor c(m_form->Memo1->document()->findBlockByNumber(1));
        m_form->Memo1->setTextCursor(c);
        if (option == QLatin1String("-"))
            answerChooser(QStringLiteral("gibt es nicht"));
        else if (!option.isEmpty())
            answerChooser(option);
        doubleClick(memo(list.toLatin1().constData()), line);
        // For the frame row this is eins, FRAME:main, INDEX:INDEX,4,x, zwei, with the caret in
        // block 3.
        const QStringList expected = QStringList{"eins"} + inserted + QStringList{"zwei"};
        WAIT_COMPARE(m_form->Memo1->toPlainText().split(QLatin1Char('\n')).mid(0, expected.size()),
                     expected, 5000);
        QCOMPARE(m_form->Memo1->textCursor().blockNumber(),
                 expected.size() - 1); // the caret stays on "zwei"
        QVERIFY(!m_form->Memo1->toPlainText().contains(QLatin1String("geheim")));
    }

    // In form mode positions count inside the chosen form, so the select of the nameless form is
    // 0.
    void formChoice()
    {
        QVERIFY(openInspected(QStringLiteral("/insp.html")));
        click(memo("Memo3"), 1);
        WAIT_COMPARE(lines(memo("Memo4")).size(), 1, 5000);
        QCOMPARE(elementLists()->formular(),
                 QStringLiteral("1")); // no name: its position in the list
        QVERIFY(lines(memo("Memo4")).value(0).startsWith(QLatin1String("SELECT 0;wahl;")));
    }

    // A frame of another origin is listed but not entered: the whole document again, and
    // neither frame nor form stays chosen.
    void unreachableFrameResetsFrameAndForm()
    {
        QVERIFY(openInspected(QStringLiteral("/insp.html")));
        WAIT_COMPARE(frames()->count(), 2, 5000);
        // The frame and the form are both chosen before the click on the second frame.
        QVERIFY(runScript(QStringLiteral("FRAME:main")));
        click(memo("Memo3"), 0);
        WAIT_COMPARE(elementLists()->formular(), QStringLiteral("search"), 5000);
        // Cleared so that the wait sees the relisting.
        memo("Memo4")->clear();
        QTest::mouseClick(frames()->viewport(), Qt::LeftButton, {},
                          frames()->visualItemRect(frames()->item(1)).center());
        // q at 17 again shows the lists went back to the top document.
        WAIT_COMPARE(lines(memo("Memo4")).value(0), QStringLiteral("INPUT 17;q;abc"), 5000);
        QCOMPARE(m_form->frame(), QString());
        QCOMPARE(elementLists()->formular(), QString());
        QCOMPARE(frames()->count(), 2);
    }

    // A click on a field focuses it in the page, and the keyboard goes to the browser.
    void clickFocusesTheField()
    {
        // The focus starts in the list, so its move to the browser can be seen.
        QVERIFY(openInspected(QStringLiteral("/insp.html")));
        memo("Memo4")->setFocus();
        click(memo("Memo4"), 0);
        WAIT_COMPARE(
            pageValue(QStringLiteral("document.activeElement ? document.activeElement.name : ''")),
            QStringLiteral("q"), 5000);
        // QWebEngineView takes keyboard input through its focus proxy, and the window's focus
        // widget must become that proxy.
        WAIT_VERIFY(m_form->browser()->focusProxy()
                        && m_form->focusWidget() == m_form->browser()->focusProxy(),
                    5000);
        // In form mode by the field's name.
        click(memo("Memo3"), 0);
        WAIT_COMPARE(elementLists()->formular(), QStringLiteral("search"), 5000);
        // In form mode pw, the second field of search, is listed as INPUT 1.
        WAIT_COMPARE(lines(memo("Memo4")).value(1), QStringLiteral("INPUT 1;pw;********"), 5000);
        click(memo("Memo4"), 1);
        WAIT_COMPARE(pageValue(QStringLiteral("document.activeElement.name")), QStringLiteral("pw"),
                     5000);
    }

    void elementDumpIsWrittenIntoTheDataFolder()
    {
        QVERIFY(openInspected(QStringLiteral("/klein.html")));
        QAction *dump = nullptr;
        const auto menu = m_form->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
        QVERIFY(menu);
        // The action is found by its menu text exactly as it stands.
        for (QAction *a : menu->actions())
            if (a->text() == QLatin1String("Alle Emlement nach Elemente.txt"))
                dump = a;
        QVERIFY(dump);
        const QString path =
            QDir(TMainForm::programFolder()).filePath(QStringLiteral("Elemente.txt"));
        dump->trigger();
        WAIT_VERIFY(QFile::exists(path), 5000);
        // Positions run from html 0 to a 7 in document order, and each entry ends in CRLF.
        QCOMPARE(testsupport::fileBytes(path),
                 QByteArray("HTML;0;\r\nHEAD;1;\r\nTITLE;2;\r\nBODY;3;\r\nP;4;x\r\n"
                            "FORM;5;\r\n<input name=\"i\">\r\n;f;\r\nINPUT;6;;i;\r\nA;7;Z;n;\r\n"));
        QVERIFY(!QFile::exists(m_work.filePath(QStringLiteral("Elemente.txt"))));
        // Status panel 1 names the file's full path.
        QVERIFY(m_form->statusBarText(1).contains(path));
        // Form values may stand in it: the user's eyes only.
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Memo2 shows the source beginning with the body's content. Browser1Click hides it again at
    // once, with no wait.
    void sourceViewAndBack()
    {
        QVERIFY(openInspected(QStringLiteral("/klein.html")));
        elementLists()->Quelltext1Click();
        WAIT_VERIFY(!m_form->Memo2->isHidden(), 5000);
        QVERIFY(m_form->Memo2->toPlainText().startsWith(QLatin1String("<p id=\"x\">Hallo</p>")));
        elementLists()->Browser1Click();
        QVERIFY(m_form->Memo2->isHidden());
    }

    // Design mode shows the element under the cursor in the status bar, read asynchronously.
    void designLineShowsTheElementUnderTheCursor()
    {
        QVERIFY(openInspected(QStringLiteral("/klein.html")));
        // A point 5 pixels inside the paragraph's left edge at half its height, asked from the
        // page itself.
        const QString rect = pageValue(
            QStringLiteral("(function(){var r=document.getElementById('x').getBoundingClientRect();"
                           "return (r.left+5)+','+(r.top+r.height/2);})()"));
        const QStringList xy = rect.split(QLatin1Char(','));
        QVERIFY(xy.size() == 2);
        const QPoint local(int(xy[0].toDouble()), int(xy[1].toDouble()));
        // Moving the real mouse cursor lets design mode see the element. The status line then
        // shows the element's outer HTML.
        QCursor::setPos(m_form->browser()->mapToGlobal(local));
        WAIT_COMPARE(m_form->statusBarText(1), QStringLiteral("<p id=\"x\">Hallo</p>"), 5000);
        // The element report, asked for from the menu, comes with the next tick two seconds later.
        m_form->findChild<QLabel *>(QStringLiteral("Panel1"));
        m_form->ElementanderMousePosition1Click();
        // The report arrives through the prompter; 15 s covers the two-second tick plus the page's
        // work.
        WAIT_VERIFY(!m_prompter->texts().isEmpty(), 15000);
        const QStringList report = m_prompter->texts().constLast().split(QLatin1Char('\n'));
        QCOMPARE(report.value(1), QStringLiteral("Name: P"));
        QCOMPARE(report.value(2), QStringLiteral("ID :  x"));
        QCOMPARE(report.value(5), QStringLiteral("Index:4"));
        QVERIFY(runScript(QStringLiteral("ENTWURFOFF")));
    }
};

KELVORO_WINDOW_TEST_MAIN(TestElementLists)
#include "tst_elementlists.moc"
