/*
 * Builds the broker cart addresses as plain strings and does the arithmetic around an order.
 * Settings come from the store with defaults. The template address, fetched or built in, is
 * prepared once by prepareCartTemplate; planCart then appends a parameter list for each batch of
 * six tips and fills its bracketed placeholders, each only at its first occurrence. The two cart
 * forms differ in how deeply values are percent-encoded: the encoded form lives inside another
 * address's value, so its keys and values carry one more level. The ticket-number functions
 * compare seven digits with the Spiel 77 and Super 6 digits of history records.
 */
#include "pelkarun/core/handover/brokercart.h"

#include "pelkarun/core/common/random.h"
#include "pelkarun/core/draws/drawdownload.h"
#include "platform/regional.h"
#include "platform/settings.h"

#include <QStandardPaths>
#include <algorithm>

namespace pelkarun {

namespace {

// Returns the trimmed stored value; a value that is missing, or blank after trimming, gives the
// fallback instead.
QString settingOr(const platform::SettingsStore &s, const char *name, const char *fallback)
{
    const std::optional<QString> v = s.readString(QLatin1String(name));
    return v && !v->trimmed().isEmpty() ? v->trimmed() : QLatin1String(fallback);
}

// Percent-encodes everything except letters, digits and -._~, so a value cannot bring its own '&',
// '=' or '/' into the address.
QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// A value inside the broker's address, which itself is the value of the affiliate's "diurl".
QString encodedTwice(const QString &value) { return encoded(encoded(value)); }

// The encoded form needs a second level because its whole list is itself a value: "a b" gives
// "a%20b" in the plain form and "a%2520b" in the encoded one.
QString encodedField(const QString &value, CartForm form)
{
    return form == CartForm::Encoded ? encodedTwice(value) : encoded(value);
}

QString withoutTrailingSlashes(QString s)
{
    s = s.trimmed();
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

// Only the first occurrence is replaced, and a missing placeholder leaves the text unchanged;
// planCart relies on this when it fills [KASTEN1]..[KASTEN6] with one call each.
void replaceFirst(QString &text, const QString &placeholder, const QString &value)
{
    const qsizetype at = text.indexOf(placeholder);
    if (at >= 0)
        text.replace(at, placeholder.size(), value);
}

// Each field is encoded before joining, so a comma inside a field becomes %2C and only the joining
// commas divide fields.
QString joinedFields(const QStringList &fields, CartForm form)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString &f : fields)
        out << encodedField(f, form);
    return out.join(QLatin1Char(','));
}

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Fills the three extra-game flags as 1 or 0, and the ticket number, which is encoded once in
// either form.
void fillCommon(QString &address, const CartExtras &extras, const QString &ticketNumber)
{
    replaceFirst(address, QStringLiteral("[SPIEL77]"), flag(extras.spiel77));
    replaceFirst(address, QStringLiteral("[SUPER6]"), flag(extras.super6));
    replaceFirst(address, QStringLiteral("[GLUECK]"), flag(extras.glueck));
    replaceFirst(address, QStringLiteral("[SCHEINNR]"), encoded(ticketNumber));
}

QString kasten(int k) { return QStringLiteral("[KASTEN%1]").arg(k); }

bool isOpenableAddress(const QString &address)
{
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

} // namespace

BrokerCartSettings BrokerCartSettings::fromStore()
{
    platform::SettingsStore s(QStringLiteral("Pelkarun"));
    BrokerCartSettings c;
    c.productServer = drawServerAddress();
    c.affiliateServer = settingOr(s, kAffiliateServerSetting, kDefaultAffiliateServer);
    c.brokerHost = settingOr(s, kBrokerHostSetting, kDefaultBrokerHost);
    c.brokerPartnerCode = settingOr(s, kBrokerPartnerCodeSetting, kDefaultBrokerPartnerCode);
    c.affiliateRef = settingOr(s, kAffiliateRefSetting, kDefaultAffiliateRef);
    c.affiliateSite = settingOr(s, kAffiliateSiteSetting, kDefaultAffiliateSite);
    c.statePortalBroker = settingOr(s, kStatePortalBrokerSetting, kDefaultStatePortalBroker);
    return c;
}

bool isPlaceholderHost(const QString &addressOrHost)
{
    const QString text = addressOrHost.trimmed();
    QString host = QUrl(text, QUrl::TolerantMode).host();
    if (host.isEmpty() && !text.contains(QLatin1String("://")))
        host = QUrl(QStringLiteral("http://") + text, QUrl::TolerantMode).host();
    host = host.toLower();
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host.isEmpty() || host == QLatin1String("example")
           || host.endsWith(QLatin1String(".example"));
}

QUrl cartTemplateRequestUrl(const QString &productServer, const QString &broker, int tipCount)
{
    QUrl url(productServer.trimmed());
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + QStringLiteral("/lotto/lotto.asp"));
    url.setQuery(QStringLiteral("Spiel=Pelkarun&Wo=") + encoded(broker) + QStringLiteral("&Tipps=")
                 + QString::number(tipCount));
    return url;
}

// The broker's address is the value of diurl, so its fixed parts are written already encoded, and
// the host and partner code are encoded twice. The closing %26 is an encoded '&', so the parameter
// list that planCart appends continues inside diurl.
QString builtInCartTemplate(const BrokerCartSettings &s)
{
    return withoutTrailingSlashes(s.affiliateServer) + QStringLiteral("/click.asp?ref=")
           + encoded(s.affiliateRef) + QStringLiteral("&site=") + encoded(s.affiliateSite)
           + QStringLiteral("&type=text&tnb=60&diurl=https%3A%2F%2F") + encodedTwice(s.brokerHost)
           + QStringLiteral("%2Feurojackpot%2Fin-den-warenkorb-legen?mc=")
           + encodedTwice(s.brokerPartnerCode) + QStringLiteral("%26");
}

// Walks every occurrence of "Tipps=<count>": with count 7, in "Tipps=70&Tipps=7" the first is
// passed over and the second replaced. At most one occurrence is replaced. Without any, the text
// comes back as it was, as with the built-in template, which has no Tipps key.
QString prepareCartTemplate(const QString &templateText, int tipCount)
{
    const QString key = QStringLiteral("Tipps=") + QString::number(tipCount);
    QString out = templateText;
    for (qsizetype at = out.indexOf(key); at >= 0; at = out.indexOf(key, at + 1)) {
        const qsizetype end = at + key.size();
        // "Tipps=70" is not the count 7.
        if (end < out.size() && out.at(end).isDigit())
            continue;
        out.replace(at, key.size(), QStringLiteral("Tipps=[ANZAHL]"));
        break;
    }
    return out;
}

bool isMakerMessage(const QString &body) { return body.contains(QLatin1String("Mitteilung")); }

QString cartSeparator(CartForm form)
{
    return form == CartForm::Encoded ? QStringLiteral("%2F") : QStringLiteral(",");
}

QString cartParameterList(CartForm form, const QString &partnerCode)
{
    // The plain list has six boxes. The encoded one writes '=' and '&' as %3D and %26 because it
    // continues the diurl value.
    if (form == CartForm::Plain)
        return QStringLiteral(
            "spielscheinnummer=[SCHEINNR]&"
            "spiel77_teilnahme=[SPIEL77]&super6_teilnahme=[SUPER6]&gs_teilnahme=[GLUECK]&kasten1=["
            "KASTEN1]&"
            "kasten2=[KASTEN2]&kasten3=[KASTEN3]&kasten4=[KASTEN4]&kasten5=[KASTEN5]&"
            "kasten6=[KASTEN6]");
    return QStringLiteral("spielscheinnummer%3D[SCHEINNR]%26"
                          "spiel77_teilnahme%3D[SPIEL77]%26super6_teilnahme%3D[SUPER6]%26gs_"
                          "teilnahme%3D[GLUECK]%26kasten1%3D[KASTEN1]%26"
                          "kasten2%3D[KASTEN2]%26kasten3%3D[KASTEN3]%26kasten4%3D[KASTEN4]%"
                          "26kasten5%3D[KASTEN5]%26"
                          "kasten6%3D[KASTEN6]%26kasten7%3D[KASTEN7]%26kasten8%3D[KASTEN8]%"
                          "26laufzeit%3D1%26is_dauerspiel%3D0%26dauerspiel_name%3D0%26"
                          "name%3D0%26mc%3D")
           + encodedTwice(partnerCode)
           + QStringLiteral("%26redirect_warenkorb%3D1%26jackpot-knacker%3D0%26ref%3D%24ref%24");
}

// Five empty main fields and two empty euro fields, the same shape tipTextFromRow gives: four
// commas, the separator, then one comma.
QString emptyTipText(CartForm form)
{
    return QStringLiteral(",,,,") + cartSeparator(form) + QStringLiteral(",");
}

// Fields 0..4 are the main numbers and 5..6 the euro numbers: {3,7,12,30,44,2,9} gives
// "3,7,12,30,44,2,9" in the plain form and "3,7,12,30,44%2F2,9" in the encoded one.
QString tipTextFromRow(const CartRowTexts &row, CartForm form)
{
    return joinedFields({row[0], row[1], row[2], row[3], row[4]}, form) + cartSeparator(form)
           + joinedFields({row[5], row[6]}, form);
}

// In a list line, three tabs in a row divide the main numbers from the euro numbers:
// "1\t2\t3\t4\t5\t\t\t6\t7" gives "1,2,3,4,5", the separator, then "6,7". A line without such a
// run is joined whole, with no separator.
QString tipTextFromListLine(const QString &line, CartForm form)
{
    const QString run = QStringLiteral("\t\t\t");
    const qsizetype at = line.indexOf(run);
    if (at < 0)
        return joinedFields(line.split(QLatin1Char('\t')), form);
    return joinedFields(line.left(at).split(QLatin1Char('\t')), form) + cartSeparator(form)
           + joinedFields(line.mid(at + run.size()).split(QLatin1Char('\t')), form);
}

CartPlan planCart(const CartInput &in)
{
    CartPlan plan;
    // The encoded form is chosen only when the broker name equals the state-portal broker name
    // exactly.
    const CartForm form = in.broker == in.statePortalBroker ? CartForm::Encoded : CartForm::Plain;
    QString ticket = in.ticketNumber;
    // Without a callback, every batch keeps the first ticket number.
    auto nextTicket = [&] {
        if (in.nextTicketNumber)
            ticket = in.nextTicketNumber();
    };
    // A refusal clears the addresses already built, so a refused plan hands out nothing.
    auto refuse = [&](CartRefusal why, int index) {
        plan.addresses.clear();
        plan.refusal = why;
        plan.refusedIndex = index;
        return plan;
    };

    // In the list view, n lines make ceil(n / 6) batches and zero lines make none; the ticket
    // number advances after every batch, the last one included.
    if (in.listView) {
        const int n = int(in.listLines.size());
        for (int i = 0; i < n;) {
            QString address = in.templateText;
            if (form == CartForm::Plain && !address.contains(QLatin1String("Tipps=")))
                address += QStringLiteral("Tipps=[ANZAHL]&");
            address += cartParameterList(form, in.partnerCode);
            // The count is the batch's own number of tips: 14 tips give 6, 6 and 2, and the last
            // batch's boxes 3..6 take the empty tip text.
            replaceFirst(address, QStringLiteral("[ANZAHL]"), QString::number(qMin(6, n - i)));
            // i advances with k, so after this loop it points at the first line of the next batch.
            for (int k = 1; k <= 6; ++k, ++i)
                replaceFirst(address, kasten(k),
                             i < n ? tipTextFromListLine(in.listLines.at(i), form)
                                   : emptyTipText(form));
            fillCommon(address, in.extras, ticket);
            plan.addresses << address;
            nextTicket();
        }
    } else {
        // Every filled row, in row order, six a batch; empty rows are skipped wherever they
        // stand. Without any filled row one batch still opens the cart.
        QStringList texts;
        // Only the first twelve rows are read; rows that the vector lacks count as empty.
        for (int r = 0; r < 12; ++r) {
            const CartRowTexts row = r < in.rows.size() ? in.rows.at(r) : CartRowTexts{};
            if (row[0].isEmpty())
                continue;
            const QString text = tipTextFromRow(row, form);
            // The length is measured after encoding, and refusedIndex is then the 0-based row, not
            // a batch.
            if (text.size() > kMaxRowTipTextLength)
                return refuse(CartRefusal::TipTextTooLong, r);
            texts << text;
        }
        const int n = int(texts.size());
        // The test i == 0 makes one batch, with count 0 and six empty boxes, when no row is
        // filled.
        for (int i = 0; i == 0 || i < n;) {
            // The first batch uses the given ticket number; each later batch draws a new one
            // first.
            if (i > 0)
                nextTicket();
            QString address = in.templateText;
            // Unlike the list view, the key is added here in either form.
            if (!address.contains(QLatin1String("Tipps=")))
                address += QStringLiteral("Tipps=[ANZAHL]&");
            address += cartParameterList(form, in.partnerCode);
            replaceFirst(address, QStringLiteral("[ANZAHL]"), QString::number(qMin(6, n - i)));
            for (int k = 1; k <= 6; ++k, ++i)
                replaceFirst(address, kasten(k), i < n ? texts.at(i) : emptyTipText(form));
            fillCommon(address, in.extras, ticket);
            plan.addresses << address;
        }
    }

    // The check runs only after all batches are built. An address longer than 2048 characters, or
    // one that is not http(s) with a host, refuses the plan at that batch index.
    for (int i = 0; i < plan.addresses.size(); ++i) {
        if (plan.addresses.at(i).size() > kMaxCartAddressLength)
            return refuse(CartRefusal::AddressTooLong, i);
        if (!isOpenableAddress(plan.addresses.at(i)))
            return refuse(CartRefusal::NotWebAddress, i);
    }
    return plan;
}

// Counts over every given row, not only the first twelve that planCart reads.
int filledCartRows(const QVector<CartRowTexts> &rows)
{
    return int(std::count_if(rows.cbegin(), rows.cend(),
                             [](const CartRowTexts &row) { return !row[0].isEmpty(); }));
}

CartExtras normalizedExtras(CartExtras extras)
{
    if (extras.glueck && !extras.spiel77 && !extras.super6)
        extras.super6 = true;
    return extras;
}

// Two per tip plus a fixed charge per chosen game: 3 tips with Spiel 77 and Glücksspirale cost 6 +
// 1.5 + 5 = 12.5.
double cartCost(int tips, const CartExtras &extras)
{
    return tips * 2.0 + (extras.spiel77 ? 1.5 : 0.0) + (extras.super6 ? 1.25 : 0.0)
           + (extras.glueck ? 5.0 : 0.0);
}

QString cartCostText(double cost, const QLocale &locale)
{
    // A stake is in euro wherever the user lives; only the number follows the locale.
    return locale.toCurrencyString(cost, QStringLiteral("€"), 2);
}

// Each digit is clamped to 0..9 before it becomes a character, so 12 shows as '9' and -3 as '0'.
QString ticketNumberText(const TicketDigits &digits)
{
    QString out;
    for (int d : digits)
        out += QChar(u'0' + char16_t(qBound(0, d, 9)));
    return out;
}

TicketDigits randomTicketDigits()
{
    TicketDigits d{};
    for (int &digit : d)
        digit = int(Random::choose(10));
    return d;
}

QString extraGameHistoryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Tarvelin/Zifferon/");
}

// lastDigits is clamped to 1..7 and counted from the end. Spiel 77 is compared index for index,
// while the six Super 6 digits line up with ticket digits 1..6. With lastDigits 4, ticket[3..6] is
// checked against Spiel77Ziffern[3..6], and otherwise against Super6Ziffern[2..5].
bool ticketHitsRecord(const TicketDigits &ticket, const TZiehung &record, int lastDigits)
{
    const int n = qBound(1, lastDigits, 7);
    bool spiel77 = true;
    for (int j = 0; j < n && spiel77; ++j)
        spiel77 = ticket[6 - j] == record.Spiel77Ziffern[6 - j];
    if (spiel77)
        return true;
    const int m = qMin(n, 6);
    for (int j = 0; j < m; ++j)
        if (ticket[6 - j] != record.Super6Ziffern[5 - j])
            return false;
    return true;
}

TicketDigits checkedTicketNumber(TicketDigits ticket, int level, const QVector<TZiehung> &history,
                                 const std::function<TicketDigits()> &redraw, int *redraws)
{
    // total counts all redraws for the caller; count counts only those at the current level.
    int total = 0;
    int count = 0;
    // Levels above 4 act as 4, and level L checks 8 - L digits; a level of 0 or below skips the
    // check and returns the ticket unchanged.
    level = qMin(level, 4);
    // Every level allows about a thousand redraws, each followed by at most one reading of the
    // file, so the check always ends; an empty file ends it at once.
    for (qsizetype i = 0; level > 0 && i < history.size(); ++i) {
        const bool hit = ticketHitsRecord(ticket, history.at(i), 8 - level);
        if (hit) {
            ticket = redraw();
            ++total;
            ++count;
        }
        // On the 1001st redraw at a level, the level drops and count restarts at 1, so each later
        // level allows 1000 more redraws before it drops.
        if (count > 1000) {
            --level;
            count = 1;
        }
        // Setting i to -1 lets the loop's ++i restart at record 0, so the new number is checked
        // against every record.
        if (hit)
            i = -1;
    }
    if (redraws)
        *redraws = total;
    return ticket;
}

TicketSearchResult searchTicketNumber(const TicketDigits &ticket, const QVector<TZiehung> &history)
{
    TicketSearchResult r;
    // Records are read in history order and the first match wins.
    for (const TZiehung &z : history) {
        bool spiel77 = true;
        for (int j = 0; j < 7 && spiel77; ++j)
            spiel77 = ticket[j] == z.Spiel77Ziffern[j];
        bool super6 = true;
        // Super 6 compares its six digits with ticket digits 1..6, skipping the first.
        for (int j = 0; j < 6 && super6; ++j)
            super6 = ticket[j + 1] == z.Super6Ziffern[j];
        if (spiel77 || super6) {
            r.found = true;
            // super6 is true whenever Super 6 matched, even if Spiel 77 also matched the same
            // record.
            r.super6 = super6;
            r.date = z.Ziehungsdatum;
            return r;
        }
    }
    return r;
}

QString ticketSearchMessage(const TicketSearchResult &r)
{
    if (!r.found)
        return QString::fromUtf8(kTicketNeverDrawnText);
    // A record is built only to reuse its conversion from day number to date.
    TZiehung z;
    z.Ziehungsdatum = r.date;
    const QString date = platform::formatRegionalDate(z.date());
    return QString::fromUtf8(kTicketDrawnOnText) + date
           + QString::fromUtf8(r.super6 ? kTicketDrawnInSuper6Text : kTicketDrawnInSpiel77Text);
}

} // namespace pelkarun
