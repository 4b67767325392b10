// Fills and submits a form of 14 fields on a page served from 127.0.0.1 with a click script at
// TIMERTEMPO:1, as a user's "TEST" run does (offscreen, private folders), and prints the time
// page-command step: the median of several runs with min and max. Each run checks that the
// server received all 14 values.
//
//   bench_kelvoro_form
#include "bench/benchsupport.h"
#include "kelvoro/ui/pagebridge.h"
#include "kelvoro/ui/startup.h"
#include "kelvoro/ui/tmainform.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEngineView>
#include <QWindow>

#include <cstdio>
#include <memory>

using namespace kelvoro;

namespace {

constexpr int kFields = 14;

// The form page and the page its submission leads to; the last submitted query is kept.
class FormServer : public QObject {
public:
    FormServer()
    {
        QByteArray form = "<html><head><title>Formular</title></head><body><form name='tipp' "
                          "action='/sent.html'>";
        for (int i = 1; i <= kFields; ++i)
            form += "<label>Feld " + QByteArray::number(i) + " <input name='f"
                    + QByteArray::number(i) + "'></label><br>";
        form += "<input type='submit' name='senden' value='Senden'></form></body></html>";
        m_form = form;
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] { answer(s); });
        });
        server.listen(QHostAddress::LocalHost, 0);
    }
    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2")
            .arg(server.serverPort())
            .arg(QLatin1String(path));
    }
    QTcpServer server;
    QUrlQuery lastQuery;
    int submissions = 0;

private:
    void answer(QTcpSocket *s)
    {
        const QByteArray target = s->readAll().split('\n').value(0).split(' ').value(1);
        const QUrl url(QString::fromLatin1(target));
        QByteArray body = "<html><head><title>fehlt</title></head></html>";
        if (url.path() == QLatin1String("/form.html")) {
            body = m_form;
        } else if (url.path() == QLatin1String("/sent.html")) {
            lastQuery = QUrlQuery(url);
            ++submissions;
            body = "<html><head><title>Gesendet</title></head><body>ok</body></html>";
        }
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                 + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
    }
    QByteArray m_form;
};

// Lets events run until the condition holds or the time is up.
template <typename F>
bool waitFor(F &&condition, int timeoutMs)
{
    // Sleeps between events rather than spinning, so that the page's processes get the CPU.
    QTimer tick;
    tick.start(20);
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir folders;
    bench::useOwnFolders(folders);
    qputenv("HOME", QFile::encodeName(folders.path()));
    prepareKelvoroApplication();
    QApplication app(argc, argv);
    setKelvoroIdentity();
    QDir::setCurrent(folders.path());
    FormServer server;
    std::unique_ptr<TMainForm> w(createKelvoroWindows(true));
    w->resize(1200, 800);
    w->show();
    if (!waitFor([&] { return w->windowHandle() && w->windowHandle()->isExposed(); }, 10000)) {
        std::fprintf(stderr, "the window did not show\n");
        return 1;
    }
    auto runScript = [&](const QString &script) {
        w->Memo1->setPlainText(script);
        w->Button5Click();
        return waitFor([&] { return !w->isRunning(); }, 20000);
    };
    // The step interval is the script's: set it once, so that the runs below start after 1 ms.
    runScript(QStringLiteral("TIMERTEMPO:1"));

    QStringList lines{QStringLiteral("TIMERTEMPO:1")};
    for (int i = 1; i <= kFields; ++i)
        lines << QStringLiteral("FORM:tipp,f%1,Wert %1").arg(i);
    lines << QStringLiteral("FORM:tipp,senden,CLICK");
    const QString script = lines.join(QLatin1Char('\n'));
    const int steps = int(lines.size());

    const int runs = 9;
    std::vector<double> perStep, wholeRun;
    bool allSent = true;
    for (int run = 0; run < runs; ++run) {
        w->Address->setEditText(server.url("/form.html"));
        w->GoClick();
        if (!waitFor([&] { return w->browser()->title() == QLatin1String("Formular"); }, 20000)) {
            std::fprintf(stderr, "the form page did not load\n");
            return 1;
        }
        const int before = server.submissions;
        const auto t0 = std::chrono::steady_clock::now();
        // The start writes Test.zcr and waits one step interval; the steps are timed from the
        // end of the first one (its line leaves the editor) to the end of the run.
        std::vector<double> marks;
        QMetaObject::Connection mc = QObject::connect(w->Memo1, &QPlainTextEdit::textChanged, [&] {
            marks.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count());
        });
        if (!runScript(script)) {
            std::fprintf(stderr, "the script did not end\n");
            return 1;
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        QObject::disconnect(mc);
        const double firstStepDone = marks.size() >= 2 ? marks[1] : 0; // marks[0]: the script set
        perStep.push_back((ms - firstStepDone) / (steps - 1));
        wholeRun.push_back(ms);
        waitFor([&] { return server.submissions > before; }, 10000);
        bool sent = server.submissions > before;
        for (int i = 1; i <= kFields && sent; ++i)
            sent = server.lastQuery.queryItemValue(QStringLiteral("f%1").arg(i), QUrl::FullyDecoded)
                       .replace(QLatin1Char('+'), QLatin1Char(' '))
                   == QStringLiteral("Wert %1").arg(i);
        if (!sent)
            std::fprintf(stderr, "run %d: %d submissions, query %s, editor left: %s\n", run,
                         server.submissions - before, qPrintable(server.lastQuery.toString()),
                         qPrintable(w->Memo1->toPlainText().left(80)));
        allSent = allSent && sent;
    }
    {
        // the floor of a step: a bridge call's round trip and the step timer
        QWebEnginePage *page = w->browser()->page();
        std::vector<double> rt;
        for (int i = 0; i < 30; ++i) {
            bool got = false;
            const auto t0 = std::chrono::steady_clock::now();
            PageBridge::scrollBy(page, 0, 0, [&](const BridgeResult &) { got = true; });
            waitFor([&] { return got; }, 5000);
            rt.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count());
        }
        bench::printFigures("for comparison: one bridge call", bench::figuresOf(rt), "ms", 0);
        std::vector<double> tm;
        for (int i = 0; i < 30; ++i) {
            bool got = false;
            const auto t0 = std::chrono::steady_clock::now();
            QTimer::singleShot(1, [&] { got = true; });
            waitFor([&] { return got; }, 5000);
            tm.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count());
        }
        bench::printFigures("for comparison: a 1 ms timer", bench::figuresOf(tm), "ms", 0);
    }
    std::printf("a %d-field form filled and submitted at TIMERTEMPO:1 (%d steps a run)\n", kFields,
                steps);
    const bool met =
        bench::printFigures("time per page-command step", bench::figuresOf(perStep), "ms", 1.5);
    bench::printFigures("whole run from the TEST button", bench::figuresOf(wholeRun), "ms", 0);
    std::printf("every value arrived: %s\n", allSent ? "yes" : "NO");
    w->close();
    return allSent ? (met ? 0 : 3) : 1;
}
