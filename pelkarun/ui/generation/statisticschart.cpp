#include "pelkarun/ui/generation/statisticschart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFontMetricsF>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace pelkarun {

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
}

StatisticsChart::~StatisticsChart()
{
    // a chart placed in a view belongs to that view (which may be gone already)
    if (Chart1 && !Chart1->scene())
        delete Chart1.data();
}

bool StatisticsChart::show(const StatisticsResult &r)
{
    Series1->setVisible(false);
    Series2->setVisible(true);
    Series2->clear();

    auto *set = new QBarSet(QStringLiteral("Series2"));
    QStringList categories;
    QList<int> redBars;
    bool blueBars = false;
    double largest = 0.0;
    for (int i = 0; i < r.bars.size(); ++i) {
        const StatisticBar &b = r.bars[i];
        *set << b.y;
        categories << QString::number(b.x);
        largest = std::max(largest, b.y);
        if (b.colour == BarColour::Red)
            redBars << i;
        else if (b.colour == BarColour::Blue)
            blueBars = true;
    }
    set->setColor(blueBars ? blue() : green());
    set->setBorderColor(set->color());
    set->setSelectedColor(red());
    set->selectBars(redBars);
    Series2->append(set);
    BottomAxis->clear();
    BottomAxis->setCategories(categories);
    // upright numbers need about ten pixels each; denser ones would print over each other
    BottomAxis->setLabelsVisible(categories.size() <= 60);

    if (r.kind == Statistic::PairsWith) {
        m_axis.automatic = false;
        if (!m_axis.setMinimum(r.axisFloor) || !m_axis.setMaximum(r.chosenMaximum)
            || !m_axis.setMinimum(r.chosenMinimum)) {
            applyAxis(largest);
            return false; // refused: the handler ends quietly
        }
    } else if (r.limitsFixed) {
        m_axis.setMinimum(r.axisFloor);
        m_axis.setMaximum(r.maximum);
        m_axis.setMinimum(r.minimum);
        m_axis.automatic = false;
    } else {
        m_axis.automatic = true;
    }
    applyAxis(largest);

    if (!r.titleSet)
        return false;
    setTitle(r.title);
    return true;
}

void StatisticsChart::setTitle(const QString &title)
{
    m_title = title;
    // The axis shows its title as rich text, which folds runs of blanks and reads "<" as markup;
    // the titles rely on their blanks and may come from language files.
    QString html = title.toHtmlEscaped();
    html.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    // a long title (the pairs-with summary) is set smaller rather than cut off
    QFont font = BottomAxis->titleFont();
    font.setPointSizeF(m_titlePointSize > 0 ? m_titlePointSize : font.pointSizeF());
    if (m_titlePointSize <= 0)
        m_titlePointSize = font.pointSizeF();
    const qreal plot = Chart1->plotArea().width();
    const qreal room = plot > 300 ? plot - 10 : 580.0;
    while (font.pointSizeF() > 6 && QFontMetricsF(font).horizontalAdvance(title) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    BottomAxis->setTitleFont(font);
    BottomAxis->setTitleText(html);
}

void StatisticsChart::applyAxis(double largestBar)
{
    if (m_axis.automatic) {
        // bars start at 0 and scale to the largest one; the limits follow once drawn
        m_axis.minimum = 0.0;
        m_axis.maximum = largestBar;
    }
    LeftAxis->setRange(m_axis.minimum, m_axis.maximum);
    LeftAxis->setTickAnchor(m_axis.minimum);
    LeftAxis->setTickInterval(std::max(1.0, std::ceil((m_axis.maximum - m_axis.minimum) / 8.0)));
}

void StatisticsChart::clearBars()
{
    Series1->setVisible(false);
    Series2->setVisible(true);
    if (!Series2->barSets().isEmpty()) // the rules run per attempt: clearing nothing costs nothing
        Series2->clear();
}

int StatisticsChart::barCount() const
{
    const QList<QBarSet *> sets = Series2->barSets();
    return sets.isEmpty() ? 0 : int(sets.first()->count());
}

double StatisticsChart::barValue(int index) const
{
    const QList<QBarSet *> sets = Series2->barSets();
    return sets.isEmpty() || index < 0 || index >= sets.first()->count() ? 0.0
                                                                         : sets.first()->at(index);
}

QColor StatisticsChart::barColour(int index) const
{
    const QList<QBarSet *> sets = Series2->barSets();
    if (sets.isEmpty())
        return {};
    return sets.first()->isBarSelected(index) ? sets.first()->selectedColor()
                                              : sets.first()->color();
}

} // namespace pelkarun
