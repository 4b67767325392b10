/*
 * Checks StatisticsChart, which takes a computed StatisticsResult through show and turns it into
 * bars, bar colours, value axis limits and a title on a Qt chart. show returns false when a result
 * cannot be applied, and the previous title and axis then stay as they were. A chart bound to a
 * view with setView applies results at once while that view is visible; otherwise pending reports
 * bars still waiting, and showing the view applies them. ValueAxisModel keeps the axis limits and
 * refuses a minimum above the maximum or a maximum below the minimum.
 */
#include "pelkarun/ui/generation/statisticschart.h"

#include "platform/regional.h"
#include "support/testhome.h"
#include "support/waiting.h"
#include "tests/pelkarun/drawrecords.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <QValueAxis>
#include <cmath>

using namespace pelkarun;
using testsupport::draw;

namespace {

// Three draws: number 3 is in every one; 2, 4, 47 and 48 are in two each.
const DrawSource &source()
{
    static const DrawSource s = DrawSource::fromRecords({
        draw(QDate(2020, 1, 3), {1, 2, 3, 4, 5}, 1, 2),
        draw(QDate(2020, 1, 10), {2, 3, 4, 47, 48}, 3, 4),
        draw(QDate(2020, 1, 17), {3, 47, 48, 49, 50}, 1, 5),
    });
    return s;
}

// kAll covers all three draws, kNone a range with none.
const DateWindow kAll{QDate(2020, 1, 1), QDate(2020, 1, 31)};
const DateWindow kNone{QDate(2021, 1, 1), QDate(2021, 1, 31)};

} // namespace

class TestStatisticsChart : public QObject {
    Q_OBJECT
private slots:
    void distribution()
    {
        StatisticsChart c;
        QVERIFY(c.show(computeStatistic(Statistic::Distribution, source(), kAll)));
        // One bar per number from 1 to 50; index i is number i + 1, so barValue(2) is number 3,
        // drawn three times.
        QCOMPARE(c.barCount(), 50);
        QCOMPARE(c.barValue(2), 3.0);
        QCOMPARE(c.barColour(1), StatisticsChart::red());   // 2
        QCOMPARE(c.barColour(3), StatisticsChart::green()); // 4
        QCOMPARE(c.barColour(46), StatisticsChart::red());  // 47
        // Distribution sets its axis itself, from 0 to the highest count, 3.
        QVERIFY(!c.axis().automatic);
        QCOMPARE(c.leftAxis()->min(), 0.0);
        QCOMPARE(c.leftAxis()->max(), 3.0);
        QCOMPARE(c.title(), QStringLiteral("Zahlenverteilung     Ziehungen : 3    Quersumme: 105"));
        QCOMPARE(c.bottomAxis()->count(), 50);
        // The bars sit in series2; series1 is hidden.
        QVERIFY(!c.series1()->isVisible());
        QVERIFY(c.series2()->isVisible());
        QVERIFY(!c.series2()->isLabelsVisible());
    }

    // A distribution over no draws is refused: the earlier Pairs title and 50 bars stay, and the
    // axis model ends at 0 to 0.
    void emptyDistributionKeepsTitle()
    {
        StatisticsChart c;
        QVERIFY(c.show(computeStatistic(Statistic::Pairs, source(), kAll)));
        const QString before = c.title();
        QVERIFY(!c.show(computeStatistic(Statistic::Distribution, source(), kNone)));
        QCOMPARE(c.title(), before);
        QCOMPARE(c.barCount(), 50);
        QCOMPARE(c.axis().minimum, 0.0);
        QCOMPARE(c.axis().maximum, 0.0);
    }

    void runsOfFourScaleThemselves()
    {
        StatisticsChart c;
        QVERIFY(c.show(computeStatistic(Statistic::RunsOfFour, source(), kAll)));
        // Runs of four take an automatic axis, which spans 0 to 1 for these draws.
        QVERIFY(c.axis().automatic);
        QCOMPARE(c.leftAxis()->min(), 0.0);
        QCOMPARE(c.leftAxis()->max(), 1.0);
        QCOMPARE(c.barColour(0), StatisticsChart::green());
    }

    void pairsWith()
    {
        StatisticsChart c;
        QVERIFY(c.show(computeStatistic(Statistic::Distribution, source(), kAll)));
        StatisticsOptions o;
        o.chosenNumber = 3;
        // Number 3 has four partners in each of the three draws, so the title counts 12 pairs; 2,
        // 4, 47 and 48 are each with 3 twice, which gives the maximum 2.
        QVERIFY(c.show(computeStatistic(Statistic::PairsWith, source(), kAll, o)));
        QCOMPARE(c.barColour(0), StatisticsChart::blue());
        QCOMPARE(c.axis().minimum, 0.0); // the chosen minimum (number 6 never with 3)
        QCOMPARE(c.axis().maximum, 2.0); // 3 was drawn twice with 2, 4, 47 and 48
        QVERIFY(c.title().endsWith(QStringLiteral("Paare mit 3: 12")));
    }

    // An empty message7 keeps the built-in messages; the other row puts markup characters and
    // trailing blanks into the draws label.
    void shownTitleKeepsBlanksAndText_data()
    {
        QTest::addColumn<QString>("message7");
        QTest::newRow("built-in") << QString();
        QTest::newRow("markup characters") << QStringLiteral("<b>Ziehungen</b> & : ");
    }
    void shownTitleKeepsBlanksAndText()
    {
        QFETCH(QString, message7);
        StatisticsOptions o;
        if (!message7.isEmpty())
            o.message = [message7](int i) {
                return i == Msg::DrawsLabel ? message7 : builtInMessage(i);
            };
        StatisticsChart c;
        const StatisticsResult r = computeStatistic(Statistic::Pairs, source(), kAll, o);
        QVERIFY(c.show(r));
        QCOMPARE(c.title(), r.title);
        // the axis renders its title as rich text: what the user sees must be the title itself
        QTextDocument shown;
        shown.setHtml(c.bottomAxis()->titleText());
        // Blanks may come back as non-breaking spaces, so they are mapped to spaces before the
        // compare.
        QCOMPARE(shown.toPlainText().replace(QChar(0xA0), QLatin1Char(' ')), r.title);
    }

    // A cross-sum chart has far more bars than numbers fit under them: the numbers give way,
    // the title below them stays whole.
    void denseAxisShowsItsTitle()
    {
        // 120 weekly draws spread the cross sums over many values, while a distribution always has
        // 50 bars.
        QVector<TZiehung> records;
        for (int i = 0; i < 120; ++i)
            records.append(draw(QDate(2020, 1, 3).addDays(7 * i),
                                {1 + i % 40, 2 + i % 40, 3 + i % 40, 4 + i % 40, 5 + i % 46}, 1,
                                2));
        const DrawSource many = DrawSource::fromRecords(records);
        const DateWindow all{QDate(2020, 1, 1), QDate(2030, 1, 1)};
        StatisticsChart c;
        // A real view gives the scene the text items that are checked below.
        QChartView view(c.chart());
        c.setView(&view);
        view.resize(680, 380);
        view.show();
        QVERIFY(testsupport::waitExposed(&view));
        for (const StatisticsResult &r : {computeStatistic(Statistic::CrossSums, many, all),
                                          computeStatistic(Statistic::Distribution, many, all)}) {
            QVERIFY(c.show(r));
            QCoreApplication::processEvents();
            QStringList texts;
            // Collects the visible text in the scene, where the axis title must appear.
            for (QGraphicsItem *item : view.scene()->items())
                if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && text->isVisible())
                    texts << text->toPlainText().replace(QChar(0xA0), QLatin1Char(' '));
            QVERIFY2(texts.contains(r.title), qPrintable(texts.join(QLatin1String(" | "))));
            // Number labels stay visible up to 60 bars; above that their brush turns transparent.
            const bool readable = r.count() <= 60;
            QCOMPARE(c.bottomAxis()->labelsBrush().color().alpha() > 0, readable);
        }
    }

    void wholeNumberTicks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("runs of four, 0..1") << int(Statistic::RunsOfFour);
        QTest::newRow("distribution, 0..3") << int(Statistic::Distribution);
        QTest::newRow("euro overdue") << int(Statistic::EuroOverdue);
    }
    void wholeNumberTicks()
    {
        QFETCH(int, kind);
        StatisticsChart c;
        QVERIFY(c.show(computeStatistic(Statistic(kind), source(), kAll)));
        const QValueAxis *a = c.leftAxis();
        // Ticks are anchored at the axis minimum and step by a whole number of at least one.
        QCOMPARE(a->tickType(), QValueAxis::TicksDynamic);
        QCOMPARE(a->tickAnchor(), a->min());
        QVERIFY(a->tickInterval() >= 1.0);
        QCOMPARE(a->tickInterval(), std::floor(a->tickInterval()));
    }

    void pairsWithRefusedFloorEndsQuietly()
    {
        // after a chart whose axis ends at 0, the floor of 1 is refused: bars shown, nothing else
        StatisticsChart c;
        QVERIFY(!c.show(computeStatistic(Statistic::Distribution, source(), kNone)));
        // Euro overdue over no draws is accepted and leaves the axis maximum at 0.
        QVERIFY(c.show(computeStatistic(Statistic::EuroOverdue, source(), kNone)));
        const QString before = c.title();
        QCOMPARE(c.axis().maximum, 0.0);
        StatisticsOptions o;
        o.chosenNumber = 3;
        // PairsWith needs a floor of 1, which the model refuses above a maximum of 0: show returns
        // false, yet the bars are replaced, barValue(1), number 2 with 3, being 2; the title and
        // axis stay.
        QVERIFY(!c.show(computeStatistic(Statistic::PairsWith, source(), kAll, o)));
        QCOMPARE(c.barCount(), 50);
        QCOMPARE(c.barValue(1), 2.0);
        QCOMPARE(c.title(), before);
        QVERIFY(!c.axis().automatic);
        QCOMPARE(c.axis().maximum, 0.0);

        // a chosen number never drawn: its maximum 0 lies below the floor
        QVERIFY(c.show(computeStatistic(Statistic::Distribution, source(), kAll)));
        // After the distribution's maximum 3 the floor of 1 is accepted; number 30 is never drawn,
        // so its maximum 0 is then refused and the minimum stays at 1.
        o.chosenNumber = 30;
        QVERIFY(!c.show(computeStatistic(Statistic::PairsWith, source(), kAll, o)));
        QCOMPARE(c.axis().minimum, 1.0);
    }

    // A chart in a visible view, which takes each statistic at once over the bars it showed
    // before, ends up as a chart that builds its items once from the last one.
    void redrawMatchesAChartBuiltOnce_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        const int distribution = int(Statistic::Distribution);
        QTest::newRow("distribution twice") << distribution << distribution;
        QTest::newRow("distribution, then overdue") << distribution << int(Statistic::Overdue);
        QTest::newRow("distribution, then pairs with 3")
            << distribution << int(Statistic::PairsWith);
        QTest::newRow("pairs with 3, then distribution")
            << int(Statistic::PairsWith) << distribution;
        QTest::newRow("pairs, then runs of four")
            << int(Statistic::Pairs) << int(Statistic::RunsOfFour);
        QTest::newRow("euro overdue, then distribution")
            << int(Statistic::EuroOverdue) << distribution;
    }
    void redrawMatchesAChartBuiltOnce()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        StatisticsOptions o;
        o.chosenNumber = 3;
        // Chosen number 3 is passed with every kind.
        auto compute = [&](int kind) {
            return computeStatistic(Statistic(kind), source(), kAll, o);
        };
        StatisticsChart c;
        QChartView view(c.chart());
        c.setView(&view);
        view.show();
        // With the view shown, each show applies at once and nothing stays pending.
        c.show(compute(before));
        QVERIFY(!c.pending());
        c.show(compute(after));
        QVERIFY(!c.pending());
        StatisticsChart fresh; // no view: its items follow only when asked for
        fresh.show(compute(before));
        fresh.show(compute(after));
        QVERIFY(fresh.pending());

        // Redrawing must not pile up bar sets: one set remains.
        QCOMPARE(c.series2()->count(), 1);
        QCOMPARE(c.barCount(), fresh.barCount());
        for (int i = 0; i < fresh.barCount(); ++i) {
            QCOMPARE(c.barValue(i), fresh.barValue(i));
            QCOMPARE(c.barColour(i), fresh.barColour(i));
        }
        QCOMPARE(c.bottomAxis()->categories(), fresh.bottomAxis()->categories());
        QCOMPARE(c.leftAxis()->min(), fresh.leftAxis()->min());
        QCOMPARE(c.leftAxis()->max(), fresh.leftAxis()->max());
        QCOMPARE(c.leftAxis()->tickInterval(), fresh.leftAxis()->tickInterval());
        QCOMPARE(c.bottomAxis()->titleText(), fresh.bottomAxis()->titleText());
    }

    // Drawn while its view is hidden, the chart takes its bars when the view is shown.
    void hiddenViewShowsTheChartWhenShown()
    {
        StatisticsChart c;
        QChartView view(c.chart());
        c.setView(&view);
        QVERIFY(c.show(computeStatistic(Statistic::Distribution, source(), kAll)));
        // clearBars empties the bars, so a category count of 0 below shows the overdue result has
        // not reached the axis yet.
        c.clearBars();
        QVERIFY(c.show(computeStatistic(Statistic::Overdue, source(), kAll)));
        const QString title = c.title();
        QVERIFY(c.pending());
        QCOMPARE(view.chart()->axes(Qt::Horizontal).value(0)->property("count").toInt(), 0);

        // Showing the view applies the pending result.
        view.show();
        QVERIFY(!c.pending());
        // value(1) is the second series, the one that carries the bars.
        auto *series2 = qobject_cast<QBarSeries *>(view.chart()->series().value(1));
        QVERIFY(series2 && series2->isVisible());
        QCOMPARE(series2->count(), 1);
        const StatisticsResult overdue = computeStatistic(Statistic::Overdue, source(), kAll);
        QCOMPARE(series2->barSets().first()->count(), overdue.count());
        for (int i = 0; i < overdue.count(); ++i)
            QCOMPARE(series2->barSets().first()->at(i), overdue.value(i));
        auto *values = qobject_cast<QValueAxis *>(view.chart()->axes(Qt::Vertical).value(0));
        QVERIFY(values);
        QCOMPARE(values->min(), overdue.minimum);
        QCOMPARE(values->max(), overdue.maximum);
        QCOMPARE(c.title(), title);
    }

    void axisModelRefuses()
    {
        // Limits start at 0; here the maximum is set to 5.
        ValueAxisModel a;
        a.maximum = 5;
        // 6 lies above the maximum 5 and is refused; 2 is then accepted, and a maximum of 1 would
        // lie below it and is refused.
        QVERIFY(!a.setMinimum(6));
        QCOMPARE(a.minimum, 0.0);
        QVERIFY(a.setMinimum(2));
        QVERIFY(!a.setMaximum(1));
        QCOMPARE(a.maximum, 5.0);
    }
};

int main(int argc, char **argv)
{
    // The temporary home is set up before QApplication exists and lives until qExec returns.
    QTemporaryDir home;
    testsupport::useTemporaryHome(home);
    QApplication app(argc, argv);
    TestStatisticsChart t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_statisticschart.moc"
