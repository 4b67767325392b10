#pragma once
// A server on 127.0.0.1 that takes every connection and holds it, unanswered, until the test
// writes the reply itself: for what a window does while a request is under way.
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace testsupport {

class HoldingServer : public QObject {
public:
    HoldingServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                held.append(socket);
        });
    }
    bool isListening() const { return m_server.isListening(); }
    QString address() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }

    QList<QTcpSocket *> held; // the connections in the order they came, owned by the server

private:
    QTcpServer m_server;
};

} // namespace testsupport
