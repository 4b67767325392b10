#pragma once
// The one HTTP client of both programs: a QNetworkAccessManager with a user agent, an optional
// proxy, connect and read time-outs, a largest body, redirects, the status line and
// Last-Modified. A reply counts only when it finished without a network error and with a status
// below 400; a reply cut off by a time-out or by its size never hands out its body. Every failure
// is told in German, in words that say what happened.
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
    // A larger body ends the request as a failure: no server can make the program hold more.
    qint64 maxBodyBytes = 256 * 1024;
};

// What ended a request that failed.
enum class HttpFailure {
    None,
    Unreachable,    // no connection: refused, unknown name, no route, no connection in time
    NoAnswerInTime, // connected, but the answer did not come, or not whole, within the time-outs
    CutOff,         // the connection broke off before the answer was whole
    TooLarge,       // the answer was longer than allowed and was ended
    Stopped,        // stopped by the user (or by a newer request)
    ErrorStatus,    // an HTTP status of 400 or above
    Other,          // a secure-connection failure, too many redirects, a broken answer, ...
};

// The texts of the failures (%1 the server as host or host:port).
namespace httptext {
inline constexpr const char *kRefused =
    "Der Server %1 ist nicht erreichbar: Er nimmt keine Verbindung an.";
inline constexpr const char *kUnknownHost =
    "Der Server %1 ist nicht erreichbar: Sein Name ist im Netz nicht bekannt.";
inline constexpr const char *kNoNetwork =
    "Der Server %1 ist nicht erreichbar: Es besteht keine Netzverbindung zu ihm.";
// %2: seconds
inline constexpr const char *kNoConnectionInTime =
    "Der Server %1 ist nicht erreichbar: Er hat die Verbindung nicht innerhalb von %2 Sekunden "
    "angenommen.";
inline constexpr const char *kProxyUnreachable =
    "Der Proxy %1 ist nicht erreichbar (Einstellung unter \"Internet-Optionen\").";
// %2: seconds
inline constexpr const char *kNoAnswerInTime =
    "Der Server %1 hat nicht rechtzeitig geantwortet: %2 Sekunden lang kam keine Antwort.";
inline constexpr const char *kAnswerStalled =
    "Der Server %1 hat nicht rechtzeitig geantwortet: Seine Antwort stockte %2 Sekunden lang.";
inline constexpr const char *kAnswerTooSlow =
    "Der Server %1 hat nicht rechtzeitig geantwortet: Seine Antwort war nach %2 Sekunden noch "
    "nicht vollständig.";
inline constexpr const char *kClosedWithoutAnswer =
    "Der Server %1 hat die Verbindung geschlossen, ohne zu antworten.";
inline constexpr const char *kCutOff =
    "Die Antwort des Servers %1 wurde abgeschnitten: Die Verbindung brach vor ihrem Ende ab.";
// %2: the largest body in KB
inline constexpr const char *kTooLarge =
    "Die Antwort des Servers %1 wurde abgebrochen: Sie ist länger als %2 KB.";
inline constexpr const char *kStopped =
    "Die Anfrage an den Server %1 wurde vom Benutzer abgebrochen.";
// %2: status code and reason, such as "404 Not Found"
inline constexpr const char *kErrorStatus = "Der Server %1 meldet einen Fehler: %2";
inline constexpr const char *kSecureFailed =
    "Die sichere Verbindung zum Server %1 ist fehlgeschlagen.";
inline constexpr const char *kTooManyRedirects =
    "Der Server %1 leitet zu oft oder unsicher weiter.";
inline constexpr const char *kNoHttpAnswer =
    "Der Server %1 hat keine verständliche HTTP-Antwort geschickt.";
// %2: Qt's error number
inline constexpr const char *kFailed =
    "Die Anfrage an den Server %1 ist fehlgeschlagen (Fehler %2).";
} // namespace httptext

// host, or host:port when the address names a port: how the user typed the server.
QString serverName(const QUrl &url);

struct HttpResult {
    bool ok = false; // finished, no network error, status < 400
    bool timedOut = false;
    HttpFailure failure = HttpFailure::None;
    int status = 0;         // HTTP status code, 0 when no response came
    QString reason;         // reason phrase of the status line
    QString statusLine;     // such as "HTTP/1.1 200 OK"; empty when no response came
    QString errorText;      // German, names the server and what happened; empty when ok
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
    enum class End {
        Finished,
        TimedOut,
        TooLarge
    };
    void finish(End how);
    void checkSize();
    void describeNetworkError(int error, bool answered, const QString &server, HttpResult *r) const;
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
