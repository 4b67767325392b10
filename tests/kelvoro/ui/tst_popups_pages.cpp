// Popups let through by the popup switch (its default) show the browser's own page for the popup
// in the main view: a form posted into a new window is sent once, with its data, and a popup
// opened blank and sent somewhere later arrives there.
#include "kelvoro/pagefixture.h"
#include "kelvoro/ui/tmainform.h"
#include "kelvoro/windowtestmain.h"
#include "support/waiting.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWebEngineView>

using namespace kelvoro;

namespace {

// The requests for path as "METHOD path body".
QStringList requestsFor(const PageFixtureServer &server, const QString &path)
{
    QStringList out;
    for (const QString &line : server.log)
        if (line.section(QLatin1Char(' '), 1, 1) == path)
            out << line;
    return out;
}

// A button over the whole top of the page.
QByteArray buttonPage(const QByteArray &title, const QByteArray &button)
{
    return "<html><head><title>" + title + "</title></head><body style='margin:0'>" + button
           + "</body></html>";
}

const char kButtonStyle[] = "style='position:absolute;left:0;top:0;width:400px;height:200px'";

} // namespace

class TestPopupsPages : public QObject {
    Q_OBJECT
    PageFixtureServer m_server;
    TMainForm *m_form = nullptr;

    bool load(const QString &path, const QString &title)
    {
        m_form->Address->setEditText(m_server.url(path));
        m_form->GoClick();
        // Until the document has rendered: input before that goes nowhere.
        return testsupport::waitUntil(
                   [&] {
                       return m_form->browser()->title() == title && !m_form->loadInFlight()
                              && m_form->hasDocument();
                   },
                   15000)
               && testsupport::pageTakesInput(m_form->browser());
    }
    // A user's click into the page, on the widget that takes the page's input.
    void clickPage(const QPoint &at)
    {
        QWidget *target = m_form->browser()->focusProxy();
        QVERIFY(target && target->isVisible());
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
    }

private slots:
    void initTestCase()
    {
        const QByteArray style(kButtonStyle);
        m_server.pages[QStringLiteral("/form.html")] =
            buttonPage("Formular", "<form method='post' action='/post' target='_blank'>"
                                   "<input type='hidden' name='tipp' value='3,15,22,34,49,5,11'>"
                                   "<button "
                                       + style + ">Absenden</button></form>");
        m_server.pages[QStringLiteral("/blank.html")] = buttonPage(
            "Blank", "<button " + style
                         + " onclick=\"w = window.open('about:blank');"
                           "setTimeout(() => { w.location = '/page2.html'; }, 300)\">auf</button>");
        m_server.pages[QStringLiteral("/page2.html")] =
            buttonPage("Seite 2", "<button " + style + " onclick=\"window.close()\">zu</button>");
        QVERIFY(m_server.start());
        QVERIFY(testsupport::showKelvoroWindow(m_form, 1100, 760));
        // The popup switch as a new user has it: popups let through.
        QVERIFY(!m_form->flat(4));
    }
    void cleanupTestCase() { testsupport::closeKelvoroWindow(m_form); }

    void formPostedIntoNewWindowIsSentOnce()
    {
        QVERIFY(load(QStringLiteral("/form.html"), QStringLiteral("Formular")));
        clickPage(QPoint(100, 80));
        QVERIFY(
            testsupport::waitUntil([&] { return m_form->browser()->title() == "POST"; }, 15000));
        // Nothing more is asked for the popup's address afterwards.
        testsupport::spin(500);
        QCOMPARE(requestsFor(m_server, QStringLiteral("/post")),
                 QStringList{QStringLiteral("POST /post tipp=3%2C15%2C22%2C34%2C49%2C5%2C11")});
        QCOMPARE(m_form->browser()->url().path(), QStringLiteral("/post"));
        QCOMPARE(m_form->browser()->title(), QStringLiteral("POST"));
    }

    void blankPopupSentLaterArrivesAndKeepsItsOpener()
    {
        QVERIFY(load(QStringLiteral("/blank.html"), QStringLiteral("Blank")));
        QWebEnginePage *opener = m_form->browser()->page();
        clickPage(QPoint(100, 80));
        QVERIFY(testsupport::waitUntil(
            [&] { return m_form->browser()->title() == QLatin1String("Seite 2"); }, 15000));
        QVERIFY(testsupport::pageTakesInput(m_form->browser()));
        QCOMPARE(requestsFor(m_server, QStringLiteral("/page2.html")).size(), 1);
        QCOMPARE(m_form->browser()->url().path(), QStringLiteral("/page2.html"));
        QVERIFY(m_form->browser()->page() != opener);
        QCOMPARE(testsupport::pageAnswer(m_form->browser()->page(),
                                         QStringLiteral("String(window.opener !== null)")),
                 QStringLiteral("true"));
        // The popup closes itself: its opener is shown again, as it was.
        clickPage(QPoint(100, 80));
        QVERIFY(testsupport::waitUntil([&] { return m_form->browser()->page() == opener; }, 10000));
        QCOMPARE(m_form->browser()->title(), QStringLiteral("Blank"));
    }
};

KELVORO_WINDOW_TEST_MAIN(TestPopupsPages)
#include "tst_popups_pages.moc"
