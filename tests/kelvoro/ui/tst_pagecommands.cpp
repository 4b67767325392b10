/*
 * Runs script command lines through PageCommands against real pages in a web engine view, and
 * checks what each command did to the page and to the host. The pages come from a local fixture
 * server, and a recording Host stands in for the main window. Each row of formCommands loads its
 * page only when the path changes and otherwise resets the page, turns %id placeholders into live
 * source indexes, and runs one line. It then compares the ending, the deleted lines, a JavaScript
 * read of the page and a recorded host value. The other tests cover submitting, searching the page
 * source, pasting, file fields, bridge time-outs and the bridge's separate script world.
 */
#include "kelvoro/pagefixture.h"
#include "kelvoro/ui/pagebridge.h"
#include "kelvoro/ui/pagecommands.h"
#include "platform/prompter.h"
#include "support/testhome.h"
#include "support/waiting.h"

#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineView>

using kelvoro::PageCommandOutcome;
using kelvoro::PageCommands;
using Ending = PageCommandOutcome::Ending;

namespace {

// Capturing listeners on the document append each input and change event to #log as "type:name,",
// so rows can tell which events a command fired. seiten() lets the exec rows prove that the call
// ran in the page's own script world. The 5000px body leaves room for the scroll rows. #preis and
// #kunde are what the number and text search rows read.
const char kFormPage[] = R"(<!DOCTYPE html>
<html><head><title>Formular</title>
<script>
function logEvent(e) { var l = document.getElementById('log'); l.textContent += e.type + ':' + e.target.name + ','; }
function seiten() { document.getElementById('log').textContent = 'seite'; }
document.addEventListener('input', logEvent, true);
document.addEventListener('change', logEvent, true);
</script></head>
<body style="height:5000px">
<p id="p">Hallo <b>Welt</b></p>
<form name="suche" action="/answer" method="get">
<input name="q" id="q" value="">
<select name="farbe"><option value="rot">Rot</option><option value="gruen">Gr&uuml;n</option></select>
<input type="checkbox" name="agb" id="agb">
<input type="file" name="datei">
<input type="button" name="knopf" value="Knopf" onclick="document.getElementById('log').textContent = 'geklickt'">
<textarea id="bemerkung"></textarea>
</form>
<div id="log"></div>
<div id="preis">Preis: [1.234,50] EUR</div>
<div id="kunde">Kunde <input value="Meier" name="k"> Ende</div>
</body></html>)";

// Served as /inner.html and embedded twice by /frames.html. In document.all its elements come in
// the order html, head, body, form, input, p, so index 5 is the paragraph.
const char kInnerPage[] =
    R"(<!DOCTYPE html><html><body><form><input name="feld" value="leer"></form><p>Innen</p></body></html>)";

// The page commands' view of a main window, recorded for the checks.
class Host : public QObject, public kelvoro::PageCommandHost {
public:
    // The main view, set once in initTestCase.
    QWebEngineView *view = nullptr;
    QWebEngineView *remote = nullptr; // the external window in remote mode
    // Written only through the setters below and read back through state().
    QString frameName, elementTextValue, status, label1, statusBarError;
    // Register n is stored at index n - 1, so registers 1 and 2 use slots 0 and 1.
    QString texts[2];
    // Reset to zero by searchPage before each row, so one row's number cannot pass for the next.
    double numbers[2] = {0, 0};
    // Every registersUpdated call is appended here and cleared in init.
    QList<kelvoro::RegisterDisplay> updates;
    bool test = false;

    QObject *hostObject() override { return this; }
    QWebEngineView *browserView() override { return view; }
    // When remote is set, any command that asks for the document gets the external window's page
    // instead of the main view's. The remote paste test depends on this.
    QWebEnginePage *documentPage() override { return remote ? remote->page() : view->page(); }
    QString frame() const override { return frameName; }
    bool testMode() const override { return test; }
    QString elementText() const override { return elementTextValue; }
    void setElementText(const QString &t) override { elementTextValue = t; }
    QString registerText(int n) const override { return texts[n - 1]; }
    void setRegisterText(int n, const QString &t) override { texts[n - 1] = t; }
    double registerNumber(int n) const override { return numbers[n - 1]; }
    void setRegisterNumber(int n, double v) override { numbers[n - 1] = v; }
    void registersUpdated(kelvoro::RegisterDisplay d) override { updates << d; }
    void setStatus(const QString &t) override { status = t; }
    void setLabel1(const QString &t) override { label1 = t; }
    void setStatusBarError(const QString &t) override { statusBarError = t; }

    // One state value by name, for the table.
    QString state(const QString &key) const
    {
        // Maps the hostKey names used in the data tables to the recorded values. Numbers go
        // through QString::number, which ignores the German default locale, so 1234.5 prints as
        // "1234.5". An unknown key gives "?", which makes a mistyped row fail instead of matching
        // an empty value.
        if (key == QLatin1String("status"))
            return status;
        if (key == QLatin1String("label1"))
            return label1;
        if (key == QLatin1String("element"))
            return elementTextValue;
        if (key == QLatin1String("text1"))
            return texts[0];
        if (key == QLatin1String("text2"))
            return texts[1];
        if (key == QLatin1String("zahl1"))
            return QString::number(numbers[0]);
        if (key == QLatin1String("zahl2"))
            return QString::number(numbers[1]);
        if (key == QLatin1String("bar"))
            return statusBarError;
        return QStringLiteral("?");
    }
};

} // namespace

// Drives the page commands against one shared view and Host for all the tests. Per-test host state
// is cleared in init.
class TestPageCommands : public QObject {
    Q_OBJECT
    PageFixtureServer m_server;
    QWebEngineView *m_view = nullptr;
    Host m_host;
    // Holds the file that the file-field test writes.
    QTemporaryDir m_files;

    // Runs code in the main view's page, or in the given view, and waits up to 10 s for the
    // callback. The result goes through QVariant::toString, so most checks wrap their values in
    // String(). If no answer comes it returns "<time-out>", which never equals an expected value.
    QString js(const QString &code, QWebEngineView *view = nullptr)
    {
        QString out = QStringLiteral("<no answer>");
        bool got = false;
        (view ? view : m_view)->page()->runJavaScript(code, [&](const QVariant &v) {
            out = v.toString();
            got = true;
        });
        if (!testsupport::waitUntil([&] { return got; }, 10000))
            return QStringLiteral("<time-out>");
        return out;
    }
    // Connects before calling load so that a fast loadFinished is not missed. It disconnects
    // afterwards because the lambda writes to locals of this call. It returns true only if the
    // load finished within 15 s and reported success.
    bool load(const QString &url, QWebEngineView *view = nullptr)
    {
        if (!view)
            view = m_view;
        bool finished = false, ok = false;
        auto c = connect(view, &QWebEngineView::loadFinished, this, [&](bool success) {
            finished = true;
            ok = success;
        });
        view->load(QUrl(url));
        const bool done = testsupport::waitUntil([&] { return finished; }, 15000);
        disconnect(c);
        return done && ok;
    }
    // The command line goes first in the list of lines passed to run, so index 0 of deleteLines
    // means the command itself and 1, 2, ... mean the following lines.
    PageCommandOutcome runLine(const QString &line, const QStringList &following = {})
    {
        PageCommandOutcome result;
        // Preset to {-1} so that a command that never answers cannot pass a row that expects the
        // empty list.
        result.deleteLines = {-1};
        int calls = 0;
        PageCommands::run(kelvoro::recogniseCommand(line), line, QStringList{line} + following,
                          m_host, [&](const PageCommandOutcome &o) {
                              result = o;
                              ++calls;
                          });
        if (!testsupport::waitUntil([&] { return calls > 0; }, 15000))
            qWarning("no outcome");
        // A short spin after the first outcome gives a second done call time to show up in the
        // count.
        testsupport::spin(20);
        if (calls != 1)
            qWarning("done called %d times", calls);
        return result;
    }
    // Gives the position of the first element matching selector in document.all, as a string, or
    // "-1" if none matches. It reads the live document, so the page must already be loaded.
    QString sourceIndex(const QString &selector)
    {
        return js(
            QStringLiteral(
                "String(Array.prototype.indexOf.call(document.all, document.querySelector('%1')))")
                .arg(selector));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        // Set as the default locale before any command runs.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_server.pages.insert(QStringLiteral("/form.html"), kFormPage);
        m_server.pages.insert(QStringLiteral("/inner.html"), kInnerPage);
        QVERIFY(m_server.start());
        // Added after start because its second iframe embeds a URL built by the server with
        // "localhost". The rows treat that frame, "fremd", as cross-origin.
        m_server.pages.insert(
            QStringLiteral("/frames.html"),
            QStringLiteral("<html><body><iframe name=\"inner\" src=\"/inner.html\"></iframe>"
                           "<iframe name=\"fremd\" src=\"%1\"></iframe></body></html>")
                .arg(m_server.url(QStringLiteral("/inner.html"), QStringLiteral("localhost")))
                .toUtf8());
        // The profile is owned by the test object. The view is a separate top-level widget that
        // cleanupTestCase deletes.
        auto *profile = new QWebEngineProfile(QStringLiteral("kelvoro-test"), this);
        m_view = new QWebEngineView;
        m_view->setPage(new kelvoro::BridgePage(profile, m_view));
        // Installed on the page before anything is loaded.
        kelvoro::PageBridge::install(m_view->page());
        m_view->resize(1000, 700);
        m_view->show();
        // The view must be shown and exposed before pages are loaded.
        QVERIFY(testsupport::waitExposed(m_view));
        m_host.view = m_view;
        QVERIFY(!kelvoro::PageBridge::library().isEmpty());
    }
    void cleanupTestCase() { delete m_view; }

    // Runs before every test function and data row. It does not clear texts, numbers or the
    // element text.
    void init()
    {
        m_host.remote = nullptr;
        m_host.frameName.clear();
        m_host.status.clear();
        m_host.label1.clear();
        m_host.statusBarError.clear();
        m_host.updates.clear();
    }

    // A view that has never loaded anything must report no document.
    void noDocumentYet()
    {
        QWebEngineView fresh;
        QVERIFY(!PageCommands::hasDocument(fresh.page()));
    }

    void formCommands_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("ending");
        QTest::addColumn<QList<int>>("deleted");
        QTest::addColumn<QString>("check"); // JavaScript read after the command ("" = none)
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("hostKey"); // a host value after the command ("" = none)
        QTest::addColumn<QString>("hostValue");
        // Stored as int because the ending column is an int.
        const int R = int(Ending::Resume), C = int(Ending::CatchAll);
        const QString form = QStringLiteral("/form.html"), frames = QStringLiteral("/frames.html");
        // Joins the q value and the event log, so one read checks both. For example,
        // "Kaffee|input:q,change:q," means the value was set with exactly one input and one change
        // event on q.
        const QString qState = QStringLiteral(
            "document.forms.suche.q.value + '|' + document.getElementById('log').textContent");

        QTest::newRow("fill by form name")
            << form << ""
            << "FORM:suche,q,Kaffee" << R << QList<int>{0} << qState << "Kaffee|input:q,change:q,"
            << ""
            << "";
        QTest::newRow("fill by form number")
            << form << ""
            << "FORM:0,q,Tee" << R << QList<int>{0} << qState << "Tee|input:q,change:q,"
            << ""
            << "";
        QTest::newRow("fill by id") << form << ""
                                    << "FORM:0,bemerkung,Notiz" << R << QList<int>{0}
                                    << "document.getElementById('bemerkung').value"
                                    << "Notiz"
                                    << ""
                                    << "";
        // %q is replaced in formCommands by the source index of #q before the line runs.
        QTest::newRow("fill by source index")
            << form << ""
            << "INDEX:INDEX,%q,Wasser" << R << QList<int>{0} << qState << "Wasser|input:q,change:q,"
            << ""
            << "";
        // With a lower-case second word the line is expected to name a form called "index". There
        // is none, so the command ends with CatchAll, deletes nothing and leaves q and the log
        // empty ("|").
        QTest::newRow("index lower case is a form name")
            << form << ""
            << "INDEX:index,%q,Wasser" << C << QList<int>{} << qState << "|"
            << ""
            << "";
        QTest::newRow("select") << form << ""
                                << "FORM:suche,farbe,gruen" << R << QList<int>{0}
                                << "document.forms.suche.farbe.value"
                                << "gruen"
                                << ""
                                << "";
        // The leading space in " checked" is part of the line as written.
        QTest::newRow("check") << form << ""
                               << "FORM:0,agb, checked" << R << QList<int>{0}
                               << "String(document.getElementById('agb').checked)"
                               << "true"
                               << ""
                               << "";
        QTest::newRow("click") << form << ""
                               << "FORM:suche,knopf,CLICK" << R << QList<int>{0}
                               << "document.getElementById('log').textContent"
                               << "geklickt"
                               << ""
                               << "";
        // FORM keeps the space, so " click" is written as the checkbox's value and the box stays
        // unchecked. The next row shows that INDEX trims it and really clicks.
        QTest::newRow("form click not trimmed")
            << form << ""
            << "FORM:0,agb, click" << R << QList<int>{0}
            << "document.getElementById('agb').value + '|' + document.getElementById('agb').checked"
            << " click|false"
            << ""
            << "";
        QTest::newRow("index click trimmed") << form << ""
                                             << "INDEX:INDEX,%agb, click " << R << QList<int>{0}
                                             << "String(document.getElementById('agb').checked)"
                                             << "true"
                                             << ""
                                             << "";
        QTest::newRow("set focus")
            << form << ""
            << "FORM:0,q,SETFOCUS" << R << QList<int>{0} << "document.activeElement.name"
            << "q"
            << ""
            << "";
        QTest::newRow("onchange") << form << ""
                                  << "INDEX:INDEX,%q,ONCHANGE" << R << QList<int>{0}
                                  << "document.getElementById('log').textContent"
                                  << "change:q,"
                                  << ""
                                  << "";
        QTest::newRow("inner text") << form << ""
                                    << "INDEX:INDEX,%p,INNERTEXT" << R << QList<int>{0} << ""
                                    << ""
                                    << "element"
                                    << "Hallo Welt";
        QTest::newRow("outer text") << form << ""
                                    << "INDEX:INDEX,%p,OUTERTEXT" << R << QList<int>{0} << ""
                                    << ""
                                    << "element"
                                    << "Hallo Welt";
        // An index beyond document.all still resumes and deletes the line, but it reports its
        // error in the status.
        QTest::newRow("bad index") << form << ""
                                   << "INDEX:INDEX,99999,CLICK" << R << QList<int>{0} << ""
                                   << ""
                                   << "status"
                                   << "Fehler Script: Index => 99999 => CLICK";
        QTest::newRow("index no number") << form << ""
                                         << "INDEX:INDEX,abc,CLICK" << R << QList<int>{0} << ""
                                         << ""
                                         << "status"
                                         << "Fehler Script: Index => abc => CLICK";
        // A form name that matches nothing gives CatchAll and leaves the page unchanged.
        QTest::newRow("missing form") << form << ""
                                      << "FORM:nix,q,x" << C << QList<int>{} << qState << "|"
                                      << ""
                                      << "";
        QTest::newRow("same-origin frame by name")
            << frames << "inner"
            << "FORM:0,feld,Innen" << R << QList<int>{0}
            << "document.querySelector('iframe').contentDocument.forms[0].feld.value"
            << "Innen"
            << ""
            << "";
        // Frame "0" picks the first iframe by number, the same one "inner" names.
        QTest::newRow("same-origin frame by number")
            << frames << "0"
            << "FORM:0,feld,Zwei" << R << QList<int>{0}
            << "document.querySelector('iframe').contentDocument.forms[0].feld.value"
            << "Zwei"
            << ""
            << "";
        // Index 5 in the inner document is <p>Innen</p>, so its inner text lands in the host's
        // element text.
        QTest::newRow("frame inner text") << frames << "inner"
                                          << "INDEX:INDEX,5,INNERTEXT" << R << QList<int>{0} << ""
                                          << ""
                                          << "element"
                                          << "Innen";
        // FORM into the cross-origin frame ends with CatchAll.
        QTest::newRow("cross-origin frame form") << frames << "fremd"
                                                 << "FORM:0,feld,x" << C << QList<int>{} << ""
                                                 << ""
                                                 << ""
                                                 << "";
        // INDEX into the cross-origin frame resumes but writes an error status.
        QTest::newRow("cross-origin frame index")
            << frames << "1"
            << "INDEX:INDEX,3,CLICK" << R << QList<int>{0} << ""
            << ""
            << "status"
            << "Fehler Script: Index => 3 => CLICK";
        // An unknown frame name gives CatchAll and leaves the status empty.
        QTest::newRow("missing frame") << frames << "keiner"
                                       << "INDEX:INDEX,3,CLICK" << C << QList<int>{} << ""
                                       << ""
                                       << "status"
                                       << "";
        // seiten() is defined by the page itself, so the log reading "seite" shows that the call
        // ran in the page's world.
        QTest::newRow("exec in page world") << form << ""
                                            << "EXECFUNC:seiten(),javascript" << R << QList<int>{0}
                                            << "document.getElementById('log').textContent"
                                            << "seite"
                                            << ""
                                            << "";
        QTest::newRow("exec rejected") << form << ""
                                       << "EXECFUNC:f(1,2),javascript" << C << QList<int>{} << ""
                                       << ""
                                       << ""
                                       << "";
        // Only javascript is run. Here the log stays empty and the command ends with CatchAll.
        QTest::newRow("exec other language") << form << ""
                                             << "EXECFUNC:seiten(),vbscript" << C << QList<int>{}
                                             << "document.getElementById('log').textContent"
                                             << ""
                                             << ""
                                             << "";
        // The rows expect the page to scroll one less than the number given: 101 gives scrollY
        // 100, and 1 gives 0.
        QTest::newRow("scroll down")
            << form << ""
            << "SCROLLV:101" << R << QList<int>{0} << "String(window.scrollY)"
            << "100"
            << ""
            << "";
        QTest::newRow("scroll by zero")
            << form << ""
            << "SCROLLV:1" << R << QList<int>{0} << "String(window.scrollY)"
            << "0"
            << ""
            << "";
        // A scroll amount that is not a number gives CatchAll.
        QTest::newRow("scroll no number") << form << ""
                                          << "SCROLLH:x" << C << QList<int>{} << ""
                                          << ""
                                          << ""
                                          << "";
    }
    // Each row must leave a freshly loaded or reset page behind it, because later rows compare the
    // event log and field values from empty.
    void formCommands()
    {
        QFETCH(QString, path);
        QFETCH(QString, frame);
        QFETCH(QString, line);
        QFETCH(int, ending);
        QFETCH(QList<int>, deleted);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        QFETCH(QString, hostKey);
        QFETCH(QString, hostValue);
        // The machine may be busy: load a page once and reset it between rows.
        if (m_view->url() != QUrl(m_server.url(path)))
            QVERIFY(load(m_server.url(path)));
        else
            QCOMPARE(js(QStringLiteral(
                         "document.querySelectorAll('form').forEach(function(f){f.reset();});"
                         "var l=document.getElementById('log'); if(l) l.textContent=''; "
                         "window.scrollTo(0,0);"
                         "document.activeElement && document.activeElement.blur(); 'reset'")),
                     QStringLiteral("reset"));
        // Waits for the first iframe's document to finish loading, because frame rows reach into
        // it.
        if (path.contains(QLatin1String("frames")))
            WAIT_COMPARE(
                js(QStringLiteral("document.querySelector('iframe').contentDocument.readyState")),
                QStringLiteral("complete"), 10000);
        // The placeholders are filled in only after the page is ready, because indexes come from
        // the live document.
        for (const char *id : {"q", "p", "agb"})
            line.replace(QLatin1Char('%') + QLatin1String(id),
                         sourceIndex(QLatin1Char('#') + QLatin1String(id)));
        // Set before the run so the command resolves its frame from the host.
        m_host.frameName = frame;
        const PageCommandOutcome o = runLine(line);
        QCOMPARE(int(o.ending), ending);
        QCOMPARE(o.deleteLines, deleted);
        // Page effects may land after the outcome arrives, so the check polls for up to 5 s.
        if (!check.isEmpty())
            WAIT_COMPARE(js(check), expected, 5000);
        if (!hostKey.isEmpty())
            QCOMPARE(m_host.state(hostKey), hostValue);
    }

    // Fills q and then submits the "suche" form, whose method is get and whose action is /answer.
    void submitAnswersWithTheForm()
    {
        QVERIFY(load(m_server.url(QStringLiteral("/form.html"))));
        QCOMPARE(int(runLine(QStringLiteral("FORM:suche,q,Kaffee und Kuchen")).ending),
                 int(Ending::Resume));
        bool started = false, loaded = false;
        // Connected only after the fill, so only the submit's navigation is counted.
        auto c1 = connect(m_view, &QWebEngineView::loadStarted, this, [&] { started = true; });
        auto c2 = connect(m_view, &QWebEngineView::loadFinished, this, [&] { loaded = true; });
        QCOMPARE(int(runLine(QStringLiteral("FORM:suche,,SUBMIT")).ending), int(Ending::Resume));
        // The command ends only once the answer is on its way, so the load gate can hold the next
        // step.
        QVERIFY(started);
        WAIT_VERIFY(loaded, 10000);
        disconnect(c1);
        disconnect(c2);
        QCOMPARE(m_view->url().path(), QStringLiteral("/answer"));
        // The answer page is expected to show the query with its spaces encoded as "+".
        WAIT_VERIFY(js(QStringLiteral("document.body.innerText"))
                        .contains(QLatin1String("q=Kaffee+und+Kuchen")),
                    5000);
    }

    void searchPage_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("following");
        QTest::addColumn<QList<int>>("deleted");
        QTest::addColumn<QString>("hostKey");
        QTest::addColumn<QString>("hostValue");
        // A hit deletes the command and the second following line, {0, 2}. A miss deletes the
        // command and the first, {0, 1}. Either way label1 gets a message.
        QTest::newRow("found") << "SUCHE:Hallo" << QStringList{"ja", "nein", "weiter"}
                               << QList<int>{0, 2} << "label1"
                               << "Fehler Hallo gefunden";
        // The space after the colon stays in the search text, which is why the message has two
        // spaces.
        QTest::newRow("not found")
            << "SUCHE: Hallo" << QStringList{"ja", "nein"} << QList<int>{0, 1} << "label1"
            << "Fehler  Hallo nicht gefunden";
        // The search runs over the page markup, so tags are found too.
        QTest::newRow("markup counts")
            << "SUCHE:<b>Welt</b>" << QStringList{"ja", "nein"} << QList<int>{0, 2} << "label1"
            << "Fehler <b>Welt</b> gefunden";
        QTest::newRow("empty") << "SUCHE:" << QStringList{"ja", "nein"} << QList<int>{0, 1}
                               << "label1"
                               << "Fehler  nicht gefunden";
        // The text after "Preis" between "[" and "]" is 1.234,50, which the row expects as 1234.5.
        // The third following line is left in place.
        QTest::newRow("number") << "SUCHEZAHL1:Preis" << QStringList{"[", "]", "weiter"}
                                << QList<int>{0, 1, 2} << "zahl1"
                                << "1234.5";
        // With the start marker given in SUCHEZAHL: form, the rows expect one more line to be used
        // before the end marker. With "," as the end, 1.234 reads as 1234.
        QTest::newRow("number two")
            << "SUCHEZAHL2:Preis" << QStringList{"SUCHEZAHL:[", "unbenutzt", ",", "weiter"}
            << QList<int>{0, 1, 2, 3} << "zahl2"
            << "1234";
        // The rows expect the text between ": " and "]" to fail conversion, and the message to
        // show it as "[1234,50".
        QTest::newRow("no number")
            << "SUCHEZAHL1:Preis" << QStringList{": ", "]"} << QList<int>{0, 1, 2} << "label1"
            << "Fehler beim Umwandeln in Zahl: [1234,50";
        // Reads from the source after "Kunde", between "value=" and the next space, and the row
        // expects Meier.
        QTest::newRow("text") << "SUCHETEXT2:Kunde" << QStringList{"value=", " ", "weiter"}
                              << QList<int>{0, 1, 2} << "text2"
                              << "Meier";
        QTest::newRow("anchor missing") << "SUCHETEXT1:Lieferant" << QStringList{"a", "b", "weiter"}
                                        << QList<int>{0, 1, 2} << "label1"
                                        << "\"Lieferant\" wurde nicht gefunden";
    }
    // Loads form.html only when another page is showing, so the rows share one load.
    void searchPage()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, following);
        QFETCH(QString, hostKey);
        QFETCH(QString, hostValue);
        if (!m_view->url().path().endsWith(QLatin1String("form.html")))
            QVERIFY(load(m_server.url(QStringLiteral("/form.html"))));
        m_host.numbers[0] = m_host.numbers[1] = 0;
        const PageCommandOutcome o = runLine(line, following);
        // QTEST compares against the "deleted" column of the current row.
        QTEST(o.deleteLines, "deleted");
        QCOMPARE(m_host.state(hostKey), hostValue);
    }

    // The clipboard holds "vorher" before the paste and must still hold it afterwards, while q
    // receives the text with its commas and ü intact.
    void pastesWithoutTheClipboard()
    {
        QVERIFY(load(m_server.url(QStringLiteral("/form.html"))));
        QApplication::clipboard()->setText(QStringLiteral("vorher"));
        QCOMPARE(int(runLine(QStringLiteral("FORM:0,q,SETFOCUS")).ending), int(Ending::Resume));
        // Gives the view keyboard focus so pasted input reaches the focused field.
        m_view->setFocus();
        QCOMPARE(int(runLine(QStringLiteral("EINFUEGEN:Rot, Grün, Blau")).ending),
                 int(Ending::Resume));
        WAIT_COMPARE(js(QStringLiteral("document.forms.suche.q.value")),
                     QStringLiteral("Rot, Grün, Blau"), 5000);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("vorher"));
    }

    // The remote page shares the main view's profile. With host.remote set, the paste must reach
    // the remote's q, and the main view's q must stay empty.
    void pastesIntoTheRemoteWindowInRemoteMode()
    {
        QVERIFY(load(m_server.url(QStringLiteral("/form.html"))));
        QWebEngineView remote;
        remote.setPage(new QWebEnginePage(m_view->page()->profile(), &remote));
        remote.resize(600, 400);
        remote.show();
        QVERIFY(testsupport::waitExposed(&remote));
        QVERIFY(load(m_server.url(QStringLiteral("/form.html")), &remote));
        m_host.remote = &remote;
        remote.activateWindow();
        remote.setFocus();
        js(QStringLiteral("document.forms.suche.q.focus(); 1"), &remote);
        QCOMPARE(int(runLine(QStringLiteral("EINFUEGEN:fern")).ending), int(Ending::Resume));
        WAIT_COMPARE(js(QStringLiteral("document.forms.suche.q.value"), &remote),
                     QStringLiteral("fern"), 5000);
        QCOMPARE(js(QStringLiteral("document.forms.suche.q.value")), QString());
        // Cleared here as well as in init, so a later failure in this test cannot leak the local
        // view.
        m_host.remote = nullptr;
    }

    // Writes a real file in the temporary directory, then expects the FORM command to leave the
    // file input holding a file named beleg.txt.
    void fileFieldThroughTheChooser()
    {
        QVERIFY(load(m_server.url(QStringLiteral("/form.html"))));
        const QString path = m_files.filePath(QStringLiteral("beleg.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Beleg");
        f.close();
        QCOMPARE(int(runLine(QStringLiteral("FORM:suche,datei,") + path).ending),
                 int(Ending::Resume));
        WAIT_COMPARE(js(QStringLiteral("document.forms.suche.datei.files.length ? "
                                       "document.forms.suche.datei.files[0].name : ''")),
                     QStringLiteral("beleg.txt"), 5000);
    }

    // The script keeps the page busy for 1500 ms against a 300 ms limit. The result starts with ok
    // set to true, so a failure can only come from the callback.
    void missingAnswerEndsAsFailure()
    {
        QVERIFY(load(m_server.url(QStringLiteral("/form.html"))));
        int calls = 0;
        kelvoro::BridgeResult result{true, {}, {}};
        kelvoro::PageBridge::execScript(
            m_view->page(), QStringLiteral("var t = Date.now(); while (Date.now() - t < 1500) {}"),
            [&](const kelvoro::BridgeResult &r) {
                result = r;
                ++calls;
            },
            300);
        WAIT_COMPARE(calls, 1, 5000);
        QVERIFY(!result.ok);
        // Waits past the busy script so that its late answer would be counted.
        testsupport::spin(2000); // the late answer must not call again
        QCOMPARE(calls, 1);

        // An answer ends the time-out: it never calls after it.
        calls = 0;
        // A quick script answers before the 300 ms limit. Spinning past that limit must not
        // produce a second, failing callback.
        kelvoro::PageBridge::execScript(
            m_view->page(), QStringLiteral("1"),
            [&](const kelvoro::BridgeResult &r) {
                result = r;
                ++calls;
            },
            300);
        WAIT_COMPARE(calls, 1, 5000);
        QVERIFY(result.ok);
        testsupport::spin(600);
        QCOMPARE(calls, 1);

        calls = 0;
        // With no page, the callback must already have run once with ok false by the time call
        // returns, since calls is checked without waiting.
        kelvoro::PageBridge::call(nullptr, QStringLiteral("bodyHtml"), {},
                                  [&](const kelvoro::BridgeResult &r) {
                                      result = r;
                                      ++calls;
                                  });
        QCOMPARE(calls, 1);
        QVERIFY(!result.ok);
    }

    // After a command that uses the bridge, the page's own world must still have no
    // window.__kelvoro.
    void bridgeRunsInItsOwnWorld()
    {
        QVERIFY(load(m_server.url(QStringLiteral("/form.html"))));
        QCOMPARE(
            int(runLine(QStringLiteral("SUCHE:Hallo"), {QStringLiteral("a"), QStringLiteral("b")})
                    .ending),
            int(Ending::Resume));
        QCOMPARE(js(QStringLiteral("typeof window.__kelvoro")), QStringLiteral("undefined"));
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    // Points the home directory at a temporary directory for the whole run.
    testsupport::useTemporaryHome(home, true);
    // Qt WebEngine needs context sharing set before the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestPageCommands t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_pagecommands.moc"
