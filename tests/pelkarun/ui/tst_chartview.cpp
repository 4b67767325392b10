// The chart page around the statistics: the tool bars, the links from the parameter tabs, the
// "next" number, the day-by-day replay (with a short interval) and what a generator run leaves
// on the chart.
#include "tests/pelkarun/support.h"

#include "pelkarun/ui/generation/cachingchartview.h"
#include "pelkarun/ui/generation/statisticschart.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "support/waiting.h"

#include <QBackingStore>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>

using namespace pelkarun;
using testsupport::builtin;
using testsupport::draw;

// Counts the paint events of the widgets it watches.
class PaintCount : public QObject {
public:
    // Keeps a pointer to a counter that the caller owns; the counter has to stay alive for as long
    // as the filter is installed on any widget.
    explicit PaintCount(int *count) : m_count(count) {}
    // Adds one for each QEvent::Paint and returns false, so the event still reaches the widget and
    // it paints as usual. The watched object is ignored, so one counter can add up the paints of
    // several widgets.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++*m_count;
        return false;
    }

private:
    // Not owned: this points at a local of the test that installs the filter.
    int *m_count;
};

// Each test gets fresh folders, newly created windows and a new prompter from init, and cleanup
// destroys them again. The prompter records every question the windows ask, so most tests end by
// checking that nothing was asked.
class TestChartView : public QObject {
    Q_OBJECT
    platform::ScriptedPrompter *prompts = nullptr;

    // Dereferences the global Form1, so it is valid only between createWindows in init and
    // destroyWindows in cleanup.
    TForm1 &w() { return *Form1; }
    // The start and stop buttons are looked up by object name; the tests dereference the result
    // without a null check.
    QPushButton *startButton() { return w().findChild<QPushButton *>(QStringLiteral("BitBtn20")); }
    QPushButton *stopButton() { return w().findChild<QPushButton *>(QStringLiteral("BitBtn21")); }
    // On a missing name, QVERIFY2 records the failure and returns from this helper only; the
    // calling test goes on running after it.
    void click(const QString &name)
    {
        auto *b = w().findChild<QAbstractButton *>(name);
        QVERIFY2(b, qPrintable(name));
        b->click();
    }
    // The start of the date window goes into DateTimePicker2 and the end date into
    // DateTimePicker1, which is the picker the replay moves and then puts back.
    void setWindow(const QDate &start, const QDate &end)
    {
        w().DateTimePicker2->setDate(start);
        w().DateTimePicker1->setDate(end);
    }
    QString title() { return w().statisticsChart->title(); }
    // Polls for up to ten seconds, so a replay that never ends makes the test fail instead of
    // hanging.
    bool waitForEnd()
    {
        return testsupport::waitUntil([this] { return !w().chartAnimationRunning(); }, 10000);
    }

private slots:
    // A German locale makes titles and dates come out as the tests expect them, such as "Paare
    // mit" in the pairs-with title and "05.04.24" in the back-test's question.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // Folders are reset before the windows are created, and the draw file is written afterwards
    // because its path comes from the window.
    void init()
    {
        testsupport::freshFolders();
        prompts = new platform::ScriptedPrompter;
        createWindows();
        testsupport::writeBytes(w().drawFilePath(),
                                testsupport::recordsBytes(testsupport::fourteenWeeklyDraws()));
        // one step every 250 ms, re-armed after each step so that steps never overlap
        QCOMPARE(w().Timer1->interval(), 250);
        QVERIFY(w().Timer1->isSingleShot());
        // With a one millisecond interval the replay cases run in a moment; tests that need the
        // replay to still be running set the interval back up to a minute.
        w().Timer1->setInterval(1);
        // Questions asked while the windows start up are dropped, so the tests' checks see only
        // their own prompts.
        prompts->clear();
    }
    // Tears down in the reverse order of init: windows first, then the prompter.
    void cleanup()
    {
        destroyWindows();
        delete prompts;
        prompts = nullptr;
    }

    void toolBarsInTheirOrder()
    {
        // Gives a bar's visible direct children from left to right by sorting them on x. Hidden
        // children and Label93 are left out, so the stop button and that label never show up in
        // the expected lists.
        auto names = [](QWidget *bar) {
            QList<QWidget *> children = bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
            std::sort(children.begin(), children.end(),
                      [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
            QStringList out;
            for (QWidget *c : children)
                if (!c->isHidden() && c->objectName() != QLatin1String("Label93"))
                    out << c->objectName();
            return out;
        };
        auto *panel6 = w().TabSheetDiagramm->findChild<QFrame *>(QStringLiteral("Panel6"));
        auto *panel23 = w().TabSheetDiagramm->findChild<QFrame *>(QStringLiteral("Panel23"));
        QVERIFY(panel6 && panel23);
        // Both tool bars hold their controls in a fixed order, and the window start picker is the
        // last control on the upper bar.
        QCOMPARE(names(panel6), QStringList({"SpeedButton2", "SpeedButton9", "SpeedButton1",
                                             "SpeedButton3", "SpeedButton12", "SpeedButton19",
                                             "SpeedButton20", "SpeedButton21", "DateTimePicker2"}));
        QCOMPARE(names(panel23),
                 QStringList({"SpeedButton30", "UpDown21", "SpeedButton29", "BitBtn20"}));
        // Before any replay only the start button is shown; the stop button takes its place while
        // a replay runs.
        QVERIFY(stopButton()->isHidden());
        // The two bars are stacked above each other and both sit above the chart.
        QVERIFY(panel6->geometry().bottom() < panel23->geometry().top());
        QVERIFY(panel23->geometry().bottom() < w().Chart1->geometry().top());
        // The chosen number starts at 1, and no replay timer is running after start-up.
        QCOMPARE(w().UpDown21->value(), 1);
        QCOMPARE(w().Timer1->isActive(), false);
    }

    // Each row names a link control, the inner parameter tab it must sit directly on, and a text
    // the chart title must contain once the link has been used. Controls on TabSheet9 are labels,
    // and the others are buttons.
    void linksOpenTheirChart_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("tab"); // the inner parameter tab the control sits on
        QTest::addColumn<QString>("titlePart");
        QTest::newRow("SpeedButton26") << "SpeedButton26"
                                       << "TabSheet7" << builtin(Msg::DistributionTitle);
        QTest::newRow("SpeedButton22") << "SpeedButton22"
                                       << "TabSheet7" << builtin(Msg::OverdueTitle);
        QTest::newRow("SpeedButton23") << "SpeedButton23"
                                       << "TabSheet7" << builtin(Msg::PairsFound);
        QTest::newRow("SpeedButton24") << "SpeedButton24"
                                       << "TabSheet7" << builtin(Msg::RunsOf3Found);
        QTest::newRow("SpeedButton25") << "SpeedButton25"
                                       << "TabSheet7" << builtin(Msg::RunsOf4Found);
        QTest::newRow("Label89") << "Label89"
                                 << "TabSheet9" << builtin(Msg::PairsFound);
        QTest::newRow("Label91") << "Label91"
                                 << "TabSheet9" << builtin(Msg::RunsOf3Found);
        QTest::newRow("Label90") << "Label90"
                                 << "TabSheet9" << builtin(Msg::RunsOf4Found);
        QTest::newRow("Label88") << "Label88"
                                 << "TabSheet9" << builtin(Msg::CrossSumDistributionTitle);
        QTest::newRow("Superselten") << "Superselten"
                                     << "TabSheet11" << builtin(Msg::EuroFrequencyTitle);
        QTest::newRow("SpeedButton18") << "SpeedButton18"
                                       << "TabSheet11" << builtin(Msg::EuroFrequencyTitle);
        QTest::newRow("SuperAus") << "SuperAus"
                                  << "TabSheet11" << builtin(Msg::EuroOverdueTitle);
        QTest::newRow("SpeedButton17") << "SpeedButton17"
                                       << "TabSheet11" << builtin(Msg::EuroOverdueTitle);
    }
    // Clicking a link must draw its statistic, bring the chart page to the front and ask nothing.
    void linksOpenTheirChart()
    {
        QFETCH(QString, control);
        QFETCH(QString, tab);
        QFETCH(QString, titlePart);
        setWindow(QDate(2024, 1, 1), QDate(2024, 4, 5));
        w().show();
        // The parameter page and its inner tab are turned to first, since otherwise the control
        // would not be visible and the isVisible check would fail.
        w().PageControl1->setCurrentWidget(w().TabSheetParameter);
        w().ParameterTabs->setCurrentWidget(w().ParameterTabs->findChild<QWidget *>(tab));
        QWidget *c = w().findChild<QWidget *>(control);
        QVERIFY(c);
        // Checking the direct parent makes sure the control sits on the named tab itself and not
        // somewhere below it.
        QCOMPARE(c->parentWidget()->objectName(), tab);
        QVERIFY(c->isVisible());
        // A label cannot be clicked like a button, so a mouse click is sent to it, and it must
        // show the pointing-hand cursor that marks it as a link.
        if (auto *label = qobject_cast<QLabel *>(c)) {
            QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
            QTest::mouseClick(label, Qt::LeftButton);
        } else {
            qobject_cast<QAbstractButton *>(c)->click();
        }
        QVERIFY2(title().contains(titlePart), qPrintable(title()));
        QCOMPARE(w().PageControl1->currentWidget(), w().TabSheetDiagramm);
        QVERIFY(prompts->entries.isEmpty());
    }

    // The chosen number wraps around: pressing SpeedButton29 at 50 gives 1, and the pairs-with
    // chart is drawn for 1.
    void nextAfterFiftyIsOne()
    {
        setWindow(QDate(2024, 1, 1), QDate(2024, 4, 5));
        click("SpeedButton2"); // the pairs-with axis takes its floor only after a drawn chart
        w().UpDown21->setValue(50);
        // SpeedButton29 steps the chosen number on by one and draws the chart again.
        click("SpeedButton29");
        QCOMPARE(w().UpDown21->value(), 1);
        QCOMPARE(w().chartAnimationCode, 6);
        QCOMPARE(w().Statistikvektor.kind, Statistic::PairsWith);
        QVERIFY2(title().contains(QStringLiteral("Paare mit 1: ")), qPrintable(title()));
    }

    // The replay's cases. clicks: the charts drawn before the start; stopAfter: steps after
    // which the test stops it (0: it must end by itself); draws: the draws each redraw counted.
    void animation_data()
    {
        // windowStart and endDate go into the two pickers; chosen is put into UpDown21 before the
        // clicks; chosenSeen holds UpDown21 at each redraw; titleAtEnd is a text the final title
        // must contain.
        QTest::addColumn<QDate>("windowStart");
        QTest::addColumn<QDate>("endDate");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("stopAfter");
        QTest::addColumn<QList<int>>("draws");
        QTest::addColumn<QList<int>>("chosenSeen");
        QTest::addColumn<QString>("titleAtEnd");

        // When the start equals the end date there is no day left to step through, so the replay
        // stops without drawing.
        QTest::newRow("start equal to the end date: ends without a redraw")
            << QDate(2024, 2, 2) << QDate(2024, 2, 2) << QStringList{"SpeedButton2", "Button2"} << 1
            << 0 << QList<int>{} << QList<int>{} << builtin(Msg::PairsFound);
        // There is one redraw per day from the day after the window start up to the end date: 2 to
        // 12 January gives the eleven entries.
        QTest::newRow("after the pairs statistic the distribution replays")
            << QDate(2024, 1, 1) << QDate(2024, 1, 12) << QStringList{"SpeedButton2", "Button2"}
            << 1 << 0 << QList<int>{0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2} << QList<int>{}
            << builtin(Msg::DistributionTitle);
        // From 11 to 20 January there are ten days, so ten redraws.
        QTest::newRow("overdue euro numbers replay")
            << QDate(2024, 1, 10) << QDate(2024, 1, 20) << QStringList{"SpeedButton21"} << 1 << 0
            << QList<int>{0, 1, 1, 1, 1, 1, 1, 1, 2, 2} << QList<int>{}
            << builtin(Msg::EuroOverdueTitle);
        // A start later than the end date gives no days at all, so no redraw happens.
        QTest::newRow("window start after the end date: ends at once")
            << QDate(2024, 3, 1) << QDate(2024, 2, 2) << QStringList{"SpeedButton19"} << 1 << 0
            << QList<int>{} << QList<int>{} << builtin(Msg::OverdueTitle);
        // Here the picker stays at the end date while the chosen number goes 50, 1, 2, 3. That is
        // why the count of draws is the same at each redraw, and why the title ends at 3 after
        // four redraws.
        QTest::newRow("pairs-with from 49 goes on until stopped")
            << QDate(2024, 1, 1) << QDate(2024, 4, 5)
            << QStringList{"SpeedButton2", "SpeedButton30"} << 49 << 4 << QList<int>{14, 14, 14, 14}
            << QList<int>{50, 1, 2, 3} << QStringLiteral("Paare mit 3: ");
    }
    void animation()
    {
        QFETCH(QDate, windowStart);
        QFETCH(QDate, endDate);
        QFETCH(QStringList, clicks);
        QFETCH(int, chosen);
        QFETCH(int, stopAfter);
        QFETCH(QList<int>, draws);
        QFETCH(QList<int>, chosenSeen);
        QFETCH(QString, titleAtEnd);

        setWindow(windowStart, endDate);
        w().UpDown21->setValue(chosen);
        for (const QString &c : clicks)
            click(c);

        // Each redraw adds one entry to each of these lists: the draws counted, the chosen number
        // and the end picker's date at that moment.
        QList<int> counted;
        QList<int> seen;
        QList<QDate> pickerAtRedraw;
        connect(w().statisticsChart, &StatisticsChart::drawn, this, [&] {
            counted << w().Statistikvektor.draws;
            seen << w().UpDown21->value();
            pickerAtRedraw << w().DateTimePicker1->date();
            // The stop is clicked from inside the drawn signal, so the replay ends right after the
            // stopAfter-th redraw.
            if (stopAfter > 0 && counted.size() == stopAfter)
                stopButton()->click();
        });

        // Starting swaps the buttons at once: start is hidden and stop is shown for as long as the
        // replay runs.
        startButton()->click();
        QVERIFY(w().chartAnimationRunning());
        QVERIFY(startButton()->isHidden());
        QVERIFY(!stopButton()->isHidden());
        QVERIFY(waitForEnd());

        QCOMPARE(counted, draws);
        // Pairs-with rows check the advancing number against a fixed picker. Day rows check that
        // the picker moved on by exactly one day per redraw, starting at windowStart plus one.
        if (!chosenSeen.isEmpty()) {
            QCOMPARE(seen, chosenSeen);
            for (const QDate &d : pickerAtRedraw)
                QCOMPARE(d, endDate); // the picker stays while the numbers advance
        } else {
            for (int i = 0; i < pickerAtRedraw.size(); ++i)
                QCOMPARE(pickerAtRedraw[i], windowStart.addDays(i + 1));
        }
        // Whether the replay stopped by itself or was stopped, the picker is back at the end date,
        // the buttons are swapped back and the timer is no longer active.
        QCOMPARE(w().DateTimePicker1->date(), endDate);
        QVERIFY(!startButton()->isHidden());
        QVERIFY(stopButton()->isHidden());
        QVERIFY(!w().Timer1->isActive());
        QVERIFY2(title().contains(titleAtEnd), qPrintable(title()));
        QVERIFY(prompts->entries.isEmpty());
    }

    // Another chart drawn during the replay becomes the one replayed; the stop puts the end date
    // back.
    void drawingAnotherChartSwitchesTheReplay()
    {
        // The click and the stop are queued with a zero-time single shot, so they run after the
        // drawn handler has returned and not in the middle of a replay step.
        setWindow(QDate(2024, 1, 1), QDate(2024, 4, 5));
        click("SpeedButton2");
        QList<Statistic> kinds;
        connect(w().statisticsChart, &StatisticsChart::drawn, this, [&] {
            kinds << w().Statistikvektor.kind;
            if (kinds.size() == 2)
                QTimer::singleShot(0, this, [this] { click("SpeedButton19"); });
            if (kinds.size() == 6)
                QTimer::singleShot(0, this, [this] { stopButton()->click(); });
        });
        startButton()->click();
        QVERIFY(waitForEnd());
        // The first two recorded redraws are the distribution's; from the click of SpeedButton19
        // onwards the replay draws the overdue numbers, and the last redraw is theirs.
        QCOMPARE(kinds.mid(0, 2),
                 QList<Statistic>({Statistic::Distribution, Statistic::Distribution}));
        QCOMPARE(kinds.last(), Statistic::Overdue);
        // Even after the switch, stopping puts back the end date that was set before the replay
        // began.
        QCOMPARE(w().DateTimePicker1->date(), QDate(2024, 4, 5));
    }

    void closeDuringTheReplayPutsTheEndDateBack()
    {
        setWindow(QDate(2024, 1, 1), QDate(2024, 4, 5));
        click("SpeedButton2");
        // A one-minute interval keeps the replay on its first step, so the close happens while the
        // replay is running.
        w().Timer1->setInterval(60000); // still running when the window closes
        w().show();
        startButton()->click();
        // Starting moves the end picker to the window start straight away, before the first step.
        QCOMPARE(w().DateTimePicker1->date(), QDate(2024, 1, 1));
        // Closing stops the replay and its timer and puts the end date back.
        w().close();
        QVERIFY(!w().chartAnimationRunning());
        QVERIFY(!w().Timer1->isActive());
        QCOMPARE(w().DateTimePicker1->date(), QDate(2024, 4, 5));
        // The window start that was saved is the picker's date, stored as a day number.
        QSettings s(QSettings::IniFormat, QSettings::UserScope, "Tarvelin", "Pelkarun");
        QCOMPARE(s.value("DateTimePicker2").toDouble(),
                 platform::dateToDayNumber(QDate(2024, 1, 1)));
    }

    // A run started during a replay works on the end date, not on the date the replay reached.
    void generatorRunStopsTheReplay()
    {
        // Stepping is held off by the one-minute interval, so the run begins while the replay is
        // still active.
        setWindow(QDate(2024, 1, 1), QDate(2024, 4, 5));
        w().SpeedButton5Click(nullptr);
        click("SpeedButton2");
        w().Timer1->setInterval(60000);
        startButton()->click();
        QVERIFY(w().chartAnimationRunning());
        w().UpDown[8]->setValue(1);
        // The run stops the replay first, so both the picker and Datum1 hold the end date, and the
        // run fills the first row.
        w().BitBtn4->click();
        QVERIFY(!w().chartAnimationRunning());
        QVERIFY(!startButton()->isHidden());
        QCOMPARE(w().DateTimePicker1->date(), QDate(2024, 4, 5));
        QCOMPARE(w().Datum1, platform::dateToDayNumber(QDate(2024, 4, 5)));
        QVERIFY(!testsupport::rowTexts(w())[0].isEmpty());
    }

    // Nor can a replay start while a run reads the end date between its attempts.
    void noReplayDuringAGeneratorRun()
    {
        // The generator button's click returns only when the run is over. The zero-time single
        // shot therefore fires inside the run's own event processing, which is shown by the button
        // reading Stop at that moment.
        setWindow(QDate(2024, 1, 1), QDate(2024, 4, 5));
        w().SpeedButton5Click(nullptr);
        click("SpeedButton2");
        bool pressedDuringRun = false;
        // Starts as true so the check fails unless the handler actually ran and saw that no replay
        // had started.
        bool started = true;
        QTimer::singleShot(0, this, [&] {
            pressedDuringRun = w().BitBtn4->text() == builtin(Msg::Stop);
            startButton()->click();
            started = w().chartAnimationRunning();
        });
        w().BitBtn4->click();
        QVERIFY(pressedDuringRun);
        QVERIFY(!started);
        QVERIFY(!startButton()->isHidden());
        QCOMPARE(w().DateTimePicker1->date(), QDate(2024, 4, 5));
    }

    void backtestStopsTheReplay()
    {
        setWindow(QDate(2024, 1, 1), QDate(2024, 4, 5));
        click("SpeedButton2");
        w().Timer1->setInterval(60000);
        startButton()->click();
        // The No answer is queued before the click because the back-test asks its question in the
        // middle of the click.
        prompts->answer(platform::No); // the back-test's question: its date is the end date
        w().findChild<QPushButton *>(QStringLiteral("BitBtn9"))->click();
        QVERIFY(!w().chartAnimationRunning());
        QCOMPARE(prompts->entries.size(), 1);
        // The date in the question is the end date in the German short format, not the window
        // start that the replay had moved the picker to.
        QVERIFY2(prompts->entries[0].text.contains(QStringLiteral("05.04.24")),
                 qPrintable(prompts->entries[0].text));
    }

    // The pool phases and the euro strategy draw their statistics on the chart; the history
    // rules, checked after the euro numbers of each attempt, leave Series2 empty.
    void generatorRunLeavesItsChart_data()
    {
        QTest::addColumn<bool>("historyRules");
        QTest::addColumn<bool>("barsLeft");
        QTest::newRow("without the history rules: the last statistic's chart") << false << true;
        QTest::newRow("with the history rules: Series2 emptied") << true << false;
    }
    // Cross sums are drawn first so that a chart left by the pool phase can be told apart from the
    // one shown before the run. The unchecked boxes leave overdue numbers as the one pool option,
    // and the history rules are switched on or off by row.
    void generatorRunLeavesItsChart()
    {
        QFETCH(bool, historyRules);
        QFETCH(bool, barsLeft);
        setWindow(QDate(2024, 1, 1), QDate(2024, 4, 5));
        w().SpeedButton5Click(nullptr);
        click("SpeedButton9"); // cross sums: no pool phase draws them
        for (int n : {1, 6, 7, 11, 12, 13, 2, 14, 19})
            w().CheckBox[n]->setChecked(false);
        w().CheckBox[10]->setChecked(true); // overdue numbers
        w().CheckBox[9]->setChecked(historyRules);
        w().CheckBox[28]->setChecked(historyRules);
        w().UpDown[8]->setValue(2);

        // Records the kind of every statistic drawn during the run, in order.
        QList<Statistic> drawn;
        connect(w().statisticsChart, &StatisticsChart::drawn, this,
                [&] { drawn << w().Statistikvektor.kind; });
        w().BitBtn4->click();
        QVERIFY(!testsupport::rowTexts(w())[1].isEmpty());
        QCOMPARE(drawn.value(0), Statistic::Overdue);
        QCOMPARE(drawn.last(), Statistic::EuroFrequency);
        QVERIFY(drawn.contains(Statistic::EuroOverdue));
        QCOMPARE(w().chartAnimationCode, 5); // the overdue euro numbers' code
        // Series2 keeps one bar per euro number, unless the history rules emptied it; Series1
        // stays hidden in both cases.
        QCOMPARE(w().statisticsChart->barCount(), barsLeft ? w().SternenzahlMax : 0);
        QVERIFY(w().statisticsChart->series2()->isVisible());
        QVERIFY(!w().statisticsChart->series1()->isVisible());
        QCOMPARE(title(), builtin(Msg::EuroFrequencyTitle)); // the history rules keep the title
        // The first status field shows the end date in the regional format.
        QCOMPARE(w().statusText(0), platform::formatRegionalDate(QDate(2024, 4, 5)));
    }

    // The run draws its last statistics behind the tip page; when the user turns to the chart
    // page, the chart shows them: the euro frequency's axis, categories and title, with its bars
    // or, after the history rules, without.
    void chartShownAfterARunHoldsItsLastStatistic_data() { generatorRunLeavesItsChart_data(); }
    // The run happens while the tip page is in front, so the chart is left pending. It is drawn
    // only when the chart page is turned to, and it is then compared with a euro frequency
    // computed separately from the same file and window.
    void chartShownAfterARunHoldsItsLastStatistic()
    {
        QFETCH(bool, historyRules);
        QFETCH(bool, barsLeft);
        setWindow(QDate(2024, 1, 1), QDate(2024, 4, 5));
        w().SpeedButton5Click(nullptr);
        for (int n : {1, 6, 7, 11, 12, 13, 2, 14, 19})
            w().CheckBox[n]->setChecked(false);
        w().CheckBox[10]->setChecked(true); // overdue numbers: the chart page comes to the front
        w().CheckBox[9]->setChecked(historyRules);
        w().CheckBox[28]->setChecked(historyRules);
        w().UpDown[8]->setValue(2);
        w().PageControl1->setCurrentWidget(w().TabSheet1);
        w().show();
        QVERIFY(testsupport::waitExposed(&w()));
        click("SpeedButton9"); // cross sums: no pool phase draws them
        QCOMPARE(w().PageControl1->currentWidget(), w().TabSheet1);

        w().BitBtn4->click();
        QVERIFY(!testsupport::rowTexts(w())[1].isEmpty());
        QCOMPARE(w().PageControl1->currentWidget(), w().TabSheet1);
        QVERIFY(w().statisticsChart->pending()); // drawn while the chart page was hidden

        // The maximum of euro numbers is taken from the window so the expected statistic has the
        // same number of values as the chart.
        StatisticsOptions o;
        o.sternenzahlMax = w().SternenzahlMax;
        const StatisticsResult euro =
            computeStatistic(Statistic::EuroFrequency, DrawSource(w().drawFilePath()),
                             DateWindow{QDate(2024, 1, 1), QDate(2024, 4, 5)}, o);
        QCOMPARE(euro.count(), w().SternenzahlMax);

        w().PageControl1->setCurrentWidget(w().TabSheetDiagramm);
        QVERIFY(!w().statisticsChart->pending());
        // what the view holds, read from the view's own chart
        QChart *chart = w().Chart1->chart();
        // Series2 is found by its name among the series of the view's own chart, not through the
        // StatisticsChart, so the check is on what the view really holds.
        QBarSeries *series2 = nullptr;
        for (QAbstractSeries *s : chart->series())
            if (s->name() == QLatin1String("Series2"))
                series2 = qobject_cast<QBarSeries *>(s);
        QVERIFY(series2 && series2->isVisible());
        if (barsLeft) {
            QCOMPARE(series2->count(), 1);
            const QBarSet *set = series2->barSets().first();
            QCOMPARE(set->count(), euro.count());
            for (int i = 0; i < euro.count(); ++i)
                QCOMPARE(set->at(i), euro.value(i));
        } else {
            QCOMPARE(series2->count(), 0);
        }
        // The first vertical and horizontal axes must be the value axis and the number categories.
        // Their range and categories must match the separately computed statistic: for example,
        // the last category is the highest euro number.
        auto *values = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
        auto *numbers = qobject_cast<QBarCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
        QVERIFY(values && numbers);
        QCOMPARE(values->min(), euro.minimum);
        QCOMPARE(values->max(), euro.maximum);
        QCOMPARE(numbers->count(), w().SternenzahlMax);
        QCOMPARE(numbers->categories().last(), QString::number(w().SternenzahlMax));
        // The axis title is HTML, so it is read as plain text and its non-breaking spaces are
        // turned into spaces before it is compared with the built-in text.
        QTextDocument shownTitle;
        shownTitle.setHtml(numbers->titleText());
        QCOMPARE(shownTitle.toPlainText().replace(QChar(0xA0), QLatin1Char(' ')),
                 builtin(Msg::EuroFrequencyTitle));
    }

    // What the user sees of the pool phase: in a shown window the chart page comes to the front
    // with the statistic just drawn, title and all, as a paint of the chart from scratch gives
    // it, whatever chart the page showed before.
    void poolPhaseShowsItsStatistic()
    {
        setWindow(QDate(2024, 1, 1), QDate(2024, 4, 5));
        w().SpeedButton5Click(nullptr);
        for (int n : {1, 6, 7, 11, 12, 13, 2, 14, 19})
            w().CheckBox[n]->setChecked(false);
        w().CheckBox[10]->setChecked(true); // overdue numbers: the chart page comes to the front
        w().UpDown[8]->setValue(2);
        w().PageControl1->setCurrentWidget(w().TabSheet1);
        w().show();
        w().activateWindow();
        QVERIFY(testsupport::waitExposed(&w()));

        // The run turns back to the tip page once the pool is built; until the next event pass
        // the window still holds the chart page as the pool phase painted it.
        auto *view = dynamic_cast<CachingChartView *>(w().Chart1);
        QVERIFY(view);
        QImage painted;
        QString titleThen;
        // Fires only on a turn to the tip page during a run. It copies the window's backing store
        // under the chart's viewport, scaled by the device pixel ratio, before the next event pass
        // can repaint it, and it keeps the title as it was at that moment.
        const auto turned = connect(w().PageControl1, &QTabWidget::currentChanged, this, [&] {
            if (w().PageControl1->currentWidget() != w().TabSheet1 || !w().Berechnunglaeuft)
                return;
            QWidget *area = view->viewport();
            const auto *window = static_cast<const QImage *>(w().backingStore()->paintDevice());
            const qreal ratio = window->devicePixelRatio();
            painted = window->copy(QRect(area->mapTo(&w(), QPoint()) * ratio, area->size() * ratio))
                          .convertToFormat(QImage::Format_ARGB32);
            titleThen = title();
        });
        // Gives a full paint for comparison: the chart page is turned to and the pending work is
        // let through, the cached picture is dropped, the viewport is grabbed, and then the tip
        // page is turned back to.
        auto drawnAnew = [&] {
            w().PageControl1->setCurrentWidget(w().TabSheetDiagramm);
            QCoreApplication::processEvents();
            view->forgetPicture();
            const QImage image =
                view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            w().PageControl1->setCurrentWidget(w().TabSheet1);
            QCoreApplication::processEvents();
            return image;
        };

        // A widget of the tip page that no run changes: the page comes back painted once.
        auto *still = w().findChild<QToolButton *>(QStringLiteral("Standardansicht"));
        QVERIFY(still);
        // Counts the paints of a tip-page widget that no run changes, to show the page is
        // repainted once on its return and not again and again.
        int stillPaints = 0;
        PaintCount paintCount(&stillPaints);
        still->installEventFilter(&paintCount);

        // Before each run the user looks at a chart: the cross sums, the chart the last run
        // left (the overdue numbers, unchanged), the distribution.
        QImage first;
        // An empty entry stands for Button5Click, which shows again the chart the previous run
        // left instead of clicking a control.
        for (const char *before : {"SpeedButton9", "", "SpeedButton2"}) {
            w().PageControl1->setCurrentWidget(w().TabSheetDiagramm);
            if (*before)
                click(QString::fromLatin1(before));
            else
                w().Button5Click(nullptr);
            QCoreApplication::processEvents();
            // The chart must hold a cached picture before the run, so that the run's new statistic
            // has to replace it.
            QVERIFY(view->hasPicture());
            w().PageControl1->setCurrentWidget(w().TabSheet1);
            QCoreApplication::processEvents();
            // Both values are reset before each run so that the checks below see only what this
            // run did.
            painted = QImage();
            stillPaints = 0;
            w().BitBtn4->click();
            QVERIFY(!testsupport::rowTexts(w())[1].isEmpty());
            // A non-null image shows that the handler caught the turn back to the tip page while
            // the run was going on.
            QVERIFY(!painted.isNull());
            QCOMPARE(stillPaints, 1);
            QCOMPARE(titleThen, builtin(Msg::OverdueTitle));
            // the run drew the euro charts behind the tip page since: the overdue numbers again
            w().Button5Click(nullptr);
            // What the pool phase left on the window must equal a full paint of the overdue chart,
            // and it must be the same image after every run, whatever chart was shown before it.
            QCOMPARE(painted, drawnAnew());
            if (first.isNull())
                first = painted;
            QCOMPARE(painted, first);
        }
        // The handler refers to locals of this test by reference, so it is disconnected before
        // they go out of scope.
        disconnect(turned);
    }
};

PELKARUN_TEST_MAIN(TestChartView)
#include "tst_chartview.moc"
