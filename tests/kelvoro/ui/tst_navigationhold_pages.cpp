// A click that leads to another page holds the script until that page has loaded, also at the
// shortest step interval and when the page navigates late (a timer, a form submit, a slow
// answer); a wait/click line right after a load reaches the new page.
#include "kelvoro/pagefixture.h"
#include "kelvoro/ui/startup.h"
#include "kelvoro/ui/tmainform.h"
#include "kelvoro/windowtestmain.h"
#include "platform/prompter.h"
#include "support/waiting.h"

#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

using namespace kelvoro;

namespace {
// Nothing of the old page lies in the middle of the view, and nothing there navigates.
const char kStart[] = R"html(<html><head><title>Start</title></head><body>
<a id="link" href="/neu.html">Link</a>
<button id="t0" onclick="setTimeout(function(){location.href='/neu.html'},0)">t0</button>
<button id="t30" onclick="setTimeout(function(){location.href='/neu.html'},30)">t30</button>
<button id="t50" onclick="setTimeout(function(){location.href='/neu.html'},50)">t50</button>
<a id="spa" href="#" onclick="event.preventDefault();setTimeout(function(){location.assign('/neu.html')},20)">spa</a>
<a id="langsam" href="/langsam.html">langsam</a>
<form id="f" action="/neu.html" method="get"><input name="q" value="x">
<button id="senden" type="submit">s</button>
<button id="jssubmit" type="button" onclick="this.form.submit()">j</button></form>
<button id="still" onclick="this.textContent='gedrueckt'">still</button>
<a id="nie" href="/nie.html">nie</a>
</body></html>)html";

// The text of #neu is set by the load event; a click anywhere in the view titles the page.
const char kNew[] = R"html(<html><head><title>Neu</title></head>
<body onload="document.getElementById('neu').textContent='geladen'">
<p id="neu">roh</p>%1
<button id="gross" style="position:fixed;left:0;top:0;width:100%;height:100%;opacity:0.3"
 onclick="document.title='geklickt'">gross</button>
</body></html>)html";
} // namespace

class TestNavigationHoldPages : public QObject {
    Q_OBJECT
    QTemporaryDir m_work;
    PageFixtureServer m_server;
    TMainForm *m_form = nullptr;
    std::unique_ptr<platform::ScriptedPrompter> m_prompter;
    int m_loads = 0;

    bool runScript(const QString &text, int timeoutMs = 20000)
    {
        m_form->Memo1->setPlainText(text);
        m_form->Button5Click();
        return testsupport::waitUntil([this] { return !m_form->isRunning(); }, timeoutMs);
    }
    QString js(const QString &code)
    {
        return testsupport::pageAnswer(m_form->browser()->page(), code);
    }
    // The start page, freshly loaded (a late navigation of the page before cannot pass for it).
    bool loadStart()
    {
        const QString url = m_server.url(QStringLiteral("/start.html?%1").arg(++m_loads));
        m_form->Address->setEditText(url);
        m_form->GoClick();
        return testsupport::waitUntil(
                   [this, url] {
                       return m_form->browser()->url().toString() == url
                              && m_form->browser()->title() == QLatin1String("Start")
                              && !m_form->loadInFlight();
                   },
                   10000)
               && js(QStringLiteral("document.getElementById('nie') ? 'da' : ''"))
                      == QLatin1String("da");
    }
    QString indexOf(const QString &id)
    {
        return js(QStringLiteral("String(Array.prototype.indexOf.call(document.all, "
                                 "document.getElementById('%1')))")
                      .arg(id));
    }
    QString middleOfTheView() const
    {
        const QPoint p = m_form->browser()->mapToGlobal(m_form->browser()->rect().center());
        return QStringLiteral("%1;%2").arg(p.x()).arg(p.y());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        QDir::setCurrent(m_work.path());
        m_server.pages.insert(QStringLiteral("/start.html"), kStart);
        m_server.pages.insert(QStringLiteral("/neu.html"),
                              QString::fromLatin1(kNew).arg(QString()).toUtf8());
        // The document is there at once; its load ends only with the slow picture.
        m_server.pages.insert(
            QStringLiteral("/langsam.html"),
            QString::fromLatin1(kNew).arg(QStringLiteral("<img src=\"/slow\">")).toUtf8());
        m_server.delays.insert(QStringLiteral("/neu.html"), 300);
        m_server.slowMs = 600;
        m_server.silent << QStringLiteral("/nie.html");
        QVERIFY(m_server.start());
        m_prompter = std::make_unique<platform::ScriptedPrompter>();
        QVERIFY(testsupport::showKelvoroWindow(m_form, 1100, 760));
    }
    void cleanupTestCase()
    {
        if (m_form)
            runScript(QStringLiteral("TIMERTEMPO:100"));
        testsupport::closeKelvoroWindow(m_form);
        m_prompter.reset();
    }
    void init()
    {
        m_prompter->clear();
        m_form->setRegistersQuietly(QString(), 0.0, QString(), 0.0);
    }

    // The line after the click runs on the new page, once it has loaded: a wait/click line
    // reaches it, and the text the load event wrote is read.
    void nextLinesRunOnTheNewPage_data()
    {
        QTest::addColumn<QString>("line"); // {i}: the element's index, {url}: the new page
        QTest::addColumn<QString>("element");
        QTest::newRow("link") << "INDEX:INDEX,{i},CLICK"
                              << "link";
        QTest::newRow("timer 0 ms") << "INDEX:INDEX,{i},CLICK"
                                    << "t0";
        QTest::newRow("timer 30 ms") << "INDEX:INDEX,{i},CLICK"
                                     << "t30";
        QTest::newRow("timer 50 ms") << "INDEX:INDEX,{i},CLICK"
                                     << "t50";
        QTest::newRow("prevented link, timer") << "INDEX:INDEX,{i},CLICK"
                                               << "spa";
        QTest::newRow("submit button") << "FORM:f,senden,CLICK"
                                       << "senden";
        QTest::newRow("submit from a click handler") << "FORM:f,jssubmit,CLICK"
                                                     << "jssubmit";
        QTest::newRow("slow picture") << "INDEX:INDEX,{i},CLICK"
                                      << "langsam";
        QTest::newRow("address line") << "{url}"
                                      << "link";
    }
    void nextLinesRunOnTheNewPage()
    {
        QFETCH(QString, line);
        QFETCH(QString, element);
        for (int run = 0; run < 3; ++run) {
            QVERIFY(loadStart());
            const QString clickLine =
                QString(line)
                    .replace(QLatin1String("{i}"), indexOf(element))
                    .replace(QLatin1String("{url}"), m_server.url(QStringLiteral("/neu.html")));
            QVERIFY(runScript(QStringLiteral("TIMERTEMPO:1\n%1\n0;%2\nSUCHETEXT1:id=\"neu\"\n>\n<")
                                  .arg(clickLine, middleOfTheView())));
            QCOMPARE(m_form->text1(), QStringLiteral("geladen"));
            QVERIFY2(testsupport::waitUntil(
                         [this] { return m_form->browser()->title() == QLatin1String("geklickt"); },
                         3000),
                     "the wait/click line missed the new page");
        }
    }

    // A page that never answers holds the script only up to the pause limit; the status bar
    // tells that the step went on without it.
    void aLoadThatNeverEndsHoldsNoLongerThanTheLimit_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("link") << "INDEX:INDEX,{i},CLICK";
        QTest::newRow("address line") << "{url}";
    }
    void aLoadThatNeverEndsHoldsNoLongerThanTheLimit()
    {
        QFETCH(QString, line);
        QVERIFY(loadStart());
        m_form->setLoadPauseLimit(1500);
        const QString hangingLine =
            QString(line)
                .replace(QLatin1String("{i}"), indexOf(QStringLiteral("nie")))
                .replace(QLatin1String("{url}"), m_server.url(QStringLiteral("/nie.html")));
        const bool ended =
            runScript(QStringLiteral("TIMERTEMPO:1\n%1\nSETTEXT1=weiter").arg(hangingLine), 15000);
        m_form->setLoadPauseLimit(PageLoadWatch::kDefaultPauseLimitMs);
        m_form->StopClick();
        QVERIFY(ended);
        QCOMPARE(m_form->text1(), QStringLiteral("weiter"));
        QCOMPARE(m_form->statusBarText(1), QStringLiteral("Fehler in Timerfunktion!"));
    }
};

KELVORO_WINDOW_TEST_MAIN(TestNavigationHoldPages)
#include "tst_navigationhold_pages.moc"
