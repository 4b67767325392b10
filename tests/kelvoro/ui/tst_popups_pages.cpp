// Popups let through by the popup switch (its default) show the browser's own page for the popup
// in the main view: a form posted into a new window is sent once, with its data, and a popup
// opened blank and sent somewhere later arrives there.
#include "kelvoro/ui/tmainform.h"
#include "kelvoro/windowtestmain.h"
#include "support/waiting.h"

#include <QComboBox>
#include <QHostAddress>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEngineView>

using namespace kelvoro;

namespace {

// Logs every request as "METHOD path body"; answers the pages it has, and /post with what was
// posted.
class LoggingServer : public QObject {
public:
    QHash<QString, QByteArray> pages;
    QStringList log;

    bool start()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onRead(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    QStringList requestsFor(const QString &path) const
    {
        QStringList out;
        for (const QString &line : log)
            if (line.section(QLatin1Char(' '), 1, 1) == path)
                out << line;
        return out;
    }

private:
    void onRead(QTcpSocket *s)
    {
        QByteArray &buf = m_buffers[s];
        buf += s->readAll();
        const qsizetype headerEnd = buf.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QByteArray head = buf.left(headerEnd);
        qsizetype length = 0;
        for (const QByteArray &h : head.split('\n'))
            if (h.toLower().startsWith("content-length:"))
                length = h.mid(15).trimmed().toLongLong();
        if (buf.size() < headerEnd + 4 + length)
            return;
        const QByteArray body = buf.mid(headerEnd + 4, length);
        const QList<QByteArray> first = head.left(head.indexOf("\r\n")).split(' ');
        buf.clear();
        const QString method = QString::fromLatin1(first.value(0));
        const QString path = QString::fromLatin1(first.value(1));
        log << method + QLatin1Char(' ') + path + QLatin1Char(' ') + QString::fromLatin1(body);
        QByteArray page = pages.value(path);
        if (path == QLatin1String("/post"))
            page = "<html><head><title>" + first.value(0) + "</title></head><body>" + body
                   + "</body></html>";
        const QByteArray status = page.isEmpty() ? "404 Not Found" : "200 OK";
        if (page.isEmpty())
            page = "<html><head><title>fehlt</title></head><body>fehlt</body></html>";
        s->write("HTTP/1.1 " + status
                 + "\r\nContent-Type: text/html; charset=utf-8\r\n"
                   "Content-Length: "
                 + QByteArray::number(page.size())
                 + "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" + page);
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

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
    LoggingServer m_server;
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
        QCOMPARE(m_server.requestsFor(QStringLiteral("/post")),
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
        QCOMPARE(m_server.requestsFor(QStringLiteral("/page2.html")).size(), 1);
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
