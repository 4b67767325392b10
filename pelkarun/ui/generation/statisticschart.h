#pragma once
// Shows a statistic's result in the chart page's bar chart. The chart is only a view: the
// generator reads the result itself. The value axis refuses a minimum above its maximum and a
// maximum below its minimum, so the pairs-with chart ends quietly where the axis refuses its floor.
#include "pelkarun/core/generation/statistics.h"

#include <QChart>
#include <QColor>
#include <QObject>
#include <QPointer>

class QBarSeries;
class QBarCategoryAxis;
class QValueAxis;

namespace pelkarun {

struct ValueAxisModel {
    double minimum = 0.0;
    double maximum = 0.0;
    bool automatic = true;
    bool setMinimum(double v); // false (unchanged) when above the maximum
    bool setMaximum(double v); // false (unchanged) when below the minimum
};

class StatisticsChart : public QObject {
    Q_OBJECT
public:
    static QColor red() { return QColor(255, 0, 0); }
    static QColor green() { return QColor(0, 128, 0); }
    static QColor blue() { return QColor(0, 0, 255); }

    explicit StatisticsChart(QObject *parent = nullptr);
    ~StatisticsChart() override;

    QChart *chart() const { return Chart1; } // objectName "Chart1"
    QBarSeries *series2() const { return Series2; }
    QBarSeries *series1() const { return Series1; }
    QBarCategoryAxis *bottomAxis() const { return BottomAxis; }
    QValueAxis *leftAxis() const { return LeftAxis; }
    const ValueAxisModel &axis() const { return m_axis; }
    // The category axis title as the statistic gave it (the axis holds it as rich text).
    QString title() const { return m_title; }

    // Draws the bars, sets the value axis and the category axis title. Returns false where the
    // handler ends before its title (the title and the status text then stay as they were).
    bool show(const StatisticsResult &result);

    // Series2 active and empty, Series1 off; the axis and the title stay (the database rules).
    void clearBars();

    // The bar at index i as drawn: value and colour.
    int barCount() const;
    double barValue(int index) const;
    QColor barColour(int index) const;

private:
    void applyAxis(double largestBar);
    void setTitle(const QString &title);

    QPointer<QChart> Chart1;
    QBarSeries *Series1 = nullptr;
    QBarSeries *Series2 = nullptr;
    QBarCategoryAxis *BottomAxis = nullptr;
    QValueAxis *LeftAxis = nullptr;
    ValueAxisModel m_axis;
    QString m_title;
    qreal m_titlePointSize = 0; // the axis title's designed size
};

} // namespace pelkarun
