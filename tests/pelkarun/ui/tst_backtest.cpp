// The back-test of the generator settings: the question and the lucky number, one generator run
// a week with the same seed, the report "Test.txt", the settings and the shown draw given back,
// a stop by the button or a close, and a short stretch of the real history.
#include "tests/pelkarun/drawcsv.h"
#include "tests/pelkarun/support.h"

#include "pelkarun/core/common/random.h"
#include "pelkarun/core/generation/backtest.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"
#include "platform/shell.h"
#include "support/waiting.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

using namespace pelkarun;
using testsupport::draw;

namespace {

// Fourteen weekly draws from 5 January 2024 to 5 April 2024.
QVector<TZiehung> fixtureDraws()
{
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
        d = d.addDays(7);
    }
    return out;
}

QString builtin(int index) { return builtInMessages().value(index); }

QString readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

} // namespace

class TestBacktest : public QObject, public testsupport::WindowFixture<> {
    Q_OBJECT
    TForm1 &w() { return *Form1; }
    QString reportPath() { return w().Home + QStringLiteral("Test.txt"); }

    QStringList rowTexts() { return testsupport::rowTexts(w()); }
    // Few rules, three tips a run: each week's run is short.
    void quickSettings()
    {
        for (int n : {3, 4, 5, 9, 10, 18, 23, 24, 27, 28})
            w().CheckBox[n]->setChecked(false);
        w().UpDown[1]->setValue(21);
        w().UpDown[2]->setValue(239);
        w().UpDown[8]->setValue(3);
    }
    // Answers the question and the lucky number, then presses the button.
    void backtest(const QDate &from, const QString &lucky = QStringLiteral("815"))
    {
        w().DateTimePicker1->setDate(from);
        prompts->answer(platform::Yes);
        prompts->answer(lucky);
        w().BitBtn9->click();
    }
    // The draw shown before comes back, and the picker shows its date (the prize evaluation
    // reads the picker's date together with the shown draw's checks).
    void expectGivenBack()
    {
        QVERIFY(!w().backtestRunning);
        QVERIFY(w().CheckBox[20]->isChecked());
        QCOMPARE(w().Datum1, platform::dateToDayNumber(QDate(2024, 2, 2)));
        QCOMPARE(w().DateTimePicker1->date(), QDate(2024, 2, 2));
        QCOMPARE(w().BitBtn9->text(),
                 QStringLiteral(
                     "Historische Analyse der Parameter beginnenden mit oben gewähltem Datum"));
        QCOMPARE(w().BitBtn4->text(), QStringLiteral("Tipps berechnen"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init()
    {
        setUp(WithShell);
        w().downloadToday = QDate(2024, 6, 1);
        testsupport::writeBytes(w().drawFilePath(), testsupport::recordsBytes(fixtureDraws()));
        w().DateTimePicker2->setDate(QDate(2023, 12, 1));
        w().DateTimePicker1->setDate(QDate(2024, 2, 2));
        w().SpeedButton5Click(nullptr);
        w().CheckBox[20]->setChecked(true); // would open the pool dialog in every run
        quickSettings();
        prompts->clear();
    }
    void cleanup() { tearDown(); }

    void reportLayout()
    {
        BacktestTotals t;
        const HitStatistics week{
            {{{1, 2, 0}, {3, 0, 1}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {9, 9, 9}}}};
        t.addWeek(week);
        t.addWeek(week);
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
        QCOMPARE(prompts->entries[0].title, builtin(Msg::BacktestTitle));
        QCOMPARE(prompts->entries[0].text, builtin(Msg::BacktestQuestion) + " "
                                               + QLocale().toString(from, QLocale::ShortFormat)
                                               + " " + builtin(Msg::BacktestQuestionEnd));
        QCOMPARE(prompts->entries[1].title, builtin(Msg::LuckyNumberTitle));
        QCOMPARE(prompts->entries[1].text, builtin(Msg::LuckyNumberLabel));
        QCOMPARE(prompts->entries.size(), 2);
        const QStringList lines = readFile(reportPath()).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines[10], builtin(Msg::DrawsLabel) + QString::number(weeks) + "      "
                                + builtin(Msg::Tip) + ": 3 => " + QString::number(3 * weeks)
                                + builtin(Msg::BacktestRows));
        int counted = 0;
        for (int g = 0; g <= 5; ++g) {
            const QStringList cells = lines[3 + g].split(QStringLiteral("=> "));
            QCOMPARE(cells.size(), 4);
            for (int e = 1; e <= 3; ++e)
                counted += cells[e].trimmed().toInt();
        }
        QCOMPARE(counted, 3 * weeks); // every tip of every week counted once
        QCOMPARE(w().RichEdit1->toPlainText(), readFile(reportPath()));
        QStringList opened;
        for (const auto &call : shell->calls)
            if (call.what == QStringLiteral("openFile"))
                opened << call.target;
        QCOMPARE(opened, QStringList{reportPath()});
        QCOMPARE(w().statusText(1).isEmpty(), false);
        expectGivenBack();
    }

    void everyWeekStartsFromTheLuckyNumber()
    {
        // The last week's tips are those of a single run on the newest draw after the same seed.
        backtest(QDate(2024, 3, 22));
        const QStringList afterBacktest = rowTexts();
        const QString report = readFile(reportPath());
        QVERIFY(!afterBacktest[0].isEmpty());
        w().CheckBox[20]->setChecked(false);
        w().DateTimePicker1->setDate(QDate(2024, 4, 5));
        Random::setSeed(815);
        w().BitBtn4->click();
        QCOMPARE(rowTexts(), afterBacktest);
        // And the same lucky number gives the same report again.
        QFile::remove(reportPath());
        w().CheckBox[20]->setChecked(true);
        backtest(QDate(2024, 3, 22));
        QCOMPARE(readFile(reportPath()), report);
    }

    void noAtTheQuestion()
    {
        w().DateTimePicker1->setDate(QDate(2024, 3, 29));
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
        QTest::addColumn<QString>("answer");
        QTest::newRow("letters") << "Glück";
        QTest::newRow("beyond 32 bits") << "4294967296";
        QTest::newRow("empty") << "";
    }
    void luckyNumberNotAWholeNumber()
    {
        QFETCH(QString, answer);
        backtest(QDate(2024, 3, 29), answer);
        QCOMPARE(prompts->entries.size(), 3);
        QCOMPARE(prompts->entries[2].text, builtin(Msg::LuckyNumberInvalid));
        QVERIFY(!QFile::exists(reportPath()));
        QVERIFY(std::none_of(shell->calls.begin(), shell->calls.end(),
                             [](const auto &c) { return c.what == QStringLiteral("openFile"); }));
        expectGivenBack();
    }

    void cancelledLuckyNumberKeepsTheSeed()
    {
        Random::setSeed(4711);
        w().DateTimePicker1->setDate(QDate(2024, 4, 5));
        prompts->answer(platform::Yes);
        prompts->cancel();
        w().BitBtn9->click();
        QCOMPARE(prompts->entries[1].proposal, QStringLiteral("4711"));
        QCOMPARE(w().statusText(1).isEmpty(), false);
        QVERIFY(QFile::exists(reportPath()));
    }

    void stoppedByItsButton()
    {
        QTimer::singleShot(0, w().BitBtn9, [this] { w().BitBtn9->click(); });
        backtest(QDate(2024, 1, 5));
        QVERIFY(!QFile::exists(reportPath()));
        QVERIFY(std::none_of(shell->calls.begin(), shell->calls.end(),
                             [](const auto &c) { return c.what == QStringLiteral("openFile"); }));
        expectGivenBack();
    }

    void generatorButtonStopsAndThePageStays()
    {
        // The back-test's page stays in front while the weekly runs go on, and the generator's
        // own start button ends the whole back-test.
        w().show();
        w().PageControl1->setCurrentWidget(w().TabSheetDatenbank);
        QWidget *pageDuringRun = nullptr;
        QTimer::singleShot(0, &w(), [&] {
            pageDuringRun = w().PageControl1->currentWidget();
            w().BitBtn4->click();
        });
        backtest(QDate(2024, 1, 5));
        QCOMPARE(pageDuringRun, w().TabSheetDatenbank);
        QCOMPARE(w().PageControl1->currentWidget(), w().TabSheetDatenbank);
        QVERIFY(!QFile::exists(reportPath()));
        QVERIFY(std::none_of(shell->calls.begin(), shell->calls.end(),
                             [](const auto &c) { return c.what == QStringLiteral("openFile"); }));
        expectGivenBack();
    }

    void closeStopsAndThenCloses()
    {
        w().show();
        QTimer::singleShot(0, &w(), [this] { w().close(); });
        backtest(QDate(2024, 1, 5));
        QVERIFY(!QFile::exists(reportPath()));
        expectGivenBack();
        WAIT_VERIFY(w().isHidden(), 5000);
    }

    void databaseAnalysis_data()
    {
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
        prompts->answer(QStringLiteral("6"));
        for (int i = 0; i < steps; ++i)
            prompts->answer(platform::Yes); // clearing the rows
        w().findChild<QPushButton *>("BitBtn19")->click();
        QCOMPARE(prompts->pendingAnswers(), 0);
        QCOMPARE(prompts->entries[0].title, builtin(Msg::HistorySearchTitle));
        QCOMPARE(prompts->entries[1].title, builtin(Msg::HistorySearchStopAtHits));
        QCOMPARE(prompts->entries[1].proposal, QStringLiteral("5"));
        QCOMPARE(prompts->entries.size(), 2 + steps);
        const QStringList lines = readFile(reportPath()).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 16);
        QCOMPARE(lines[0], builtin(Msg::HistorySearchHitsTitle));
        QCOMPARE(lines[7], QStringLiteral(" "));
        QCOMPARE(lines[8], builtin(Msg::HistorySearchNextDrawTitle));
        int earlier = 0, next = 0;
        for (int i = 0; i <= 5; ++i) {
            QVERIFY(lines[1 + i].startsWith(QString::number(i) + "x    =>"));
            earlier += lines[1 + i].mid(8).toInt();
            next += lines[9 + i].mid(8).toInt();
        }
        QCOMPARE(earlier, earlierTotal);
        QCOMPARE(next, steps);
        QCOMPARE(lines[14], nextLine5);
        QCOMPARE(w().Datum1, platform::dateToDayNumber(QDate(2024, 4, 5)));
        QCOMPARE(w().tipEdit(1, 1)->text().isEmpty(), false);
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void databaseAnalysisEndsAtNo()
    {
        w().DateTimePicker1->setDate(QDate(2024, 3, 22));
        prompts->answer(platform::Yes);
        prompts->answer(QStringLiteral("0"));
        prompts->answer(platform::Yes);
        prompts->answer(platform::Yes);
        prompts->answer(platform::No); // the first earlier draw of the second step
        w().findChild<QPushButton *>("BitBtn19")->click();
        QCOMPARE(prompts->pendingAnswers(), 0);
        QCOMPARE(prompts->entries.last().title, builtin(Msg::HistorySearchDrawFound));
        QCOMPARE(prompts->entries.last().text, builtin(Msg::HistorySearchHitOn) + " :  05.01.24. "
                                                   + builtin(Msg::HistorySearchContinue));
        QVERIFY(!QFile::exists(reportPath()));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void damagedDrawFileEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QVector<TZiehung> odd = fixtureDraws();
        odd[12].Ziehungszahlen = {255, 0, 60, 12, 12, 200, 11, 12};
        odd[13].Ziehungsdatum = 1e300; // a date no picker takes
        QTest::newRow("foreign values, odd last date")
            << testsupport::recordsBytes(odd) + QByteArray(5, '\x7f');
        QVector<TZiehung> back = fixtureDraws();
        back[13].Ziehungsdatum = platform::dateToDayNumber(QDate(2024, 1, 1)); // out of order
        QTest::newRow("last draw dated back") << testsupport::recordsBytes(back);
    }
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
        QVERIFY(records.size() > 10);
        testsupport::writeBytes(w().drawFilePath(), testsupport::recordsBytes(records));
        const QDate newest = records.last().date();
        const QDate from = records[records.size() - 4].date();
        w().downloadToday = newest.addDays(30);
        w().DateTimePicker2->setDate(newest.addDays(-730));
        w().DateTimePicker1->setDate(newest.addDays(-100));
        w().SpeedButton5Click(nullptr);
        const double shown = w().Datum1;
        backtest(from, QStringLiteral("-2024"));
        const QString report = readFile(reportPath());
        const QStringList lines = report.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines[0], builtin(Msg::BacktestResult));
        QCOMPARE(lines[2], builtin(Msg::BacktestCountWithoutEuro) + "\t1x "
                               + builtin(Msg::EuroNumber) + "\t2x " + builtin(Msg::EuroNumber));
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
        QCOMPARE(m.captured(2).toInt(), 3 * m.captured(1).toInt());
        QCOMPARE(w().Datum1, shown);

        QFile::remove(reportPath());
        backtest(from, QStringLiteral("-2024"));
        QCOMPARE(readFile(reportPath()), report);
    }
};

PELKARUN_TEST_MAIN(TestBacktest)
#include "tst_backtest.moc"
