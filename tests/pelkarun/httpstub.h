/*
 * Serves fixed answers from a free port on the local host. Each connection gets its own heap
 * buffer that collects bytes until the header ends and, when a Content-Length is given, until the
 * whole body has arrived. handle() then takes the path and method from the request line, records
 * them with the body, and looks up the answer by the path without its query. It writes status,
 * headers and body and closes the connection; the buffer is deleted when the socket disconnects.
 * Tests fill answers before any request and read requests, methods and bodies afterwards.
 */
#pragma once
// A tiny HTTP server for tests on 127.0.0.1: fixed answers by path, every request path recorded.
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QTcpServer>
#include <QTcpSocket>

struct StubAnswer {
    int status = 200;
    QByteArray body;
    QDateTime lastModified; // no header when invalid
    QByteArray contentType = "text/plain";
};

class HttpStub : public QObject {
public:
    HttpStub()
    {
        // Port 0 lets the system pick a free port; port() reads it back.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                auto *buffer = new QByteArray;
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    buffer->append(s->readAll());
                    // Until the blank line after the headers has arrived, the request is
                    // incomplete and more bytes are awaited.
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    // A form post: wait for the whole body.
                    const QByteArray head = buffer->left(end).toLower();
                    // The header copy is lowercased, so the name matches in any case; 15 is the
                    // length of "content-length:".
                    const qsizetype at = head.indexOf("content-length:");
                    if (at >= 0) {
                        const qsizetype eol = head.indexOf("\r\n", at);
                        const int length =
                            head.mid(at + 15, eol < 0 ? -1 : eol - at - 15).trimmed().toInt();
                        // For example, with the header ending at 100 and a length of 20, the
                        // buffer needs 124 bytes before the request is handled.
                        if (buffer->size() < end + 4 + length)
                            return;
                    }
                    handle(s, *buffer);
                    // Clearing lets a later request on the same socket start from empty.
                    buffer->clear();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
                    delete buffer;
                    s->deleteLater();
                });
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

    // Keys are paths without their query.
    QHash<QByteArray, StubAnswer> answers; // by path
    QList<QByteArray> requests;            // request lines' paths, in order
    QList<QByteArray> methods;             // their methods
    QList<QByteArray> bodies;              // request bodies (form posts)

private:
    void handle(QTcpSocket *s, const QByteArray &request)
    {
        const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
        const QByteArray path = first.value(1);
        requests << path;
        methods << first.value(0);
        const qsizetype headerEnd = request.indexOf("\r\n\r\n") + 4;
        bodies << request.mid(headerEnd);
        const QByteArray plainPath =
            path.left(path.indexOf('?') < 0 ? path.size() : path.indexOf('?'));
        // Any path without an answer gets 404 "not found".
        StubAnswer a = answers.value(plainPath, StubAnswer{404, "not found", {}, "text/plain"});
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status)
                          + (a.status == 200 ? " OK" : " Error") + "\r\n";
        head += "Content-Type: " + a.contentType + "\r\n";
        head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
        if (a.lastModified.isValid())
            head += "Last-Modified: "
                    + QLocale::c()
                          .toString(a.lastModified.toUTC(),
                                    QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
                          .toLatin1()
                    + "\r\n";
        head += "Connection: close\r\n\r\n";
        s->write(head + a.body);
        s->disconnectFromHost();
    }

    QTcpServer m_server;
};
