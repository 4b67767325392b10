// Fills and submits a form of 14 fields on a page served from 127.0.0.1 with a click script at
// TIMERTEMPO:1, as a user's "TEST" run does (offscreen, private folders), and prints the time per
// page-command step: the median of several runs with min and max. A run's step time is the time
// from the end of its first line (TIMERTEMPO:1) to the end of the 14th field's line, divided by
// 14, so that it counts each step's interval and its round trip to the page; the submit and the
// load of the answer page that the run then waits for are printed on their own. Each run checks
// that the server received all 14 values.
//
//   bench_kelvoro_form
#include "bench/benchsupport.h"
#include "bench/kelvorowindow.h"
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
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEngineView>
#include <QWindow>

#include <cstdio>
#include <memory>

using namespace kelvoro;
using bench::waitFor;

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

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir folders;
    bench::prepareKelvoroBenchmark(folders);
    QApplication app(argc, argv);
    FormServer server;
    const std::unique_ptr<TMainForm> w = bench::showKelvoroWindow(folders);
    if (!w)
        return 1;
    auto runScript = [&](const QString &script) {
        return bench::runKelvoroScript(*w, script, 20000);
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
    std::vector<double> perStep, submitToEnd, wholeRun;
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
        auto now = [&] { return bench::msSince(t0); };
        // The start writes Test.zcr and waits one step interval. A step ends when its line has
        // left the editor: with one line left only the submit is to come.
        double firstStepDone = -1, fieldsDone = -1;
        QMetaObject::Connection mc = QObject::connect(w->Memo1, &QPlainTextEdit::textChanged, [&] {
            // the lines left: an empty last block is no line
            const QTextDocument *doc = w->Memo1->document();
            const int left = doc->blockCount() - (doc->lastBlock().length() == 1 ? 1 : 0);
            if (left == steps - 1 && firstStepDone < 0)
                firstStepDone = now();
            if (left == 1 && fieldsDone < 0)
                fieldsDone = now();
        });
        if (!runScript(script)) {
            std::fprintf(stderr, "the script did not end\n");
            return 1;
        }
        const double ms = now();
        QObject::disconnect(mc);
        if (firstStepDone < 0 || fieldsDone < firstStepDone) {
            std::fprintf(stderr, "run %d: the steps were not seen\n", run);
            return 1;
        }
        perStep.push_back((fieldsDone - firstStepDone) / kFields);
        submitToEnd.push_back(ms - fieldsDone);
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
        // The floor of a step: its interval (a precise timer, as the window's step timer) and one
        // bridge call, on its own and filling a field of the form.
        w->Address->setEditText(server.url("/form.html"));
        w->GoClick();
        if (!waitFor([&] { return w->browser()->title() == QLatin1String("Formular"); }, 20000)) {
            std::fprintf(stderr, "the form page did not load\n");
            return 1;
        }
        QWebEnginePage *page = w->browser()->page();
        auto timed = [](auto &&start) {
            std::vector<double> out;
            for (int i = 0; i < 30; ++i) {
                bool got = false;
                const auto t0 = std::chrono::steady_clock::now();
                start(i, got);
                waitFor([&] { return got; }, 5000);
                out.push_back(bench::msSince(t0));
            }
            return bench::figuresOf(out);
        };
        bench::printFigures("for comparison: one bridge call", timed([&](int, bool &got) {
                                PageBridge::scrollBy(page, 0, 0,
                                                     [&got](const BridgeResult &) { got = true; });
                            }),
                            "ms", 0);
        bench::printFigures("for comparison: a call filling a field", timed([&](int i, bool &got) {
                                PageBridge::controlSetzen(
                                    page, QString(), QStringLiteral("tipp"), QStringLiteral("f1"),
                                    QStringLiteral("Wert %1").arg(i),
                                    [&got](const BridgeResult &) { got = true; });
                            }),
                            "ms", 0);
        QTimer interval;
        interval.setSingleShot(true);
        interval.setInterval(1);
        interval.setTimerType(Qt::PreciseTimer);
        bool *due = nullptr;
        QObject::connect(&interval, &QTimer::timeout, [&due] { *due = true; });
        bench::printFigures("for comparison: the 1 ms step interval", timed([&](int, bool &got) {
                                due = &got;
                                interval.start();
                            }),
                            "ms", 0);
    }
    std::printf("a %d-field form filled and submitted at TIMERTEMPO:1 (%d steps a run)\n", kFields,
                steps);
    bench::printFigures("time per page-command step", bench::figuresOf(perStep), "ms", 0);
    bench::printFigures("submit, answer page and end", bench::figuresOf(submitToEnd), "ms", 0);
    bench::printFigures("whole run from the TEST button", bench::figuresOf(wholeRun), "ms", 0);
    std::printf("every value arrived: %s\n", allSent ? "yes" : "NO");
    w->close();
    return allSent ? 0 : 1;
}
