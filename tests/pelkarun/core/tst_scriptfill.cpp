// Filling click-script templates with tips: placeholders, flags, batches and tip-line parsing.
#include "pelkarun/core/handover/scriptfill.h"

#include <QTest>

using namespace pelkarun;

namespace {
// Builds a tip from five main numbers and two euro numbers, in that order, so each test row can
// name a whole tip in one call.
Tip tip(int a, int b, int c, int d, int e, int s1, int s2)
{
    Tip t;
    t.main = {a, b, c, d, e};
    t.euro = {s1, s2};
    return t;
}

QList<Tip> tips(int count)
{
    QList<Tip> out;
    // Each i gives another tip that stays in range: i % 46 keeps main numbers within 1..50 and i %
    // 9 keeps euro numbers within 1..10; for i = 12 the main numbers are 13..17 and the euros 4
    // and 5.
    for (int i = 0; i < count; ++i)
        out << tip(1 + i % 46, 2 + i % 46, 3 + i % 46, 4 + i % 46, 5 + i % 46, 1 + i % 9,
                   2 + i % 9);
    return out;
}
} // namespace

class TestScriptFill : public QObject {
    Q_OBJECT
private slots:
    void placeholders_data()
    {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("filled");
        // Rows read [Zk_n] as main number k of tip n and [Sk_n] as euro number k of tip n in the
        // two-tip batch built in placeholders(); with the flags set there, [FR] gives JA and
        // [DAUER], [DI] and [DIFR] give NEIN.
        QTest::newRow("main 1 of tip 1") << "[Z1_1]"
                                         << "3";
        QTest::newRow("main 5 of tip 2") << "[Z5_2]"
                                         << "50";
        QTest::newRow("euro 1 of tip 1") << "[S1_1]"
                                         << "2";
        QTest::newRow("euro 2 of tip 2") << "[S2_2]"
                                         << "10";
        QTest::newRow("tip 1 whole") << "[Z1_1],[Z2_1],[Z3_1],[Z4_1],[Z5_1],[S1_1],[S2_1]"
                                     << "3,14,25,36,47,2,9";
        // A placeholder for a tip the batch does not hold becomes empty rather than staying in the
        // script, up to tip 12, the size of a full batch.
        QTest::newRow("unused tip 3") << "<[Z1_3][Z5_3][S1_3][S2_3]>"
                                      << "<>";
        QTest::newRow("unused tip 12 next to used tip 1") << "[Z1_12]|[Z1_1]"
                                                          << "|3";
        QTest::newRow("every occurrence") << "[S1_1] [S1_1]"
                                          << "2 2";
        // Lowercase spellings are not placeholders and pass through unchanged.
        QTest::newRow("case-sensitive") << "[z1_1][s1_1]"
                                        << "[z1_1][s1_1]";
        QTest::newRow("Dauer") << "[DAUER]"
                               << "NEIN";
        QTest::newRow("Friday") << "[FR]"
                                << "JA";
        QTest::newRow("Tuesday") << "[DI]"
                                 << "NEIN";
        QTest::newRow("both") << "[DIFR]"
                              << "NEIN";
        QTest::newRow("ready message")
            << "MELDUNG:[MELDUNGFERTIG]"
            << "MELDUNG:Please check the numbers, then you are ready to play.";
        QTest::newRow("tip file") << "[TIPPDATEI]"
                                  << "/home/x/Tipps/20170331.ztp";
        // Bracketed names that are not fill placeholders are left in place for the script itself.
        QTest::newRow("registers stay") << "[ZAHL1][ZAHL2][TEXT1][TEXT2][INDEXWeiter]"
                                        << "[ZAHL1][ZAHL2][TEXT1][TEXT2][INDEXWeiter]";
    }
    void placeholders()
    {
        QFETCH(QString, templ);
        QFETCH(QString, filled);
        // Only friday and tipFile are set; dauer and tuesday keep their defaults, which the NEIN
        // rows rely on.
        FillFlags flags;
        flags.friday = true;
        flags.tipFile = QStringLiteral("/home/x/Tipps/20170331.ztp");
        const QList<Tip> batch = {tip(3, 14, 25, 36, 47, 2, 9), tip(1, 2, 3, 4, 50, 1, 10)};
        QCOMPARE(fillTemplate(templ, batch, flags), filled);
    }

    void flags_data()
    {
        QTest::addColumn<bool>("dauer");
        QTest::addColumn<bool>("tuesday");
        QTest::addColumn<bool>("friday");
        QTest::addColumn<QString>("filled");
        // The columns are dauer, tuesday, friday; the filled text follows the template order
        // [DAUER] [FR] [DI] [DIFR], so [DIFR] is JA only in the row with both tuesday and friday
        // set.
        QTest::newRow("none") << false << false << false << "NEIN NEIN NEIN NEIN";
        QTest::newRow("tuesday") << false << true << false << "NEIN NEIN JA NEIN";
        QTest::newRow("both") << false << true << true << "NEIN JA JA JA";
        QTest::newRow("standing order") << true << false << true << "JA JA NEIN NEIN";
    }
    void flags()
    {
        QFETCH(bool, dauer);
        QFETCH(bool, tuesday);
        QFETCH(bool, friday);
        QFETCH(QString, filled);
        FillFlags f;
        f.dauer = dauer;
        f.tuesday = tuesday;
        f.friday = friday;
        // The empty tip list shows that flag placeholders fill without any tip.
        QCOMPARE(fillTemplate(QStringLiteral("[DAUER] [FR] [DI] [DIFR]"), {}, f), filled);
    }

    void tipFilePathCannotStartALine()
    {
        // The path carries CR LF and a lone LF; both are expected to be dropped and the rest kept,
        // so the inserted path stays on the template's line.
        FillFlags f;
        f.tipFile = QStringLiteral("/tmp/a\r\nQUIT\n.ztp");
        QCOMPARE(fillTemplate(QStringLiteral("X:[TIPPDATEI]"), {}, f),
                 QStringLiteral("X:/tmp/aQUIT.ztp"));
    }

    void drawDays_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("tuesday");
        QTest::addColumn<bool>("friday");
        // The rows expect Saturday, Sunday and Monday to set only tuesday, and Tuesday and Friday
        // to set only friday.
        QTest::newRow("Monday") << QDate(2026, 12, 14) << true << false;
        QTest::newRow("Tuesday") << QDate(2026, 12, 15) << false << true;
        QTest::newRow("Friday") << QDate(2026, 12, 18) << false << true;
        QTest::newRow("Saturday") << QDate(2026, 12, 19) << true << false;
        QTest::newRow("Sunday") << QDate(2026, 12, 20) << true << false;
    }
    void drawDays()
    {
        QFETCH(QDate, today);
        QFETCH(bool, tuesday);
        QFETCH(bool, friday);
        // Both outputs start false, so a flag the call leaves alone reads as false.
        bool t = false, f = false;
        drawDayFlagsFor(today, &t, &f);
        QCOMPARE(t, tuesday);
        QCOMPARE(f, friday);
    }

    void batches_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("sizes");
        // Zero tips still give one batch, which is empty; from 13 tips on, batches hold 12 each
        // with the remainder last, e.g. 25 gives 12, 12, 1.
        QTest::newRow("0") << 0 << QList<int>{0};
        QTest::newRow("1") << 1 << QList<int>{1};
        QTest::newRow("12") << 12 << QList<int>{12};
        QTest::newRow("13") << 13 << QList<int>{12, 1};
        QTest::newRow("25") << 25 << QList<int>{12, 12, 1};
    }
    void batches()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, sizes);
        const QList<Tip> all = tips(count);
        const auto b = batchesOf(all);
        QList<int> got;
        QList<Tip> joined;
        // Joining the batches again must give the input, so batching neither reorders, drops nor
        // repeats tips.
        for (const auto &batch : b) {
            got << int(batch.size());
            joined << batch;
        }
        QCOMPARE(got, sizes);
        QVERIFY(joined == all); // in order, none lost or doubled
    }

    void lastBatchEmptiesTheRest()
    {
        // 13 tips: the second batch fills tip 1 and empties tips 2 to 12.
        QString templ;
        // Twelve slots, each holding main number 1 and euro number 2 of tip n, ended by a bar.
        for (int n = 1; n <= 12; ++n)
            templ += QStringLiteral("[Z1_%1];[S2_%1]|").arg(n);
        // The second batch holds only the 13th tip, i = 12 in tips(): main 1 is 1 + 12 = 13 and
        // euro 2 is 2 + 12 % 9 = 5.
        const auto b = batchesOf(tips(13));
        QCOMPARE(fillTemplate(templ, b.at(1), {}),
                 QStringLiteral("13;5|") + QStringLiteral(";|").repeated(11));
        // A full batch of 12 fills every slot, so no placeholder bracket survives.
        QVERIFY(!fillTemplate(templ, b.at(0), {}).contains(QLatin1Char('[')));
    }

    void parse_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("valid");
        // Accepted forms are commas only, tabs with empty tab fields between main and euro
        // numbers, or blanks of any run length; mixed comma and blank, empty comma fields, signs,
        // decimals, extra fields and line breaks are rejected.
        QTest::newRow("row form") << "3,14,25,36,47,2,9" << true;
        QTest::newRow("list form") << "3\t14\t25\t36\t47\t\t\t2\t9" << true;
        QTest::newRow("blanks") << "3 14 25 36 47 2 9" << true;
        QTest::newRow("runs of blanks") << "3  14   25 36 47   2 9" << true;
        QTest::newRow("comma and blank") << "3, 14, 25, 36, 47, 2, 9" << false;
        QTest::newRow("empty field") << "3,14,25,36,47,,9" << false;
        QTest::newRow("row with one value") << "7,,,,,," << false;
        QTest::newRow("main 0") << "0,14,25,36,47,2,9" << false;
        QTest::newRow("main 51") << "3,14,25,36,51,2,9" << false;
        QTest::newRow("euro 11") << "3,14,25,36,47,2,11" << false;
        QTest::newRow("eight fields") << "3,14,25,36,47,2,9,8" << false;
        QTest::newRow("command in a field") << "3,14,25,36,47,2,9\nQUIT" << false;
        QTest::newRow("command as line") << "MELDUNG:x" << false;
        QTest::newRow("sign") << "+3,14,25,36,47,2,9" << false;
        QTest::newRow("decimal") << "3.0,14,25,36,47,2,9" << false;
        QTest::newRow("binary") << QString::fromLatin1("\x01\xff,\x90,,,,,") << false;
    }
    void parse()
    {
        QFETCH(QString, line);
        QFETCH(bool, valid);
        QString why;
        // The 10 is the highest euro number accepted, since the euro 11 row fails; on rejection
        // why must carry a reason.
        const auto t = parseTipLine(line, 10, &why);
        QCOMPARE(t.has_value(), valid);
        if (valid)
            QVERIFY(*t == tip(3, 14, 25, 36, 47, 2, 9));
        else
            QVERIFY(!why.isEmpty());
    }

    void parseLinesReportsAndSkips()
    {
        // The empty line is skipped without a report, while "x,y" is rejected and reported with
        // its 1-based line number, 3, as prefix.
        const ParsedTips p = parseTipLines({QStringLiteral("3,14,25,36,47,2,9"), QString(),
                                            QStringLiteral("x,y"), QStringLiteral("1 2 3 4 5 6 7")},
                                           10);
        QCOMPARE(p.tips.size(), 2);
        QCOMPARE(p.rejected.size(), 1);
        QVERIFY(p.rejected.first().startsWith(QStringLiteral("3: ")));
    }

    void scriptNames()
    {
        // The name is the date as year, month and day digits, an underscore, the batch number and
        // ".zcr".
        QCOMPARE(batchScriptName(QDate(2017, 3, 24), 1), QStringLiteral("20170324_1.zcr"));
        QCOMPARE(batchScriptName(QDate(2017, 3, 24), 2), QStringLiteral("20170324_2.zcr"));
    }
};

QTEST_GUILESS_MAIN(TestScriptFill)
#include "tst_scriptfill.moc"
