/*
 * Runs one GET at a time on a QNetworkAccessManager and turns its end into a single HttpResult
 * that is handed to a callback. get() sets up the request, connects the reply's progress signals
 * and starts three single-shot timers. Progress swaps the connect timer for the read timer and
 * checks the size. Whichever comes first (the reply's finished signal, a timer, or an oversize
 * check) calls finish(). finish() clears m_reply, so later signals or timers find nothing to end
 * and the callback runs at most once.
 */
#include "platform/httpclient.h"

#include <QEventLoop>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimeZone>
#include <QTimer>

namespace platform {

HttpClient::HttpClient(QObject *parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)), m_connectTimer(new QTimer(this)),
      m_readTimer(new QTimer(this)), m_overallTimer(new QTimer(this))
{
    // One handler serves all three timers; finish() works out which of them fired by looking at
    // which are still running.
    auto onTimeout = [this] { finish(End::TimedOut); };
    for (QTimer *t : {m_connectTimer, m_readTimer, m_overallTimer}) {
        t->setSingleShot(true);
        connect(t, &QTimer::timeout, this, onTimeout);
    }
}

HttpClient::~HttpClient()
{
    if (m_reply) {
        // Disconnecting before the abort keeps the reply's finished signal from reaching finish()
        // on an object being destroyed, so a pending callback is never called.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void HttpClient::applyProxy()
{
    // A proxy host of only spaces counts as empty. NoProxy is set explicitly so that no
    // application-wide proxy applies instead.
    if (m_options.proxyHost.trimmed().isEmpty())
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    else
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, m_options.proxyHost.trimmed(),
                                          m_options.proxyPort));
}

void HttpClient::get(const QUrl &url, std::function<void(const HttpResult &)> done)
{
    // The old request's callback runs here, synchronously, reporting Stopped. m_done is replaced
    // only after that, below.
    if (m_reply)
        abort();
    applyProxy();

    QNetworkRequest request(url);
    if (!m_options.userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, m_options.userAgent);
    if (!m_options.accept.isEmpty())
        request.setRawHeader("Accept", m_options.accept.toLatin1());
    // NoLessSafe follows redirects but not from https to http. Manual leaves a 3xx reply as the
    // result.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         m_options.followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                   : QNetworkRequest::ManualRedirectPolicy);
    request.setMaximumRedirectsAllowed(m_options.maxRedirects);
    // Our own timers tell a connect time-out from a read time-out.
    request.setTransferTimeout(0);

    m_done = std::move(done);
    m_headersSeen = false;
    m_reply = m_manager->get(request);
    // Once the request is out the connection stands: from then on the read time-out applies,
    // restarted by every sign of progress.
    auto progress = [this] {
        m_headersSeen = true;
        m_connectTimer->stop();
        // qMax turns a zero or negative option into 1 ms rather than a timer that fires at once.
        m_readTimer->start(qMax(1, m_options.readTimeoutMs));
        // May end the request through finish(). That is why finish() deletes the reply later
        // rather than at once: this runs inside one of its signals.
        checkSize();
    };
    connect(m_reply, &QNetworkReply::requestSent, this, progress);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, progress);
    connect(m_reply, &QNetworkReply::readyRead, this, progress);
    connect(m_reply, &QNetworkReply::downloadProgress, this, progress);
    connect(m_reply, &QNetworkReply::finished, this, [this] { finish(End::Finished); });
    m_connectTimer->start(qMax(1, m_options.connectTimeoutMs));
    // The read time-out restarts with every byte; this one does not.
    m_overallTimer->start(qMax(1, m_options.overallTimeoutMs));
}

void HttpClient::abort()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    // Disconnected first so that the abort's own finished signal does not reach finish() and
    // report a second result.
    reply->disconnect(this);
    reply->abort();
    // Report the abort as a failure with whatever the reply knew.
    m_connectTimer->stop();
    m_readTimer->stop();
    m_overallTimer->stop();
    HttpResult r;
    r.failure = HttpFailure::Stopped;
    r.errorText = tr(httptext::kStopped).arg(serverName(reply->url()));
    r.finalUrl = reply->url();
    m_reply = nullptr;
    reply->deleteLater();
    // Taken out of the member before the call, so a callback that starts a new get() does not have
    // its new callback cleared afterwards.
    auto done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(r);
}

void HttpClient::checkSize()
{
    const qint64 limit = m_options.maxBodyBytes;
    if (!m_reply || limit <= 0)
        return;
    // An announced length over the limit ends the request before the body comes at all.
    const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // bytesAvailable counts body bytes buffered but not yet read, which is all of them, since
    // nothing reads before finish().
    if ((announced.isValid() && announced.toLongLong() > limit)
        || m_reply->bytesAvailable() > limit)
        finish(End::TooLarge);
}

void HttpClient::finish(End how)
{
    if (!m_reply)
        return;
    // The deadline's timer is the one that fired when it no longer runs.
    const bool overall = how == End::TimedOut && !m_overallTimer->isActive();
    m_connectTimer->stop();
    m_readTimer->stop();
    m_overallTimer->stop();
    QNetworkReply *reply = m_reply;
    reply->disconnect(this);
    m_reply = nullptr;
    // A finished reply needs no abort. The others are stopped so that no more bytes arrive.
    if (how != End::Finished)
        reply->abort();

    HttpResult r;
    r.timedOut = how == End::TimedOut;
    r.finalUrl = reply->url();
    // Invalid when no HTTP status line arrived: status stays 0 and statusLine empty.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        r.status = status.toInt();
        r.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        const bool http2 = reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
        r.statusLine = QStringLiteral("%1 %2 %3")
                           .arg(http2 ? QStringLiteral("HTTP/2") : QStringLiteral("HTTP/1.1"))
                           .arg(r.status)
                           .arg(r.reason)
                           .trimmed();
    }
    if (reply->hasRawHeader("Last-Modified"))
        r.lastModified = parseHttpDate(reply->rawHeader("Last-Modified"));

    const QString server = serverName(reply->url());
    auto fail = [&](HttpFailure failure, const char *text) {
        r.failure = failure;
        r.errorText = tr(text).arg(server);
    };
    // Qt also reports an error for such statuses, such as ContentNotFoundError for 404. The check
    // on the next branches makes the status win over that network error.
    const bool errorStatus = status.isValid() && r.status >= 400;
    if (how == End::TimedOut) {
        if (overall)
            fail(HttpFailure::NoAnswerInTime, httptext::kAnswerTooSlow);
        else if (status.isValid())
            fail(HttpFailure::NoAnswerInTime, httptext::kAnswerStalled);
        else if (m_headersSeen)
            fail(HttpFailure::NoAnswerInTime, httptext::kNoAnswerInTime);
        else
            fail(HttpFailure::Unreachable, httptext::kNoConnectionInTime);
        // The seconds named match the timer that fired. For example, readTimeoutMs 5000 gives 5.0,
        // which the German locale prints as "5"; 2500 would give "2,5".
        const int ms = overall                             ? m_options.overallTimeoutMs
                       : status.isValid() || m_headersSeen ? m_options.readTimeoutMs
                                                           : m_options.connectTimeoutMs;
        r.errorText = r.errorText.arg(QLocale(QLocale::German).toString(ms / 1000.0));
    } else if (how == End::TooLarge) {
        fail(HttpFailure::TooLarge, httptext::kTooLarge);
        // Rounds up to whole KB: 256 * 1024 gives 256, and 1000 bytes gives 1.
        r.errorText = r.errorText.arg((m_options.maxBodyBytes + 1023) / 1024);
    } else if (reply->error() != QNetworkReply::NoError && !errorStatus) {
        describeNetworkError(reply->error(), status.isValid(), server, &r);
    } else if (errorStatus) {
        fail(HttpFailure::ErrorStatus, httptext::kErrorStatus);
        r.errorText =
            r.errorText.arg(QStringLiteral("%1 %2").arg(r.status).arg(r.reason).trimmed());
        // The body is kept for the caller, but body stays empty because ok is false.
        r.errorBody = reply->readAll();
    } else if (!status.isValid() && reply->url().scheme().startsWith(QLatin1String("http"))) {
        fail(HttpFailure::Other, httptext::kNoHttpAnswer);
    } else {
        r.ok = true;
        r.body = reply->readAll();
    }
    reply->deleteLater();

    auto done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(r);
}

void HttpClient::describeNetworkError(int error, bool answered, const QString &server,
                                      HttpResult *r) const
{
    // Any error not listed below keeps this text, and its %2 gets Qt's error number further down.
    const char *text = httptext::kFailed;
    HttpFailure failure = HttpFailure::Other;
    QString name = server;
    switch (QNetworkReply::NetworkError(error)) {
    case QNetworkReply::ConnectionRefusedError:
        failure = HttpFailure::Unreachable;
        text = httptext::kRefused;
        break;
    case QNetworkReply::HostNotFoundError:
        failure = HttpFailure::Unreachable;
        text = httptext::kUnknownHost;
        break;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        failure = HttpFailure::Unreachable;
        text = httptext::kNoNetwork;
        break;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        failure = HttpFailure::Unreachable;
        text = httptext::kProxyUnreachable;
        // Proxy failures name the proxy as host:port instead of the server the URL asked for.
        name = QStringLiteral("%1:%2").arg(m_options.proxyHost.trimmed()).arg(m_options.proxyPort);
        break;
    case QNetworkReply::RemoteHostClosedError:
        failure = HttpFailure::CutOff;
        // answered is whether a status arrived: closed mid-answer versus closed before any answer.
        text = answered ? httptext::kCutOff : httptext::kClosedWithoutAnswer;
        break;
    case QNetworkReply::TimeoutError:
        failure = HttpFailure::NoAnswerInTime;
        text = httptext::kNoAnswerInTime;
        break;
    case QNetworkReply::OperationCanceledError:
        failure = HttpFailure::Stopped;
        text = httptext::kStopped;
        break;
    case QNetworkReply::SslHandshakeFailedError: text = httptext::kSecureFailed; break;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError: text = httptext::kTooManyRedirects; break;
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError: text = httptext::kNoHttpAnswer; break;
    default: break;
    }
    r->failure = failure;
    r->errorText = tr(text).arg(name);
    // Compares pointers. This matches only when text was assigned from this very constant above,
    // which is how the second argument is chosen.
    if (text == httptext::kNoAnswerInTime)
        r->errorText =
            r->errorText.arg(QLocale(QLocale::German).toString(m_options.readTimeoutMs / 1000.0));
    else if (text == httptext::kFailed)
        r->errorText = r->errorText.arg(error);
}

HttpResult HttpClient::getAndWait(const QUrl &url)
{
    HttpResult result;
    bool finished = false;
    QEventLoop loop;
    get(url, [&](const HttpResult &r) {
        result = r;
        finished = true;
        loop.quit();
    });
    // The request's own deadline ends a body that trickles forever.
    if (!finished)
        loop.exec(QEventLoop::AllEvents);
    return result;
}

QString serverName(const QUrl &url)
{
    const QString host = url.host();
    return url.port() >= 0 ? QStringLiteral("%1:%2").arg(host).arg(url.port()) : host;
}

QDateTime HttpClient::parseHttpDate(const QByteArray &value)
{
    // simplified() folds the double space of an asctime date such as "Sun Nov  6" into one, so
    // that "MMM d" matches.
    const QString s = QString::fromLatin1(value).simplified();
    const QLocale c = QLocale::c();
    static const char *formats[] = {
        "ddd, dd MMM yyyy HH:mm:ss 'GMT'", // RFC 1123
        "dddd, dd-MMM-yy HH:mm:ss 'GMT'",  // RFC 850
        "ddd MMM d HH:mm:ss yyyy",         // asctime
    };
    for (const char *f : formats) {
        QDateTime dt = c.toDateTime(s, QLatin1String(f));
        if (dt.isValid()) {
            // Only the RFC 850 format has a two-digit year, which the C locale reads as 19yy. A
            // year such as "01" becomes 1901, and adding 100 gives 2001.
            if (dt.date().year() < 1970 && QLatin1String(f).contains(QLatin1String("yy ")))
                dt = dt.addYears(100);
            // The parsed fields stay as they are and are taken as UTC. Every format is in GMT.
            dt.setTimeZone(QTimeZone::utc());
            return dt;
        }
    }
    // An invalid date, which the header promises for an unreadable value.
    return {};
}

} // namespace platform
