#include "pelkarun/ui/generation/statisticschart.h"

#include "pelkarun/ui/generation/cachingchartview.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QValueAxis>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace pelkarun {

namespace {
const char *const kSeries2 = "Series2"; // the label of the bars a statistic draws
} // namespace

bool ValueAxisModel::setMinimum(double v)
{
    if (v > maximum)
        return false;
    minimum = v;
    return true;
}

bool ValueAxisModel::setMaximum(double v)
{
    if (v < minimum)
        return false;
    maximum = v;
    return true;
}

StatisticsChart::StatisticsChart(QObject *parent) : QObject(parent)
{
    Chart1 = new QChart();
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->legend()->hide();
    Series1 = new QBarSeries();
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setName(QStringLiteral("Series1"));
    Series2 = new QBarSeries();
    Series2->setObjectName(QStringLiteral("Series2"));
    Series2->setName(QStringLiteral("Series2"));
    Series2->setLabelsVisible(false);
    Series1->setLabelsVisible(false);
    Series2->setBarWidth(0.8);
    Chart1->addSeries(Series1);
    Chart1->addSeries(Series2);
    BottomAxis = new QBarCategoryAxis();
    BottomAxis->setObjectName(QStringLiteral("BottomAxis"));
    // Fifty and more categories: upright, smaller numbers fit where level ones show as "..."
    BottomAxis->setLabelsAngle(-90);
    BottomAxis->setTruncateLabels(false);
    QFont numbers = BottomAxis->labelsFont();
    numbers.setPointSizeF(numbers.pointSizeF() * 0.8);
    BottomAxis->setLabelsFont(numbers);
    m_numbersBrush = BottomAxis->labelsBrush();
    LeftAxis = new QValueAxis();
    LeftAxis->setObjectName(QStringLiteral("LeftAxis"));
    LeftAxis->setLabelFormat(QStringLiteral("%d"));
    // counts are whole numbers: ticks on whole numbers only, so "%d" never repeats a label
    LeftAxis->setTickType(QValueAxis::TicksDynamic);
    Chart1->addAxis(BottomAxis, Qt::AlignBottom);
    Chart1->addAxis(LeftAxis, Qt::AlignLeft);
    for (QBarSeries *s : {Series1, Series2}) {
        s->attachAxis(BottomAxis);
        s->attachAxis(LeftAxis);
    }
    Series1->setVisible(false);
    m_titlePointSize = BottomAxis->titleFont().pointSizeF();
}

StatisticsChart::~StatisticsChart()
{
    // a chart placed in a view belongs to that view (which may be gone already)
    if (Chart1 && !Chart1->scene())
        delete Chart1.data();
}

void StatisticsChart::setView(QWidget *view)
{
    if (m_view)
        m_view->removeEventFilter(this);
    if (m_scene)
        m_scene->removeEventFilter(this);
    m_view = view;
    m_scene = nullptr;
    m_pictureView = dynamic_cast<CachingChartView *>(view);
    if (view)
        view->installEventFilter(this);
    if (auto *graphicsView = qobject_cast<QGraphicsView *>(view);
        graphicsView && graphicsView->scene()) {
        m_scene = graphicsView->scene();
        m_scene->installEventFilter(this);
    }
    if (onDisplay())
        updateItems();
}

bool StatisticsChart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Show)
        updateItems(); // before the view paints
    // The view tells its scene "window (de)activated" whenever the chart page is shown or
    // hidden; the scene then sorts all its items and marks the whole chart for repainting. The
    // chart draws in its own colours whether active or not, so the page switches of a
    // generator run need none of that.
    if (watched == m_scene
        && (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate))
        return true;
    return QObject::eventFilter(watched, event);
}

bool StatisticsChart::onDisplay() const { return m_view && m_view->isVisible(); }

QChart *StatisticsChart::chart() const
{
    handOut();
    return Chart1;
}

QBarSeries *StatisticsChart::series2() const
{
    handOut();
    return Series2;
}

QBarSeries *StatisticsChart::series1() const
{
    handOut();
    return Series1;
}

QBarCategoryAxis *StatisticsChart::bottomAxis() const
{
    handOut();
    return BottomAxis;
}

QValueAxis *StatisticsChart::leftAxis() const
{
    handOut();
    return LeftAxis;
}

void StatisticsChart::handOut() const
{
    updateItems();
    // whoever gets an item may change it and repaint before the scene tells the view
    if (m_pictureView)
        m_pictureView->forgetPicture();
}

bool StatisticsChart::show(const StatisticsResult &r)
{
    m_bars = r.bars;
    m_categories.clear();
    m_categories.reserve(r.bars.size());
    double largest = 0.0;
    for (const StatisticBar &b : r.bars) {
        m_categories << QString::number(b.x);
        largest = std::max(largest, b.y);
    }
    m_pendingBars = Bars::Shown;
    m_pendingCategories = true;
    m_pendingAxis = true;

    bool complete = true;
    if (r.kind == Statistic::PairsWith) {
        m_axis.automatic = false;
        if (!m_axis.setMinimum(r.axisFloor) || !m_axis.setMaximum(r.chosenMaximum)
            || !m_axis.setMinimum(r.chosenMinimum))
            complete = false; // refused: the handler ends quietly
    } else if (r.limitsFixed) {
        m_axis.setMinimum(r.axisFloor);
        m_axis.setMaximum(r.maximum);
        m_axis.setMinimum(r.minimum);
        m_axis.automatic = false;
    } else {
        m_axis.automatic = true;
    }
    if (m_axis.automatic) {
        // bars start at 0 and scale to the largest one; the limits follow once drawn
        m_axis.minimum = 0.0;
        m_axis.maximum = largest;
    }
    if (complete && r.titleSet) {
        m_title = r.title;
        m_pendingTitle = true;
        StatisticsResult source;
        source.kind = r.kind;
        source.title = r.title;
        source.titleSet = r.titleSet;
        source.draws = r.draws;
        source.total = r.total;
        source.averageCrossSum = r.averageCrossSum;
        m_titleSource = source;
    }
    if (onDisplay())
        updateItems();
    emit drawn();
    return complete && r.titleSet;
}

void StatisticsChart::retitle(const StatisticsOptions &o)
{
    if (!m_titleSource)
        return;
    const QString title = statisticTitle(*m_titleSource, o);
    if (title == m_title)
        return;
    m_title = title;
    m_pendingTitle = true;
    if (onDisplay())
        updateItems();
}

void StatisticsChart::clearBars()
{
    if (m_pendingBars == Bars::Cleared)
        return; // the rules run per attempt: clearing again costs nothing
    m_pendingBars = Bars::Cleared;
    if (onDisplay())
        updateItems();
}

void StatisticsChart::updateItems() const
{
    bool changed = false;
    if (m_pendingBars != Bars::Unchanged)
        changed = updateBars() || changed;
    if (m_pendingCategories)
        changed = updateCategories() || changed;
    if (m_pendingAxis)
        changed = updateAxis() || changed;
    if (m_pendingTitle)
        changed = updateTitle() || changed;
    // The chart lays itself out from the event loop; shown now, it is laid out before it is
    // painted (a title, for one, reaches the chart only in its layout).
    if (onDisplay())
        if (QGraphicsLayout *layout = Chart1->layout(); layout && !layout->isActivated()) {
            layout->activate();
            changed = true;
        }
    // A repaint may follow in the same call, before the scene reports the change to the view.
    if (changed && m_pictureView)
        m_pictureView->forgetPicture();
}

bool StatisticsChart::updateBars() const
{
    const Bars what = m_pendingBars;
    m_pendingBars = Bars::Unchanged;
    bool changed = Series1->isVisible() || !Series2->isVisible();
    Series1->setVisible(false);
    Series2->setVisible(true);
    const QList<QBarSet *> sets = Series2->barSets();
    if (what == Bars::Cleared) {
        if (sets.isEmpty())
            return changed;
        Series2->clear();
        return true;
    }

    QList<qreal> values;
    values.reserve(m_bars.size());
    QList<int> redBars;
    bool blueBars = false;
    for (int i = 0; i < m_bars.size(); ++i) {
        const StatisticBar &b = m_bars[i];
        values << b.y;
        if (b.colour == BarColour::Red)
            redBars << i;
        else if (b.colour == BarColour::Blue)
            blueBars = true;
    }
    const QColor colour = blueBars ? blue() : green();
    // A new bar set lays the whole chart out anew (its axes' labels included): as many bars as
    // before take their new values in place, and the same bars again change nothing.
    QBarSet *set = sets.size() == 1 ? sets.first() : nullptr;
    if (set && set->label() == QLatin1String(kSeries2) && set->count() == values.size()) {
        for (int i = 0; i < values.size(); ++i)
            if (set->at(i) != values[i]) {
                set->replace(i, values[i]);
                changed = true;
            }
        if (set->color() != colour) {
            set->setColor(colour);
            set->setBorderColor(colour);
            changed = true;
        }
        for (int i = 0, r = 0; i < values.size(); ++i) {
            const bool selected = r < redBars.size() && redBars[r] == i;
            r += selected;
            if (set->isBarSelected(i) != selected) {
                set->setBarSelected(i, selected);
                changed = true;
            }
        }
        return changed;
    }
    if (!sets.isEmpty())
        Series2->clear();
    set = new QBarSet(QString::fromLatin1(kSeries2));
    set->append(values);
    set->setColor(colour);
    set->setBorderColor(colour);
    set->setSelectedColor(red());
    set->selectBars(redBars);
    Series2->append(set);
    return true;
}

bool StatisticsChart::updateCategories() const
{
    m_pendingCategories = false;
    bool changed = false;
    // new categories lay the axis out anew: only when they differ
    if (BottomAxis->categories() != m_categories) {
        BottomAxis->clear();
        BottomAxis->setCategories(m_categories);
        changed = true;
    }
    // Upright numbers need about ten pixels each; denser ones would print over each other. They
    // are drawn in no colour rather than hidden: hidden ones cut the axis title down to "...".
    const QBrush brush =
        m_categories.size() <= 60 ? m_numbersBrush : QBrush(Qt::transparent, Qt::SolidPattern);
    if (BottomAxis->labelsBrush() != brush) {
        BottomAxis->setLabelsBrush(brush);
        changed = true;
    }
    return changed;
}

bool StatisticsChart::updateTitle() const
{
    m_pendingTitle = false;
    // The axis shows its title as rich text, which folds runs of blanks and reads "<" as markup;
    // the titles rely on their blanks and may come from language files.
    QString html = m_title.toHtmlEscaped();
    html.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    // a long title (the pairs-with summary) is set smaller rather than cut off
    QFont font = BottomAxis->titleFont();
    font.setPointSizeF(m_titlePointSize);
    const qreal plot = Chart1->plotArea().width();
    const qreal room = plot > 300 ? plot - 10 : 580.0;
    while (font.pointSizeF() > 6 && QFontMetricsF(font).horizontalAdvance(m_title) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    if (BottomAxis->titleFont() == font && BottomAxis->titleText() == html)
        return false;
    BottomAxis->setTitleFont(font);
    BottomAxis->setTitleText(html);
    return true;
}

bool StatisticsChart::updateAxis() const
{
    m_pendingAxis = false;
    const double interval = std::max(1.0, std::ceil((m_axis.maximum - m_axis.minimum) / 8.0));
    if (LeftAxis->tickInterval() == interval && LeftAxis->tickAnchor() == m_axis.minimum
        && LeftAxis->min() == m_axis.minimum && LeftAxis->max() == m_axis.maximum)
        return false;
    // Interval and anchor only mark the chart for its next layout; a new range labels the axis
    // at once and, when its labels need another width than the layout last gave them, lays the
    // whole chart out on the spot. Set after them, the range finds the axis marked already and
    // leaves the layout to the one pass that follows all changes.
    LeftAxis->setTickInterval(interval);
    LeftAxis->setTickAnchor(m_axis.minimum);
    LeftAxis->setRange(m_axis.minimum, m_axis.maximum);
    return true;
}

QBarSet *StatisticsChart::shownSet() const
{
    updateItems();
    const QList<QBarSet *> sets = Series2->barSets();
    return sets.isEmpty() ? nullptr : sets.first();
}

int StatisticsChart::barCount() const
{
    QBarSet *set = shownSet();
    return set ? int(set->count()) : 0;
}

double StatisticsChart::barValue(int index) const
{
    QBarSet *set = shownSet();
    return !set || index < 0 || index >= set->count() ? 0.0 : set->at(index);
}

QColor StatisticsChart::barColour(int index) const
{
    QBarSet *set = shownSet();
    if (!set)
        return {};
    return set->isBarSelected(index) ? set->selectedColor() : set->color();
}

} // namespace pelkarun
