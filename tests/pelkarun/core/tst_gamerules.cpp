// The game by date: the highest euro number, the draw days and the prize-class table, and the
// hand-over's tip check, which follows the same limit.
#include "pelkarun/core/draws/gamerules.h"
#include "pelkarun/core/handover/handover.h"
#include "pelkarun/core/handover/scriptfill.h"

#include <QTest>

using namespace pelkarun;

// Each check pairs a date with the rule the code applies on it; rows sit on both sides of each
// change, so a boundary off by one day fails.
class TestGameRules : public QObject {
    Q_OBJECT
private slots:
    // The highest euro number is 8 up to 3 October 2014, 10 from 4 October 2014, and 12 from 25
    // March 2022 on.
    void highestEuroNumber_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("max");
        QTest::newRow("first draw") << QDate(2012, 3, 23) << 8;
        QTest::newRow("3 October 2014") << QDate(2014, 10, 3) << 8;
        QTest::newRow("4 October 2014") << QDate(2014, 10, 4) << 10;
        QTest::newRow("24 March 2022") << QDate(2022, 3, 24) << 10;
        QTest::newRow("25 March 2022") << QDate(2022, 3, 25) << 12;
        QTest::newRow("2024") << QDate(2024, 8, 30) << 12;
    }
    void highestEuroNumber()
    {
        QFETCH(QDate, day);
        QFETCH(int, max);
        QCOMPARE(sternenzahlMaxOn(day), max);
        QCOMPARE(euroMaxOn(day), max); // the hand-over's limit is the same rule
    }

    // Only Fridays are draw days before 25 March 2022, so Tuesday 22 March is none; from 29 March
    // 2022 Tuesdays count too, nextDrawDay gives the next draw day strictly after the given one,
    // and an invalid date gives an invalid date.
    void drawDays_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<QDate>("next");
        QTest::newRow("Friday 2013") << QDate(2013, 6, 7) << true << QDate(2013, 6, 14);
        QTest::newRow("Tuesday 2021") << QDate(2021, 6, 8) << false << QDate(2021, 6, 11);
        QTest::newRow("Friday 25 March 2022") << QDate(2022, 3, 25) << true << QDate(2022, 3, 29);
        QTest::newRow("Tuesday 22 March 2022") << QDate(2022, 3, 22) << false << QDate(2022, 3, 25);
        QTest::newRow("Tuesday 29 March 2022") << QDate(2022, 3, 29) << true << QDate(2022, 4, 1);
        QTest::newRow("Wednesday 2024") << QDate(2024, 4, 3) << false << QDate(2024, 4, 5);
        QTest::newRow("Friday 2024") << QDate(2024, 4, 5) << true << QDate(2024, 4, 9);
        QTest::newRow("invalid") << QDate() << false << QDate();
    }
    void drawDays()
    {
        QFETCH(QDate, day);
        QFETCH(bool, drawn);
        QFETCH(QDate, next);
        QCOMPARE(isDrawDay(day), drawn);
        QCOMPARE(nextDrawDay(day), next);
    }

    // 3 October 2014 still uses the first table and 10 October the second; 22 March 2022 still
    // uses the second and 25 March 2022 the third.
    void prizeTables()
    {
        QCOMPARE(prizeTableOn(QDate(2014, 10, 3)), PrizeTable::Until2014);
        QCOMPARE(prizeTableOn(QDate(2014, 10, 10)), PrizeTable::From2014);
        QCOMPARE(prizeTableOn(QDate(2022, 3, 22)), PrizeTable::From2014);
        QCOMPARE(prizeTableOn(QDate(2022, 3, 25)), PrizeTable::From2022);
    }

    // Euro numbers 11 and 12 pass under the 2024 limit of 12 and fail on a 2021 date, where the
    // limit is 10.
    void handOverTakesTheDaysEuroNumbers()
    {
        const QString line = QStringLiteral("3,14,25,36,47,11,12");
        QVERIFY(parseTipLine(line, euroMaxOn(QDate(2024, 8, 30))));
        QVERIFY(!parseTipLine(line, euroMaxOn(QDate(2021, 8, 27))));
    }
};

QTEST_GUILESS_MAIN(TestGameRules)
#include "tst_gamerules.moc"
