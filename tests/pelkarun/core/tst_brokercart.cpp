// The broker cart without a window: template, addresses and batches, cost, ticket-number check.
#include "pelkarun/core/handover/brokercart.h"

#include <QTest>
#include <QUrlQuery>

using namespace pelkarun;

namespace {

// Ends in '?', so planned addresses add their keys right after it, as the expected kTemplate +
// "Tipps=..." texts show.
const QString kTemplate = QStringLiteral("http://cart.test/order?");

// A row from "1 2 3 4 5 6 7"; "" is an empty row.
CartRowTexts row(const QString &text)
{
    // Splits on blanks and fills at most seven fields in order. Empty text leaves every field
    // empty, and parts past the seventh are dropped.
    CartRowTexts r;
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < 7 && i < parts.size(); ++i)
        r[std::size_t(i)] = parts.at(i);
    return r;
}

// Splits on single blanks: the first five numbers are joined by tabs, three tabs follow, then the
// rest. "1 2 3 4 5 6 7" becomes "1\t2\t3\t4\t5\t\t\t6\t7".
QString listLine(const QString &text) // "1 2 3 4 5 6 7" -> the list's tab form
{
    const QStringList p = text.split(QLatin1Char(' '));
    return p.mid(0, 5).join(QLatin1Char('\t')) + QStringLiteral("\t\t\t")
           + p.mid(5).join(QLatin1Char('\t'));
}

// Keys in order with duplicates kept, so a comparison catches both a reordered key and an extra
// key slipped in through a value.
QStringList keysOf(const QString &query)
{
    QStringList keys;
    for (const auto &item : QUrlQuery(query).queryItems(QUrl::FullyEncoded))
        keys << item.first;
    return keys;
}

// Gives the first value stored under the key, fully decoded, so it can be compared with the raw
// text that went in.
QString valueOf(const QString &query, const QString &key)
{
    return QUrlQuery(query).queryItemValue(key, QUrl::FullyDecoded);
}

// The exact key order of a plain-form batch address after the template.
const QStringList kPlainKeys = {
    "Tipps",   "spielscheinnummer", "spiel77_teilnahme", "super6_teilnahme", "gs_teilnahme",
    "kasten1", "kasten2",           "kasten3",           "kasten4",          "kasten5",
    "kasten6"};

// spiel77 must hold at least seven digit characters and super6 at least six; each character is
// stored as its digit value.
TZiehung record(double day, const QString &spiel77, const QString &super6)
{
    TZiehung z;
    z.Ziehungsdatum = day;
    for (int i = 0; i < 7; ++i)
        z.Spiel77Ziffern[std::size_t(i)] = std::uint8_t(spiel77.at(i).digitValue());
    for (int i = 0; i < 6; ++i)
        z.Super6Ziffern[std::size_t(i)] = std::uint8_t(super6.at(i).digitValue());
    return z;
}

// A character that is not a digit gets digitValue() -1.
TicketDigits digits(const QString &text)
{
    TicketDigits d{};
    for (int i = 0; i < 7; ++i)
        d[std::size_t(i)] = text.at(i).digitValue();
    return d;
}

} // namespace

// Each slot calls the cart's free functions directly with hand-built input. The _data slots feed
// rows into the slot of the same name.
class TestBrokerCart : public QObject {
    Q_OBJECT
private slots:
    void requestUrl()
    {
        QCOMPARE(cartTemplateRequestUrl(QStringLiteral("http://127.0.0.1:8080/"),
                                        QStringLiteral("Lottoland"), 5)
                     .toString(),
                 QStringLiteral(
                     "http://127.0.0.1:8080/lotto/lotto.asp?Spiel=Pelkarun&Wo=Lottoland&Tipps=5"));
        // A broker name cannot add keys or end the query.
        const QUrl hostile = cartTemplateRequestUrl(QStringLiteral("http://p.test/base"),
                                                    QStringLiteral("A & B=#c ä+"), 12);
        // The base path is kept and lotto/lotto.asp is appended to it, even though the base has no
        // trailing slash.
        QCOMPARE(hostile.path(), QStringLiteral("/base/lotto/lotto.asp"));
        QVERIFY(!hostile.hasFragment());
        // Exactly three keys, and Wo decodes back to the original text, so '&', '=', '#' and '+'
        // in the name were all encoded.
        const QString q = hostile.query(QUrl::FullyEncoded);
        QCOMPARE(keysOf(q), QStringList({"Spiel", "Wo", "Tipps"}));
        QCOMPARE(valueOf(q, "Wo"), QStringLiteral("A & B=#c ä+"));
        QCOMPARE(valueOf(q, "Tipps"), QStringLiteral("12"));
    }

    // In the expected text the broker address sits encoded in diurl and ends in %26 after the
    // partner code. The encoded keys of the plan cases, which start with spielscheinnummer%3D, fit
    // straight after that.
    void builtInTemplate()
    {
        BrokerCartSettings s;
        s.affiliateServer = QStringLiteral("http://partner.test/");
        s.brokerHost = QStringLiteral("shop.test");
        s.brokerPartnerCode = QStringLiteral("ABCDEFGHIJ1234567");
        s.affiliateRef = QStringLiteral("42");
        s.affiliateSite = QStringLiteral("7");
        QCOMPARE(
            builtInCartTemplate(s),
            QStringLiteral("http://partner.test/"
                           "click.asp?ref=42&site=7&type=text&tnb=60&diurl=https%3A%2F%2Fshop.test"
                           "%2Feurojackpot%2Fin-den-warenkorb-legen?mc=ABCDEFGHIJ1234567%26"));
    }

    // Expected true for the two default constants, for an empty value and for an upper-case host
    // with a trailing dot. Expected false for a loopback server, a host with no scheme, and a host
    // where "example" is only the first label.
    void placeholderHosts_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("placeholder");
        QTest::newRow("default server") << QString::fromLatin1(kDefaultAffiliateServer) << true;
        QTest::newRow("default host") << QString::fromLatin1(kDefaultBrokerHost) << true;
        QTest::newRow("upper case, trailing dot")
            << QStringLiteral("http://SHOP.EXAMPLE./x") << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("local server") << QStringLiteral("http://127.0.0.1:8080") << false;
        QTest::newRow("bare host") << QStringLiteral("shop.test") << false;
        QTest::newRow("example as a label only") << QStringLiteral("http://example.test") << false;
    }
    void placeholderHosts()
    {
        QFETCH(QString, value);
        QFETCH(bool, placeholder);
        QCOMPARE(isPlaceholderHost(value), placeholder);
    }

    // Only a "Tipps=" whose number equals count and ends right there becomes [ANZAHL], and only
    // the first such one. With count 7, "Tipps=70" is passed over and the later "Tipps=7" is
    // replaced; lower-case "tipps" is never touched.
    void prepareTemplate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("count replaced")
            << "http://a.test/?Tipps=7&x=1" << 7 << "http://a.test/?Tipps=[ANZAHL]&x=1";
        QTest::newRow("first only")
            << "http://a.test/?Tipps=7&y=Tipps=7" << 7 << "http://a.test/?Tipps=[ANZAHL]&y=Tipps=7";
        QTest::newRow("another count stays")
            << "http://a.test/?Tipps=6" << 7 << "http://a.test/?Tipps=6";
        QTest::newRow("longer number stays")
            << "http://a.test/?Tipps=70&Tipps=7" << 7 << "http://a.test/?Tipps=70&Tipps=[ANZAHL]";
        QTest::newRow("case-sensitive")
            << "http://a.test/?tipps=7" << 7 << "http://a.test/?tipps=7";
    }
    void prepareTemplate()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(prepareCartTemplate(text, count), expected);
    }

    // Plain joins the seven fields with commas. Encoded puts %2F instead of a comma between the
    // fifth and sixth field, so "3 17 22 40 49 2 9" becomes "3,17,22,40,49%2F2,9".
    void tipTexts()
    {
        const QString line = listLine(QStringLiteral("3 17 22 40 49 2 9"));
        QCOMPARE(tipTextFromListLine(line, CartForm::Plain), QStringLiteral("3,17,22,40,49,2,9"));
        QCOMPARE(tipTextFromListLine(line, CartForm::Encoded),
                 QStringLiteral("3,17,22,40,49%2F2,9"));
        QCOMPARE(tipTextFromRow(row(QStringLiteral("3 17 22 40 49 2 9")), CartForm::Encoded),
                 QStringLiteral("3,17,22,40,49%2F2,9"));
        QCOMPARE(tipTextFromRow(row(QString()), CartForm::Plain), QStringLiteral(",,,,,,"));
        QCOMPARE(tipTextFromRow(row(QString()), CartForm::Encoded),
                 emptyTipText(CartForm::Encoded));
        // An empty encoded box is four commas, %2F and one comma: seven empty fields.
        QCOMPARE(emptyTipText(CartForm::Encoded), QStringLiteral(",,,,%2F,"));
        // Only the first run of three tabs is the separator; a fourth tab is a field boundary.
        QCOMPARE(tipTextFromListLine(QStringLiteral("1\t2\t3\t4\t5\t\t\t\t6\t7"), CartForm::Plain),
                 QStringLiteral("1,2,3,4,5,,6,7"));
    }

    // Tips in batches of at most six per address: each case gives the tips, the broker and the
    // expected addresses.
    void plan_data()
    {
        // ticketChanges counts calls to nextTicketNumber. In these cases the list-view
        // expectations equal the number of batches and the row-view ones are one less; in both,
        // the first batch carries in.ticketNumber and later batches take the drawn numbers in
        // order.
        QTest::addColumn<bool>("listView");
        QTest::addColumn<QStringList>("tips");
        QTest::addColumn<QString>("broker");
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("ticketChanges");

        // %1 is the ticket number and %2 to %7 are the six boxes. The fixed participation flags 0,
        // 1 and 1 match normalizedExtras({false, false, true}) in plan(), which turns the second
        // flag on, as cost_data also expects.
        const QString plainTail = QStringLiteral(
            "spielscheinnummer=%1&spiel77_teilnahme=0&super6_teilnahme=1&gs_teilnahme=1&"
            "kasten1=%2&kasten2=%3&kasten3=%4&kasten4=%5&kasten5=%6&kasten6=%7");
        // Seven empty fields in plain form are six commas.
        const QString e = QStringLiteral(",,,,,,");
        // Twelve rows with only the first five filled: one batch, Tipps=5, and the sixth box
        // empty.
        const QStringList rowTips = {"1 2 3 4 5 1 2",
                                     "6 7 8 9 10 3 4",
                                     "11 12 13 14 15 5 6",
                                     "16 17 18 19 20 7 8",
                                     "21 22 23 24 25 9 10",
                                     "",
                                     "",
                                     "",
                                     "",
                                     "",
                                     "",
                                     ""};
        QTest::newRow("rows 1-5, Lottoland")
            << false << rowTips << "Lottoland" << kTemplate
            << QStringList{kTemplate + "Tipps=5&"
                           + plainTail.arg("1111111", "1,2,3,4,5,1,2", "6,7,8,9,10,3,4",
                                           "11,12,13,14,15,5,6", "16,17,18,19,20,7,8",
                                           "21,22,23,24,25,9,10", e)}
            << 0;

        // Filled rows 1 to 5, 7 and 12: rows 1 to 5 and 7 fill the first batch of six, and row 12
        // goes alone into a second batch under the drawn number 2222222.
        QStringList withRow7 = rowTips;
        withRow7[6] = "26 27 28 29 30 1 3";
        withRow7[11] = "41 42 43 44 45 2 4";
        QTest::newRow("rows 1-5, 7 and 12: the seventh tip opens a second batch")
            << false << withRow7 << "Lottoland" << kTemplate
            << QStringList{kTemplate + "Tipps=6&"
                               + plainTail.arg("1111111", "1,2,3,4,5,1,2", "6,7,8,9,10,3,4",
                                               "11,12,13,14,15,5,6", "16,17,18,19,20,7,8",
                                               "21,22,23,24,25,9,10", "26,27,28,29,30,1,3"),
                           kTemplate + "Tipps=1&"
                               + plainTail.arg("2222222", "41,42,43,44,45,2,4", e, e, e, e, e)}
            << 1;

        // i = 1 gives the line for "1 11 21 31 37 1 2"; tip(i) is the same tip in plain form.
        QStringList lines;
        for (int i = 1; i <= 13; ++i)
            lines << listLine(QStringLiteral("%1 %2 %3 %4 %5 1 2")
                                  .arg(i)
                                  .arg(i + 10)
                                  .arg(i + 20)
                                  .arg(i + 30)
                                  .arg(i + 36));
        auto tip = [](int i) {
            return QStringLiteral("%1,%2,%3,%4,%5,1,2")
                .arg(i)
                .arg(i + 10)
                .arg(i + 20)
                .arg(i + 30)
                .arg(i + 36);
        };
        // Thirteen lines split into batches of 6, 6 and 1, numbered 1111111, 2222222 and 3333333.
        QTest::newRow("13 list lines: 6, 6 and 1")
            << true << lines << "Lottoland" << kTemplate
            << QStringList{kTemplate + "Tipps=6&"
                               + plainTail.arg("1111111", tip(1), tip(2), tip(3), tip(4), tip(5),
                                               tip(6)),
                           kTemplate + "Tipps=6&"
                               + plainTail.arg("2222222", tip(7), tip(8), tip(9), tip(10), tip(11),
                                               tip(12)),
                           kTemplate + "Tipps=1&"
                               + plainTail.arg("3333333", tip(13), e, e, e, e, e)}
            << 3;

        // With [ANZAHL] already in the template no second Tipps key is added, and the placeholder
        // takes each batch's own count: 6, then 1.
        const QString withTipps = QStringLiteral("http://cart.test/order?Tipps=[ANZAHL]&");
        QTest::newRow("template with its own Tipps key")
            << true << lines.mid(0, 7) << "Lottoland" << withTipps
            << QStringList{QString(withTipps
                                   + plainTail.arg("1111111", tip(1), tip(2), tip(3), tip(4),
                                                   tip(5), tip(6)))
                               .replace("[ANZAHL]", "6"),
                           QString(withTipps + plainTail.arg("2222222", tip(7), e, e, e, e, e))
                               .replace("[ANZAHL]", "1")}
            << 2;

        // "{n}" rather than "%n": the address itself is full of percent signs.
        const QString encPattern =
            QStringLiteral("spielscheinnummer%3D{1}%26spiel77_teilnahme%3D0%26super6_teilnahme%3D1%"
                           "26gs_teilnahme%3D1%26kasten1%3D{2}%26"
                           "kasten2%3D{3}%26kasten3%3D{4}%26kasten4%3D{5}%26kasten5%3D{6}%"
                           "26kasten6%3D{7}%26kasten7%3D[KASTEN7]%26"
                           "kasten8%3D[KASTEN8]%26laufzeit%3D1%26is_dauerspiel%3D0%26dauerspiel_"
                           "name%3D0%26name%3D0%26mc%3DPC%26"
                           "redirect_warenkorb%3D1%26jackpot-knacker%3D0%26ref%3D%24ref%24");
        // arg replaces {1} with the ticket number and {2} to {7} with the six boxes, in that
        // order; values are inserted as they are, with no escaping.
        struct {
            QString pattern;
            QString arg(const QStringList &values) const
            {
                QString out = pattern;
                for (int i = 0; i < values.size(); ++i)
                    out.replace(QStringLiteral("{%1}").arg(i + 1), values.at(i));
                return out;
            }
        } encTail{encPattern};
        // The encoded empty box, the same text emptyTipText(CartForm::Encoded) gives.
        const QString ee = QStringLiteral(",,,,%2F,");
        // The state-portal broker gets the encoded tail straight after the template, without a
        // Tipps key. [KASTEN7], [KASTEN8] and the ref value appear unchanged in the expected text.
        QTest::newRow("state portal, list: encoded form, no Tipps key added")
            << true << QStringList{listLine("3 17 22 40 49 2 9")} << "Staatsportal" << kTemplate
            << QStringList{kTemplate
                           + encTail.arg({"1111111", "3,17,22,40,49%2F2,9", ee, ee, ee, ee, ee})}
            << 1;
        // In row view the same broker gets Tipps=1& in front of the encoded tail.
        QTest::newRow("state portal, rows: encoded form after a Tipps key")
            << false << QStringList{"3 17 22 40 49 2 9"} << "Staatsportal" << kTemplate
            << QStringList{kTemplate + "Tipps=1&"
                           + encTail.arg({"1111111", "3,17,22,40,49%2F2,9", ee, ee, ee, ee, ee})}
            << 0;
        // An empty list view opens nothing and draws no number. Compare the row-view case in
        // rowBatches, where no filled rows still gives one address.
        QTest::newRow("empty list: nothing to open")
            << true << QStringList() << "Lottoland" << kTemplate << QStringList() << 0;
    }
    void plan()
    {
        QFETCH(bool, listView);
        QFETCH(QStringList, tips);
        QFETCH(QString, broker);
        QFETCH(QString, templateText);
        QFETCH(QStringList, expected);
        QFETCH(int, ticketChanges);

        CartInput in;
        in.templateText = templateText;
        in.broker = broker;
        in.statePortalBroker = QStringLiteral("Staatsportal");
        in.partnerCode = QStringLiteral("PC");
        in.listView = listView;
        if (listView)
            in.listLines = tips;
        else
            for (const QString &t : tips)
                in.rows << row(t);
        // normalizedExtras takes {spiel77, super6, glueck}, the same order cost() uses.
        in.extras = normalizedExtras({false, false, true});
        in.ticketNumber = QStringLiteral("1111111");
        int changes = 0;
        // Each call returns seven copies of the next digit: "2222222" first, then "3333333", so
        // the numbers in the addresses show how often and in what order draws were used.
        in.nextTicketNumber = [&changes] {
            ++changes;
            return QString(7, QChar(u'1' + char16_t(changes)));
        };
        const CartPlan plan = planCart(in);
        // Every plan case must plan without a refusal.
        QCOMPARE(plan.refusal, CartRefusal::None);
        QCOMPARE(plan.addresses, expected);
        QCOMPARE(changes, ticketChanges);
    }

    // The row view hands over every filled row in row order, six a batch, wherever empty rows
    // stand; each batch counts its own tips.
    void rowBatches_data()
    {
        // filled holds 1-based row numbers, and batches holds the rows each address should carry,
        // in order. An empty filled list still expects one batch with no tips.
        QTest::addColumn<QList<int>>("filled");
        QTest::addColumn<QList<QList<int>>>("batches");
        using B = QList<QList<int>>;
        QTest::newRow("six, row 1 empty") << QList<int>{2, 3, 4, 5, 6, 7} << B{{2, 3, 4, 5, 6, 7}};
        QTest::newRow("six, row 6 empty") << QList<int>{1, 2, 3, 4, 5, 7} << B{{1, 2, 3, 4, 5, 7}};
        QTest::newRow("six, row 7 empty") << QList<int>{1, 2, 3, 4, 8, 9} << B{{1, 2, 3, 4, 8, 9}};
        QTest::newRow("six, row 12 empty")
            << QList<int>{6, 7, 8, 9, 10, 11} << B{{6, 7, 8, 9, 10, 11}};
        QTest::newRow("rows 1, 8 and 9") << QList<int>{1, 8, 9} << B{{1, 8, 9}};
        QTest::newRow("seven, row 1 empty")
            << QList<int>{2, 3, 4, 5, 6, 7, 8} << B{{2, 3, 4, 5, 6, 7}, {8}};
        QTest::newRow("seven, row 6 empty")
            << QList<int>{1, 2, 3, 4, 5, 7, 8} << B{{1, 2, 3, 4, 5, 7}, {8}};
        QTest::newRow("seven, row 7 empty")
            << QList<int>{1, 2, 3, 4, 5, 6, 12} << B{{1, 2, 3, 4, 5, 6}, {12}};
        QTest::newRow("seven, row 12 empty")
            << QList<int>{5, 6, 7, 8, 9, 10, 11} << B{{5, 6, 7, 8, 9, 10}, {11}};
        QTest::newRow("eleven, row 7 empty") << QList<int>{1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}
                                             << B{{1, 2, 3, 4, 5, 6}, {8, 9, 10, 11, 12}};
        QTest::newRow("twelve") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}
                                << B{{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
        QTest::newRow("none: the cart opens empty") << QList<int>{} << B{{}};
    }
    void rowBatches()
    {
        QFETCH(QList<int>, filled);
        QFETCH(QList<QList<int>>, batches);
        // The first number is the row number, so each box shows where it came from: r = 8 gives
        // "8,20,30,40,50,1,2".
        auto tip = [](int r) { return QStringLiteral("%1,20,30,40,50,1,2").arg(r); };
        CartInput in;
        in.templateText = kTemplate;
        in.broker = QStringLiteral("Lottoland");
        in.statePortalBroker = QStringLiteral("Staatsportal");
        in.partnerCode = QStringLiteral("PC");
        for (int r = 1; r <= 12; ++r)
            in.rows << row(filled.contains(r) ? QString(tip(r)).replace(',', ' ') : QString());
        in.ticketNumber = QStringLiteral("1111111");
        int changes = 0;
        // Here the first draw is "1111111", so batch b > 0 expects b repeated seven times, while
        // batch 0 keeps in.ticketNumber.
        in.nextTicketNumber = [&changes] { return QString::number(++changes).repeated(7); };
        const CartPlan plan = planCart(in);
        QCOMPARE(plan.refusal, CartRefusal::None);
        QCOMPARE(filledCartRows(in.rows), int(filled.size()));
        QCOMPARE(plan.addresses.size(), batches.size());
        // In row view a new number is drawn only for each batch after the first.
        QCOMPARE(changes, int(batches.size()) - 1);
        for (int b = 0; b < batches.size(); ++b) {
            const QString query = QUrl(plan.addresses.at(b)).query(QUrl::FullyEncoded);
            QCOMPARE(keysOf(query), kPlainKeys);
            QCOMPARE(valueOf(query, "Tipps"), QString::number(batches.at(b).size()));
            QCOMPARE(valueOf(query, "spielscheinnummer"),
                     b == 0 ? QStringLiteral("1111111") : QString::number(b).repeated(7));
            // Boxes past the batch's tip count must be plain empty boxes.
            for (int k = 1; k <= 6; ++k)
                QCOMPARE(valueOf(query, QStringLiteral("kasten%1").arg(k)),
                         k <= batches.at(b).size() ? tip(batches.at(b).at(k - 1))
                                                   : QStringLiteral(",,,,,,"));
        }
    }

    // Texts with '&', '#', blanks and non-ASCII stay inside their own value.
    void hostileTexts()
    {
        // The fields hold '&', '#', blanks, umlauts, a look-alike "kasten2=x" key and the literal
        // [SCHEINNR]. Three tabs separate the fifth field from the sixth.
        const QString line = QStringLiteral("1 & 2\t#3\tä ö\tkasten2=x\t[SCHEINNR]\t\t\t6\t7=8");
        CartInput in;
        in.templateText = kTemplate;
        // A broker that is not the state-portal one, so the plain form is used in spite of the '&'
        // and '#' in its name.
        in.broker = QStringLiteral("Lotto & Co #1");
        in.statePortalBroker = QStringLiteral("Staatsportal");
        in.listView = true;
        in.listLines = {line};
        in.ticketNumber = QStringLiteral("1234567");
        CartPlan plan = planCart(in);
        QCOMPARE(plan.addresses.size(), 1);
        // Strict parsing succeeds only when every character of the planned address is legal in a
        // URL.
        QUrl url(plan.addresses.first(), QUrl::StrictMode);
        QVERIFY(url.isValid());
        QVERIFY(!url.hasFragment());
        QString q = url.query(QUrl::FullyEncoded);
        QCOMPARE(keysOf(q), kPlainKeys);
        // The three-tab gap turns into one comma, and [SCHEINNR] stays as literal text rather than
        // becoming the ticket number.
        QCOMPARE(valueOf(q, "kasten1"), QStringLiteral("1 & 2,#3,ä ö,kasten2=x,[SCHEINNR],6,7=8"));
        QCOMPARE(valueOf(q, "spielscheinnummer"), QStringLiteral("1234567"));
        QCOMPARE(valueOf(q, "kasten2"), QStringLiteral(",,,,,,"));

        // Encoded form: the outer address keeps the template's keys, the broker's address inside
        // "diurl" carries the cart's own keys (ticket number, games, boxes).
        in.broker = in.statePortalBroker;
        // The partner code carries '&' and '#' too; it must come back decoded as the second mc
        // value inside diurl.
        in.partnerCode = QStringLiteral("P&C#");
        // The template's diurl already holds an encoded inner address ending in %26, so the cart's
        // encoded keys continue that inner query.
        in.templateText = QStringLiteral(
            "http://aff.test/click.asp?ref=1&site=2&diurl=https%3A%2F%2Fshop.test%2Fcart?mc=X%26");
        plan = planCart(in);
        QCOMPARE(plan.addresses.size(), 1);
        url = QUrl(plan.addresses.first(), QUrl::TolerantMode);
        QVERIFY(!url.hasFragment());
        q = url.query(QUrl::FullyEncoded);
        // The outer address keeps only the template's three keys; everything the cart adds lives
        // inside the diurl value.
        QCOMPARE(keysOf(q), QStringList({"ref", "site", "diurl"}));
        // The decoded diurl value is parsed again as an address of its own.
        const QUrl inner(valueOf(q, "diurl"), QUrl::TolerantMode);
        QCOMPARE(inner.host(), QStringLiteral("shop.test"));
        QVERIFY(!inner.hasFragment());
        const QString iq = inner.query(QUrl::FullyEncoded);
        QCOMPARE(keysOf(iq), QStringList({"mc",
                                          "spielscheinnummer",
                                          "spiel77_teilnahme",
                                          "super6_teilnahme",
                                          "gs_teilnahme",
                                          "kasten1",
                                          "kasten2",
                                          "kasten3",
                                          "kasten4",
                                          "kasten5",
                                          "kasten6",
                                          "kasten7",
                                          "kasten8",
                                          "laufzeit",
                                          "is_dauerspiel",
                                          "dauerspiel_name",
                                          "name",
                                          "mc",
                                          "redirect_warenkorb",
                                          "jackpot-knacker",
                                          "ref"}));
        // In the encoded form the fifth and sixth fields are joined by '/' once decoded, where the
        // plain form uses a comma.
        QCOMPARE(valueOf(iq, "kasten1"), QStringLiteral("1 & 2,#3,ä ö,kasten2=x,[SCHEINNR]/6,7=8"));
        // The template's own mc comes first, then the partner code.
        QCOMPARE(QUrlQuery(iq).allQueryItemValues("mc", QUrl::FullyDecoded),
                 QStringList({"X", "P&C#"}));
    }

    // index is the expected refusedIndex. It is the zero-based row for an over-long tip (2, past
    // an empty row), the batch for an over-long address (1, the second batch, since six short
    // lines fit in the first), and 0 for a template that is not a web address.
    void refusals_data()
    {
        QTest::addColumn<bool>("listView");
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QStringList>("tips");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<int>("index");
        QTest::newRow("row tip text over 255")
            << false << kTemplate
            << QStringList{"1 2 3 4 5 6 7", "", QString(300, QChar(u'9')) + " 1 1 1 1 1 1"}
            << int(CartRefusal::TipTextTooLong) << 2;
        QTest::newRow("second batch over 2048") << true << kTemplate
                                                << (QStringList{"1", "2", "3", "4", "5", "6"}
                                                    + QStringList(6, QString(330, QChar(u'7'))))
                                                << int(CartRefusal::AddressTooLong) << 1;
        QTest::newRow("file address")
            << true << "file:///tmp/x?" << QStringList{"1"} << int(CartRefusal::NotWebAddress) << 0;
        QTest::newRow("script address") << true << "javascript:alert(1)//" << QStringList{"1"}
                                        << int(CartRefusal::NotWebAddress) << 0;
        QTest::newRow("empty template") << false << QString() << QStringList{"1 2 3 4 5 6 7"}
                                        << int(CartRefusal::NotWebAddress) << 0;
    }
    // A refusal must leave no addresses at all, even batches planned before the refused one.
    void refusals()
    {
        QFETCH(bool, listView);
        QFETCH(QString, templateText);
        QFETCH(QStringList, tips);
        QFETCH(int, refusal);
        QFETCH(int, index);
        CartInput in;
        in.templateText = templateText;
        in.listView = listView;
        if (listView)
            in.listLines = tips;
        else
            for (const QString &t : tips)
                in.rows << row(t);
        in.ticketNumber = QStringLiteral("1234567");
        const CartPlan plan = planCart(in);
        QCOMPARE(int(plan.refusal), refusal);
        QCOMPARE(plan.refusedIndex, index);
        QVERIFY(plan.addresses.isEmpty());
    }

    // super6After is the second flag after normalizing: the glueck extra on its own turns it on,
    // but not together with spiel77. The four costs fit 2.00 per tip plus a flat 1.50, 1.25 and
    // 5.00 for the three extras, so 13 tips alone give 26.0.
    void cost_data()
    {
        QTest::addColumn<int>("tips");
        QTest::addColumn<bool>("spiel77");
        QTest::addColumn<bool>("super6");
        QTest::addColumn<bool>("glueck");
        QTest::addColumn<bool>("super6After");
        QTest::addColumn<double>("cost");
        QTest::newRow("Glücksspirale alone brings Super 6")
            << 3 << false << false << true << true << 12.25;
        QTest::newRow("with Spiel 77 it does not") << 3 << true << false << true << false << 12.5;
        QTest::newRow("all three") << 12 << true << true << true << true << 31.75;
        QTest::newRow("tips only") << 13 << false << false << false << false << 26.0;
    }
    void cost()
    {
        QFETCH(int, tips);
        QFETCH(bool, spiel77);
        QFETCH(bool, super6);
        QFETCH(bool, glueck);
        QFETCH(bool, super6After);
        QFETCH(double, cost);
        const CartExtras e = normalizedExtras({spiel77, super6, glueck});
        QCOMPARE(e.super6, super6After);
        // An exact double comparison works here because each expected cost is a multiple of 0.25
        // and so exact in binary.
        QCOMPARE(cartCost(tips, e), cost);
    }
    // A stake is in euro: the locale gives the number format, never the currency.
    void costText_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        // German puts the amount first with a no-break space before the euro sign. Both English
        // locales still show the euro sign, not their own currency.
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany)
                               << QStringLiteral("12,25\u00a0€");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates)
                               << QStringLiteral("€12.25");
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom)
                               << QStringLiteral("€12.25");
    }
    void costText()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QCOMPARE(cartCostText(12.25, locale), text);
    }

    // start is the first ticket number and redraws are the numbers handed out in order; expected
    // is the number that passes, and redrawCount is how many redraws it took. Example at level 4:
    // "0007654" shares its last four digits with the Super6 digits 987654, and so does "1117654",
    // so the second redraw "2223333" is the result.
    void ticketCheck_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("redraws");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("redrawCount");
        // History: Spiel 77 1234567, Super 6 987654 (ticket digits 2-7).
        QTest::newRow("level 0: no check") << 0 << "0004321" << QStringList() << "0004321" << 0;
        QTest::newRow("level 4: Super 6 ends in the last four digits")
            << 4 << "0007654" << QStringList{"1117654", "2223333"} << "2223333" << 2;
        QTest::newRow("level 4: a later hit restarts the reading")
            << 4 << "0004567" << QStringList{"5557654", "0000001"} << "0000001" << 2;
        QTest::newRow("level 1: all seven Spiel 77 digits")
            << 1 << "1234567" << QStringList{"0234567"} << "0234567" << 1;
        QTest::newRow("level 1: six Super 6 digits")
            << 1 << "5987654" << QStringList{"5987655"} << "5987655" << 1;
        QTest::newRow("level 2: last six digits")
            << 2 << "0234567" << QStringList{"0234568"} << "0234568" << 1;
        QTest::newRow("level 3 lets four matching digits pass")
            << 3 << "0004567" << QStringList() << "0004567" << 0;
    }
    void ticketCheck()
    {
        QFETCH(int, level);
        QFETCH(QString, start);
        QFETCH(QStringList, redraws);
        QFETCH(QString, expected);
        QFETCH(int, redrawCount);
        // Only the middle record carries the digits the cases aim at; the two others must never
        // match.
        const QVector<TZiehung> history = {record(1000, "0000000", "111111"),
                                           record(1001, "1234567", "987654"),
                                           record(1002, "9999999", "000000")};
        int next = 0;
        // count starts at -1, so the comparison shows that checkedTicketNumber wrote it.
        int count = -1;
        const TicketDigits result = checkedTicketNumber(
            digits(start), level, history,
            [&] { return digits(redraws.value(next++, QStringLiteral("0000000"))); }, &count);
        QCOMPARE(ticketNumberText(result), expected);
        QCOMPARE(count, redrawCount);
        QCOMPARE(next, redrawCount);
    }

    void ticketCheckIsBounded()
    {
        // A number that always hits: each level gives up after its redraws, then the number stands.
        const QVector<TZiehung> history = {record(1000, "1234567", "234567")};
        int count = 0;
        const TicketDigits result = checkedTicketNumber(
            digits("1234567"), 4, history, [] { return digits(QStringLiteral("1234567")); },
            &count);
        QCOMPARE(ticketNumberText(result), QStringLiteral("1234567"));
        // With an always-hitting number at level 4 the checker asks for 4001 redraws, then keeps
        // the number.
        QCOMPARE(count, 1001 + 3 * 1000);
        // An empty history ends at once.
        QCOMPARE(ticketNumberText(checkedTicketNumber(
                     digits("1234567"), 4, {}, [] { return TicketDigits{}; }, &count)),
                 QStringLiteral("1234567"));
        // With no history the count is reset to 0 and no redraw is asked for.
        QCOMPARE(count, 0);
    }

    // Stored digit bytes outside 0 to 9, here 0xFF, match no ticket at level 4, and a search over
    // such a record finds nothing.
    void damagedDigitBytesNeverMatch()
    {
        TZiehung z;
        z.Spiel77Ziffern.fill(0xFF);
        z.Super6Ziffern.fill(0xFF);
        QVERIFY(!ticketHitsRecord(digits("9999999"), z, 4));
        QCOMPARE(searchTicketNumber(digits("9999999"), {z}).found, false);
    }

    // In one record a Super6 hit wins over a Spiel77 hit: for "7654321", digits 2 to 7 (654321)
    // match that record's Super6 digits, and the message names Super 6. Digits 2 to 7 of "0111111"
    // match only the third record.
    void searchMessage_data()
    {
        QTest::addColumn<QString>("ticket");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Spiel 77 in an earlier record comes first")
            << "1234567"
            << "LosNr. wurde am {2.1.} im Spiel 77 gezogen";
        QTest::newRow("both in one record: Super 6")
            << "7654321"
            << "LosNr. wurde am {5.1.} bei der Super 6 gezogen";
        QTest::newRow("Super 6 only") << "0111111"
                                      << "LosNr. wurde am {9.1.} bei der Super 6 gezogen";
        QTest::newRow("never") << "5555555"
                               << "Losnummer noch nie als Super6 oder Spiel 77 Gewinnzahl gezogen";
    }
    void searchMessage()
    {
        QFETCH(QString, ticket);
        QFETCH(QString, expected);
        // German is set so the short date format is fixed, and C is restored at the end so later
        // slots do not inherit it.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The loop below maps these day numbers to 2, 5 and 9 January 2024 when building the
        // expected text.
        const QVector<TZiehung> history = {record(45293, "1234567", "000000"),
                                           record(45296, "7654321", "654321"),
                                           record(45300, "0000000", "111111")};
        // The date in the regional short format.
        for (int day : {2, 5, 9})
            expected.replace(QStringLiteral("{%1.1.}").arg(day),
                             QLocale().toString(QDate(2024, 1, day), QLocale::ShortFormat));
        QCOMPARE(ticketSearchMessage(searchTicketNumber(digits(ticket), history)), expected);
        QLocale::setDefault(QLocale::c());
    }
};

// Runs the slots without a GUI application; the moc include that follows is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestBrokerCart)
#include "tst_brokercart.moc"
