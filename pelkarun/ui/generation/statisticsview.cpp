// The chart page's statistics handlers of the main window. Each computes its statistic as plain
// data (statistics.h), keeps it as the statistics channel for the generator and shows it.
#include "pelkarun/core/generation/statistics.h"
#include "pelkarun/ui/generation/statisticschart.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "pelkarun/ui/mainwindow/tform6.h"
#include "platform/prompter.h"
#include "platform/regional.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace pelkarun {

namespace {

// Pushes the wait cursor on construction and pops it on destruction, so every return path of the
// function holding it restores the cursor it found.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

// Must run once the form's children exist, since every button is looked up among them by object
// name.
void TForm1::wireStatisticsAndNumberChoice()
{
    // The chart: Series2 (and the hidden Series1) on the chart page's view.
    statisticsChart = new StatisticsChart(this);
    if (Chart1) {
        // The view's previous chart is deleted only after the new one is set. From then on the
        // chart lies in the view's scene, so the StatisticsChart destructor leaves it to the view.
        QChart *old = Chart1->chart();
        Chart1->setChart(statisticsChart->chart());
        delete old;
        // From here a hidden chart page only records results, and the chart items catch up when
        // the view is shown.
        statisticsChart->setView(Chart1);
    }

    // A name that finds no child, or finds something other than a button, connects nothing and
    // raises no error. The handler receives the clicked button as its argument.
    auto connectTo = [this](const char *name, void (TForm1::*handler)(QObject *)) {
        QObject *o = findChild<QObject *>(QLatin1String(name));
        if (auto *b = qobject_cast<QAbstractButton *>(o))
            connect(b, &QAbstractButton::clicked, this,
                    [this, b, handler] { (this->*handler)(b); });
    };
    connectTo("SpeedButton2", &TForm1::SpeedButton2Click);
    connectTo("Button2", &TForm1::Button2Click);
    // Several buttons share one handler: SpeedButton1 runs the same pairs statistic as Button2.
    connectTo("SpeedButton1", &TForm1::Button2Click);
    connectTo("Button3", &TForm1::Button3Click);
    connectTo("SpeedButton3", &TForm1::Button3Click);
    connectTo("Button4", &TForm1::Button4Click);
    connectTo("SpeedButton12", &TForm1::Button4Click);
    connectTo("SpeedButton9", &TForm1::SpeedButton9Click);
    connectTo("Button5", &TForm1::Button5Click);
    connectTo("SpeedButton19", &TForm1::Button5Click);
    connectTo("Button8", &TForm1::Button8Click);
    connectTo("SpeedButton21", &TForm1::Button8Click);
    connectTo("SpeedButton20", &TForm1::SuperseltenClick);
    connectTo("Superselten", &TForm1::SuperseltenClick);   // "Eurozahlen" tab, euro number 1
    connectTo("SpeedButton18", &TForm1::SuperseltenClick); // "Eurozahlen" tab, euro number 2
    connectTo("SpeedButton30", &TForm1::SpeedButton30Click);
    connectTo("Button6", &TForm1::Button6Click);

    // Indexed by row - 1 for rows 1 to 12, matching Tipp1Edit to Tipp12Edit.
    static void (TForm1::*const editors[12])(QObject *) = {
        &TForm1::Tipp1EditClick,  &TForm1::Tipp2EditClick,  &TForm1::Tipp3EditClick,
        &TForm1::Tipp4EditClick,  &TForm1::Tipp5EditClick,  &TForm1::Tipp6EditClick,
        &TForm1::Tipp7EditClick,  &TForm1::Tipp8EditClick,  &TForm1::Tipp9EditClick,
        &TForm1::Tipp10EditClick, &TForm1::Tipp11EditClick, &TForm1::Tipp12EditClick};
    for (int row = 1; row <= 12; ++row) {
        connectTo(qPrintable(QStringLiteral("Tipp%1Edit").arg(row)), editors[row - 1]);
        // editorButton is indexed by row from 1 and may hold null entries, which get no tooltip.
        // Rows 5 to 8 get their own text.
        if (QWidget *b = editorButton[row])
            b->setToolTip(
                row >= 5 && row <= 8
                    ? QStringLiteral(
                        "Klicken Sie hier um Tipp 1 mit dem Tippformular zu ändern oder per "
                        "Zufallsgenerator erzeugen wollen")
                    : QStringLiteral(
                        "Klicken Sie hier um den Tipp zu ändern oder per Zufallsgenerator "
                        "erzeugen wollen"));
    }
}

// Returns true only when the chart showed the result's title. A read error from the draw file
// shows a critical message and returns false before any state changes.
bool TForm1::runStatistic(Statistic kind)
{
    WaitCursor wait;
    const StatisticTraits traits = statisticTraits(kind);
    // The start date comes from DateTimePicker2 and the end date from DateTimePicker1. A missing
    // picker gives an invalid QDate.
    const DateWindow window{DateTimePicker2 ? DateTimePicker2->date() : QDate(),
                            DateTimePicker1 ? DateTimePicker1->date() : QDate()};
    StatisticsOptions options;
    options.sternenzahlMax = SternenzahlMax;
    options.chosenNumber = UpDown21 ? UpDown21->value() : 1;
    options.message = [this](int index) { return messageText(index); };

    const StatisticsResult r = computeStatistic(kind, DrawSource(drawFilePath()), window, options);
    if (r.fileError) {
        platform::prompter().ask(QApplication::applicationName(), r.errorText, platform::Ok,
                                 platform::Icon::Critical);
        return false;
    }
    // These are stored before the chart is asked. So Statistikvektor, the generator's channel,
    // holds the result even when show refuses it below.
    aktDatum = platform::dateToDayNumber(window.start);
    if (traits.setsDfb)
        dfb = platform::dateToDayNumber(window.end);
    Statistikvektor = r;

    // show returns false when the pairs-with axis refuses its limits or the result carries no
    // title.
    if (!statisticsChart || !statisticsChart->show(r))
        return false; // ended before the title: title, code, page and status stay as they were
    // A traits code of 0 keeps the previous animation code.
    if (traits.animationCode)
        chartAnimationCode = traits.animationCode;
    // The page is left as it is when keepPageInFront is set, or for the euro overdue statistic
    // while Berechnunglaeuft is set.
    if (traits.switchesToChartPage && !keepPageInFront
        && !(kind == Statistic::EuroOverdue && Berechnunglaeuft) && PageControl1
        && TabSheetDiagramm)
        PageControl1->setCurrentWidget(TabSheetDiagramm);
    if (traits.setsStatusDate)
        setStatusText(0, platform::formatRegionalDate(window.end));
    return true;
}

void TForm1::SpeedButton2Click(QObject *) { runStatistic(Statistic::Distribution); }
void TForm1::Button2Click(QObject *) { runStatistic(Statistic::Pairs); }
void TForm1::Button3Click(QObject *) { runStatistic(Statistic::RunsOfThree); }
void TForm1::Button4Click(QObject *) { runStatistic(Statistic::RunsOfFour); }
void TForm1::SpeedButton9Click(QObject *) { runStatistic(Statistic::CrossSums); }
void TForm1::Button5Click(QObject *) { runStatistic(Statistic::Overdue); }
void TForm1::SpeedButton3Click(QObject *) { runStatistic(Statistic::EuroFrequency); }
void TForm1::Button8Click(QObject *) { runStatistic(Statistic::EuroOverdue); }
void TForm1::SpeedButton30Click(QObject *) { runStatistic(Statistic::PairsWith); }

// The page switch and code 4 come first. The euro frequency run then replaces the code only if its
// traits give one and the chart took the result. The status date is set whatever the run returned.
void TForm1::SuperseltenClick(QObject *)
{
    if (PageControl1 && TabSheetDiagramm)
        PageControl1->setCurrentWidget(TabSheetDiagramm);
    chartAnimationCode = 4;
    SpeedButton3Click(this);
    setStatusText(
        0, platform::formatRegionalDate(DateTimePicker1 ? DateTimePicker1->date() : QDate()));
}

// Builds five texts per row. In list mode these come from each Gewinnzahlen line, otherwise from
// the 5 edits of each of 12 tip rows, giving 60. The page switches even when there is no chart.
void TForm1::Button6Click(QObject *)
{
    QStringList texts;
    if (listMode()) {
        if (Gewinne)
            Gewinne->clear();
        for (int i = 0; Gewinnzahlen && i < Gewinnzahlen->count(); ++i) {
            QString line = Gewinnzahlen->item(i)->text();
            // Triple tabs collapse to one before splitting. For example, "1\t\t\t2\t3" becomes
            // "1\t2\t3", giving fields 1, 2, 3 plus two empty texts.
            line.replace(QStringLiteral("\t\t\t"), QStringLiteral("\t"));
            QStringList fields = line.split(QLatin1Char('\t'));
            for (int k = 0; k < 5; ++k)
                texts << (k < fields.size() ? fields[k]
                                            : QString()); // a missing field ends the count
        }
    } else {
        for (int row = 1; row <= 12; ++row)
            for (int c = 1; c <= 5; ++c)
                texts << (tipEdit(row, c) ? tipEdit(row, c)->text() : QString());
    }
    StatisticsOptions options;
    options.message = [this](int index) { return messageText(index); };
    // The result is shown but its return value is ignored, and it is not stored in
    // Statistikvektor.
    const StatisticsResult r = tipDistribution(texts, options);
    if (statisticsChart)
        statisticsChart->show(r);
    if (PageControl1 && TabSheetDiagramm)
        PageControl1->setCurrentWidget(TabSheetDiagramm);
}

} // namespace pelkarun
