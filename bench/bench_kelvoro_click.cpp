// What a CLICK that stays on the page costs: a page served from 127.0.0.1 with buttons whose
// handlers change the page but do not leave it is clicked line by line by a click script, as a
// user's "TEST" run does (offscreen, private folders). Prints the time per step of such clicks at
// TIMERTEMPO:1 and at the default TIMERTEMPO:100, and of field-filling steps at TIMERTEMPO:1 for
// comparison: the median over every step of several runs, with min and max.
//
//   bench_kelvoro_click
#include "bench/benchsupport.h"
#include "bench/kelvorowindow.h"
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
#include <QWebEngineView>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace kelvoro;
using bench::waitFor;

namespace {

constexpr int kButtons = 12;

class ButtonServer : public QObject {
public:
    ButtonServer()
    {
        m_page = "<html><head><title>Knoepfe</title></head><body>";
        for (int i = 1; i <= kButtons; ++i)
            m_page += "<button id='b" + QByteArray::number(i)
                      + "' onclick=\"this.textContent='gedrueckt'\">Knopf</button><input id='f"
                      + QByteArray::number(i) + "'><br>";
        m_page += "</body></html>";
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    s->readAll();
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                             "Content-Length: "
                             + QByteArray::number(m_page.size()) + "\r\nConnection: close\r\n\r\n"
                             + m_page);
                    s->disconnectFromHost();
                });
        });
        server.listen(QHostAddress::LocalHost, 0);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()); }
    QTcpServer server;

private:
    QByteArray m_page;
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir folders;
    bench::prepareKelvoroBenchmark(folders);
    QApplication app(argc, argv);
    ButtonServer server;
    const std::unique_ptr<TMainForm> w = bench::showKelvoroWindow(folders);
    if (!w)
        return 1;
    auto runScript = [&](const QString &script) {
        return bench::runKelvoroScript(*w, script, 60000);
    };
    auto pageText = [&](const QString &code) {
        QString out;
        bool got = false;
        w->browser()->page()->runJavaScript(code, [&](const QVariant &v) {
            out = v.toString();
            got = true;
        });
        waitFor([&] { return got; }, 5000);
        return out;
    };

    // The steps of one run of lines (each a page command) at the given tempo: the time from one
    // line leaving the editor to the next.
    auto stepTimes = [&](int tempo, const QString &lineTemplate, std::vector<double> &out) {
        runScript(QStringLiteral("TIMERTEMPO:%1").arg(tempo)); // the runs start after one tempo
        // A fresh address each time, so that the page shown before cannot pass for the new one.
        static int loads = 0;
        const QString url = server.url() + QStringLiteral("?%1").arg(++loads);
        w->Address->setEditText(url);
        w->GoClick();
        if (!waitFor(
                [&] {
                    return w->browser()->url().toString() == url
                           && w->browser()->title() == QLatin1String("Knoepfe")
                           && !w->loadInFlight();
                },
                20000))
            return false;
        // The elements' positions in document.all, asked until a whole document answers: now and
        // then a main-world call of this harness answers from an empty document.
        const QChar kind =
            lineTemplate.contains(QLatin1String("CLICK")) ? QLatin1Char('b') : QLatin1Char('f');
        QStringList indexes;
        for (int attempt = 0; attempt < 20; ++attempt) {
            indexes = pageText(QStringLiteral("Array.prototype.map.call(document.querySelectorAll("
                                              "'[id^=%1]'), function (e) { return "
                                              "Array.prototype.indexOf.call(document.all, e); })"
                                              ".join(' ')")
                                   .arg(kind))
                          .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (indexes.size() == kButtons)
                break;
        }
        if (indexes.size() != kButtons)
            return false;
        QStringList lines;
        for (const QString &index : std::as_const(indexes))
            lines << lineTemplate.arg(index);
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<double> marks;
        QMetaObject::Connection mc = QObject::connect(w->Memo1, &QPlainTextEdit::textChanged,
                                                      [&] { marks.push_back(bench::msSince(t0)); });
        const bool ended = runScript(lines.join(QLatin1Char('\n')));
        QObject::disconnect(mc);
        // marks[0]: the script set; marks[k]: line k has run
        for (std::size_t k = 2; k < marks.size(); ++k)
            out.push_back(marks[k] - marks[k - 1]);
        // every line found its element, and the clicks pressed every button (fills none)
        const bool clicks = lineTemplate.contains(QLatin1String("CLICK"));
        const QString pressed = pageText(QStringLiteral(
            "String(Array.prototype.filter.call(document.querySelectorAll('button'), "
            "function (b) { return b.textContent === 'gedrueckt'; }).length)"));
        return ended && !lines.join(QLatin1Char(' ')).contains(QLatin1String(",-1,"))
               && pressed == QString::number(clicks ? kButtons : 0);
    };

    const int runs = 5;
    std::vector<double> click1, click100, fill1;
    bool ok = true;
    for (int run = 0; run < runs; ++run) {
        ok = stepTimes(1, QStringLiteral("INDEX:INDEX,%1,CLICK"), click1) && ok;
        ok = stepTimes(100, QStringLiteral("INDEX:INDEX,%1,CLICK"), click100) && ok;
        ok = stepTimes(1, QStringLiteral("INDEX:INDEX,%1,Wert"), fill1) && ok;
    }
    runScript(QStringLiteral("TIMERTEMPO:100"));
    std::printf("%d buttons clicked, %d fields filled a run; each step timed\n", kButtons,
                kButtons);
    bench::printFigures("a click that stays, TIMERTEMPO:1", bench::figuresOf(click1), "ms", 0);
    bench::printFigures("a click that stays, TIMERTEMPO:100", bench::figuresOf(click100), "ms", 0);
    bench::printFigures("for comparison: a field filled, TIMERTEMPO:1", bench::figuresOf(fill1),
                        "ms", 0);
    std::printf("every run found its elements and clicked every button: %s\n", ok ? "yes" : "NO");
    w->close();
    return ok ? 0 : 1;
}
