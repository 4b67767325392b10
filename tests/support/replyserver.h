#pragma once
// A small HTTP server for tests on 127.0.0.1: answers each request by the value of its "Datum"
// query key from a table (status and body); unknown dates get an empty 200. It records what was
// asked for.
#include <QHash>
#include <QPair>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

namespace testsupport {

// Listens on 127.0.0.1 and hands each request, once its head (request line and header lines) has
// arrived, to answer; it notes the user agent the client sent.
class RequestHeadServer : public QObject {
public:
    RequestHeadServer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString address() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
    }
    QByteArray userAgent;

protected:
    virtual void answer(QTcpSocket *s, const QByteArray &head) = 0;

private:
    void serve(QTcpSocket *s)
    {
        m_buf[s] += s->readAll();
        const qsizetype end = m_buf[s].indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = m_buf.take(s).left(end);
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith("user-agent:"))
                userAgent = line.mid(11).trimmed();
        answer(s, head);
    }
    QTcpServer server;
    QHash<QTcpSocket *, QByteArray> m_buf;
};

// Answers each requested date from a table: "yyyymmdd" -> status and body. Unknown dates: empty
// 200.
class ReplyServer : public RequestHeadServer {
public:
    explicit ReplyServer(const QHash<QString, QPair<int, QByteArray>> &replies) : m_replies(replies)
    {
    }
    QStringList requested;
    QStringList paths;

protected:
    void answer(QTcpSocket *s, const QByteArray &head) override
    {
        const QByteArray target = head.split(' ').value(1);
        const QUrl url(QString::fromLatin1(target));
        const QUrlQuery q(url);
        paths << url.path() + QLatin1Char('?') + url.query();
        const QString date = q.queryItemValue(QStringLiteral("Datum"));
        requested << date;
        const QPair<int, QByteArray> r = m_replies.value(date, qMakePair(200, QByteArray()));
        QByteArray out = "HTTP/1.1 " + QByteArray::number(r.first)
                         + (r.first == 200   ? QByteArray(" OK")
                            : r.first == 404 ? QByteArray(" Not Found")
                                             : QByteArray(" Error"))
                         + "\r\nContent-Length: " + QByteArray::number(r.second.size())
                         + "\r\nConnection: close\r\n\r\n" + r.second;
        s->write(out);
        s->disconnectFromHost();
    }

private:
    QHash<QString, QPair<int, QByteArray>> m_replies;
};

} // namespace testsupport
