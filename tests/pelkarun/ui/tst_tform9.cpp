/*
 * Tests TForm9, the window that lays the hit counts of a draw into twelve prize-class rows, takes
 * a quota for each row and shows count × quota per row in sumLabel and the sum of all rows in
 * Label20 and total(). Counts come in through setCounts after Datum is set, because the data below
 * shows the row order of the hit classes changing with the date. Quotas come either from
 * SpeedButton1Click as averages or from prepare, which asks the quota server for the date and
 * falls back to the averages on every failure shown; SpeedButton2Click repeats the request.
 * ReplyServer answers with bodies keyed by date, and the helpers below build counts and reply
 * bodies. Every test runs under a German default locale.
 */
#include "pelkarun/ui/generation/tform9.h"

#include "pelkarun/core/generation/prizetable.h"

#include "platform/prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "support/replyserver.h"
#include "support/standindrawserver.h"
#include "support/testhome.h"

using pelkarun::HitStatistics;
using pelkarun::kQuotaClass;
using pelkarun::parseGermanQuota;
using pelkarun::TForm9;
using testsupport::ReplyServer;

namespace {

// Gives each of the 7 × 3 cells (g main hits, e euro hits) its own count 10·g + e + 1, so the
// count a row shows tells which hit class landed there; cell [3][1] holds 32 and cell [2][1] holds
// 22.
HitStatistics distinctCounts()
{
    HitStatistics h{};
    for (int g = 0; g < 7; ++g)
        for (int e = 0; e < 3; ++e)
            h[g][e] = 10 * g + e + 1; // every cell its own value
    return h;
}

// Counts one for each listed (main hits, euro hits) pair and adds repeats up, so {{5, 2}, {5, 2}}
// leaves 2 in cell [5][2] and zero in every other cell.
HitStatistics oneIn(std::initializer_list<std::pair<int, int>> cells)
{
    HitStatistics h{};
    for (const auto &c : cells)
        h[c.first][c.second] += 1;
    return h;
}

// Builds a body of the form header;stake;quota;…;quota; with a closing semicolon; the header
// carries the draw date and, after the comma, the numbers. The default stake "12.345.678" comes
// back in the caption as 12345678.
QString reply(const QStringList &quotas, const QString &stake = QStringLiteral("12.345.678"))
{
    return QStringLiteral("EuroJackpot 10.10.2014,1 2 3 4 5 + 1 2;") + stake + QLatin1Char(';')
           + quotas.join(QLatin1Char(';')) + QLatin1Char(';');
}

} // namespace

class TestTForm9 : public QObject {
    Q_OBJECT
private slots:
    // The German default makes the window write sums with a decimal comma, as expected texts such
    // as "8,00" need; cleanup sets the C locale back so no later test inherits it.
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void classTable_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("row4");
        QTest::addColumn<QString>("row5");
        QTest::addColumn<QList<int>>("counts"); // flat Statistik index (3 g + e) per row
        // Each list holds, for rows 0 to 11, the flat index of the hit class that row shows;
        // fresh[0] = 7 gives 2 main hits and 1 euro hit.
        const QList<int> fresh{7, 5, 9, 10, 8, 11, 12, 13, 14, 15, 16, 17};
        // Before 10 October 2014 rows 3 and 4 hold these two classes the other way round, and the
        // labels use S where later dates use E.
        QList<int> old = fresh;
        old[3] = 8;  // 2 + 2
        old[4] = 10; // 3 + 1
        QTest::newRow("3 October 2014") << QDate(2014, 10, 3) << "2 + S + S"
                                        << "3 + S" << old;
        QTest::newRow("10 October 2014") << QDate(2014, 10, 10) << "3 + E"
                                         << "2 + E + E" << fresh;
        QTest::newRow("24 March 2022") << QDate(2022, 3, 24) << "3 + E"
                                       << "2 + E + E" << fresh;
        // Twelve euro numbers: 3 + E + E (class 6) is rarer than 4 (class 7).
        QList<int> twelve = fresh;
        twelve[5] = 12; // 4 + 0
        twelve[6] = 11; // 3 + 2
        // From 25 March 2022 rows 5 and 6 swap as well, while the labels of rows 3 and 4 stay as
        // they were since October 2014.
        QTest::newRow("25 March 2022") << QDate(2022, 3, 25) << "3 + E"
                                       << "2 + E + E" << twelve;
    }
    void classTable()
    {
        QFETCH(QDate, date);
        QFETCH(QString, row4);
        QFETCH(QString, row5);
        QFETCH(QList<int>, counts);
        // Datum is set before setCounts, whose row layout the data shows to change with the date.
        TForm9 f;
        f.Datum = date;
        const HitStatistics h = distinctCounts();
        f.setCounts(h);
        QCOMPARE(f.classLabel[3]->text(), row4);
        QCOMPARE(f.classLabel[4]->text(), row5);
        // Label7 carries the same text as classLabel[3], so both must follow the date.
        QCOMPARE(f.findChild<QLabel *>(QStringLiteral("Label7"))->text(), row4);
        for (int r = 0; r < TForm9::kRows; ++r) {
            const int flat = counts[r];
            // flat / 3 and flat % 3 turn the flat index back into the cell; 7 gives h[2][1], which
            // distinctCounts set to 22.
            QCOMPARE(f.countEdit[r]->text(), QString::number(h[flat / 3][flat % 3]));
        }
        // Quota positions never move: row 4 always takes prize class 9.
        QCOMPARE(kQuotaClass[3], 9);
        // Row 3's quota edit is the widget named Edit12 on every date, so quota positions stay
        // fixed while the counts move between rows.
        QCOMPARE(f.findChild<QLineEdit *>(QStringLiteral("Edit12")), f.quotaEdit[3]);
    }

    // An independent model of the table: the prize classes of a game are its winning hit classes
    // ordered from the rarest (class 1) on, by the odds of 5 of 50 and 2 of the day's euro numbers.
    void classesFollowTheOdds_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("euroNumbers");
        QTest::newRow("8 euro numbers") << QDate(2013, 6, 7) << 8;
        QTest::newRow("10 euro numbers") << QDate(2018, 6, 8) << 10;
        QTest::newRow("12 euro numbers") << QDate(2024, 6, 7) << 12;
    }
    // Ranks the twelve winning hit classes by the number of ways each can be drawn and checks that
    // each row r shows the count of the class at rank kQuotaClass[r], for 8, 10 and 12 euro
    // numbers.
    void classesFollowTheOdds()
    {
        QFETCH(QDate, date);
        QFETCH(int, euroNumbers);
        // Binomial coefficient by the multiplicative formula in doubles; choose(5, 2) runs r =
        // 1·4/1 = 4, then 4·5/2 = 10.
        auto choose = [](int n, int k) {
            double r = 1;
            for (int i = 1; i <= k; ++i)
                r = r * (n - k + i) / i;
            return r;
        };
        const QList<std::pair<int, int>> winning{{5, 2}, {5, 1}, {5, 0}, {4, 2}, {4, 1}, {4, 0},
                                                 {3, 2}, {3, 1}, {3, 0}, {2, 2}, {2, 1}, {1, 2}};
        QList<std::pair<double, std::pair<int, int>>> byChance;
        // Counts the ways to hit m of the 5 drawn main numbers out of 50 and e of the 2 drawn euro
        // numbers out of the day's set. With 12 euro numbers 4 + 0 gives 5·45·45 = 10125 and 3 + 2
        // gives 10·990·1·1 = 9900, so 3 + 2 ranks rarer; with 10 euro numbers 4 + 0 gives 5·45·28
        // = 6300 and stays the rarer.
        for (const auto &c : winning)
            byChance.append({choose(5, c.first) * choose(45, 5 - c.first) * choose(2, c.second)
                                 * choose(euroNumbers - 2, 2 - c.second),
                             c});
        // Pairs sort by their count first, so index 0 is the rarest class, prize class 1.
        std::sort(byChance.begin(), byChance.end());
        TForm9 f;
        f.Datum = date;
        const HitStatistics h = distinctCounts();
        f.setCounts(h);
        for (int r = 0; r < TForm9::kRows; ++r) {
            // Prize class c sits at index c − 1 of the ranking, and kQuotaClass names the class
            // row r carries.
            const auto cls = byChance[std::size_t(kQuotaClass[std::size_t(r)] - 1)].second;
            QCOMPARE(f.countEdit[r]->text(), QString::number(h[cls.first][cls.second]));
        }
    }

    // One 2 + 1 hit and one 3 + 0 hit; SpeedButton1Click enters the average quotas, 8 in row 0 and
    // 15 in the 3 + 0 row, so the total is 8 + 15 = 23.
    void averageQuotasAndTotal()
    {
        TForm9 f;
        f.Datum = QDate(2020, 1, 3);
        f.setCounts(oneIn({{2, 1}, {3, 0}}));
        f.SpeedButton1Click();
        // Average quotas are written without decimals, the sums with two decimals in the German
        // format.
        QCOMPARE(f.quotaEdit[0]->text(), QStringLiteral("8"));
        QCOMPARE(f.quotaEdit[11]->text(), QStringLiteral("10000000"));
        QCOMPARE(f.sumLabel[0]->text(), QStringLiteral("8,00"));
        QCOMPARE(f.sumLabel[2]->text(), QStringLiteral("15,00"));
        QCOMPARE(f.Label20->text(), QStringLiteral("23,00"));
        QCOMPARE(f.total(), 23.0);
        // A row with a count of zero gets a disabled quota edit and a sum of 0,00; a row with hits
        // stays editable.
        QVERIFY(!f.quotaEdit[1]->isEnabled());
        QVERIFY(f.quotaEdit[0]->isEnabled());
        QCOMPARE(f.sumLabel[1]->text(), QStringLiteral("0,00"));
    }

    void totalSummedFromNumbers()
    {
        TForm9 f;
        f.Datum = QDate(2020, 1, 3);
        // Two 5 + 2 hits at the average of 10000000 and one 2 + 1 hit at 8 give 2 · 10000000 + 8 =
        // 20000008.
        f.setCounts(oneIn({{5, 2}, {5, 2}, {2, 1}}));
        f.SpeedButton1Click();
        // Two jackpots: the row sum no longer fits seven digits and shows in scientific form,
        // the total still counts it in full.
        QVERIFY(f.sumLabel[11]->text().contains(QLatin1Char('E')));
        QCOMPARE(f.Label20->text(), QStringLiteral("20000008,00"));
        QCOMPARE(f.total(), 20000008.0);
    }

    // Setting an edit's text is enough to recompute the sums; a row whose quota or count is not a
    // number shows "-" and drops out of the total, leaving only row 0's 8,00.
    void unreadableTextsKeepTheRest()
    {
        TForm9 f;
        f.Datum = QDate(2020, 1, 3);
        f.setCounts(oneIn({{2, 1}, {3, 0}, {1, 2}}));
        f.SpeedButton1Click();
        f.quotaEdit[1]->setText(QStringLiteral("-"));
        f.countEdit[2]->setText(QStringLiteral("x"));
        QCOMPARE(f.sumLabel[1]->text(), QStringLiteral("-"));
        QCOMPARE(f.sumLabel[2]->text(), QStringLiteral("-"));
        QCOMPARE(f.Label20->text(), QStringLiteral("8,00"));
    }

    void quotaFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value"); // -1: no number
        // Each field is read as German: dots group thousands, the comma is the decimal sign,
        // surrounding blanks and a trailing EUR or € are dropped, and "unbesetzt" reads as 0.
        QTest::newRow("thousands and unit") << "  12.345,60 EUR  " << 12345.60;
        QTest::newRow("unbesetzt") << " unbesetzt " << 0.0;
        QTest::newRow("plain") << "8,10" << 8.1;
        QTest::newRow("millions") << "1.234.567,80 €" << 1234567.80;
        QTest::newRow("empty") << "" << -1.0;
        QTest::newRow("word") << "folgt" << -1.0;
    }
    // Each field is parsed under three default locales, so parseGermanQuota must not depend on
    // QLocale's default.
    void quotaFields()
    {
        QFETCH(QString, field);
        QFETCH(double, value);
        for (const QLocale &l : {QLocale(QLocale::German, QLocale::Germany), QLocale::c(),
                                 QLocale(QLocale::English, QLocale::UnitedStates)}) {
            QLocale::setDefault(l);
            const std::optional<double> v = parseGermanQuota(field);
            if (value < 0)
                QVERIFY(!v);
            else
                QCOMPARE(v.value_or(-2), value);
        }
    }

    // The reply lists the quotas from prize class 1 to 12, so row r takes item kQuotaClass[r] − 1:
    // row 0 (class 12) gets the last, 8,20, and row 11 (class 1) gets " unbesetzt ", shown as
    // 0,00.
    void downloadedQuotas()
    {
        QStringList quotas{QStringLiteral(" unbesetzt "),    QStringLiteral("1.234.567,80 EUR"),
                           QStringLiteral("100.000,00 EUR"), QStringLiteral("5.000,00 EUR"),
                           QStringLiteral("250,50 EUR"),     QStringLiteral("100,00 EUR"),
                           QStringLiteral("60,00 EUR"),      QStringLiteral("  12.345,60 EUR  "),
                           QStringLiteral("18,00 EUR"),      QStringLiteral("15,40 EUR"),
                           QStringLiteral("9,90 EUR"),       QStringLiteral("8,20 EUR")};
        // ReplyServer answers by the date the request carries, here 20141010 with status 200.
        ReplyServer srv({{QStringLiteral("20141010"), qMakePair(200, reply(quotas).toUtf8())}});
        TForm9 f;
        f.quotaServer = srv.address();
        // One 2 + 1 hit and two 3 + 1 hits; on this date row 3 holds 3 + 1 at class 9, so its sum
        // is 2 · 18,00 = 36,00 and the total is 36,00 + 8,20 = 44,20.
        QVERIFY(f.prepare(QStringLiteral("80"), QString(), QStringLiteral("/tmp/"),
                          QDate(2014, 10, 10), oneIn({{2, 1}, {3, 1}, {3, 1}})));
        // The request path carries the program name and the date as yyyyMMdd.
        QCOMPARE(srv.paths, QStringList{"/zahlen/lotto_neu.asp?Programm=Pelkarun&Datum=20141010"});
        QCOMPARE(srv.userAgent, QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
        QCOMPARE(f.quotaEdit[0]->text(), QStringLiteral("8,20"));        // class 12
        QCOMPARE(f.quotaEdit[4]->text(), QStringLiteral("12345,60"));    // class 8
        QCOMPARE(f.quotaEdit[3]->text(), QStringLiteral("18,00"));       // class 9
        QCOMPARE(f.quotaEdit[10]->text(), QStringLiteral("1234567,80")); // class 2
        QCOMPARE(f.quotaEdit[11]->text(), QStringLiteral("0,00"));       // unbesetzt
        QCOMPARE(f.sumLabel[3]->text(), QStringLiteral("36,00"));
        QCOMPARE(f.Label20->text(), QStringLiteral("44,20"));
        // The stake is shown without its thousands dots, and diezahlen takes the header text after
        // the comma.
        QCOMPARE(f.windowTitle(), QStringLiteral("Spieleinsatz: 12345678  EUR"));
        QCOMPARE(f.diezahlen, QStringLiteral("1 2 3 4 5 + 1 2"));
        QCOMPARE(f.statusText(0), QStringLiteral("Angabe ohne Gewähr"));
        // The second status panel names the date as dd.MM.yy.
        QCOMPARE(f.statusText(1), QStringLiteral("Quote für den 10.10.14 geladen"));
    }

    // Under the C default locale the German quotas are still read right and shown with a decimal
    // point: two 2 + 1 hits at 12345,60 sum to 24691.20.
    void germanQuotasUnderAnotherLocale()
    {
        QLocale::setDefault(QLocale::c());
        QStringList quotas;
        for (int k = 0; k < 12; ++k)
            quotas << QStringLiteral("12.345,60 EUR");
        ReplyServer srv({{QStringLiteral("20200103"),
                          qMakePair(200, reply(quotas, QStringLiteral("x")).toUtf8())}});
        TForm9 f;
        f.quotaServer = srv.address();
        QVERIFY(f.prepare(QStringLiteral("80"), QString(), QString(), QDate(2020, 1, 3),
                          oneIn({{2, 1}, {2, 1}})));
        QCOMPARE(f.quotaEdit[0]->text(), QStringLiteral("12345.60"));
        QCOMPARE(f.sumLabel[0]->text(), QStringLiteral("24691.20"));
        QCOMPARE(f.total(), 24691.2);
        // A stake that is not a number, here "x", gives a caption saying the stake is not
        // available yet.
        QCOMPARE(f.windowTitle(), QStringLiteral("Spieleinsatz: noch nicht verfügbar!"));
    }

    // Only ten quotas come back, for classes 1 to 10: rows 0 and 1 (classes 12 and 11) show "-",
    // and row 2, class 10, gets the tenth value 100 − 9 = 91,00.
    void shortReplyLeavesMissingClassesOpen()
    {
        QStringList quotas;
        for (int k = 0; k < 10; ++k)
            quotas << QStringLiteral("%1,00").arg(100 - k);
        ReplyServer srv({{QStringLiteral("20200103"), qMakePair(200, reply(quotas).toUtf8())}});
        TForm9 f;
        f.quotaServer = srv.address();
        QVERIFY(f.prepare(QStringLiteral("80"), QString(), QString(), QDate(2020, 1, 3),
                          oneIn({{2, 1}, {3, 0}})));
        QCOMPARE(f.quotaEdit[0]->text(), QStringLiteral("-")); // class 12
        QCOMPARE(f.quotaEdit[1]->text(), QStringLiteral("-")); // class 11
        QCOMPARE(f.quotaEdit[2]->text(), QStringLiteral("91,00"));
        // Row 0's 2 + 1 hit has no quota, so its sum is "-" and the total is the 3 + 0 row alone.
        QCOMPARE(f.sumLabel[0]->text(), QStringLiteral("-"));
        QCOMPARE(f.Label20->text(), QStringLiteral("91,00"));
    }

    void averageQuotasWhenTheServerFails_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("panel0");
        QTest::newRow("404") << 404 << "missing"
                             << "Failed : 404 Not Found";
        QTest::newRow("no semicolon") << 200 << "wartung"
                                      << "Received 7 bytes";
        QTest::newRow("refused") << 0 << QString() << "Der Server 127.0.0.1:1 ist nicht erreichbar";
        QTest::newRow("oversized")
            << 200 << QString(300 * 1024, QLatin1Char(';')) << "Die Antwort des Servers 127.0.0.1:";
    }
    // In every failure case prepare still returns true, fills the averages (8 + 15 = 23,00 as in
    // averageQuotasAndTotal), names them in the caption and enables SpeedButton2 to ask again.
    void averageQuotasWhenTheServerFails()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, panel0);
        ReplyServer srv({{QStringLiteral("20200103"), qMakePair(status, body.toUtf8())}});
        TForm9 f;
        f.quotaServer = status ? srv.address() : QStringLiteral("http://127.0.0.1:1");
        QVERIFY(f.prepare(QStringLiteral("80"), QString(), QString(), QDate(2020, 1, 3),
                          oneIn({{2, 1}, {3, 0}})));
        QVERIFY2(f.statusText(0).startsWith(panel0), qPrintable(f.statusText(0)));
        QCOMPARE(f.statusText(1), QStringLiteral("konnte Quote nicht laden"));
        QCOMPARE(f.Label20->text(), QStringLiteral("23,00"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Durchschnittsquoten"));
        QVERIFY(f.SpeedButton2->isEnabled());

        // Quotas typed by hand stay when the user's repeat of the request fails.
        f.quotaEdit[0]->setText(QStringLiteral("9,50"));
        // SpeedButton2Click repeats the request and returns false on failure without touching the
        // quotas, so the typed 9,50 plus 15 gives 24,50.
        QVERIFY(!f.SpeedButton2Click());
        QCOMPARE(f.quotaEdit[0]->text(), QStringLiteral("9,50"));
        QCOMPARE(f.Label20->text(), QStringLiteral("24,50"));
    }

    // The caption says when the quotas are the averages, never the stake of an earlier draw.
    void averagesAreSaidInTheCaption()
    {
        // The first date answers and the second returns 404, so the second prepare falls back to
        // averages and must drop the stake caption left by the first.
        QStringList quotas;
        for (int k = 0; k < 12; ++k)
            quotas << QStringLiteral("%1,00").arg(100 - k);
        ReplyServer srv({{QStringLiteral("20200103"), qMakePair(200, reply(quotas).toUtf8())},
                         {QStringLiteral("20200110"), qMakePair(404, QByteArray("missing"))}});
        TForm9 f;
        f.quotaServer = srv.address();
        QVERIFY(f.prepare(QStringLiteral("80"), QString(), QString(), QDate(2020, 1, 3),
                          oneIn({{2, 1}})));
        QCOMPARE(f.windowTitle(), QStringLiteral("Spieleinsatz: 12345678  EUR"));
        QVERIFY(f.prepare(QStringLiteral("80"), QString(), QString(), QDate(2020, 1, 10),
                          oneIn({{2, 1}})));
        QCOMPARE(f.quotaEdit[0]->text(), QStringLiteral("8"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Durchschnittsquoten"));

        // A quota typed by hand: no longer the averages alone.
        f.show();
        // The window is shown so real mouse and key events reach a visible, enabled edit.
        QVERIFY(f.quotaEdit[0]->isVisible() && f.quotaEdit[0]->isEnabled());
        QTest::mouseClick(f.quotaEdit[0], Qt::LeftButton);
        QTest::keyClick(f.quotaEdit[0], Qt::Key_End);
        QTest::keyClicks(f.quotaEdit[0], QStringLiteral("0"));
        // A 0 typed after the 8 gives 80 and turns the caption to the general title.
        QCOMPARE(f.quotaEdit[0]->text(), QStringLiteral("80"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Auswertung und Gewinnberechnung"));

        // The average button says so as well.
        QVERIFY(f.SpeedButton1->isVisible() && f.SpeedButton1->isEnabled());
        // Clicking the average button writes the averages again, 8 in row 0, and restores the
        // averages caption.
        QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
        QCOMPARE(f.quotaEdit[0]->text(), QStringLiteral("8"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Durchschnittsquoten"));
        f.hide();
    }

    // This server accepts the connection but never answers, so only the 300 ms quotaTimeoutMs ends
    // the request; prepare must return well within 4 s and fall back to the average 8.
    void quotaRequestHasATimeout()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        TForm9 f;
        f.quotaServer = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
        f.quotaTimeoutMs = 300;
        QElapsedTimer t;
        t.start();
        QVERIFY(f.prepare(QStringLiteral("80"), QString(), QString(), QDate(2020, 1, 3),
                          oneIn({{2, 1}})));
        QVERIFY(t.elapsed() < 4000);
        QCOMPARE(f.quotaEdit[0]->text(), QStringLiteral("8"));
    }

    // A proxy port of "8o" is not a number: prepare returns false after one message naming it,
    // which the prompter answers with Ok, and the server sees no request.
    void badProxyPortOpensNothing()
    {
        platform::ScriptedPrompter prompts;
        prompts.answer(platform::Ok);
        ReplyServer srv({});
        TForm9 f;
        f.quotaServer = srv.address();
        QVERIFY(!f.prepare(QStringLiteral("8o"), QStringLiteral("proxy.example"), QString(),
                           QDate(2020, 1, 3), oneIn({{2, 1}})));
        QCOMPARE(prompts.entries.size(), 1);
        QVERIFY(prompts.entries.first().text.contains(QLatin1String("8o")));
        QVERIFY(srv.requested.isEmpty());
    }

    void standInServerQuotas()
    {
        // Needs the separately built draw server and skips without it; the server reads its draws
        // from a CSV file, here one draw on 10 October 2014.
        if (!testsupport::StandInDrawServer::built())
            QSKIP("stand-in server not built");
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("h.csv"));
        {
            // The inner block closes the file, so its line is written before the server starts
            // reading it.
            QFile f(csv);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("2014-10-10,1,2,3,4,5,1,2\n");
        }
        testsupport::StandInDrawServer server;
        QVERIFY(server.start(csv));
        TForm9 f;
        f.quotaServer = server.address();
        QVERIFY(f.prepare(QStringLiteral("80"), QString(), QString(), QDate(2014, 10, 10),
                          oneIn({{2, 1}})));
        // The server is stopped right after prepare, so the quotas checked below were loaded
        // during prepare itself.
        server.stop();
        QCOMPARE(f.statusText(0), QStringLiteral("Angabe ohne Gewähr"));
        for (int r = 0; r < TForm9::kRows; ++r)
            QVERIFY2(f.quotaEdit[r]->text() != QLatin1String("-"), qPrintable(QString::number(r)));
        QVERIFY(f.windowTitle().startsWith(QLatin1String("Spieleinsatz: ")));
        QVERIFY(f.total() > 0);
    }

    void onlyTheButtonsShowHints()
    {
        TForm9 f;
        // Tooltips are set at construction, before any counts or date: the quota edits at both
        // ends and the average button are checked.
        QCOMPARE(f.quotaEdit[0]->toolTip(), QStringLiteral("1:35"));
        QCOMPARE(f.quotaEdit[11]->toolTip(), QStringLiteral("1 : 59.325.280"));
        QCOMPARE(f.SpeedButton1->toolTip(), QStringLiteral("durchschnittlische Quote eintragen"));
    }
};

// The temporary home keeps the program's files out of the user's home, the offscreen platform lets
// the widget tests run without a display unless QT_QPA_PLATFORM is already set, and QApplication
// must exist before any widget.
int main(int argc, char *argv[])
{
    QTemporaryDir home;
    testsupport::useTemporaryHome(home);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestTForm9 t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_tform9.moc"
