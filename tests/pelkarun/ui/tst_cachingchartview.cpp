// The chart view that paints its last picture again: what it puts on the window is always what a
// full paint of the chart gives, and an unchanged chart shown again is not drawn anew.
#include "pelkarun/ui/generation/cachingchartview.h"
#include "pelkarun/ui/generation/statisticschart.h"

#include "support/testhome.h"
#include "support/waiting.h"
#include "tests/pelkarun/drawrecords.h"

#include <QApplication>
#include <QBackingStore>
#include <QBarSeries>
#include <QBarSet>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace pelkarun;
using testsupport::draw;

namespace {

const DrawSource &source()
{
    static const DrawSource s = DrawSource::fromRecords({
        draw(QDate(2020, 1, 3), {1, 2, 3, 4, 5}, 1, 2),
        draw(QDate(2020, 1, 10), {2, 3, 4, 47, 48}, 3, 4),
        draw(QDate(2020, 1, 17), {3, 47, 48, 49, 50}, 1, 5),
        draw(QDate(2020, 1, 24), {7, 17, 27, 37, 50}, 2, 9),
    });
    return s;
}

const DateWindow kAll{QDate(2020, 1, 1), QDate(2020, 1, 31)};

// An item of the chart's scene that counts how often it is drawn.
class PaintCounter : public QGraphicsRectItem {
public:
    PaintCounter() : QGraphicsRectItem(0, 0, 4, 4) {}
    void paint(QPainter *p, const QStyleOptionGraphicsItem *o, QWidget *w) override
    {
        ++paints;
        QGraphicsRectItem::paint(p, o, w);
    }
    int paints = 0;
};

// The chart on a page of a stack, as on the main window, with an empty page to turn to.
struct Page {
    QStackedWidget stack;
    QWidget *other = new QWidget;
    StatisticsChart chart;
    CachingChartView *view = nullptr;
    PaintCounter *counter = new PaintCounter;

    Page()
    {
        view = new CachingChartView(chart.chart());
        view->setRenderHint(QPainter::Antialiasing);
        chart.setView(view);
        view->scene()->addItem(counter);
        stack.addWidget(view);
        stack.addWidget(other);
        stack.resize(684, 398);
    }
    bool show()
    {
        stack.show();
        stack.activateWindow();
        return testsupport::waitExposed(&stack) && testsupport::waitActive(&stack);
    }
    void turnAway() { stack.setCurrentWidget(other); }
    void turnBack() { stack.setCurrentWidget(view); }

    // What the window holds where the chart is: what the user sees.
    QImage onScreen() const
    {
        QWidget *area = view->viewport();
        const auto *window = static_cast<const QImage *>(stack.backingStore()->paintDevice());
        const qreal ratio = window->devicePixelRatio();
        const QRect r(area->mapTo(&stack, QPoint()) * ratio, area->size() * ratio);
        return window->copy(r).convertToFormat(QImage::Format_ARGB32);
    }
    // The chart drawn from scratch.
    QImage drawnAnew() const
    {
        view->forgetPicture();
        return view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
};

StatisticsResult overdue() { return computeStatistic(Statistic::Overdue, source(), kAll); }
StatisticsResult distribution()
{
    return computeStatistic(Statistic::Distribution, source(), kAll);
}

} // namespace

class TestCachingChartView : public QObject {
    Q_OBJECT
private slots:
    // Turned away from and back to, an unchanged chart is copied, not drawn: its items are not
    // painted again, and the window holds what a full paint gives.
    void unchangedChartIsNotDrawnAgain()
    {
        Page page;
        QVERIFY(page.chart.show(distribution()));
        QVERIFY(page.show());
        WAIT_VERIFY(page.view->hasPicture(), 5000);
        const QImage first = page.onScreen();
        const int paints = page.counter->paints;
        QVERIFY(paints > 0);

        page.turnAway();
        QCoreApplication::processEvents();
        page.turnBack();
        page.stack.repaint();
        QCOMPARE(page.counter->paints, paints);
        QVERIFY(page.view->hasPicture());
        QCOMPARE(page.onScreen(), first);

        // the same statistic drawn again changes nothing in the chart
        QVERIFY(page.chart.show(distribution()));
        page.view->viewport()->repaint();
        QCoreApplication::processEvents();
        QCOMPARE(page.counter->paints, paints);
        QCOMPARE(page.onScreen(), first);

        QCOMPARE(first, page.drawnAnew());
    }

    // Each way a chart changes makes the next paint draw it anew; the window then holds the new
    // chart, as a paint from scratch after all pending work draws it.
    void changedChartIsDrawnAnew_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("statistic drawn while shown, painted in the same call")
            << QStringLiteral("shown");
        QTest::newRow("statistic drawn while turned away") << QStringLiteral("hidden");
        QTest::newRow("a bar changed through the series") << QStringLiteral("bar");
        QTest::newRow("a bar changed through the series, painted in the same call")
            << QStringLiteral("bar at once");
        QTest::newRow("the view resized") << QStringLiteral("resize");
    }
    void changedChartIsDrawnAnew()
    {
        QFETCH(QString, change);
        Page page;
        QVERIFY(page.chart.show(distribution()));
        QVERIFY(page.show());
        WAIT_VERIFY(page.view->hasPicture(), 5000);
        const QImage before = page.onScreen();

        QImage shown;
        if (change == QLatin1String("shown")) {
            // the statistic, then at once a paint of the chart
            QVERIFY(page.chart.show(overdue()));
            page.view->viewport()->repaint();
            shown = page.onScreen();
            QCoreApplication::processEvents();
        } else if (change == QLatin1String("hidden")) {
            page.turnAway();
            QCoreApplication::processEvents();
            QVERIFY(page.chart.show(overdue()));
            page.turnBack();
            page.view->viewport()->repaint();
            shown = page.onScreen();
            QCoreApplication::processEvents();
        } else if (change == QLatin1String("bar")) {
            // a pointer to the bars taken before the picture: changed later, through the series
            QBarSet *set = page.chart.series2()->barSets().value(0);
            QVERIFY(set);
            page.view->viewport()->repaint();
            QVERIFY(page.view->hasPicture());
            set->replace(6, set->at(6) + 2); // number 7: one bar taller than the others
            WAIT_VERIFY(page.onScreen() != before, 5000);
            shown = page.onScreen();
        } else if (change == QLatin1String("bar at once")) {
            QBarSet *set = page.chart.series2()->barSets().value(0);
            QVERIFY(set);
            set->replace(6, set->at(6) + 2);
            page.view->viewport()->repaint();
            shown = page.onScreen();
            QCoreApplication::processEvents();
        } else {
            const QSize area = page.view->viewport()->size();
            page.stack.resize(600, 350);
            WAIT_VERIFY(page.view->viewport()->size() != area, 5000);
            WAIT_VERIFY(page.view->hasPicture(), 5000);
            shown = page.onScreen();
        }
        QVERIFY(shown != before);
        QCOMPARE(shown, page.drawnAnew());
    }
};

int main(int argc, char **argv)
{
    QTemporaryDir home;
    testsupport::useTemporaryHome(home);
    QApplication app(argc, argv);
    TestCachingChartView t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_cachingchartview.moc"
