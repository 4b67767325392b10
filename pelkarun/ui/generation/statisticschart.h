#pragma once
// Shows a statistic's result in the chart page's bar chart. The chart is only a view: the
// generator reads the result itself. The value axis refuses a minimum above its maximum and a
// maximum below its minimum, so the pairs-with chart ends quietly where the axis refuses its floor.
//
// Laying out a chart costs milliseconds, and a generator run draws statistics nobody sees (the
// euro charts behind the tip page, each replaced by the next). So while the chart's view is not
// visible, a statistic only becomes the chart's content; the chart items follow when the view is
// shown, or at once when anyone asks for them.
#include "pelkarun/core/generation/statistics.h"

#include <QChart>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>

class QBarSeries;
class QBarSet;
class QBarCategoryAxis;
class QValueAxis;

namespace pelkarun {

class CachingChartView;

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

    // The view that shows the chart: the chart items are brought up to date when it is shown.
    void setView(QWidget *view);

    // The chart and its items, up to date with what was drawn last.
    QChart *chart() const; // objectName "Chart1"
    QBarSeries *series2() const;
    QBarSeries *series1() const;
    QBarCategoryAxis *bottomAxis() const;
    QValueAxis *leftAxis() const;
    const ValueAxisModel &axis() const { return m_axis; }
    // The category axis title as the statistic gave it (the axis holds it as rich text).
    QString title() const { return m_title; }

    // Draws the bars, sets the value axis and the category axis title. Returns false where the
    // handler ends before its title (the title and the status text then stay as they were).
    bool show(const StatisticsResult &result);

    // The title of the statistic last shown, again in the messages of o (after a language
    // switch); the bars and the axis stay. Nothing changes while no title was shown.
    void retitle(const StatisticsOptions &o);

    // Series2 active and empty, Series1 off; the axis and the title stay (the database rules).
    void clearBars();

    // The bar at index i as drawn: value and colour.
    int barCount() const;
    double barValue(int index) const;
    QColor barColour(int index) const;

    // True while the chart items lag behind what was drawn (the view is hidden).
    bool pending() const
    {
        return m_pendingBars != Bars::Unchanged || m_pendingCategories || m_pendingAxis
               || m_pendingTitle;
    }

signals:
    // A statistic became the chart's content (whether or not its view shows it yet).
    void drawn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Bars {
        Unchanged,
        Cleared,
        Shown
    };

    bool onDisplay() const;
    void updateItems() const;  // brings the chart items up to date
    void handOut() const;      // the items leave this class: the view paints them anew
    QBarSet *shownSet() const; // the bars as drawn, if any
    // Each says whether it changed an item.
    bool updateBars() const;
    bool updateCategories() const;
    bool updateAxis() const;
    bool updateTitle() const;

    QPointer<QChart> Chart1;
    QBarSeries *Series1 = nullptr;
    QBarSeries *Series2 = nullptr;
    QBarCategoryAxis *BottomAxis = nullptr;
    QValueAxis *LeftAxis = nullptr;
    QPointer<QWidget> m_view;
    QPointer<QObject> m_scene;                // the view's scene
    QPointer<CachingChartView> m_pictureView; // the view, when it keeps its picture
    ValueAxisModel m_axis;
    QString m_title;
    std::optional<StatisticsResult> m_titleSource; // the figures of the title, without bars
    qreal m_titlePointSize = 0; // the axis title's designed size (long titles shrink)

    // What the chart items still have to take over.
    mutable Bars m_pendingBars = Bars::Unchanged;
    mutable bool m_pendingCategories = false;
    mutable bool m_pendingAxis = false;
    mutable bool m_pendingTitle = false;
    QVector<StatisticBar> m_bars; // the bars last shown
    QBrush m_numbersBrush;        // of the axis's numbers where they are readable
    QStringList m_categories;     // the x values of the bars last shown
};

} // namespace pelkarun
