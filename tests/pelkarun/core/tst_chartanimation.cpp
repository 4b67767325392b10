/*
 * Tests the chart replay helpers that drive a date picker toward an end date.
 * chartAnimationStartDate picks the first picker date from the chart code, and chartAnimationStep
 * turns a code and the current picker date into one action: redraw, finish, move only or next
 * chosen number. Each step returns the action, the next picker date and the code to redraw with.
 * nextChosenNumber advances a number inside a closed range and wraps at the top. The tests feed
 * each step's picker date into the next step.
 */
#include "pelkarun/core/generation/chartanimation.h"

#include <QTest>

using namespace pelkarun;
using Action = ChartAnimationStep::Action;

class TestChartAnimation : public QObject {
    Q_OBJECT
private slots:
    void startDate_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("distribution from the window start")
            << ChartCode::Distribution << QDate(2024, 1, 1);
        // ChartCode::None starts from the window start just like a code that has a chart.
        QTest::newRow("no chart yet from the window start") << ChartCode::None << QDate(2024, 1, 1);
        // PairsWith ignores the window start and begins at the end date, so its replay steps
        // through numbers rather than days.
        QTest::newRow("pairs-with keeps the end date") << ChartCode::PairsWith << QDate(2024, 3, 1);
    }
    void startDate()
    {
        QFETCH(int, code);
        QFETCH(QDate, expected);
        // The second argument is the end date and the third the window start, so each row's
        // expected date shows which of the two the code picks.
        QCOMPARE(chartAnimationStartDate(code, QDate(2024, 3, 1), QDate(2024, 1, 1)), expected);
    }

    void step_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QDate>("picker");
        QTest::addColumn<int>("action");
        QTest::addColumn<QDate>("pickerAfter");
        QTest::addColumn<int>("redraw");
        // Must equal the end date that step() passes, so rows written with `end` test the boundary
        // exactly.
        const QDate end(2024, 3, 1);
        // 2024-02-28 moves to 2024-02-29, so the one-day step is checked across a leap day; the
        // redraw keeps the row's own code.
        QTest::newRow("before the end: one day on")
            << ChartCode::Distribution << QDate(2024, 2, 28) << int(Action::Redraw)
            << QDate(2024, 2, 29) << ChartCode::Distribution;
        QTest::newRow("the day before: reaches the end")
            << ChartCode::EuroOverdue << QDate(2024, 2, 29) << int(Action::Redraw) << end
            << ChartCode::EuroOverdue;
        // On the end date the replay stops: the picker stays put and redrawCode is None, so
        // nothing is drawn again.
        QTest::newRow("at the end: over without a redraw")
            << ChartCode::CrossSums << end << int(Action::Finish) << end << ChartCode::None;
        // A picker past the end date is pulled back to the end date while finishing.
        QTest::newRow("past the end: over, end date back")
            << ChartCode::Overdue << QDate(2024, 5, 1) << int(Action::Finish) << end
            << ChartCode::None;
        // Without a chart the picker still advances one day, but nothing is redrawn.
        QTest::newRow("code without a chart: moves only")
            << ChartCode::None << QDate(2024, 2, 1) << int(Action::MoveOnly) << QDate(2024, 2, 2)
            << ChartCode::None;
        // Code 9 is handled like None: move one day, no redraw.
        QTest::newRow("unknown code: moves only") << 9 << QDate(2024, 2, 1) << int(Action::MoveOnly)
                                                  << QDate(2024, 2, 2) << ChartCode::None;
        // PairsWith never moves the picker, even past the end date; it only asks for the next
        // chosen number.
        QTest::newRow("pairs-with: next number, picker stays")
            << ChartCode::PairsWith << QDate(2024, 5, 1) << int(Action::NextChosenNumber)
            << QDate(2024, 5, 1) << ChartCode::None;
        QTest::newRow("pairs-with at the end goes on")
            << ChartCode::PairsWith << end << int(Action::NextChosenNumber) << end
            << ChartCode::None;
    }
    void step()
    {
        QFETCH(int, code);
        QFETCH(QDate, picker);
        QFETCH(int, action);
        QFETCH(QDate, pickerAfter);
        QFETCH(int, redraw);
        // The end date is fixed here for every row.
        const ChartAnimationStep s = chartAnimationStep(code, picker, QDate(2024, 3, 1));
        QCOMPARE(int(s.action), action);
        QCOMPARE(s.pickerDate, pickerAfter);
        QCOMPARE(s.redrawCode, redraw);
    }

    // A replay started after the end date must end, however many steps it is given.
    void startAfterTheEndEnds()
    {
        const QDate end(2024, 3, 1);
        // The window start 2024-06-01 lies after the end date, and Distribution starts there, so
        // the picker begins three months past the end.
        QDate picker = chartAnimationStartDate(ChartCode::Distribution, end, QDate(2024, 6, 1));
        int steps = 0;
        // The limit of 1000 only bounds the loop if Finish never comes.
        for (; steps < 1000; ++steps) {
            const ChartAnimationStep s = chartAnimationStep(ChartCode::Distribution, picker, end);
            picker = s.pickerDate;
            if (s.action == Action::Finish)
                break;
        }
        // The break comes before ++steps, so 0 means the very first step already finished; picker
        // then equals the end date it was pulled back to.
        QCOMPARE(steps, 0);
        QCOMPARE(picker, end);
    }

    void nextNumber_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("expected");
        QTest::newRow("1") << 1 << 2;
        QTest::newRow("49") << 49 << 50;
        QTest::newRow("50 wraps to 1") << 50 << 1;
    }
    void nextNumber()
    {
        QFETCH(int, current);
        QFETCH(int, expected);
        // The range is 1 to 50: 49 steps to 50, and 50 wraps to the bottom value 1.
        QCOMPARE(nextChosenNumber(current, 1, 50), expected);
    }
};

QTEST_GUILESS_MAIN(TestChartAnimation)
#include "tst_chartanimation.moc"
