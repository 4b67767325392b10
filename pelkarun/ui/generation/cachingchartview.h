#pragma once
// A chart view that keeps the picture it painted last and paints that again while nothing in
// the chart has changed. A generator run brings the chart page to the front and back on every
// click; with the chart as the last click left it, that repaint is a copy instead of a drawing
// of every bar, grid line and label.
//
// The picture is taken from what the view has just painted onto the window, so it holds the
// very pixels a full paint gives. It is dropped when the scene reports a change, when the view
// is resized, scrolled or restyled, and when the owner of the chart says so
// (StatisticsChart, which changes the chart items in the same call as a repaint that must
// already show them).
#include <QChartView>
#include <QImage>

namespace pelkarun {

class CachingChartView : public QChartView {
public:
    explicit CachingChartView(QChart *chart, QWidget *parent = nullptr);

    // The chart changed (or may have): the next paint draws it anew.
    void forgetPicture() { m_picture = QImage(); }
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void keepPicture(const QPaintEvent *event);

    QImage m_picture; // the viewport as painted, in device pixels
};

} // namespace pelkarun
