/*
 * Carries one cart handover as an asynchronous run, from the request to the opened browser pages.
 * start checks the configuration and the proxy port, then fetches the cart template. onReply turns
 * the reply, or the built-in template on an error status, into a plan through planCart, and
 * openNext opens its addresses one by one, spaced by a single-shot timer. m_running refuses a
 * second start while a run is under way; every ending emits finished, preceded by failed when it
 * ends in an error.
 */
#include "pelkarun/core/handover/brokercartrun.h"
#include "pelkarun/core/common/useragents.h"

#include "pelkarun/core/draws/drawdownload.h"
#include "platform/httpclient.h"
#include "platform/shell.h"
#include "platform/textcodec.h"

#include <QTimer>

namespace pelkarun {

// The client and the timer are children of this object; each timeout of the timer opens the next
// batch.
BrokerCartRun::BrokerCartRun(QObject *parent)
    : QObject(parent), m_client(new platform::HttpClient(this)), m_delay(new QTimer(this))
{
    m_delay->setSingleShot(true);
    connect(m_delay, &QTimer::timeout, this, &BrokerCartRun::openNext);
}

BrokerCartRun::~BrokerCartRun() = default;

// Returns false only while a run is already under way. Otherwise it returns true, even when the
// run fails at once, since failed and finished are then emitted before start returns.
bool BrokerCartRun::start(const Request &request)
{
    if (m_running)
        return false;
    m_running = true;
    m_request = request;
    m_addresses.clear();
    m_next = 0;

    if (isPlaceholderHost(request.settings.productServer)) {
        fail(QString::fromUtf8(kCartNotConfiguredText).arg(QLatin1String(kDrawServerSetting)));
        return true;
    }
    bool ok = false;
    // The port text must be a whole number in 0..65535 after trimming; an empty text fails here
    // too.
    const int port = request.proxyPort.trimmed().toInt(&ok);
    if (!ok || port < 0 || port > 65535) {
        fail(QString::fromUtf8(kCartBadPortText).arg(request.proxyPort));
        return true;
    }
    platform::HttpOptions &o = m_client->options();
    o.userAgent = QString::fromLatin1(kMainUserAgent);
    o.accept = QStringLiteral("text/html, */*");
    o.proxyHost = request.proxyHost;
    o.proxyPort = quint16(port);
    o.connectTimeoutMs = request.timeoutMs;
    o.readTimeoutMs = request.timeoutMs;
    // The template body is capped at kCartTemplateMaxBytes, and one timeout value serves both
    // connecting and reading.
    o.maxBodyBytes = kCartTemplateMaxBytes;
    m_client->get(
        cartTemplateRequestUrl(request.settings.productServer, request.broker, request.tipCount),
        [this](const platform::HttpResult &r) { onReply(r); });
    return true;
}

void BrokerCartRun::onReply(const platform::HttpResult &r)
{
    QString templateText;
    if (r.ok) {
        // A line break after the address would end it before the appended keys.
        templateText = platform::decodeText(r.body).trimmed();
    } else if (r.failure == platform::HttpFailure::ErrorStatus) {
        const QString body = platform::decodeText(r.errorBody);
        if (isMakerMessage(body)) {
            emit serverMessage(body);
            end();
            return;
        }
        const BrokerCartSettings &s = m_request.settings;
        if (isPlaceholderHost(s.affiliateServer) || isPlaceholderHost(s.brokerHost)) {
            fail(QString::fromUtf8(kCartNotConfiguredText)
                     .arg(QStringLiteral("%1, %2").arg(QLatin1String(kAffiliateServerSetting),
                                                       QLatin1String(kBrokerHostSetting))));
            return;
        }
        templateText = builtInCartTemplate(s);
    } else {
        fail(r.errorText);
        return;
    }

    CartInput in;
    in.templateText = prepareCartTemplate(templateText, m_request.tipCount);
    in.broker = m_request.broker;
    in.statePortalBroker = m_request.settings.statePortalBroker;
    in.partnerCode = m_request.settings.brokerPartnerCode;
    in.listView = m_request.listView;
    in.listLines = m_request.listLines;
    in.rows = m_request.rows;
    in.extras = m_request.extras;
    in.ticketNumber = m_request.ticketNumber;
    in.nextTicketNumber = m_request.nextTicketNumber;
    const CartPlan plan = planCart(in);
    switch (plan.refusal) {
    case CartRefusal::None: break;
    case CartRefusal::TipTextTooLong:
        // refusedIndex is the 0-based row, shown here as a 1-based number.
        fail(QString::fromUtf8(kCartTipTooLongText).arg(plan.refusedIndex + 1));
        return;
    case CartRefusal::AddressTooLong: fail(QString::fromUtf8(kCartAddressTooLongText)); return;
    case CartRefusal::NotWebAddress: fail(QString::fromUtf8(kCartNotWebAddressText)); return;
    }
    m_addresses = plan.addresses;
    // The first address opens at once; the delay lies only between batches.
    openNext();
}

void BrokerCartRun::openNext()
{
    // A timeout that arrives after the run has ended does nothing.
    if (!m_running)
        return;
    // An empty plan, such as a list view without lines, ends the run here.
    if (m_next >= m_addresses.size()) {
        end();
        return;
    }
    const int batch = m_next++;
    const QString address = m_addresses.at(batch);
    platform::shell().openUrl(QUrl(address, QUrl::TolerantMode));
    emit addressOpened(batch, address);
    // After the last address the run ends without waiting; a negative delay counts as 0.
    if (m_next < m_addresses.size())
        m_delay->start(qMax(0, m_request.batchDelayMs));
    else
        end();
}

void BrokerCartRun::fail(const QString &message)
{
    m_running = false;
    emit failed(message);
    emit finished();
}

void BrokerCartRun::end()
{
    m_running = false;
    emit finished();
}

} // namespace pelkarun
