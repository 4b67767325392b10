// A stand-in for the maker's draw-data and quota server, serving a draw history from a CSV file
// (yyyy-mm-dd,n1,n2,n3,n4,n5,e1,e2 per line) on 127.0.0.1.
//
//   drawserver HISTORY.csv [PORT]     PORT 0 or absent: a free port; the port is printed first.
//
// GET /lotto/pelkarun.asp?Programm=Pelkarun&Datum=yyyymmdd
//     one line "dd.mm.yyyy,n1,n2,n3,n4,n5,e1,e2" per draw of that date; empty when none.
// GET /zahlen/lotto_neu.asp?Programm=Pelkarun&Datum=yyyymmdd
//     "EuroJackpot dd.mm.yyyy,numbers;stake;quota 1;...;quota 12;" in German number format,
//     404 when the history holds no draw of that date. The quotas are made up from the date.
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMultiMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QUrl>
#include <QUrlQuery>
#include <cstdio>

namespace {

// One row of the history: numbers holds CSV fields two to eight, five main numbers followed by two
// extra ones.
struct Draw {
    QDate date;
    int numbers[7];
};

// Every loaded draw, keyed by date. A date may hold more than one draw.
QMultiMap<QDate, Draw> g_draws;

// Fills g_draws from the CSV file. A line counts only with exactly eight comma-separated fields,
// an ISO date and seven integers, and blank lines are skipped. Returns false with error set when
// the file cannot be opened or a later line is not a draw.
bool loadHistory(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = f.errorString();
        return false;
    }
    int lineNo = 0;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        ++lineNo;
        if (line.isEmpty())
            continue;
        const QList<QByteArray> parts = line.split(',');
        Draw d;
        // Any field count other than eight leaves the date invalid. That sets good to false, so
        // the number loop never indexes fields that are not there.
        d.date = parts.size() == 8
                     ? QDate::fromString(QString::fromLatin1(parts[0].trimmed()), Qt::ISODate)
                     : QDate();
        bool good = d.date.isValid();
        for (int i = 0; good && i < 7; ++i)
            d.numbers[i] = parts[i + 1].trimmed().toInt(&good);
        // Only the first line may be skipped, and only when its date fails, as in a column header.
        // A first line with a valid date but a bad number is still an error.
        if (!good && lineNo == 1 && !d.date.isValid())
            continue; // a header line
        if (!good) {
            *error = QStringLiteral("line %1 is not a draw").arg(lineNo);
            return false;
        }
        g_draws.insert(d.date, d);
    }
    return true;
}

// Formats in German style, with a comma for decimals and dots for grouping: 1234.5 with two
// decimals gives "1.234,50".
QString german(double v, int decimals)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(v, 'f', decimals);
}

// Returns one CRLF-terminated line per draw on that date, with the date written day first and then
// seven numbers. Gives an empty array when the date has none.
QByteArray drawLines(const QDate &date)
{
    QByteArray out;
    const auto list = g_draws.values(date);
    for (auto it = list.crbegin(); it != list.crend(); ++it) { // QMultiMap gives the latest first
        QStringList f{it->date.toString(QStringLiteral("dd.MM.yyyy"))};
        for (int n : it->numbers)
            f << QString::number(n);
        out += f.join(QLatin1Char(',')).toLatin1() + "\r\n";
    }
    return out;
}

// Builds the quota line for a date. Callers only use it for dates that g_draws holds.
QByteArray quotaReply(const QDate &date)
{
    const Draw d = g_draws.value(date);
    static const double average[12] = {10000000, 250000, 50000, 5000, 200, 100,
                                       50,       20,     15,    15,   10,  8};
    // The Julian day seeds every made-up figure, so repeated requests for one date get the same
    // reply. For example, the stake is 20,000,000 plus (day mod 997) × 10,000.
    const qint64 seed = date.toJulianDay();
    QString numbers;
    for (int i = 0; i < 5; ++i)
        numbers += QString::number(d.numbers[i]) + QLatin1Char(' ');
    numbers += QStringLiteral("+ %1 %2").arg(d.numbers[5]).arg(d.numbers[6]);
    QString out = QStringLiteral("EuroJackpot %1,%2;%3;")
                      .arg(date.toString(QStringLiteral("dd.MM.yyyy")), numbers,
                           german(20000000.0 + double(seed % 997) * 10000.0, 2));
    for (int k = 0; k < 12; ++k) {
        // The first class reads " unbesetzt " unless the Julian day is divisible by three.
        if (k == 0 && seed % 3 != 0) {
            out += QStringLiteral(" unbesetzt ;");
            continue;
        }
        // The factor runs from 0.5 to 1.49 in steps of 0.01. A remainder of 0 gives half the class
        // average, and a remainder of 99 gives 1.49 times it.
        const double factor = 0.5 + double((seed + k * 37) % 100) / 100.0;
        out += QStringLiteral(" %1 EUR;").arg(german(average[k] * factor, 2));
    }
    return out.toLatin1();
}

// Gives each connection its own socket and buffers its bytes until a full request head has
// arrived. It answers each head in turn and keeps the connection open unless the request asks for
// it to close.
class Server : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr handle) override
    {
        auto *s = new QTcpSocket(this);
        s->setSocketDescriptor(handle);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
        // A later socket may get the same address: its buffer must not be this one's.
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            m_pending.remove(s);
            s->deleteLater();
        });
    }

private:
    void serve(QTcpSocket *s)
    {
        // Holds a reference into m_pending. The entry is created on the first data from a socket
        // and kept between readyRead calls.
        QByteArray &buf = m_pending[s];
        buf += s->readAll();
        // One read can carry several pipelined request heads. The loop answers each in order and
        // keeps any partial head for the next readyRead.
        for (;;) {
            const qsizetype end = buf.indexOf("\r\n\r\n");
            if (end < 0) {
                // A client that sends more than 64 KiB without a blank line is cut off, so the
                // buffer cannot grow without limit.
                if (buf.size() > 65536) // no request head is that long
                    s->abort();
                return;
            }
            const QByteArray head = buf.left(end);
            buf.remove(0, end + 4);
            const QList<QByteArray> lines = head.split('\n');
            const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
            // The connection closes by default unless the request line ends in HTTP/1.1. A
            // Connection header then decides either way, with the last such header winning.
            bool close = !lines.value(0).trimmed().endsWith("HTTP/1.1");
            for (const QByteArray &l : lines) {
                const QByteArray t = l.trimmed().toLower();
                if (t.startsWith("connection:"))
                    close = t.contains("close");
            }
            answer(s, request.value(0), request.value(1), close);
            // Bytes that arrived after a closing request are discarded along with the buffer
            // entry.
            if (close) {
                m_pending.remove(s);
                s->disconnectFromHost();
                return;
            }
        }
    }

    // The status is chosen in this order: a non-GET method gets 405. Both known paths need
    // Programm=Pelkarun and a valid Datum, or they get 400. The quota path gets 404 for a date
    // without a draw, and any other path gets 404. For every status other than 200, the reason
    // phrase becomes the body.
    void answer(QTcpSocket *s, const QByteArray &method, const QByteArray &target, bool close)
    {
        int status = 200;
        QByteArray body;
        const QUrl url(QString::fromLatin1(target));
        const QUrlQuery query(url);
        // Datum must be eight digits in year, month, day order. Anything else gives an invalid
        // date.
        const QDate date = QDate::fromString(query.queryItemValue(QStringLiteral("Datum")),
                                             QStringLiteral("yyyyMMdd"));
        const bool ours =
            query.queryItemValue(QStringLiteral("Programm")) == QLatin1String("Pelkarun");
        if (method != "GET") {
            status = 405;
        } else if (url.path() == QLatin1String("/lotto/pelkarun.asp")) {
            if (!ours || !date.isValid())
                status = 400;
            else
                body = drawLines(date);
        } else if (url.path() == QLatin1String("/zahlen/lotto_neu.asp")) {
            if (!ours || !date.isValid())
                status = 400;
            else if (!g_draws.contains(date))
                status = 404;
            else
                body = quotaReply(date);
        } else {
            status = 404;
        }
        static const QHash<int, QByteArray> reasons{
            {200, "OK"}, {400, "Bad Request"}, {404, "Not Found"}, {405, "Method Not Allowed"}};
        if (status != 200)
            body = reasons.value(status);
        QByteArray out =
            "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasons.value(status) + "\r\n";
        out += "Content-Type: text/plain; charset=windows-1252\r\n";
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        // The header reflects the same close decision that serve acts on after this call.
        out += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
        out += "\r\n" + body;
        s->write(out);
    }

    QHash<QTcpSocket *, QByteArray> m_pending;
};

} // namespace

// Exits with 2 for wrong arguments or a bad port, and with 1 when the history cannot be loaded or
// the port cannot be bound.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: drawserver HISTORY.csv [PORT]\n");
        return 2;
    }
    QString error;
    if (!loadHistory(args[1], &error)) {
        std::fprintf(stderr, "drawserver: %s: %s\n", qPrintable(args[1]), qPrintable(error));
        return 1;
    }
    bool ok = true;
    // A missing port argument means 0, which lets the system pick a free port.
    const int port = args.size() == 3 ? args[2].toInt(&ok) : 0;
    if (!ok || port < 0 || port > 65535) {
        std::fprintf(stderr, "drawserver: bad port %s\n", qPrintable(args.value(2)));
        return 2;
    }
    Server server;
    if (!server.listen(QHostAddress::LocalHost, quint16(port))) {
        std::fprintf(stderr, "drawserver: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    // The bound port is printed first and flushed at once, because stdout may be buffered when
    // piped, and a parent reading it waits only for this line.
    std::printf("%u\n", unsigned(server.serverPort()));
    std::fflush(stdout);
    return app.exec();
}
