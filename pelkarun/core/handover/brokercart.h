#pragma once
// The online broker cart without a window: the settings of the hosts, the template request, the
// filled cart addresses with their batches, the cost of an order, and the ticket number with its
// check against the extra-game history of the other lottery program.
#include "pelkarun/core/draws/drawrecord.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>
#include <array>
#include <functional>

namespace pelkarun {

// ---- settings ----
// The product server is the draw-data server; the other hosts have their own settings. Every
// default lies under the reserved ".example" domain, so an unconfigured program reaches nobody.
inline constexpr const char *kAffiliateServerSetting = "AffiliateServer";
inline constexpr const char *kBrokerHostSetting = "BrokerHost";
inline constexpr const char *kBrokerPartnerCodeSetting = "BrokerPartnerCode";
inline constexpr const char *kAffiliateRefSetting = "AffiliateRef";
inline constexpr const char *kAffiliateSiteSetting = "AffiliateSite";
inline constexpr const char *kStatePortalBrokerSetting = "StatePortalBroker";
inline constexpr const char *kDefaultAffiliateServer = "http://partnernetz.tarvelin.example";
inline constexpr const char *kDefaultBrokerHost = "www.lottomakler.example";
inline constexpr const char *kDefaultBrokerPartnerCode =
    "TARVELINPARTNER00"; // 17 letters and digits
inline constexpr const char *kDefaultAffiliateRef = "0";
inline constexpr const char *kDefaultAffiliateSite = "0";
inline constexpr const char *kDefaultStatePortalBroker = "Lottohelden";
// The broker whose run skips the options dialog.
inline constexpr const char *kDialoglessBroker = "Lottoland";
// Where the ticket number is kept between runs.
inline constexpr const char *kCartTicketNumberSetting = "WarenkorbLosNr";

struct BrokerCartSettings {
    QString productServer;   // base address, such as "http://host"
    QString affiliateServer; // base address of the affiliate network
    QString brokerHost;      // host name of the broker's shop
    QString brokerPartnerCode;
    QString affiliateRef;
    QString affiliateSite;
    QString statePortalBroker; // the broker name that takes the encoded address form
    // Reads the "Pelkarun" settings; an absent or blank value takes its default.
    static BrokerCartSettings fromStore();
};

// True when the address's (or bare host's) host lies under the reserved ".example" domain.
bool isPlaceholderHost(const QString &addressOrHost);

// ---- template ----
// GET server + "/lotto/lotto.asp" with Spiel=Pelkarun, Wo=broker, Tipps=count (all
// percent-encoded).
QUrl cartTemplateRequestUrl(const QString &productServer, const QString &broker, int tipCount);
// The affiliate click address that opens the broker's cart; left open at its end.
QString builtInCartTemplate(const BrokerCartSettings &settings);
// The first "Tipps=<count>" (not followed by a further digit) becomes "Tipps=[ANZAHL]".
QString prepareCartTemplate(const QString &templateText, int tipCount);
// A reply body that carries a message of the maker instead of a template.
bool isMakerMessage(const QString &body);

// ---- addresses ----
enum class CartForm {
    Plain,
    Encoded
};
QString cartSeparator(CartForm form);                                 // "," or "%2F"
QString cartParameterList(CartForm form, const QString &partnerCode); // the appended keys
QString emptyTipText(CartForm form);                                  // ",,,," sep ","
using CartRowTexts = std::array<QString, 7>;
// Each field is percent-encoded (twice in the encoded form, which lives inside another
// address's value), so no text can add a key or end the query.
QString tipTextFromRow(const CartRowTexts &row, CartForm form);
QString tipTextFromListLine(const QString &line, CartForm form);

struct CartExtras {
    bool spiel77 = false;
    bool super6 = false;
    bool glueck = false;
};

inline constexpr int kMaxCartAddressLength = 2048;
inline constexpr int kMaxRowTipTextLength = 255;

struct CartInput {
    QString templateText; // as prepared by prepareCartTemplate
    QString broker;
    QString statePortalBroker;
    QString partnerCode;
    bool listView = false;
    QStringList listLines;      // list view
    QVector<CartRowTexts> rows; // row view: the twelve rows
    CartExtras extras;
    QString ticketNumber; // the first batch's
    // A new ticket number between batches (and, in the list view, after the last one).
    std::function<QString()> nextTicketNumber;
};

enum class CartRefusal {
    None,
    TipTextTooLong,
    AddressTooLong,
    NotWebAddress
};

struct CartPlan {
    QStringList addresses; // in opening order; empty when refused
    CartRefusal refusal = CartRefusal::None;
    int refusedIndex = -1; // the batch (or row, for a tip text) that was refused
};

// Fills the batches, six tips a batch: the list view its lines, the row view its filled rows
// (first edit not empty) in row order, wherever empty rows stand between them. Every address is
// checked before any is handed out.
CartPlan planCart(const CartInput &input);
// The rows the row view hands over: those whose first edit is not empty.
int filledCartRows(const QVector<CartRowTexts> &rows);

// ---- cost ----
// Glücksspirale is only played with Super 6 or Spiel 77: alone, it brings Super 6 along.
CartExtras normalizedExtras(CartExtras extras);
double cartCost(int tips, const CartExtras &extras);
// Two decimals in the locale's currency format, always with the euro sign.
QString cartCostText(double cost, const QLocale &locale);

// ---- ticket number and extra-game history ----
using TicketDigits = std::array<int, 7>;
QString ticketNumberText(const TicketDigits &digits);
// Seven digits from the program's random generator, first digit first.
TicketDigits randomTicketDigits();

// The other program's history "Zahlen08.dat" in its data folder (…/Tarvelin/Zifferon/).
QString extraGameHistoryFolder(); // with a trailing '/'
inline constexpr const char *kExtraGameHistoryFile = "Zahlen08.dat";

// A record hits when the last n digits equal the last n Spiel 77 digits, or the last min(n, 6)
// digits equal the last min(n, 6) Super 6 digits.
bool ticketHitsRecord(const TicketDigits &ticket, const TZiehung &record, int lastDigits);

// Level 1..4 checks the last 7, 6, 5 or 4 digits: on a hit the number is drawn anew and the
// reading starts over; after more than 1000 redraws the level drops by one, at 0 the number
// stands. Returns the number that stood; redraws counts the new numbers drawn.
TicketDigits checkedTicketNumber(TicketDigits ticket, int level, const QVector<TZiehung> &history,
                                 const std::function<TicketDigits()> &redraw,
                                 int *redraws = nullptr);

struct TicketSearchResult {
    bool found = false;
    bool super6 = false; // the match names the Super 6 drawing
    double date = 0.0;   // day number of the matching record
};
// The first record whose Spiel 77 equals all seven digits or whose Super 6 equals the last six.
TicketSearchResult searchTicketNumber(const TicketDigits &ticket, const QVector<TZiehung> &history);
inline constexpr const char *kTicketDrawnOnText = "LosNr. wurde am ";
inline constexpr const char *kTicketDrawnInSuper6Text = " bei der Super 6 gezogen";
inline constexpr const char *kTicketDrawnInSpiel77Text = " im Spiel 77 gezogen";
inline constexpr const char *kTicketNeverDrawnText =
    "Losnummer noch nie als Super6 oder Spiel 77 Gewinnzahl gezogen";
// The search's answer: the match's date in the regional short format and its game.
QString ticketSearchMessage(const TicketSearchResult &result);

} // namespace pelkarun
