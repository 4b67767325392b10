#include "pelkarun/core/draws/drawdownload.h"
#include "pelkarun/core/common/useragents.h"
#include "pelkarun/core/draws/gamerules.h"

#include "platform/httpclient.h"
#include "platform/regional.h"
#include "platform/settings.h"
#include "platform/textcodec.h"

#include <QFile>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>
#include <array>
#include <utility>

namespace pelkarun {

namespace {
int g_busyDownloads = 0;

QString settingOr(const char *name, const char *fallback)
{
    platform::SettingsStore s(QStringLiteral("Pelkarun"));
    const std::optional<QString> v = s.readString(QLatin1String(name));
    return v && !v->trimmed().isEmpty() ? v->trimmed() : QLatin1String(fallback);
}

// A whole number in range, read from a trimmed field.
std::optional<int> readNumber(const QString &field, int low, int high)
{
    bool ok = false;
    const int v = field.trimmed().toInt(&ok, 10);
    if (!ok || v < low || v > high)
        return std::nullopt;
    return v;
}
} // namespace

QString drawServerAddress() { return settingOr(kDrawServerSetting, kDefaultDrawServer); }
QString quotaServerAddress() { return settingOr(kQuotaServerSetting, kDefaultQuotaServer); }

QDate firstDrawDate() { return QDate(2012, 3, 23); }

bool drawFileBusy() { return g_busyDownloads > 0; }

QUrl makeServerUrl(const QString &server, const QString &path, const QDate &date)
{
    QUrl url(server.trimmed());
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("Programm"), QStringLiteral("Pelkarun"));
    q.addQueryItem(QStringLiteral("Datum"), date.toString(QStringLiteral("yyyyMMdd")));
    url.setQuery(q);
    return url;
}

QUrl drawRequestUrl(const QString &server, const QDate &date)
{
    return makeServerUrl(server, QStringLiteral("/lotto/pelkarun.asp"), date);
}

QVector<QDate> downloadDates(const std::optional<QDate> &lastStored, const QDate &pickerDate,
                             const QDate &today)
{
    QVector<QDate> out;
    for (QDate d = firstRequestDate(lastStored, pickerDate); d <= today; d = nextDrawDay(d))
        out.append(d);
    return out;
}

QDate firstRequestDate(const std::optional<QDate> &lastStored, const QDate &pickerDate)
{
    if (lastStored && lastStored->isValid())
        return nextDrawDay(std::max(*lastStored, firstDrawDate()));
    // The picker cannot go before the game's first draw: starting on it, that draw is asked for
    // too, or no download would ever fetch it.
    if (!pickerDate.isValid() || pickerDate <= firstDrawDate())
        return firstDrawDate();
    return nextDrawDay(pickerDate);
}

namespace {
// One line of a reply; nullopt when it cannot be read or is no draw of the game on that day.
std::optional<TZiehung> parseDrawLine(const QString &line, double day, int euroMax)
{
    qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    QString rest = line.mid(comma + 1);
    TZiehung z;
    z.Ziehungsdatum = day;
    std::array<bool, 51> mainSeen{};
    for (int i = 0; i < 6; ++i) {
        comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0)
            return std::nullopt;
        const std::optional<int> v = readNumber(rest.left(comma), 1, i < 5 ? 50 : euroMax);
        if (!v)
            return std::nullopt;
        // A draw never holds a number twice: such a reply is as wrong as one out of range.
        if (i < 5 && std::exchange(mainSeen[std::size_t(*v)], true))
            return std::nullopt;
        z.Ziehungszahlen[i < 5 ? i : 6] = std::uint8_t(*v);
        rest = rest.mid(comma + 1);
    }
    const std::optional<int> e2 = readNumber(rest, 1, euroMax);
    if (!e2 || *e2 == z.Ziehungszahlen[6])
        return std::nullopt;
    z.Ziehungszahlen[7] = std::uint8_t(*e2);
    return z;
}
} // namespace

DrawReply parseDrawReply(const QString &text, const QDate &requested)
{
    DrawReply out;
    if (text.trimmed().isEmpty())
        return out; // no draw on that date
    const double day = platform::dateToDayNumber(requested);
    // The euro numbers the game drew on that day, as the rows and the entry dialog use them.
    const int euroMax = sternenzahlMaxOn(requested);
    std::optional<TZiehung> first;
    bool differing = false;
    for (const QString &line : platform::splitLines(text)) {
        const std::optional<TZiehung> z = parseDrawLine(line, day, euroMax);
        if (!z)
            return {DrawReply::Verdict::Unreadable, {}};
        if (!first)
            first = z;
        else if (z->toBytes() != first->toBytes())
            differing = true; // read on: an unreadable line later still counts as unreadable
    }
    if (differing)
        return {DrawReply::Verdict::DifferingDraws, {}};
    out.verdict = DrawReply::Verdict::Draw;
    out.draw = *first;
    return out;
}

QString shortenedReplyText(const QString &text, int maxChars)
{
    if (text.size() <= maxChars)
        return text;
    return text.left(maxChars) + QStringLiteral("\n…");
}

DrawDownload::DrawDownload(QObject *parent)
    : QObject(parent), m_client(new platform::HttpClient(this))
{
    m_client->options().userAgent = QString::fromLatin1(kMainUserAgent);
}

DrawDownload::~DrawDownload()
{
    if (m_running) {
        m_client->disconnect(this);
        delete m_file;
        m_file = nullptr;
        --g_busyDownloads;
    }
}

bool DrawDownload::start(const Options &options)
{
    if (m_running)
        return false;
    m_options = options;
    m_running = true;
    ++g_busyDownloads;
    m_stopRequested = false;
    m_appended = false;
    m_requests = 0;
    m_unanswered = 0;
    m_endedEarly = false;
    m_lastAppended = {};
    m_today = options.today.isValid() ? options.today : QDate::currentDate();

    m_file = new QFile(options.drawFile);
    if (!m_file->open(QIODevice::ReadWrite)) {
        const QString error = m_file->errorString();
        m_date = options.pickerDate;
        QTimer::singleShot(0, this, [this, error] {
            endWithFailure(tr("Die Ziehungsdatei kann nicht geöffnet werden: %1").arg(error));
        });
        return true;
    }
    // A cut-off piece at the end is never read; appending behind it would shift every new record.
    const qint64 whole = m_file->size() - m_file->size() % TZiehung::kSize;
    if (whole != m_file->size())
        m_file->resize(whole);
    std::optional<QDate> last;
    if (whole >= TZiehung::kSize) {
        m_file->seek(whole - TZiehung::kSize);
        const QByteArray bytes = m_file->read(TZiehung::kSize);
        if (bytes.size() == TZiehung::kSize) {
            const TZiehung z = TZiehung::fromBytes(bytes.constData());
            if (z.Ziehungsdatum > 0 && z.date().isValid())
                last = z.date();
        }
    }
    m_file->seek(whole);
    m_date = firstRequestDate(last, options.pickerDate);
    QTimer::singleShot(0, this, &DrawDownload::next);
    return true;
}

void DrawDownload::stop()
{
    if (!m_running)
        return;
    m_stopRequested = true;
    // A server that trickles its answer must not hold the stop back: the request under way ends
    // now (its callback sees the stop).
    if (m_client->isBusy())
        m_client->abort();
}

void DrawDownload::next()
{
    if (!m_running)
        return;
    if (m_stopRequested || m_date > m_today) {
        m_endedEarly = m_date <= m_today;
        end();
        return;
    }
    bool ok = true;
    const int port = m_options.proxyPort.trimmed().toInt(&ok);
    if (!ok || port < 0 || port > 65535) {
        endWithFailure(tr("'%1' ist keine gültige Portnummer.").arg(m_options.proxyPort));
        return;
    }
    platform::HttpOptions &o = m_client->options();
    o.proxyHost = m_options.proxyHost;
    o.proxyPort = quint16(port);
    o.connectTimeoutMs = m_options.timeoutMs;
    o.readTimeoutMs = m_options.timeoutMs;
    o.overallTimeoutMs = 2 * m_options.timeoutMs;
    o.followRedirects = true;
    o.maxRedirects = 15;
    o.maxBodyBytes = kDrawReplyMaxBytes;
    ++m_requests;
    emit requesting(m_date);
    m_client->get(drawRequestUrl(m_options.server, m_date),
                  [this](const platform::HttpResult &r) { onReply(r); });
}

void DrawDownload::onReply(const platform::HttpResult &result)
{
    // A server's error status is its own answer; any other failure is told in words.
    const bool answered = result.ok || result.failure == platform::HttpFailure::ErrorStatus;
    emit replied(answered ? result.statusLine : result.errorText);
    if (result.status == 0 || result.status >= 500)
        ++m_unanswered;
    if (!result.ok && m_stopRequested) {
        // Stopped while the request ran: that draw day was not fetched.
        m_endedEarly = true;
        end();
        return;
    }
    if (!answered) {
        // No server to talk to, or no whole answer: every further week would fail the same way,
        // each after its time-outs, and a week passed over would never be fetched again. An
        // error status for one date (a 404) is no such failure.
        endWithFailure(result.errorText);
        return;
    }
    if (result.ok) {
        const QString text = platform::decodeText(result.body);
        const DrawReply reply = parseDrawReply(text, m_date);
        if (reply.verdict == DrawReply::Verdict::Unreadable
            || reply.verdict == DrawReply::Verdict::DifferingDraws) {
            const char *status = reply.verdict == DrawReply::Verdict::Unreadable
                                     ? kUnreadableReplyStatus
                                     : kDifferingDrawsStatus;
            emit unreadableReply(shortenedReplyText(text),
                                 tr(status).arg(m_date.toString(QStringLiteral("dd.MM.yyyy"))));
            m_endedEarly = true;
            end();
            return;
        }
        if (reply.verdict == DrawReply::Verdict::Draw) {
            QString error;
            if (!appendRecord(reply.draw, &error)) {
                endWithFailure(
                    tr("Die Ziehungsdatei kann nicht geschrieben werden: %1").arg(error));
                return;
            }
            m_appended = true;
            m_lastAppended = m_date;
            emit recordAppended(reply.draw);
        }
    }
    m_date = nextDrawDay(m_date);
    // Let the user's events (the stop button) run before the next request.
    QTimer::singleShot(0, this, &DrawDownload::next);
}

bool DrawDownload::appendRecord(const TZiehung &record, QString *error)
{
    const qint64 before = m_file->pos();
    const QByteArray bytes = record.toBytes();
    if (m_file->write(bytes) == bytes.size() && m_file->flush())
        return true;
    *error = m_file->errorString();
    // Never leave half a record behind.
    m_file->resize(before);
    m_file->seek(before);
    return false;
}

void DrawDownload::endWithFailure(const QString &message)
{
    // The user reads the error with the file closed, the buttons back and the newest draw shown.
    m_endedEarly = true;
    end();
    emit failed(message);
}

void DrawDownload::end()
{
    if (!m_running)
        return;
    if (m_file) {
        // The appended draws reach the disk before the download counts as done.
        platform::syncToDisk(*m_file);
        m_file->close();
        delete m_file;
        m_file = nullptr;
    }
    m_running = false;
    --g_busyDownloads;
    emit finished(m_appended);
}

} // namespace pelkarun
