// The back-test of the generator settings: the question and the lucky number, one generator run
// a week with the same seed, the report "Test.txt", the settings given back and the last week's
// draw shown, a stop by the user (its button, the generator's button, the menu, Ctrl+R) or a
// close, and the real history.
#include "tests/pelkarun/drawcsv.h"
#include "tests/pelkarun/support.h"
#include "tests/support/holdingserver.h"
#include "tests/support/waiting.h"

#include "pelkarun/core/common/random.h"
#include "pelkarun/core/draws/drawdownload.h"
#include "pelkarun/core/generation/backtest.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "support/userclicks.h"
#include "support/waiting.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using namespace pelkarun;
using testsupport::draw;

namespace {

// Fourteen weekly draws from 5 January 2024 to 5 April 2024.
QVector<TZiehung> fixtureDraws()
{
    // Each row holds five main numbers and then the two further numbers, in the order draw() takes
    // them. The rows are in date order, so the fourteenth row, dated 5 April 2024 (5 January plus
    // 13 × 7 days), is the newest draw that the back-tests here end on.
    const int rows[14][7] = {
        {5, 12, 23, 34, 45, 1, 2},  {3, 14, 15, 27, 41, 3, 4},  {7, 8, 19, 30, 44, 5, 6},
        {2, 11, 26, 33, 48, 7, 8},  {9, 17, 21, 38, 50, 9, 10}, {1, 6, 25, 36, 47, 1, 3},
        {4, 13, 22, 31, 40, 2, 5},  {10, 16, 28, 39, 42, 4, 7}, {18, 20, 29, 35, 46, 6, 9},
        {5, 14, 24, 32, 49, 8, 10}, {3, 12, 27, 37, 43, 1, 4},  {8, 15, 21, 33, 45, 2, 6},
        {6, 11, 19, 30, 41, 3, 8},  {2, 17, 23, 36, 44, 5, 9},
    };
    QVector<TZiehung> out;
    QDate d(2024, 1, 5);
    for (const auto &r : rows) {
        out.append(draw(d, {r[0], r[1], r[2], r[3], r[4]}, r[5], r[6]));
        // The date steps exactly seven days, so on these records drawOnOrAfter(d + 7) lands on the
        // next row every time.
        d = d.addDays(7);
    }
    return out;
}

// Returns the message text the program itself uses for that index, so the expectations follow its
// wording rather than copying it.
QString builtin(int index) { return builtInMessages().value(index); }

QString readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty string, so comparisons against a report that was
    // never written fail instead of throwing.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The date of the first draw on or after day, else of the newest draw.
QDate drawOnOrAfter(const QVector<TZiehung> &records, const QDate &day)
{
    // Takes the first match in list order, so it relies on the records being sorted by date, as
    // the fixture is. The records must not be empty, because the fallback reads last().
    for (const TZiehung &z : records)
        if (z.date() >= day)
            return z.date();
    return records.last().date();
}

// The weeks of a back-test from the draw of from up to and including the week that starts on
// the draw of last.
int weeksUpTo(const QVector<TZiehung> &records, const QDate &from, const QDate &last)
{
    // Counts the week of from's draw, plus one for each later draw up to last. On the fixture,
    // with from 5 January and last 26 January, d walks 5, 12 and 19 January, each before 26
    // January, so weeks grows from 1 to 4 and the loop stops when d reaches 26 January.
    int weeks = 1;
    for (QDate d = drawOnOrAfter(records, from); d < last; d = drawOnOrAfter(records, d.addDays(7)))
        ++weeks;
    return weeks;
}

// What the report says: the weeks of its last line, the tips per run, and all tips counted in
// its table; a stopped report has one line more.
struct ReportFigures {
    // -1 marks a figure the parse did not reach. counted sums the three columns of the six hit
    // lines, and ok is set only after every check passed, so a failed parse leaves it false.
    int weeks = -1;
    int tipsPerRun = -1;
    int rows = -1;
    int counted = 0;
    QString stoppedLine;
    bool ok = false;
};

ReportFigures readReport(const QString &text)
{
    ReportFigures f;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // A complete report split on '\n' gives twelve pieces, the last one empty after the final
    // newline. A stopped report has its stop line as one extra piece before that empty one.
    if (lines.size() != 12 && lines.size() != 13)
        return f;
    for (int g = 0; g <= 5; ++g) {
        const QStringList cells = lines[3 + g].split(QStringLiteral("=> "));
        if (cells.size() != 4)
            return f;
        for (int e = 1; e <= 3; ++e)
            f.counted += cells[e].trimmed().toInt();
    }
    const QRegularExpression last(builtin(Msg::DrawsLabel) + QStringLiteral("(\\d+)      ")
                                  + builtin(Msg::Tip) + QStringLiteral(": (\\d+) => (\\d+)")
                                  + builtin(Msg::BacktestRows) + QStringLiteral("$"));
    const QRegularExpressionMatch m = last.match(lines[10]);
    if (!m.hasMatch())
        return f;
    f.weeks = m.captured(1).toInt();
    f.tipsPerRun = m.captured(2).toInt();
    f.rows = m.captured(3).toInt();
    // Only the 13-piece form has the stop line, at index 11, directly before the empty last piece.
    if (lines.size() == 13)
        f.stoppedLine = lines[11];
    // The last piece is empty only when the text ends in a newline, so a report cut off inside its
    // last line leaves ok false.
    f.ok = lines.last().isEmpty();
    return f;
}

using testsupport::clickTab;
using testsupport::userClick;

} // namespace

// Every slot starts from init(): the fixture's window, the scripted prompter prompts, and the
// recorded shell calls. prompts takes queued answers in the order its boxes appear and records
// each box in entries.
class TestBacktest : public QObject, public testsupport::WindowFixture<> {
    Q_OBJECT
    TForm1 &w() { return *Form1; }
    // The report that both the back-test and the database analysis write into the window's Home
    // folder; the tests remove it between runs so that a stale file cannot pass.
    QString reportPath() { return w().Home + QStringLiteral("Test.txt"); }

    // The texts of the tip rows, compared to tell whether two runs produced the same tips.
    QStringList rowTexts() { return testsupport::rowTexts(w()); }
    // Shows the window and lets the download of its start end (its server is not reachable).
    void showWindow()
    {
        w().show();
        QVERIFY(testsupport::waitExposed(&w()));
        // Waits up to 20 seconds for a status text and for the start-up download to end, so no
        // download is still under way when a back-test starts.
        WAIT_VERIFY(w().statusText(0).size() > 0 && !w().downloadRunning(), 20000);
    }
    // Few rules, three tips a run: each week's run is short.
    void quickSettings()
    {
        // Which indices and values are used is this file's choice. What the tests rely on is
        // UpDown[8], the tips per run: the report shows it as "Tip: 3", and it makes each week
        // count three tips.
        for (int n : {3, 4, 5, 9, 10, 18, 23, 24, 27, 28})
            w().CheckBox[n]->setChecked(false);
        w().UpDown[1]->setValue(21);
        w().UpDown[2]->setValue(239);
        w().UpDown[8]->setValue(3);
    }
    // Answers the question and the lucky number, then presses the button.
    void backtest(const QDate &from, const QString &lucky = QStringLiteral("815"))
    {
        // The answers are queued before the click because BitBtn9's click returns only after the
        // back-test has ended. It asks the yes/no question first and then for the lucky number,
        // and the tests read the report straight after this call.
        w().DateTimePicker1->setDate(from);
        prompts->answer(platform::Yes);
        prompts->answer(lucky);
        w().BitBtn9->click();
    }
    // The settings come back; the draw the last week was checked against stays shown and the
    // picker shows its date (the prize evaluation reads the picker's date together with the
    // shown draw's checks).
    void expectGivenBack(const QDate &shown)
    {
        // Checked after every end of a back-test, whether it ran through, was stopped, was refused
        // or was closed. Nothing may still be running, CheckBox[20] must be back on as init set
        // it, Datum1 (a day number) and the picker must be on the shown draw, both buttons must
        // show their idle texts, and no busy cursor may be left.
        QVERIFY(!w().backtestRunning);
        QVERIFY(w().CheckBox[20]->isChecked());
        QCOMPARE(platform::dayNumberToDate(w().Datum1), shown);
        QCOMPARE(w().DateTimePicker1->date(), shown);
        QVERIFY(w().BitBtn9->isEnabled());
        QCOMPARE(w().BitBtn9->text(),
                 QStringLiteral(
                     "Historische Analyse der Parameter beginnenden mit oben gewähltem Datum"));
        QCOMPARE(w().BitBtn4->text(), QStringLiteral("Tipps berechnen"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

private slots:
    // German locale for the whole run, so the short dates in the prompts and in the stop line
    // match the window's own formatting, for example 05.01.24.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init()
    {
        setUp(WithShell);
        // A fixed today, later than the newest fixture draw of 5 April 2024, so the tests do not
        // depend on the real date.
        w().downloadToday = QDate(2024, 6, 1);
        // The fixture history replaces the draw file before the pickers are set and
        // SpeedButton5Click runs, so everything below works on the fourteen draws.
        testsupport::writeBytes(w().drawFilePath(), testsupport::recordsBytes(fixtureDraws()));
        w().DateTimePicker2->setDate(QDate(2023, 12, 1));
        w().DateTimePicker1->setDate(QDate(2024, 2, 2));
        w().SpeedButton5Click(nullptr);
        w().CheckBox[20]->setChecked(true); // would open the pool dialog in every run
        quickSettings();
        // Cleared last, so that entries holds only the boxes each test causes itself.
        prompts->clear();
    }
    void cleanup() { tearDown(); }

    void reportLayout()
    {
        BacktestTotals t;
        // Seven rows of three counts, for 0 to 6 main hits with zero, one or two further numbers
        // each. Adding the same week twice doubles every count: the 1x row {3, 0, 1} becomes 6, 0,
        // 2.
        const HitStatistics week{
            {{{1, 2, 0}, {3, 0, 1}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {9, 9, 9}}}};
        t.addWeek(week);
        t.addWeek(week);
        // 3 is the tips per run, so two weeks give the summary "2 … 3 => 6".
        const QStringList lines = backtestReport(t, 3, builtin).split(QLatin1Char('\n'));
        const QStringList expected{
            builtin(Msg::BacktestResult),
            QString(),
            builtin(Msg::BacktestCountWithoutEuro) + "\t1x " + builtin(Msg::EuroNumber) + "\t2x "
                + builtin(Msg::EuroNumber),
            "0x\t=> 2\t\t=> 4\t\t=> 0",
            "1x\t=> 6\t\t=> 0\t\t=> 2",
            "2x\t=> 0\t\t=> 0\t\t=> 0",
            "3x\t=> 0\t\t=> 2\t\t=> 0",
            "4x\t=> 0\t\t=> 0\t\t=> 0",
            "5x\t=> 0\t\t=> 0\t\t=> 2", // six main hits are not reported
            QString(),
            builtin(Msg::DrawsLabel) + "2      " + builtin(Msg::Tip) + ": 3 => 6"
                + builtin(Msg::BacktestRows),
            QString(),
        };
        QCOMPARE(lines, expected);
    }

    void weeksUpToTheNewestDraw_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("weeks");
        // Weeks run from the draw on or after from up to the newest draw. 29 March gives 29 March
        // and 5 April. 20 March starts at 22 March and gives three weeks. A date after the newest
        // draw gives no week at all and the summary "0 … 3 => 0".
        QTest::newRow("second newest draw") << QDate(2024, 3, 29) << 2;
        QTest::newRow("newest draw") << QDate(2024, 4, 5) << 1;
        QTest::newRow("between draws") << QDate(2024, 3, 20) << 3;
        QTest::newRow("today") << QDate(2024, 6, 1) << 0;
    }
    void weeksUpToTheNewestDraw()
    {
        QFETCH(QDate, from);
        QFETCH(int, weeks);
        backtest(from);
        // The question names the chosen date in the locale's short format. Exactly two entries
        // show that nothing else, such as an error box, was asked.
        QCOMPARE(prompts->entries[0].title, builtin(Msg::BacktestTitle));
        QCOMPARE(prompts->entries[0].text, builtin(Msg::BacktestQuestion) + " "
                                               + QLocale().toString(from, QLocale::ShortFormat)
                                               + " " + builtin(Msg::BacktestQuestionEnd));
        QCOMPARE(prompts->entries[1].title, builtin(Msg::LuckyNumberTitle));
        QCOMPARE(prompts->entries[1].text, builtin(Msg::LuckyNumberLabel));
        QCOMPARE(prompts->entries.size(), 2);
        // Twelve pieces mean a full report without a stop line.
        const QStringList lines = readFile(reportPath()).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines[10], builtin(Msg::DrawsLabel) + QString::number(weeks) + "      "
                                + builtin(Msg::Tip) + ": 3 => " + QString::number(3 * weeks)
                                + builtin(Msg::BacktestRows));
        // The same column sum as in readReport, written here as direct comparisons so that a
        // malformed row is reported by itself.
        int counted = 0;
        for (int g = 0; g <= 5; ++g) {
            const QStringList cells = lines[3 + g].split(QStringLiteral("=> "));
            QCOMPARE(cells.size(), 4);
            for (int e = 1; e <= 3; ++e)
                counted += cells[e].trimmed().toInt();
        }
        QCOMPARE(counted, 3 * weeks); // every tip of every week counted once
        // The report also appears in RichEdit1, and the shell is asked to open that one file only.
        QCOMPARE(w().RichEdit1->toPlainText(), readFile(reportPath()));
        QStringList opened;
        for (const auto &call : shell->calls)
            if (call.what == QStringLiteral("openFile"))
                opened << call.target;
        QCOMPARE(opened, QStringList{reportPath()});
        QCOMPARE(w().statusText(1).isEmpty(), false);
        expectGivenBack(QDate(2024, 4, 5)); // the newest draw, with the last week's tips
    }

    void everyWeekStartsFromTheLuckyNumber()
    {
        // The last week's tips are those of a single run on the newest draw after the same seed.
        backtest(QDate(2024, 3, 22));
        const QStringList afterBacktest = rowTexts();
        const QString report = readFile(reportPath());
        QVERIFY(!afterBacktest[0].isEmpty());
        // Switched off for this plain run, since with it on a run opens the pool dialog (see
        // init). The picker goes to the newest draw, and seed 815 is set by hand before one
        // generator click.
        w().CheckBox[20]->setChecked(false);
        w().DateTimePicker1->setDate(QDate(2024, 4, 5));
        Random::setSeed(815);
        w().BitBtn4->click();
        QCOMPARE(rowTexts(), afterBacktest);
        // And the same lucky number gives the same report again.
        QFile::remove(reportPath());
        w().CheckBox[20]->setChecked(true);
        backtest(QDate(2024, 3, 22));
        // The old report was removed before this run, so the comparison reads the new file. It
        // must match the first report byte for byte.
        QCOMPARE(readFile(reportPath()), report);
    }

    void noAtTheQuestion()
    {
        w().DateTimePicker1->setDate(QDate(2024, 3, 29));
        // Only the No is queued; the single entry shows the lucky number is never asked for.
        prompts->answer(platform::No);
        w().BitBtn9->click();
        QCOMPARE(prompts->entries.size(), 1);
        QVERIFY(!QFile::exists(reportPath()));
        QVERIFY(w().CheckBox[20]->isChecked());
        QVERIFY(std::none_of(shell->calls.begin(), shell->calls.end(),
                             [](const auto &c) { return c.what == QStringLiteral("openFile"); }));
    }

    void luckyNumberNotAWholeNumber_data()
    {
        // Each answer is refused: letters, the empty string, and 4294967296, which is 2^32 and so
        // outside a 32-bit integer's range.
        QTest::addColumn<QString>("answer");
        QTest::newRow("letters") << "Glück";
        QTest::newRow("beyond 32 bits") << "4294967296";
        QTest::newRow("empty") << "";
    }
    void luckyNumberNotAWholeNumber()
    {
        QFETCH(QString, answer);
        backtest(QDate(2024, 3, 29), answer);
        // Three boxes: the question, the lucky number, and then the invalid-number message.
        QCOMPARE(prompts->entries.size(), 3);
        QCOMPARE(prompts->entries[2].text, builtin(Msg::LuckyNumberInvalid));
        QVERIFY(!QFile::exists(reportPath()));
        QVERIFY(std::none_of(shell->calls.begin(), shell->calls.end(),
                             [](const auto &c) { return c.what == QStringLiteral("openFile"); }));
        expectGivenBack(QDate(2024, 3, 29)); // the draw of the chosen date
    }

    void cancelledLuckyNumberKeepsTheSeed()
    {
        // A seed set beforehand. A cancelled lucky-number box proposes that seed, 4711, and the
        // back-test still runs with it, since a report gets written.
        Random::setSeed(4711);
        w().DateTimePicker1->setDate(QDate(2024, 4, 5));
        prompts->answer(platform::Yes);
        prompts->cancel();
        w().BitBtn9->click();
        QCOMPARE(prompts->entries[1].proposal, QStringLiteral("4711"));
        QCOMPARE(w().statusText(1).isEmpty(), false);
        QVERIFY(QFile::exists(reportPath()));
    }

    void stopEndsAfterTheWeekUnderWay()
    {
        // Rules off, so that weeks are short: the stop clicked during a week lets that week end
        // and counts it, and the report says where it stopped.
        showWindow();
        // Datenbank is put in front so the test can check at the end that the back-test did not
        // change the page.
        clickTab(w().PageControl1, w().TabSheetDatenbank);
        QDate atStop;
        // A 0 ms timer fires whenever the event loop is free. During the back-test that happens
        // between its steps, inside BitBtn9's click. It stops the run once, as soon as the picker
        // shows 26 January or later.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            const QDate week = w().DateTimePicker1->date();
            // atStop makes the click happen only once, and the backtestRunning check keeps it from
            // firing before the run begins or after it has ended.
            if (atStop.isValid() || !w().backtestRunning || week < QDate(2024, 1, 26))
                return;
            atStop = week;
            // The same button that started the back-test acts as its stop while it runs.
            userClick(w().BitBtn9);
        });
        poll.start(0);
        w().DateTimePicker1->setDate(QDate(2024, 1, 5));
        prompts->answer(platform::Yes);
        prompts->answer(QStringLiteral("815"));
        userClick(w().BitBtn9);
        // Stopped once the click returns, so the timer fires no more during the checks below.
        poll.stop();
        QVERIFY(atStop.isValid());
        const QVector<TZiehung> records = fixtureDraws();
        // The week under way at the stop is still checked against the next draw, seven days later
        // on the fixture. A stop at 26 January leaves 2 February shown and four weeks in the
        // report.
        const QDate lastChecked = atStop.addDays(7);
        const ReportFigures report = readReport(readFile(reportPath()));
        QVERIFY(report.ok);
        QCOMPARE(report.weeks, weeksUpTo(records, QDate(2024, 1, 5), atStop));
        // Fewer than fourteen weeks shows the run did not simply reach its end.
        QVERIFY(report.weeks < 14);
        QCOMPARE(report.counted, 3 * report.weeks);
        QCOMPARE(report.stoppedLine,
                 QString::fromUtf8(kBacktestStoppedText)
                     .arg(QLocale().toString(lastChecked, QLocale::ShortFormat)));
        QCOMPARE(w().RichEdit1->toPlainText(), readFile(reportPath()));
        QCOMPARE(w().PageControl1->currentWidget(), w().TabSheetDatenbank);
        expectGivenBack(lastChecked);
    }

    // With the default settings and the real history: during a back-test the page the user
    // chose stays in front, and each way to stop it that the user can reach ends it after the
    // week under way, with whole weeks in the report.
    void userStopsTheBacktest_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("its button on Datenbank") << "button";
        QTest::newRow("Tipps berechnen on the tip page") << "generator";
        QTest::newRow("menu Berechnen") << "menu";
        QTest::newRow("Ctrl+R") << "key";
    }
    void userStopsTheBacktest()
    {
        QFETCH(QString, how);
        // The history file exists only where the shared test data is installed; elsewhere the test
        // is skipped.
        const QString csv = QStringLiteral(TARVELIN_SHARED_DATA "/eurojackpot-draws.csv");
        if (!QFile::exists(csv))
            QSKIP("no real draw history here");
        // tearDown and setUp again discard init's fixture and quick settings, so this test runs
        // the default settings: five tips a run, and CheckBox[20] expected off at the end.
        tearDown();
        setUp(WithShell); // the default settings, statistic rules on
        const QVector<TZiehung> records = testdata::drawsFromCsv(csv);
        // More than 60 records are needed because from is the fiftieth draw from the end.
        QVERIFY(records.size() > 60);
        testsupport::writeBytes(w().drawFilePath(), testsupport::recordsBytes(records));
        const QDate newest = records.last().date();
        w().downloadToday = newest; // nothing to fetch at start-up
        w().show();
        QVERIFY(testsupport::waitExposed(&w()));
        w().activateWindow();
        // The window must be active so that the Ctrl+R key click reaches it.
        QVERIFY(testsupport::waitActive(&w()));
        WAIT_VERIFY(!w().downloadRunning(), 10000);
        // Once the start-up work has ended, the picker stands on the newest draw.
        QCOMPARE(w().DateTimePicker1->date(), newest);

        clickTab(w().PageControl1, w().TabSheetDatenbank);
        const QDate from = records[records.size() - 50].date();
        w().DateTimePicker1->setDate(from);
        prompts->answer(platform::Yes);
        prompts->answer(QStringLiteral("4711"));

        // Only the generator way brings the tip page to the front; every other way must leave
        // Datenbank there.
        QWidget *const expectedPage =
            how == QLatin1String("generator") ? w().TabSheet1 : w().TabSheetDatenbank;
        QList<QWidget *> pagesSeen;
        QDate switchedAt, atStop;
        bool stopReachable = false;
        QTimer poll;
        // Acts only from two weeks after from, recording the front page at each tick. In the
        // generator case it first switches to the tip page, then lets two more weeks pass to show
        // that the back-test does not switch back.
        connect(&poll, &QTimer::timeout, this, [&] {
            const QDate week = w().DateTimePicker1->date();
            if (atStop.isValid() || !w().backtestRunning || week < from.addDays(14))
                return;
            pagesSeen << w().PageControl1->currentWidget();
            if (how == QLatin1String("generator") && !switchedAt.isValid()) {
                clickTab(w().PageControl1, w().TabSheet1);
                switchedAt = week;
                return;
            }
            if (switchedAt.isValid() && week < switchedAt.addDays(14))
                return; // the tip page has to stay in front through further weeks
            atStop = week;
            if (how == QLatin1String("button")) {
                // stopReachable is read just before the stop, so it records whether a user could
                // have used the control at that moment, not only code.
                stopReachable = w().BitBtn9->isVisible() && w().BitBtn9->isEnabled();
                userClick(w().BitBtn9);
            } else if (how == QLatin1String("generator")) {
                stopReachable = w().BitBtn4->isVisible() && w().BitBtn4->isEnabled();
                userClick(w().BitBtn4);
            } else if (how == QLatin1String("menu")) {
                QMenuBar *bar = w().menuBar();
                // The menu click goes to the centre of Berechnen1's place in the menu bar; an
                // invalid rectangle means the item is not shown there.
                const QRect where = bar->actionGeometry(w().Berechnen1);
                stopReachable = bar->isVisible() && w().Berechnen1->isEnabled() && where.isValid();
                QTest::mouseClick(bar, Qt::LeftButton, {}, where.center());
            } else {
                // The key way needs only the action to be enabled; Ctrl+R is sent to the window
                // itself.
                stopReachable = w().Berechnen1->isEnabled();
                QTest::keyClick(&w(), Qt::Key_R, Qt::ControlModifier);
            }
        });
        poll.start(0);
        userClick(w().BitBtn9);
        poll.stop();

        QVERIFY(atStop.isValid());
        QVERIFY(stopReachable);
        QVERIFY(!pagesSeen.isEmpty());
        for (QWidget *page : pagesSeen)
            QVERIFY(page == w().TabSheetDatenbank || page == w().TabSheet1);
        QCOMPARE(pagesSeen.last(), expectedPage);
        QVERIFY(!w().backtestRunning);
        QCOMPARE(w().PageControl1->currentWidget(), expectedPage);

        // Ended after the week under way: whole weeks, every tip of every week counted once.
        const QDate lastChecked = drawOnOrAfter(records, atStop.addDays(7));
        const ReportFigures report = readReport(readFile(reportPath()));
        QVERIFY(report.ok);
        // Five tips a run come from the default settings, so rows and counted must both be five
        // per week.
        QCOMPARE(report.tipsPerRun, 5);
        QCOMPARE(report.weeks, weeksUpTo(records, from, atStop));
        QCOMPARE(report.rows, 5 * report.weeks);
        QCOMPARE(report.counted, 5 * report.weeks);
        // lastChecked was found as the first draw on or after a week past atStop, because real
        // draws are not always seven days apart. It must come before the newest draw, or the stop
        // would not be shown to have cut the run short.
        QVERIFY(lastChecked < newest);
        QCOMPARE(report.stoppedLine,
                 QString::fromUtf8(kBacktestStoppedText)
                     .arg(QLocale().toString(lastChecked, QLocale::ShortFormat)));
        QCOMPARE(platform::dayNumberToDate(w().Datum1), lastChecked);
        QCOMPARE(w().DateTimePicker1->date(), lastChecked);
        QCOMPARE(w().BitBtn4->text(), QStringLiteral("Tipps berechnen"));
        QVERIFY(w().BitBtn9->isEnabled());
        // setUp reset CheckBox[20] to its default, off, and it is given back off.
        QVERIFY(!w().CheckBox[20]->isChecked());
    }

    // A download's end shows the newest draw: it never ends inside a back-test's week.
    void downloadAndBacktestExcludeEachOther()
    {
        // The window is shown and the start-up download has ended before the back-test starts.
        showWindow();
        // A download started during the back-test is refused; the back-test runs to its end.
        bool tried = false;
        QTimer poll;
        // Tries once, at the first tick while the back-test runs. It queues Ok for the refusal
        // box, brings the tip page to the front if needed, and clicks SpeedButton10.
        connect(&poll, &QTimer::timeout, this, [&] {
            if (tried || !w().backtestRunning)
                return;
            tried = true;
            prompts->answer(platform::Ok);
            if (w().PageControl1->currentWidget() != w().TabSheet1)
                clickTab(w().PageControl1, w().TabSheet1);
            userClick(w().findChild<QToolButton *>(QStringLiteral("SpeedButton10")));
        });
        poll.start(0);
        clickTab(w().PageControl1, w().TabSheetDatenbank);
        backtest(QDate(2024, 3, 15));
        poll.stop();
        QVERIFY(tried);
        QVERIFY(!w().downloadRunning());
        QVERIFY(prompts->texts().contains(QString::fromUtf8(TForm1::kDownloadDuringBacktestText)));
        const ReportFigures report = readReport(readFile(reportPath()));
        // From 15 March the fixture has 15, 22 and 29 March and 5 April, so four weeks. There is
        // no stop line, because the download click did not end the back-test.
        QCOMPARE(report.weeks, 4);
        QVERIFY(report.stoppedLine.isEmpty());
        expectGivenBack(QDate(2024, 4, 5));

        // A back-test started while a download waits for its answer is refused.
        testsupport::HoldingServer server;
        // The holding server receives requests and keeps them unanswered, so the download that
        // BitBtn1 starts stays running while the test acts. Its address goes under
        // kDrawServerSetting, and sync() writes it before the click.
        platform::SettingsStore settings(QStringLiteral("Pelkarun"));
        settings.writeString(QString::fromLatin1(kDrawServerSetting), server.address());
        settings.sync();
        QFile::remove(reportPath());
        prompts->clear();
        clickTab(w().PageControl1, w().TabSheetDatenbank);
        userClick(w().findChild<QPushButton *>(QStringLiteral("BitBtn1")));
        // Waits until a request is held, so the download is certainly running.
        WAIT_VERIFY(!server.held.isEmpty(), 10000);
        prompts->answer(platform::Ok);
        userClick(w().BitBtn9);
        QVERIFY(!w().backtestRunning);
        // One box only: the refusal, whose text contains "geladen". The back-test's question never
        // comes.
        QCOMPARE(prompts->entries.size(), 1);
        QVERIFY(prompts->entries[0].text.contains(QStringLiteral("geladen")));
        QVERIFY(!QFile::exists(reportPath()));
        // SpeedButton8 is clicked and the test waits up to 10 seconds for the download to end, so
        // it does not outlive the test.
        userClick(w().findChild<QToolButton *>(QStringLiteral("SpeedButton8")));
        WAIT_VERIFY(!w().downloadRunning(), 10000);
    }

    void closeStopsAndThenCloses()
    {
        showWindow();
        // The close is posted before the back-test starts and runs at the first free turn of the
        // event loop, inside the first week. The back-test ends first and writes no report, and
        // only then does the window hide.
        QTimer::singleShot(0, &w(), [this] { w().close(); });
        backtest(QDate(2024, 1, 5));
        QVERIFY(!QFile::exists(reportPath()));
        // Cut short in the first week: its draw stays shown.
        expectGivenBack(QDate(2024, 1, 5));
        WAIT_VERIFY(w().isHidden(), 5000);
    }

    void databaseAnalysis_data()
    {
        // steps is how many Yes answers for clearing the rows are queued, one per step.
        // earlierTotal is the sum of the first table. nextLine5 is the 5x row of the second table.
        // 12 equals the number of fixture draws before 29 March.
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("earlierTotal");
        QTest::addColumn<QString>("nextLine5");
        QTest::newRow("newest draw") << QDate(2024, 4, 5) << 1 << 0 << "5x    =>1";
        QTest::newRow("second newest") << QDate(2024, 3, 29) << 1 << 0 << "5x    =>0";
        // From the second step on, every draw from the chart window's start is compared.
        QTest::newRow("third newest") << QDate(2024, 3, 22) << 2 << 12 << "5x    =>0";
    }
    void databaseAnalysis()
    {
        QFETCH(QDate, from);
        QFETCH(int, steps);
        QFETCH(int, earlierTotal);
        QFETCH(QString, nextLine5);
        w().DateTimePicker1->setDate(from);
        prompts->answer(platform::Yes);
        // The answer 6 replaces the proposed 5 as the hits at which the search stops.
        prompts->answer(QStringLiteral("6"));
        for (int i = 0; i < steps; ++i)
            prompts->answer(platform::Yes); // clearing the rows
        w().findChild<QPushButton *>("BitBtn19")->click();
        // No queued answer left shows that every Yes for clearing the rows was asked for, one per
        // step.
        QCOMPARE(prompts->pendingAnswers(), 0);
        QCOMPARE(prompts->entries[0].title, builtin(Msg::HistorySearchTitle));
        QCOMPARE(prompts->entries[1].title, builtin(Msg::HistorySearchStopAtHits));
        QCOMPARE(prompts->entries[1].proposal, QStringLiteral("5"));
        QCOMPARE(prompts->entries.size(), 2 + steps);
        // Sixteen pieces: the title, six rows, a line holding a single space, the second title,
        // six rows, and the empty piece after the final newline.
        const QStringList lines = readFile(reportPath()).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 16);
        QCOMPARE(lines[0], builtin(Msg::HistorySearchHitsTitle));
        QCOMPARE(lines[7], QStringLiteral(" "));
        QCOMPARE(lines[8], builtin(Msg::HistorySearchNextDrawTitle));
        int earlier = 0, next = 0;
        for (int i = 0; i <= 5; ++i) {
            QVERIFY(lines[1 + i].startsWith(QString::number(i) + "x    =>"));
            // mid(8) skips the eight-character label "Nx    =>", so "5x    =>1" leaves "1".
            earlier += lines[1 + i].mid(8).toInt();
            next += lines[9 + i].mid(8).toInt();
        }
        QCOMPARE(earlier, earlierTotal);
        // The second table counts one draw per step.
        QCOMPARE(next, steps);
        QCOMPARE(lines[14], nextLine5);
        // Datum1 ends on the newest draw, whatever the start date.
        QCOMPARE(w().Datum1, platform::dateToDayNumber(QDate(2024, 4, 5)));
        QCOMPARE(w().tipEdit(1, 1)->text().isEmpty(), false);
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void databaseAnalysisEndsAtNo()
    {
        w().DateTimePicker1->setDate(QDate(2024, 3, 22));
        prompts->answer(platform::Yes);
        // With 0 hits asked for, a found draw brings a box asking whether to continue. The No
        // given at the second step's first earlier draw ends the analysis without a report.
        prompts->answer(QStringLiteral("0"));
        prompts->answer(platform::Yes);
        prompts->answer(platform::Yes);
        prompts->answer(platform::No); // the first earlier draw of the second step
        w().findChild<QPushButton *>("BitBtn19")->click();
        QCOMPARE(prompts->pendingAnswers(), 0);
        QCOMPARE(prompts->entries.last().title, builtin(Msg::HistorySearchDrawFound));
        // The draw found is the first fixture draw, written in the German short format as
        // 05.01.24.
        QCOMPARE(prompts->entries.last().text, builtin(Msg::HistorySearchHitOn) + " :  05.01.24. "
                                                   + builtin(Msg::HistorySearchContinue));
        QVERIFY(!QFile::exists(reportPath()));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void damagedDrawFileEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QVector<TZiehung> odd = fixtureDraws();
        // Draw 13 gets values outside the number ranges, and draw 14 an impossible date. The five
        // extra bytes leave a partial record at the end of the file.
        odd[12].Ziehungszahlen = {255, 0, 60, 12, 12, 200, 11, 12};
        odd[13].Ziehungsdatum = 1e300; // a date no picker takes
        QTest::newRow("foreign values, odd last date")
            << testsupport::recordsBytes(odd) + QByteArray(5, '\x7f');
        QVector<TZiehung> back = fixtureDraws();
        back[13].Ziehungsdatum = platform::dateToDayNumber(QDate(2024, 1, 1)); // out of order
        QTest::newRow("last draw dated back") << testsupport::recordsBytes(back);
    }
    // Both the back-test and the database analysis must end and write a report on either damaged
    // file. The hundred queued answers cover any box a run shows, and the report is removed
    // between the two runs so each check stands alone.
    void damagedDrawFileEnds()
    {
        QFETCH(QByteArray, bytes);
        testsupport::writeBytes(w().drawFilePath(), bytes);
        w().DateTimePicker1->setDate(QDate(2024, 3, 15));
        prompts->answer(platform::Yes);
        prompts->answer(QStringLiteral("815"));
        for (int i = 0; i < 100; ++i)
            prompts->answer(platform::Ok); // any box a run may show
        w().BitBtn9->click();
        QVERIFY(!w().backtestRunning);
        QVERIFY(QFile::exists(reportPath()));
        QFile::remove(reportPath());
        prompts->clear();
        w().DateTimePicker1->setDate(QDate(2024, 3, 15));
        prompts->answer(platform::Yes);
        prompts->answer(QStringLiteral("6"));
        for (int i = 0; i < 100; ++i)
            prompts->answer(platform::Yes);
        w().findChild<QPushButton *>("BitBtn19")->click();
        QVERIFY(QFile::exists(reportPath()));
    }

    void realHistory()
    {
        const QString csv = QStringLiteral(TARVELIN_SHARED_DATA "/eurojackpot-draws.csv");
        if (!QFile::exists(csv))
            QSKIP("no real draw history here");
        const QVector<TZiehung> records = testdata::drawsFromCsv(csv);
        // More than ten records, since from is the fourth draw from the end.
        QVERIFY(records.size() > 10);
        testsupport::writeBytes(w().drawFilePath(), testsupport::recordsBytes(records));
        const QDate newest = records.last().date();
        const QDate from = records[records.size() - 4].date();
        // Dates relative to the newest real draw, set before SpeedButton5Click in the same way
        // init does for the fixture.
        w().downloadToday = newest.addDays(30);
        w().DateTimePicker2->setDate(newest.addDays(-730));
        w().DateTimePicker1->setDate(newest.addDays(-100));
        w().SpeedButton5Click(nullptr);
        // A negative lucky number is accepted as a whole number, and "-2024" is used again below
        // so that the two reports must be equal.
        backtest(from, QStringLiteral("-2024"));
        const QString report = readFile(reportPath());
        const QStringList lines = report.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines[0], builtin(Msg::BacktestResult));
        QCOMPARE(lines[2], builtin(Msg::BacktestCountWithoutEuro) + "\t1x "
                               + builtin(Msg::EuroNumber) + "\t2x " + builtin(Msg::EuroNumber));
        // Each hit row has three counts of any size separated by tabs, since the hits depend on
        // the real draws.
        const QRegularExpression row(
            QStringLiteral("^[0-5]x\\t=> \\d+\\t\\t=> \\d+\\t\\t=> \\d+$"));
        for (int g = 0; g <= 5; ++g)
            QVERIFY2(row.match(lines[3 + g]).hasMatch(), qPrintable(lines[3 + g]));
        // Weekly draws (Tuesday and Friday draws too): at least the three later draws and the
        // newest again.
        const QRegularExpression last(builtin(Msg::DrawsLabel) + QStringLiteral("(\\d+)      ")
                                      + builtin(Msg::Tip) + QStringLiteral(": 3 => (\\d+)")
                                      + builtin(Msg::BacktestRows) + QStringLiteral("$"));
        const QRegularExpressionMatch m = last.match(lines[10]);
        QVERIFY2(m.hasMatch(), qPrintable(lines[10]));
        QVERIFY(m.captured(1).toInt() >= 2);
        // Three rows a week, from init's three tips a run.
        QCOMPARE(m.captured(2).toInt(), 3 * m.captured(1).toInt());
        // The newest draw is shown, with the last week's tips checked against it.
        QCOMPARE(w().Datum1, records.last().Ziehungsdatum);
        QCOMPARE(w().DateTimePicker1->date(), newest);

        QFile::remove(reportPath());
        backtest(from, QStringLiteral("-2024"));
        QCOMPARE(readFile(reportPath()), report);
    }
};

PELKARUN_TEST_MAIN(TestBacktest)
#include "tst_backtest.moc"
