// The chart page around the statistics: its two tool bars, the links from the parameter tabs,
// the stepping of the pairs-with number and the day-by-day replay of a chart.
#include "pelkarun/ui/generation/chartview.h"

#include "pelkarun/core/generation/chartanimation.h"
#include "pelkarun/ui/generation/cachingchartview.h"
#include "pelkarun/ui/generation/statisticschart.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/regional.h"

#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <utility>

namespace pelkarun {

namespace {

constexpr int kAnimationIntervalMs = 250;
const char *const kAnimationHint =
    "Verlauf der Häufigkeit der gezogenen Zahlen beginnend mit dem aktuellen Datum";

// A tool bar button with a caption, as wide as its caption needs.
QToolButton *barButton(QWidget *bar, const char *name, const QString &text, int &x,
                       int minWidth = 30)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    // The width is the caption's advance plus 14 pixels of padding, but never less than minWidth;
    // the empty-caption distribution button therefore gets exactly its minWidth of 28.
    const int w = std::max(minWidth, QFontMetrics(b->font()).horizontalAdvance(text) + 14);
    b->setGeometry(x, 2, w, 25);
    // x is read and advanced, so chained calls line buttons up left to right with a 2-pixel gap: a
    // 28-wide button at x=2 leaves x at 32 for the next one.
    x += w + 2;
    return b;
}

// Every bar is 684 pixels wide, the chart's own width, and 29 high, which holds the 25-high
// controls placed at y=2.
QFrame *toolBar(QWidget *page, const char *name, int y)
{
    auto *bar = new QFrame(page);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setFrameShape(QFrame::StyledPanel);
    bar->setGeometry(4, y, 684, 29);
    return bar;
}

// The distribution button shows bars instead of a caption.
QIcon barChartIcon()
{
    QPixmap pix(20, 20);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setPen(Qt::NoPen);
    const int heights[] = {8, 14, 5, 17, 11};
    const QColor colours[] = {QColor(0, 128, 0), QColor(255, 0, 0), QColor(0, 128, 0),
                              QColor(255, 0, 0), QColor(0, 128, 0)};
    for (int i = 0; i < 5; ++i) {
        p.setBrush(colours[i]);
        // Five bars 3 pixels wide at a 4-pixel pitch, all standing on y=19; the fourth (i=3,
        // height 17) fills x 13 to 15 from y 2 down.
        p.drawRect(1 + i * 4, 19 - heights[i], 3, heights[i]);
    }
    return QIcon(pix);
}

// Labels that open a chart react to a left click like buttons.
class LabelClicks : public QObject {
public:
    // The window is the parent, so Qt deletes the filter with the window; the handler gets the
    // clicked label as its sender.
    LabelClicks(TForm1 *window, std::function<void(QObject *)> handler)
        : QObject(window), m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_handler(watched);
        // Returning false lets the label handle the release as usual after the handler has run.
        return false;
    }

private:
    std::function<void(QObject *)> m_handler;
};

// A close during a replay stops it first, so that the end date, not the moved picker date, is
// what shut-down stores.
class StopAnimationOnClose : public QObject {
public:
    explicit StopAnimationOnClose(TForm1 *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Installed on the window itself; returning false lets the close go on once the replay is
        // stopped.
        if (watched == m_window && event->type() == QEvent::Close)
            m_window->stopChartAnimation();
        return false;
    }

private:
    TForm1 *m_window;
};

void showChartPage(TForm1 &w)
{
    // Does nothing while either widget is missing, for example before the diagram page is built.
    if (w.PageControl1 && w.TabSheetDiagramm)
        w.PageControl1->setCurrentWidget(w.TabSheetDiagramm);
}

} // namespace

// Uses PageControl1, so the tab widget must already exist when this runs.
void TForm1::buildDiagramPage()
{
    TabSheetDiagramm = new QWidget;
    TabSheetDiagramm->setObjectName(QStringLiteral("TabSheet5"));
    PageControl1->addTab(TabSheetDiagramm, QStringLiteral("Diagramm"));
    QWidget *p = TabSheetDiagramm;

    QFrame *panel6 = toolBar(p, "Panel6", 2);
    int x = 2;
    QToolButton *distribution = barButton(panel6, "SpeedButton2", QString(), x, 28);
    distribution->setIcon(barChartIcon());
    distribution->setToolTip(QStringLiteral("Verteilung der gezogenen Zahlen"));
    barButton(panel6, "SpeedButton9", QStringLiteral("QS"), x)
        ->setToolTip(QStringLiteral("Quersummenverteilung"));
    barButton(panel6, "SpeedButton1", QStringLiteral("2er"), x);
    barButton(panel6, "SpeedButton3", QStringLiteral("3er"), x);
    barButton(panel6, "SpeedButton12", QStringLiteral("4er"), x);
    barButton(panel6, "SpeedButton19", QStringLiteral("Ausstehende"), x);
    barButton(panel6, "SpeedButton20", QStringLiteral("Eurozahl"), x);
    barButton(panel6, "SpeedButton21", QStringLiteral("Eurozahl offen"), x)
        ->setToolTip(QStringLiteral("wie lange sind die einzelnen Sternzahlen überfällig"));
    DateTimePicker2 = new QDateEdit(panel6);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    // Right-aligned in the 684-wide bar with a 4-pixel margin: x = 684 - 4 - 108 = 572.
    DateTimePicker2->setGeometry(684 - 4 - 108, 2, 108, 25);
    DateTimePicker2->setMinimumDate(minimumPickerDate());
    DateTimePicker2->setCalendarPopup(true);
    DateTimePicker2->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateTimePicker2->setDate(minimumPickerDate());
    auto *from = new QLabel(QStringLiteral("Analyse ab"), panel6);
    from->setObjectName(QStringLiteral("Label93"));
    const int fromWidth = from->sizeHint().width();
    // The caption ends 6 pixels left of the picker at whatever width its text needs, so a longer
    // caption grows leftwards.
    from->setGeometry(DateTimePicker2->x() - 6 - fromWidth, 6, fromWidth, 17);

    QFrame *panel23 = toolBar(p, "Panel23", 33);
    x = 2;
    barButton(panel23, "SpeedButton30", QStringLiteral("Paare mit "), x);
    UpDown21 = new QSpinBox(panel23);
    UpDown21->setObjectName(QStringLiteral("UpDown21"));
    // The pairs-with number goes from 1 to 50; SpeedButton29Click steps it within these bounds.
    UpDown21->setRange(1, 50);
    UpDown21->setValue(1);
    UpDown21->setGeometry(x, 2, 56, 25);
    if (auto *edit = UpDown21->findChild<QLineEdit *>())
        edit->setObjectName(QStringLiteral("Edit107"));
    // 56 for the spin box plus the same 2-pixel gap barButton leaves.
    x += 58;
    barButton(panel23, "SpeedButton29", QStringLiteral("nächste"), x);
    for (const char *name : {"BitBtn20", "BitBtn21"}) {
        auto *b = new QPushButton(panel23);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(kAnimationHint));
        // Start and stop share one place at the right end of the bar; only one is visible at a
        // time, and the replay handlers swap them.
        b->setGeometry(684 - 4 - 34, 2, 34, 25);
    }
    // The loop keeps no pointers, so both buttons are looked up again by name.
    auto *start = panel23->findChild<QPushButton *>(QStringLiteral("BitBtn20"));
    auto *stop = panel23->findChild<QPushButton *>(QStringLiteral("BitBtn21"));
    start->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    stop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    // A new page starts idle: play shown, stop hidden.
    stop->hide();

    // The buttons of the same statistics under their longer names; the tool bars offer them.
    const struct {
        const char *name;
        const char *text;
    } named[] = {{"Button2", "Paare suchen"},
                 {"Button3", "Dreier suchen"},
                 {"Button4", "Vierer suchen"},
                 {"Button5", "Ausstehende"},
                 {"Button8", "Sternzahl ausstehende"}};
    for (const auto &n : named) {
        auto *b = new QPushButton(QString::fromUtf8(n.text), p);
        b->setObjectName(QString::fromLatin1(n.name));
        // All five sit hidden at the chart's top-left corner; nothing here shows them.
        b->setGeometry(4, 64, 150, 25);
        b->hide();
    }

    auto *chart = new QChart;
    chart->legend()->hide();
    // The caching view repaints from its stored picture when the page only comes back to the front
    // with the chart unchanged.
    Chart1 = new CachingChartView(chart, p);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setGeometry(4, 64, 684, 398);
    Chart1->setRenderHint(QPainter::Antialiasing);
}

void TForm1::wireChartView()
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kAnimationIntervalMs);
    // re-armed after each step, so a slow step never runs into the next one
    Timer1->setSingleShot(true);
    // Timer1Timer restarts the timer only after a step is done, so the 250 ms are a pause after
    // each step, not a fixed rate.
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });
    // The filter watches the window's own close event.
    installEventFilter(new StopAnimationOnClose(this));

    // The euro tab's links to the overdue euro numbers, beside the frequency links.
    for (const auto &[frequency, name] :
         {std::pair{"Superselten", "SuperAus"}, std::pair{"SpeedButton18", "SpeedButton17"}}) {
        auto *beside = findChild<QToolButton *>(QLatin1String(frequency));
        // A missing frequency button leaves its link out; an existing link of that name is not
        // made twice, so running this again adds nothing.
        if (!beside || findChild<QToolButton *>(QLatin1String(name)))
            continue;
        auto *b = new QToolButton(beside->parentWidget());
        b->setObjectName(QLatin1String(name));
        b->setText(QStringLiteral("Überfällig"));
        b->setToolTip(QStringLiteral("wie lange sind die einzelnen Sternzahlen überfällig"));
        const int w =
            std::max(beside->width(), QFontMetrics(b->font()).horizontalAdvance(b->text()) + 14);
        // Placed 6 pixels right of its neighbour at the same height and top, at least as wide as
        // it, wider if the caption needs.
        b->setGeometry(beside->x() + beside->width() + 6, beside->y(), w, beside->height());
    }

    // Names not found are skipped silently; the clicked button itself is passed on as the sender.
    auto connectTo = [this](const char *name, void (TForm1::*handler)(QObject *)) {
        if (auto *b = findChild<QAbstractButton *>(QLatin1String(name)))
            connect(b, &QAbstractButton::clicked, this,
                    [this, b, handler] { (this->*handler)(b); });
    };
    connectTo("SpeedButton26", &TForm1::SpeedButton26Click);
    connectTo("SpeedButton22", &TForm1::Button5Click);
    connectTo("SpeedButton23", &TForm1::Label89Click);
    connectTo("SpeedButton24", &TForm1::Label91Click);
    connectTo("SpeedButton25", &TForm1::Label90Click);
    connectTo("SuperAus", &TForm1::SuperAusClick);
    connectTo("SpeedButton17", &TForm1::SuperAusClick);
    connectTo("SpeedButton29", &TForm1::SpeedButton29Click);
    connectTo("BitBtn20", &TForm1::BitBtn20Click);
    connectTo("BitBtn21", &TForm1::BitBtn21Click);

    const struct {
        const char *name;
        void (TForm1::*handler)(QObject *);
    } labels[] = {{"Label89", &TForm1::Label89Click},
                  {"Label91", &TForm1::Label91Click},
                  {"Label90", &TForm1::Label90Click},
                  {"Label88", &TForm1::Label88Click}};
    for (const auto &l : labels) {
        if (auto *label = findChild<QLabel *>(QLatin1String(l.name))) {
            // A hand cursor marks the label as clickable; LabelClicks reacts only to a left-button
            // release.
            label->setCursor(Qt::PointingHandCursor);
            label->installEventFilter(
                new LabelClicks(this, [this, h = l.handler](QObject *s) { (this->*h)(s); }));
        }
    }
}

// ---- links ----

void TForm1::SpeedButton26Click(QObject *Sender)
{
    // Each link brings the chart page to the front first, then draws its chart there.
    showChartPage(*this);
    SpeedButton2Click(Sender);
}

void TForm1::Label89Click(QObject *Sender)
{
    showChartPage(*this);
    Button2Click(Sender);
}

void TForm1::Label91Click(QObject *Sender)
{
    showChartPage(*this);
    Button3Click(Sender);
}

void TForm1::Label90Click(QObject *Sender)
{
    showChartPage(*this);
    Button4Click(Sender);
}

void TForm1::Label88Click(QObject *Sender)
{
    showChartPage(*this);
    SpeedButton9Click(Sender);
}

// Unlike the label links, this one does not switch pages.
void TForm1::SuperAusClick(QObject *Sender) { Button8Click(Sender); }

// ---- pairs with the chosen number ----

void TForm1::SpeedButton29Click(QObject *Sender)
{
    // The code is set before stepping, so a running replay continues with the pairs-with chart.
    chartAnimationCode = ChartCode::PairsWith;
    if (UpDown21)
        UpDown21->setValue(
            nextChosenNumber(UpDown21->value(), UpDown21->minimum(), UpDown21->maximum()));
    SpeedButton30Click(Sender);
}

// ---- animation ----

void TForm1::BitBtn20Click(QObject *)
{
    // A second start during a replay, or a start before both pickers exist, is ignored.
    if (m_chartAnimating || !DateTimePicker1 || !DateTimePicker2)
        return;
    // A generator run, a back-test and a download read or move the end date meanwhile.
    if (backtestRunning || downloadRunning()
        || (BitBtn4 && BitBtn4->text() == messageText(Msg::Stop)))
        return;
    // The end date is kept as a day number; stopping puts the picker back on it.
    merkdatum = pickerDayNumber(DateTimePicker1);
    // The replay starts from a date derived from the chart code, the current end date and the
    // analysis start date.
    DateTimePicker1->setDate(chartAnimationStartDate(chartAnimationCode, DateTimePicker1->date(),
                                                     DateTimePicker2->date()));
    m_chartAnimating = true;
    // The first step comes one interval after the click.
    Timer1->start();
    if (auto *b = findChild<QPushButton *>(QStringLiteral("BitBtn20")))
        b->hide();
    if (auto *b = findChild<QPushButton *>(QStringLiteral("BitBtn21")))
        b->show();
}

void TForm1::BitBtn21Click(QObject *)
{
    // Puts the end date back before the flag drops, so the end date, not the replay's moved date,
    // is left in the picker.
    if (DateTimePicker1)
        setPickerDate(DateTimePicker1, merkdatum);
    Timer1->stop();
    m_chartAnimating = false;
    if (auto *b = findChild<QPushButton *>(QStringLiteral("BitBtn20")))
        b->show();
    if (auto *b = findChild<QPushButton *>(QStringLiteral("BitBtn21")))
        b->hide();
}

void TForm1::stopChartAnimation()
{
    // Without a running replay the picker is not reset to merkdatum.
    if (m_chartAnimating)
        BitBtn21Click(this);
}

void TForm1::Timer1Timer(QObject *Sender)
{
    // A timeout left over after a stop does nothing.
    if (!m_chartAnimating)
        return;
    // the code in force now: drawing another chart meanwhile switches the replay to it
    const ChartAnimationStep s = chartAnimationStep(chartAnimationCode, DateTimePicker1->date(),
                                                    platform::dayNumberToDate(merkdatum));
    switch (s.action) {
    // Steps the pairs-with number and redraws that chart; the end date stays.
    case ChartAnimationStep::Action::NextChosenNumber: SpeedButton29Click(Sender); break;
    // Stops and restores the end date; the return skips the restart below.
    case ChartAnimationStep::Action::Finish: BitBtn21Click(Sender); return;
    case ChartAnimationStep::Action::Redraw:
    case ChartAnimationStep::Action::MoveOnly:
        // Both actions move the picker; the switch on redrawCode decides whether a chart is drawn,
        // and a code without a case only moves the date.
        DateTimePicker1->setDate(s.pickerDate);
        switch (s.redrawCode) {
        case ChartCode::Distribution: SpeedButton2Click(Sender); break;
        case ChartCode::CrossSums: SpeedButton9Click(Sender); break;
        case ChartCode::Overdue: Button5Click(Sender); break;
        case ChartCode::EuroFrequency: SuperseltenClick(Sender); break;
        case ChartCode::EuroOverdue: Button8Click(Sender); break;
        default: break;
        }
        break;
    }
    // a stop pressed while the step ran (an error box lets events run) is not undone here
    if (m_chartAnimating)
        Timer1->start();
}

// ---- the generator's statistics on the chart ----

StatisticsProvider chartedStatistics(TForm1 &w, StatisticsProvider inner)
{
    // The window is held by reference, so it must outlive the provider.
    return [&w, inner = std::move(inner)](StatisticKind kind, const GeneratorParams &p) {
        // With no inner provider the default bars are used, and they go back unchanged if they are
        // not ok.
        StatisticBars bars = inner ? inner(kind, p) : StatisticBars{};
        if (!bars.ok)
            return bars; // the run reports the failure once
        // A back-test keeps the page the user has in front (its stop button is on "Datenbank"):
        // the chart is drawn where it is.
        const bool keepPage = w.backtestRunning;
        // keepPageInFront holds this value only while the handlers below run and is restored when
        // the scope ends.
        const QScopedValueRollback<bool> keep(w.keepPageInFront, keepPage);
        switch (kind) {
        case StatisticKind::Pairs: w.Button2Click(&w); break;
        case StatisticKind::Runs3: w.Button3Click(&w); break;
        case StatisticKind::Runs4: w.Button4Click(&w); break;
        case StatisticKind::Frequency: w.SpeedButton2Click(&w); break;
        case StatisticKind::Overdue: w.Button5Click(&w); break;
        // Both euro statistics are drawn and returned before the page switch and repaint, so they
        // never bring the chart to the front.
        case StatisticKind::EuroFrequency: w.SpeedButton3Click(&w); return bars;
        case StatisticKind::EuroOverdue: w.Button8Click(&w); return bars;
        }
        if (!keepPage)
            showChartPage(w);
        // A synchronous repaint, so the window shows the chart before the generator goes on
        // reading the returned bars.
        w.repaint();
        return bars;
    };
}

void clearChartForHistoryRule(TForm1 &w)
{
    // Nothing happens while there is no statistics chart.
    if (w.statisticsChart)
        w.statisticsChart->clearBars();
}

} // namespace pelkarun
