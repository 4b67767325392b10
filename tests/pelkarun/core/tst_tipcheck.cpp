/*
 * Checks tip evaluation against a fixed draw of five main numbers and two euro numbers:
 * guardedTipText filtering one typed number against an upper bound, zettelcheck counting main hits
 * per tip position and matching euro numbers, isWinningCode judging the row code, checkRow
 * formatting a whole row, and HitStatistics tallying hits. Two helpers turn a space-separated
 * string into seven tip texts and a result's hit flags into an x/. mask, so table rows read
 * compactly. Each data table feeds the slot of the same name without the suffix, which fetches its
 * columns and compares.
 */
#include "pelkarun/core/tips/tipcheck.h"

#include <QTest>

using namespace pelkarun;

namespace {
// Draw 3 9 12 33 41, euro 5 7.
constexpr std::array<int, 8> kDraw{3, 9, 12, 33, 41, 0, 5, 7};

// Fills the seven tip texts in order from single-blank-separated tokens: the first five are main
// numbers, the sixth and seventh the euro numbers, as the test rows use them. Splitting on each
// single blank means two blanks in a row give an empty token rather than being skipped.
TipTexts tip(const QString &spaceSeparated)
{
    // "-" stands for an empty text.
    const QStringList parts = spaceSeparated.split(QLatin1Char(' '));
    TipTexts t;
    // Both bounds matter: tokens past the seventh are ignored, and with fewer tokens the remaining
    // texts keep their default, e.g. "1 2" fills only the first two.
    for (size_t k = 0; k < 7 && k < size_t(parts.size()); ++k)
        t[k] = parts[qsizetype(k)] == QLatin1String("-") ? QString() : parts[qsizetype(k)];
    return t;
}

// One character per entry of Treffer, 'x' for a hit and '.' otherwise; "1 9 4 5 41" against the
// draw reads ".x..x", so the flags follow tip positions, not draw slots.
QString hitMask(const ZettelResult &r)
{
    QString s;
    for (bool b : r.Treffer)
        s += b ? QLatin1Char('x') : QLatin1Char('.');
    return s;
}
} // namespace

class TestTipCheck : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a typed text, the upper bound and the text expected to survive, where an
    // empty kept text means refusal. In this table plain ASCII digits in 1..max are kept after
    // surrounding blanks, a leading plus and leading zeros are dropped, while minus, inner blanks,
    // hex, commas, overflowing values and non-ASCII digits are refused.
    void guards_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("kept");
        QTest::newRow("main 0") << "0" << 50 << "";
        QTest::newRow("main 51") << "51" << 50 << "";
        QTest::newRow("main 50") << "50" << 50 << "50";
        QTest::newRow("main 1") << "1" << 50 << "1";
        QTest::newRow("main x") << "x" << 50 << "";
        QTest::newRow("main blanks") << " 7 " << 50 << "7";
        QTest::newRow("main leading zero") << "07" << 50 << "7";
        QTest::newRow("main plus") << "+12" << 50 << "12";
        QTest::newRow("main minus") << "-3" << 50 << "";
        QTest::newRow("main 55") << "55" << 50 << "";
        QTest::newRow("main empty") << "" << 50 << "";
        QTest::newRow("main blank only") << " " << 50 << "";
        QTest::newRow("main inner blank") << "1 2" << 50 << "";
        QTest::newRow("main hex") << "$1F" << 50 << "";
        QTest::newRow("main decimal comma") << "7,0" << 50 << "";
        QTest::newRow("main huge") << "99999999999999999999" << 50 << "";
        QTest::newRow("main unicode digit") << QString::fromUtf8("\u0667") << 50 << "";
        QTest::newRow("euro 0") << "0" << 10 << "";
        QTest::newRow("euro x") << "x" << 10 << "";
        QTest::newRow("euro blanks") << " 7 " << 10 << "7";
        QTest::newRow("euro 51") << "51" << 10 << "";
        QTest::newRow("euro 10 of 10") << "10" << 10 << "10";
        QTest::newRow("euro 11 of 10") << "11" << 10 << "";
        QTest::newRow("euro 8 of 8") << "8" << 8 << "8";
        QTest::newRow("euro 9 of 8") << "9" << 8 << "";
    }
    void guards()
    {
        QFETCH(QString, typed);
        QFETCH(int, max);
        QFETCH(QString, kept);
        // The max column lets one guard serve both the main rows (50) and the euro rows (10 or 8
        // here).
        const QString once = guardedTipText(typed, max);
        QCOMPARE(once, kept);
        QCOMPARE(guardedTipText(once, max), kept); // a guarded text is stable
    }

    // Gewinn is the main hit count and the row code is Gewinn*100 + Super*10 + Zusatz, e.g. two
    // hits with only the first euro matching give 201. With both euro texts given, Zusatz is set
    // when the tip's first euro is among the drawn euros and Super when its second is; wins holds
    // isWinningCode for that code.
    void zettelcheck_data()
    {
        QTest::addColumn<QString>("texts");
        QTest::addColumn<int>("gewinn");
        QTest::addColumn<QString>("treffer");
        QTest::addColumn<bool>("zusatz");
        QTest::addColumn<bool>("super");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("wins");
        QTest::newRow("0 hits") << "1 2 4 5 6 1 2" << 0 << "....." << false << false << 0 << false;
        QTest::newRow("1 hit") << "3 2 4 5 6 1 2" << 1 << "x...." << false << false << 100 << false;
        QTest::newRow("2 hits") << "1 9 4 5 41 1 2" << 2 << ".x..x" << false << false << 200
                                << false;
        QTest::newRow("3 hits") << "3 9 12 5 6 1 2" << 3 << "xxx.." << false << false << 300
                                << true;
        QTest::newRow("4 hits") << "3 9 12 33 6 1 2" << 4 << "xxxx." << false << false << 400
                                << true;
        // Order does not matter: the tip lists the drawn numbers reversed and still gets five hits
        // and a full mask.
        QTest::newRow("5 hits") << "41 33 12 9 3 1 2" << 5 << "xxxxx" << false << false << 500
                                << true;
        QTest::newRow("second euro drawn")
            << "3 2 4 5 6 1 7" << 1 << "x...." << false << true << 110 << false;
        QTest::newRow("first euro drawn")
            << "3 2 4 5 6 5 1" << 1 << "x...." << true << false << 101 << false;
        QTest::newRow("first euro is euro 2")
            << "3 2 4 5 6 7 1" << 1 << "x...." << true << false << 101 << false;
        // One main hit wins only with both euros: 111 wins while 101 and 110 above do not.
        QTest::newRow("both euros")
            << "3 2 4 5 6 5 7" << 1 << "x...." << true << true << 111 << true;
        QTest::newRow("both euros swapped")
            << "3 2 4 5 6 7 5" << 1 << "x...." << true << true << 111 << true;
        // Two main hits need at least one euro: 200 loses, 201 and 210 win.
        QTest::newRow("200 no win")
            << "3 9 4 5 6 1 2" << 2 << "xx..." << false << false << 200 << false;
        QTest::newRow("201 wins") << "3 9 4 5 6 5 2" << 2 << "xx..." << true << false << 201
                                  << true;
        QTest::newRow("210 wins") << "3 9 4 5 6 2 5" << 2 << "xx..." << false << true << 210
                                  << true;
        // Both euros without any main hit give code 11, which does not win.
        QTest::newRow("11 no win")
            << "1 2 4 5 6 5 7" << 0 << "....." << true << true << 11 << false;
        // Euro 2 empty: euro 1 is compared with the draw's euro 1 only.
        QTest::newRow("euro2 empty, euro1 = draw euro1")
            << "3 2 4 5 6 5 -" << 1 << "x...." << true << false << 101 << false;
        // With euro 2 empty, the tip's euro 1 (7) equals the draw's euro 2 yet sets no flag,
        // unlike "first euro is euro 2" above.
        QTest::newRow("euro2 empty, euro1 = draw euro2")
            << "3 2 4 5 6 7 -" << 1 << "x...." << false << false << 100 << false;
        // Euro 1 empty: nothing of the euro numbers is compared.
        QTest::newRow("euro1 empty")
            << "3 2 4 5 6 - 7" << 1 << "x...." << false << false << 100 << false;
        // Three main hits win without any euro, so 300 wins even with both euro texts empty.
        QTest::newRow("both euros empty")
            << "3 9 12 5 6 - -" << 3 << "xxx.." << false << false << 300 << true;
        // An unreadable main text ends the check where it is first read (in the first draw slot).
        QTest::newRow("main 2 unreadable")
            << "3 x 12 5 6 5 7" << 1 << "x...." << false << false << 100 << false;
        // Trace: draw slot 0 holds 3, found at tip position 0; the scan goes on, reaches the empty
        // fourth text and stops with one hit and neither euro flag, although 5 and 7 would match.
        QTest::newRow("main 4 unreadable")
            << "3 9 12 - 6 5 7" << 1 << "x...." << false << false << 100 << false;
        // Trace: for draw slot 0 (value 3) the scan passes tip position 0 (9), hits position 1,
        // then stops at the empty third text, so the 9 at position 0 is never matched against draw
        // slot 1.
        QTest::newRow("first drawn, main 3 unreadable")
            << "9 3 - 5 6 5 7" << 1 << ".x..." << false << false << 100 << false;
        // Duplicates count per tip position.
        QTest::newRow("tip duplicate")
            << "40 3 17 3 9 2 5" << 3 << ".x.xx" << false << true << 310 << true;
    }
    void zettelcheck()
    {
        QFETCH(QString, texts);
        QFETCH(int, gewinn);
        QFETCH(QString, treffer);
        QFETCH(bool, zusatz);
        QFETCH(bool, super);
        QFETCH(int, code);
        QFETCH(bool, wins);
        const ZettelResult r = pelkarun::zettelcheck(kDraw, tip(texts));
        QCOMPARE(r.Gewinn, gewinn);
        QCOMPARE(hitMask(r), treffer);
        QCOMPARE(r.Zusatz, zusatz);
        QCOMPARE(r.Super, super);
        QCOMPARE(r.rowCode(), code);
        QCOMPARE(isWinningCode(r.rowCode()), wins);
    }

    void duplicateInDraw()
    {
        // A damaged draw holding 3 twice: one tip position counts for both slots.
        constexpr std::array<int, 8> draw{3, 3, 3, 9, 12, 0, 1, 2};
        const ZettelResult r = pelkarun::zettelcheck(draw, tip("3 9 12 3 20 1 2"));
        // Trace: each of the three slots holding 3 finds tip positions 0 and 3 (six hits), 9 and
        // 12 add one each, giving 8; the tip euros 1 and 2 both match the draw's, hence 811.
        QCOMPARE(r.Gewinn, 8);
        QCOMPARE(r.rowCode(), 811);
        HitStatistics s;
        s.count(r.Gewinn, r.euroHits());
        // A hit count of 8 is tallied in row 6, the same clamp statistikCounts shows for 25.
        QCOMPARE(s.at(6, 2), 1);
        QCOMPARE(s.total(), 1);
    }

    // Across these codes three or more hits win without euros, two hits need one euro, one hit
    // needs both, and codes with no main hit lose.
    void winRule_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("wins");
        for (int c : {0, 1, 10, 11, 100, 101, 110, 200})
            QTest::addRow("%d", c) << c << false;
        for (int c : {111, 201, 210, 211, 300, 511})
            QTest::addRow("%d", c) << c << true;
    }
    void winRule()
    {
        QFETCH(int, code);
        QFETCH(bool, wins);
        QCOMPARE(isWinningCode(code), wins);
    }

    // checkRow receives the labels E1 and E2 for the two euro flags; resultText joins the hit
    // count with the label of each matching euro, sorted lists the five main texts in numeric
    // order keeping duplicates, and sumText is their sum.
    void checkRow_data()
    {
        QTest::addColumn<QString>("texts");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("sorted");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("resultText");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("wins");
        // Sum trace: 40 + 3 + 17 + 3 + 9 = 72; the duplicate 3 counts twice in both the sort and
        // the sum.
        QTest::newRow("duplicate tip sorted") << "40 3 17 3 9 2 5" << true << "3 3 9 17 40"
                                              << "72"
                                              << "3 + E2" << 310 << true;
        QTest::newRow("111") << "50 3 1 2 4 5 7" << true << "1 2 3 4 50"
                             << "60"
                             << "1 + E1 + E2" << 111 << true;
        // Only the second euro (7) is drawn, so only E2 is appended and code 110 does not win.
        QTest::newRow("110") << "3 1 2 4 6 1 7" << true << "1 2 3 4 6"
                             << "16"
                             << "1 + E2" << 110 << false;
        QTest::newRow("200") << "9 3 1 2 4 1 2" << true << "1 2 3 4 9"
                             << "19"
                             << "2" << 200 << false;
        QTest::newRow("201") << "9 3 1 2 4 5 2" << true << "1 2 3 4 9"
                             << "19"
                             << "2 + E1" << 201 << true;
        QTest::newRow("no euro") << "9 3 12 2 4 - -" << true << "2 3 4 9 12"
                                 << "30"
                                 << "3" << 300 << true;
        // An empty main text leaves the row unchecked, and the slot then only expects code 0.
        QTest::newRow("unreadable") << "9 3 - 2 4 5 7" << false << ""
                                    << ""
                                    << "" << 0 << false;
    }
    void checkRow()
    {
        QFETCH(QString, texts);
        QFETCH(bool, checked);
        QFETCH(QString, sorted);
        QFETCH(QString, sum);
        QFETCH(QString, resultText);
        QFETCH(int, code);
        QFETCH(bool, wins);
        const RowCheck row =
            pelkarun::checkRow(kDraw, tip(texts), QStringLiteral("E1"), QStringLiteral("E2"));
        QCOMPARE(row.checked, checked);
        // An unchecked row's other fields are not compared.
        if (!checked) {
            QCOMPARE(row.code, 0);
            return;
        }
        QCOMPARE(QStringList(row.sorted.begin(), row.sorted.end()).join(QLatin1Char(' ')), sorted);
        QCOMPARE(row.sumText, sum);
        QCOMPARE(row.resultText, resultText);
        QCOMPARE(row.code, code);
        QCOMPARE(row.wins, wins);
    }

    // count takes a main hit count and a euro hit count and adds one to that cell; total sums all
    // cells and reset empties them.
    void statistikCounts()
    {
        HitStatistics s;
        s.count(3, 1);
        s.count(3, 1);
        s.count(0, 0);
        s.count(6, 2);
        s.count(25, 2); // clamped, never outside the table
        QCOMPARE(s.at(3, 1), 2);
        QCOMPARE(s.at(0, 0), 1);
        QCOMPARE(s.at(6, 2), 2);
        // The clamped call still counts, so total is five, one per call.
        QCOMPARE(s.total(), 5);
        s.reset();
        QCOMPARE(s.total(), 0);
    }
};

QTEST_GUILESS_MAIN(TestTipCheck)
#include "tst_tipcheck.moc"
