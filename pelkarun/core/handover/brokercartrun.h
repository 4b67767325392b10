#pragma once
// One cart run after the options are chosen: fetch the template from the product server, fill
// the batches and open them one by one in the user's browser, with a pause between batches that
// leaves the window responsive.
#include "pelkarun/core/handover/brokercart.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QTimer;
namespace platform {
class HttpClient;
struct HttpResult;
} // namespace platform

namespace pelkarun {

// The cart template is one address; a longer answer ends the run with a message.
inline constexpr qint64 kCartTemplateMaxBytes = 256 * 1024;

// The run's own texts.
inline constexpr const char *kCartNotConfiguredText =
    "Die Adressen für den Warenkorb sind noch nicht eingerichtet (Einstellung %1 in Pelkarun.ini). "
    "Es wurde nichts übergeben.";
inline constexpr const char *kCartBadPortText = "'%1' ist keine gültige Portnummer.";
inline constexpr const char *kCartTipTooLongText =
    "Der %1. Tipp ist länger als 255 Zeichen. Es wurde nichts übergeben.";
inline constexpr const char *kCartAddressTooLongText =
    "Die Adresse des Warenkorbs wäre länger als 2048 Zeichen. Es wurde nichts übergeben.";
inline constexpr const char *kCartNotWebAddressText =
    "Die Vorlage des Warenkorbs ergibt keine http- oder https-Adresse. Es wurde nichts übergeben.";

class BrokerCartRun : public QObject {
    Q_OBJECT
public:
    struct Request {
        BrokerCartSettings settings;
        QString broker;
        bool listView = false;
        QStringList listLines;
        QVector<CartRowTexts> rows;
        int tipCount = 0; // the request's "Tipps"
        CartExtras extras;
        QString ticketNumber;
        std::function<QString()> nextTicketNumber;
        QString proxyHost;
        QString proxyPort;       // text of the proxy port field
        int timeoutMs = 5000;    // connect and read time-outs each
        int batchDelayMs = 2000; // between two opened addresses
    };

    explicit BrokerCartRun(QObject *parent = nullptr);
    ~BrokerCartRun() override;

    // Starts; false (nothing happens) while a run is under way. Every started run ends with
    // finished(), also when it fails at once.
    bool start(const Request &request);
    bool isRunning() const { return m_running; }

signals:
    void addressOpened(int batch, const QString &address);
    void serverMessage(const QString &text); // the maker's message instead of a template
    void failed(const QString &message);
    void finished();

private:
    void onReply(const platform::HttpResult &result);
    void openNext();
    void fail(const QString &message);
    void end();

    Request m_request;
    platform::HttpClient *m_client;
    QTimer *m_delay;
    QStringList m_addresses;
    int m_next = 0;
    bool m_running = false;
};

} // namespace pelkarun
