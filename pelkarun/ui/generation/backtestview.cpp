// The history search of the tip rows and the back-test of the generator settings in the main
// window. The back-test runs the generator once a week with the same lucky number and adds up
// the hit classes of the following draw into the report "Test.txt".
#include "pelkarun/core/common/random.h"
#include "pelkarun/core/draws/drawfile.h"
#include "pelkarun/core/generation/backtest.h"
#include "pelkarun/core/generation/generator.h"
#include "pelkarun/core/generation/historysearch.h"
#include "pelkarun/ui/mainwindow/closeduringrun.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "platform/shell.h"
#include "platform/textcodec.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "pelkarun/ui/generation/statisticschart.h"

namespace pelkarun {

namespace {

// The close guard is created under this name, and CloseDuringRun::of finds it again by this name
// when a back-test ends.
const char *const kBacktestCloseGuardName = "backtestCloseGuard";

// Changes only the label's text colour and keeps the rest of its palette.
void setFontColour(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

// Asks for a whole number; a cancelled box keeps the proposal. Nothing when the answer is not a
// whole number (reported as the conversion error it is).
std::optional<int> askWholeNumber(const QString &title, const QString &prompt,
                                  const QString &proposal)
{
    QString answer = proposal;
    if (!platform::prompter().input(title, prompt, answer))
        answer = proposal;
    // readDecimal allows blanks around the number and one sign, so " 5 " gives 5 while "5x" gives
    // nothing.
    const std::optional<int> value = readDecimal(answer);
    if (!value)
        platform::prompter().error(
            QStringLiteral("'%1' ist kein gültiger Integerwert").arg(answer));
    return value;
}

} // namespace

// Looks up two designer buttons, creates the hidden report buffer RichEdit1 and the history-search
// button, and connects the clicks and the close guard.
void TForm1::wireHistorySearchAndBacktests()
{
    SpeedButton4 = findChild<QToolButton *>(QStringLiteral("SpeedButton4"));
    BitBtn9 = findChild<QPushButton *>(QStringLiteral("BitBtn9"));
    RichEdit1 = new QPlainTextEdit(TabSheetDatenbank);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    // RichEdit1 stays hidden: both reports are set into it and then written to the file from its
    // text.
    RichEdit1->hide();
    BitBtn19 = new QPushButton(
        QStringLiteral("Historische Analyse beginnend mit dem oben gewähltem Datum"),
        TabSheetDatenbank);
    BitBtn19->setObjectName(QStringLiteral("BitBtn19"));
    BitBtn19->setGeometry(20, 200, 480, 28);
    connect(BitBtn19, &QPushButton::clicked, this, [this] { BitBtn19Click(BitBtn19); });
    // A close during a back-test stops it; the window closes once the back-test has given the
    // shown draw and the settings back.
    new CloseDuringRun(
        this, QString::fromLatin1(kBacktestCloseGuardName), [this] { return backtestRunning; },
        [this] { abandonBacktest(); });
    // findChild gives null when no such child exists, so each connection is guarded.
    if (SpeedButton4)
        connect(SpeedButton4, &QToolButton::clicked, this,
                [this] { SpeedButton4Click(SpeedButton4); });
    if (BitBtn9)
        connect(BitBtn9, &QPushButton::clicked, this, [this] { BitBtn9Click(BitBtn9); });
}

// Walks every draw between the two pickers and scores the twelve tip rows against each draw. At
// each row that reaches the threshold it asks whether to go on.
void TForm1::SpeedButton4Click(QObject *)
{
    stopChartAnimation(); // the search ends at the end date
    const bool countEuro = CheckBox[31]->isChecked();
    const std::optional<int> threshold =
        askWholeNumber(messageText(Msg::TipTestStopAtHits), messageText(Msg::TipTestTitle),
                       countEuro ? QStringLiteral("7") : QStringLiteral("5"));
    if (!threshold)
        return;

    const QString path = drawFilePath();
    const DrawFileContents read = readDrawFile(path);
    // An unreadable draw file is reported and the search does not start.
    if (!read.ok) {
        platform::prompter().error(read.error);
        return;
    }
    const QVector<TZiehung> &records = read.records;

    const double from = pickerDayNumber(DateTimePicker2);
    const double to = pickerDayNumber(DateTimePicker1);
    aktDatum = from;
    Gewinn = 0;
    // The search shows its bars in series2, so series1 is hidden and series2 is emptied.
    if (statisticsChart) {
        statisticsChart->series1()->setVisible(false);
        statisticsChart->series2()->setVisible(true);
        statisticsChart->series2()->clear();
    }

    const QString euro1 = Label22->toolTip();
    const QString euro2 = Label23->toolTip();
    for (int index : drawsInWindow(records, from, to)) {
        const TZiehung &record = records[index];
        Datum1 = record.Ziehungsdatum;
        Zahl = drawNumbers(record);
        Label29->setText(drawLineText(Datum1, Zahl, 2, 3, euro1, euro2));
        Label13->setText(messageText(Msg::CrossSumLabel) + QLatin1Char(' ')
                         + QString::number(crossSum(Zahl)));
        Label35->setText(Label29->text());
        for (int row = 1; row <= 12; ++row) {
            const SearchRowOutcome r =
                searchRow(Zahl, tipRowTexts(row), countEuro, *threshold, euro1, euro2);
            // Zahl holds the draw from index 1, so the view starting at Zahl.data() + 1 gives the
            // eight slots that zettelcheck reads from 0.
            const ZettelResult z = zettelcheck(DrawView(Zahl.data() + 1, 8), tipRowTexts(row));
            Zusatz = z.Zusatz;
            Super = z.Super;
            // Gewinn comes from searchRow, while Zusatz and Super come from the plain zettelcheck
            // of the row.
            Gewinn = r.Gewinn;
            resultLabel[row]->setText(r.labelText);
            setFontColour(resultLabel[row], r.red ? QColor(255, 0, 0) : QColor(0, 0, 0));
            // Rows below the threshold only update their label.
            if (!r.reached)
                continue;
            const QDate day = platform::dayNumberToDate(Datum1);
            const QString text = messageText(Msg::TipTestHitOn)
                                 + QLocale().toString(day, QLocale::ShortFormat)
                                 + messageText(Msg::TipTestFoundContinue);
            // Answering No ends the whole search at once, so the closing bar set below is not
            // added.
            if (platform::prompter().ask(messageText(Msg::TipTestDrawFound), text,
                                         platform::Yes | platform::No, platform::Icon::Question)
                != platform::Yes)
                return;
        }
    }

    // A bar set of twelve zeros closes the search's series.
    if (statisticsChart) {
        auto *set = new QBarSet(QString());
        for (int x = 0; x < 12; ++x)
            set->append(0.0);
        statisticsChart->series2()->append(set);
    }
}

// Marks the stop only once; a second call, or a call while no run is going, does nothing.
void TForm1::stopBacktest()
{
    if (!backtestRunning || backtestStopRequested)
        return;
    // The week under way runs to its end and is counted; the report then holds whole weeks.
    backtestStopRequested = true;
    // The disabled button keeps further clicks from reaching stopBacktest while the last week
    // finishes.
    if (BitBtn9)
        BitBtn9->setEnabled(false);
}

// Used by the close guard. Besides stopping the run, it marks it abandoned, so the loop leaves
// right after the generator call and no report is written.
void TForm1::abandonBacktest()
{
    if (!backtestRunning)
        return;
    stopBacktest();
    backtestAbandoned = true;
    // The generator run of the week ends at its next attempt; that week is not counted.
    if (!Tippsberechnen.isEmpty() && BitBtn4->text() == messageText(Msg::Stop))
        BitBtn4->setText(Tippsberechnen);
}

// Starts the back-test, or acts as its stop while one runs. Each week reseeds the generator with
// the lucky number, runs it, moves the picker on and adds Statistik to the totals. The report then
// goes to Test.txt and is opened.
void TForm1::BitBtn9Click(QObject *Sender)
{
    if (backtestRunning) {
        stopBacktest();
        return;
    }
    // The download's end shows the newest draw, which would move the weeks under the back-test.
    if (refuseWhileDownloading())
        return;
    stopChartAnimation(); // the weeks start from the end date, which a replay moves
    const QString question = messageText(Msg::BacktestQuestion) + QLatin1Char(' ')
                             + QLocale().toString(DateTimePicker1->date(), QLocale::ShortFormat)
                             + QLatin1Char(' ') + messageText(Msg::BacktestQuestionEnd);
    if (platform::prompter().ask(messageText(Msg::BacktestTitle), question,
                                 platform::Yes | platform::No, platform::Icon::Question)
        != platform::Yes)
        return;

    // The pool dialog switch and the button's caption come back; the shown draw stays where
    // the last week left it, with that week's tips checked against it.
    const bool checkBox20 = CheckBox[20]->isChecked();
    const QString caption = BitBtn9 ? BitBtn9->text() : QString();
    CheckBox[20]->setChecked(false);
    // Every exit below goes through giveBack, which restores the flags, the switch, the button and
    // the close guard.
    backtestRunning = true;
    backtestStopRequested = false;
    backtestAbandoned = false;

    auto giveBack = [&] {
        CheckBox[20]->setChecked(checkBox20);
        if (BitBtn9) {
            BitBtn9->setText(caption);
            BitBtn9->setEnabled(true);
        }
        backtestRunning = false;
        backtestStopRequested = false;
        backtestAbandoned = false;
        if (CloseDuringRun *closer =
                CloseDuringRun::of(this, QString::fromLatin1(kBacktestCloseGuardName)))
            closer->runEnded();
    };

    // d is the picker's date as the user left it, read before SpeedButton5Click(Sender) runs.
    QDate d = DateTimePicker1->date();
    SpeedButton5Click(Sender);

    QString answer = QString::number(Random::seed());
    const QString proposal = answer;
    if (!platform::prompter().input(messageText(Msg::LuckyNumberTitle),
                                    messageText(Msg::LuckyNumberLabel), answer))
        answer = proposal;
    const std::optional<int> lucky = readDecimal(answer);
    // An invalid number gives a warning, gives everything back and runs no week.
    if (!lucky) {
        platform::prompter().ask(windowTitle(), messageText(Msg::LuckyNumberInvalid), platform::Ok,
                                 platform::Icon::Warning);
        giveBack();
        return;
    }
    Random::setSeed(*lucky);
    setStatusText(1, messageText(Msg::LuckyNumber) + QLatin1Char(' ') + QString::number(*lucky)
                         + QLatin1Char(' ') + messageText(Msg::LuckyNumberSet));
    if (BitBtn9)
        BitBtn9->setText(messageText(Msg::Stop));

    BacktestTotals totals;
    // p starts at the download's today, or at the current date when there is none.
    QDate p = downloadToday.isValid() ? downloadToday : QDate::currentDate();
    // On the first pass the picker normally lies before p, and first lets that through. After that
    // the date must grow.
    bool first = true;
    // A damaged file can send the chosen date back; a back-test only ever moves forward.
    while (d != p && (first || d > p) && !backtestStopRequested) {
        first = false;
        // p keeps the date this week started from, so the next test can compare the picker with
        // it.
        p = d;
        // Every week's generator run starts from the same lucky number.
        Random::setSeed(*lucky);
        Label28Click(Sender);
        if (backtestAbandoned)
            break;
        // A week on from the week's own draw, wherever a click during the run left the picker.
        DateTimePicker1->setDate(p.addDays(7));
        SpeedButton5Click(Sender);
        // totals.addWeek takes Statistik as it stands after SpeedButton5Click(Sender).
        totals.addWeek(Statistik);
        // Suppose p is day 0 and the picker is set to day 7. If showing the draw leaves it there,
        // d is day 7, which is after p, so the next week runs. A picker that stays at p or falls
        // back ends the loop.
        d = DateTimePicker1->date();
    }

    if (backtestAbandoned) {
        giveBack();
        return;
    }
    // A stop during the last week changes nothing: the report is whole then.
    const bool endedByStop = backtestStopRequested && d != p && d > p;
    const QString stoppedLine =
        endedByStop
            ? QString::fromUtf8(kBacktestStoppedText)
                  .arg(QLocale().toString(platform::dayNumberToDate(Datum1), QLocale::ShortFormat))
            : QString();
    const QString report = backtestReport(
        totals, UpDown[8]->value(), [this](int i) { return messageText(i); }, stoppedLine);
    RichEdit1->clear();
    RichEdit1->setPlainText(report);
    const QString reportPath = Home + QStringLiteral("Test.txt");
    QString error;
    // The file is written from the buffer's text. giveBack runs before the result is checked, so a
    // failed write still restores the run state.
    const bool written = platform::writeTextFile(reportPath, RichEdit1->toPlainText(), &error);
    giveBack();
    if (!written) {
        platform::prompter().error(error);
        return;
    }
    platform::shell().openFile(reportPath);
}

// Steps the shown draw one record at a time and copies each into tip row 1. Row 1 is checked
// against every record from aktDatum up to the end date. The hit classes of those draws and of the
// following draw are counted, and the counts go to Test.txt.
void TForm1::BitBtn19Click(QObject *Sender)
{
    stopChartAnimation(); // the analysis starts from the end date
    const QString question = messageText(Msg::HistorySearchQuestion) + QLatin1Char(' ')
                             + QLocale().toString(DateTimePicker1->date(), QLocale::ShortFormat)
                             + QLatin1Char(' ') + messageText(Msg::HistorySearchQuestionEnd);
    if (platform::prompter().ask(messageText(Msg::HistorySearchTitle), question,
                                 platform::Yes | platform::No, platform::Icon::Question)
        != platform::Yes)
        return;
    SpeedButton5Click(Sender);
    PageControl1->setCurrentWidget(TabSheet1);
    const std::optional<int> threshold =
        askWholeNumber(messageText(Msg::HistorySearchStopAtHits),
                       messageText(Msg::HistorySearchCompareTitle), QStringLiteral("5"));
    if (!threshold)
        return;

    const QVector<TZiehung> records = readDrawRecords(drawFilePath());
    const double newest = records.isEmpty() ? 0.0 : records.last().Ziehungsdatum;
    // Both tables are indexed through hitClassRow, so a Gewinn above six lands in row 6.
    std::array<int, 7> earlier{};
    std::array<int, 7> next{};
    // The wait cursor is restored on both exits below: a No answer and the end of the loop.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool firstStep = true;
    // Each step moves the shown draw one record on, so the steps end at the file's last record
    // whatever dates a damaged file holds.
    do {
        SpeedButton11Click(Sender);
        // Row 1 takes the main numbers from Zahl[1..5] and the euros from Zahl[7] and Zahl[8].
        const int euro[2] = {Zahl[7], Zahl[8]};
        for (int c = 1; c <= 5; ++c)
            tipEdit(1, c)->setText(QString::number(Zahl[std::size_t(c)]));
        tipEdit(1, 6)->setText(QString::number(euro[0]));
        tipEdit(1, 7)->setText(QString::number(euro[1]));
        // On the first step the status shows the end date plus ten days; after that it shows the
        // newest record's date.
        const QDate limit =
            firstStep ? DateTimePicker1->date().addDays(10) : platform::dayNumberToDate(newest);
        setStatusText(0, QLocale().toString(limit, QLocale::ShortFormat));
        setStatusText(1,
                      QLocale().toString(platform::dayNumberToDate(Datum1), QLocale::ShortFormat));
        // repaint draws the new texts at once, before the long record scan.
        repaint();
        if (statisticsChart) {
            statisticsChart->series1()->setVisible(false);
            statisticsChart->series2()->clear();
        }
        const double end = pickerDayNumber(DateTimePicker1);
        // Row 1 is read once per step, so the scan compares the same tip with every record.
        const TipTexts row1 = tipRowTexts(1);
        for (const TZiehung &record : records) {
            const double day = record.Ziehungsdatum;
            // Only records from aktDatum up to, but not including, the end date count.
            if (!(day >= aktDatum && day < end))
                continue;
            Datum1 = day;
            Zahl = drawNumbers(record);
            Zettelcheck(row1[0], row1[1], row1[2], row1[3], row1[4], row1[5], row1[6]);
            // The hit class is taken from Gewinn as Zettelcheck leaves it.
            ++earlier[std::size_t(hitClassRow(Gewinn))];
            if (Gewinn >= *threshold) {
                const QString text =
                    messageText(Msg::HistorySearchHitOn) + QStringLiteral(" :  ")
                    + QLocale().toString(platform::dayNumberToDate(day), QLocale::ShortFormat)
                    + QStringLiteral(". ") + messageText(Msg::HistorySearchContinue);
                // Answering No ends the search with no report.
                if (platform::prompter().ask(messageText(Msg::HistorySearchDrawFound), text,
                                             platform::Yes | platform::No, platform::Icon::Question)
                    != platform::Yes) {
                    QApplication::restoreOverrideCursor();
                    return;
                }
            }
        }
        SpeedButton7Click(Sender);
        // next counts Gewinn as SpeedButton7Click(Sender) leaves it.
        ++next[std::size_t(hitClassRow(Gewinn))];
        firstStep = false;
    } while (newest > Datum1);
    QApplication::restoreOverrideCursor();

    QStringList lines;
    lines << messageText(Msg::HistorySearchHitsTitle);
    // Each line reads like "3x    =>12" for twelve draws with three main hits.
    for (int i = 0; i <= 5; ++i)
        lines << QString::number(i) + QStringLiteral("x    =>")
                     + QString::number(earlier[std::size_t(i)]);
    lines << QStringLiteral(" ") << messageText(Msg::HistorySearchNextDrawTitle);
    for (int i = 0; i <= 5; ++i)
        lines << QString::number(i) + QStringLiteral("x    =>")
                     + QString::number(next[std::size_t(i)]);
    RichEdit1->clear();
    // The lines are joined with LF and end with one more LF. The report overwrites the same
    // Test.txt that the back-test writes.
    RichEdit1->setPlainText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    const QString reportPath = Home + QStringLiteral("Test.txt");
    QString error;
    if (!platform::writeTextFile(reportPath, RichEdit1->toPlainText(), &error)) {
        platform::prompter().error(error);
        return;
    }
    platform::shell().openFile(reportPath);
}

} // namespace pelkarun
