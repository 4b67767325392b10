/*
 * Serves HTTP/1.1 on a loopback port that the system picks. start() listens and hooks each new
 * socket's readyRead to onRead. onRead buffers the socket's bytes until the headers and the
 * Content-Length body are in, then records the request and picks a body by path. A single-shot
 * timer writes the reply and closes the connection. Tests fill pages, delays and silent before the
 * requests come, and read requests and log afterwards.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for the page-command tests: fixed pages by path, the query
// echoed by /answer, the method and body echoed by /post, /slow answered after a delay, any path
// delayed or never answered.
#include <QHostAddress>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

class PageFixtureServer : public QObject {

public:
    QMap<QString, QByteArray> pages; // path -> HTML
    // Delay in milliseconds for /slow. It overrides any /slow entry in delays, because the /slow
    // branch sets delay after the lookup.
    int slowMs = 1500;
    // A path missing here gets 0, so its timer fires on the next pass of the event loop.
    QMap<QString, int> delays; // path -> ms before the answer
    // A request to one of these paths is still recorded in requests and log, but its socket gets
    // no reply and stays open.
    QStringList silent;        // paths that never get an answer
    // Each request target as QUrl prints it, path with query, in the order of arrival.
    QStringList requests;
    QStringList log; // "METHOD path body" of every request

    bool start()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection, since one newConnection signal may stand for
            // several.
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onRead(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system choose a free port. port() and url() read it back, so they need a
        // successful start() first.
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString &path, const QString &host = QStringLiteral("127.0.0.1")) const
    {
        return QStringLiteral("http://%1:%2%3").arg(host).arg(port()).arg(path);
    }

private:
    void onRead(QTcpSocket *s)
    {
        QByteArray &buf = m_buffers[s];
        buf += s->readAll();
        // Until the blank line that ends the headers has arrived, onRead returns and the next
        // readyRead appends to the same buffer.
        const qsizetype headerEnd = buf.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        qsizetype length = 0;
        // Header lines still end in \r after the split at \n, which trimmed() removes. 15 is the
        // length of "content-length:". Without that header the body length stays 0.
        for (const QByteArray &h : buf.left(headerEnd).split('\n'))
            if (h.toLower().startsWith("content-length:"))
                length = h.mid(15).trimmed().toLongLong();
        // For example, with headers ending at offset 40 and Content-Length: 5, the request is
        // whole once the buffer holds 49 bytes.
        if (buf.size() < headerEnd + 4 + length)
            return; // the body is still on its way
        const QByteArray posted = buf.mid(headerEnd + 4, length);
        // The request line, such as "POST /post HTTP/1.1", split at blanks into method, target and
        // version. value() gives an empty array for a missing part.
        const QList<QByteArray> first = buf.left(buf.indexOf("\r\n")).split(' ');
        buf.clear();
        const QUrl target(QString::fromLatin1(first.value(1)));
        requests << target.toString();
        log << QString::fromLatin1(first.value(0) + ' ' + first.value(1) + ' ' + posted);
        if (silent.contains(target.path()))
            return;
        QByteArray body;
        int status = 200;
        int delay = delays.value(target.path());
        // The decoded query is HTML-escaped inside p#antwort, so "?a=1&b=2" shows as the text
        // "Antwort: a=1&b=2".
        if (target.path() == QLatin1String("/answer")) {
            body = "<html><body><p id=\"antwort\">Antwort: "
                   + QUrlQuery(target).toString(QUrl::FullyDecoded).toHtmlEscaped().toUtf8()
                   + "</p></body></html>";
        } else if (target.path() == QLatin1String("/post")) {
            // The method goes into the title and the posted bytes go unescaped into the body.
            body = "<html><head><title>" + first.value(0) + "</title></head><body>" + posted
                   + "</body></html>";
        } else if (target.path() == QLatin1String("/slow")) {
            body = "<html><body><p>langsam</p></body></html>";
            delay = slowMs;
        } else if (pages.contains(target.path())) {
            body = pages.value(target.path());
        } else {
            status = 404;
            body = "<html><body>404</body></html>";
        }
        const QByteArray reply =
            "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found")
            + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
            + QByteArray::number(body.size())
            + "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" + body;
        // The socket may be deleted before the timer fires, once the client closes and deleteLater
        // runs. The QPointer then turns null and the reply is dropped.
        QPointer<QTcpSocket> guard(s);
        QTimer::singleShot(delay, this, [guard, reply] {
            if (!guard)
                return;
            guard->write(reply);
            // Closing after the write matches the Connection: close header, and the disconnected
            // signal then deletes the socket.
            guard->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    // The bytes received on each socket that do not yet form a whole request.
    QMap<QTcpSocket *, QByteArray> m_buffers;
};
