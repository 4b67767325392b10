#pragma once
// The one HTTP client of both programs: a QNetworkAccessManager with a user agent, an optional
// proxy, connect and read time-outs, redirects, the status line and Last-Modified. A reply counts
// only when it finished without a network error and with a status below 400; a reply cut off by a
// time-out never hands out its body.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace platform {

struct HttpOptions {
    QString userAgent;
    QString accept = QStringLiteral("text/html, */*");
    QString proxyHost; // empty: no proxy at all
    quint16 proxyPort = 80;
    int connectTimeoutMs = 5000;  // until the request has gone out
    int readTimeoutMs = 5000;     // longest pause while the body arrives
    int overallTimeoutMs = 20000; // the whole request, however slowly its bytes trickle in
    bool followRedirects = true;
    int maxRedirects = 15;
};

struct HttpResult {
    bool ok = false; // finished, no network error, status < 400
    bool timedOut = false;
    int status = 0;         // HTTP status code, 0 when no response came
    QString reason;         // reason phrase of the status line
    QString statusLine;     // such as "HTTP/1.1 200 OK"; empty when no response came
    QString errorText;      // network error text, empty when none
    QByteArray body;        // only when ok
    QByteArray errorBody;   // the body of a reply with status 400 or above
    QDateTime lastModified; // invalid when absent
    QUrl finalUrl;          // after redirects
};

class HttpClient : public QObject {
    Q_OBJECT
public:
    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    HttpOptions &options() { return m_options; }
    const HttpOptions &options() const { return m_options; }

    // Starts a GET; the callback runs once on this thread when it ended (never synchronously).
    // A new request aborts one still running (its callback reports the abort).
    void get(const QUrl &url, std::function<void(const HttpResult &)> done);
    // Aborts a running request; its callback reports a failure.
    void abort();
    bool isBusy() const { return m_reply != nullptr; }

    // Convenience: sends the GET and waits in a local event loop, so that the window stays
    // responsive; bounded by the time-outs.
    HttpResult getAndWait(const QUrl &url);

    // Parses an HTTP date (RFC 1123, RFC 850 or asctime); invalid when unreadable.
    static QDateTime parseHttpDate(const QByteArray &value);

private:
    void finish(bool timedOut);
    void applyProxy();

    HttpOptions m_options;
    QNetworkAccessManager *m_manager;
    QNetworkReply *m_reply = nullptr;
    QTimer *m_connectTimer;
    QTimer *m_readTimer;
    QTimer *m_overallTimer;
    std::function<void(const HttpResult &)> m_done;
    bool m_headersSeen = false; // the request went out: the read time-out applies
};

} // namespace platform
