// Runs the tip generator from the main window's button on the real draw history, with the
// window's events let in once per attempt (offscreen, private folders), and prints the time per
// click: the median of several runs with min and max. Each click is timed until the run has
// ended and the event pass after it has painted what the click changed.
//
// The goals hold for what a user waits for, in a shown window: the pool phase brings the chart
// page to the front with the statistic it drew and paints the window, then the run paints the
// tip page again. Clicked again, the chart is as the last click left it and its page is painted
// from the chart's kept picture. The second line clicks after each look at another chart, so
// that every click lays the chart out and draws it anew; the first click of a window (in the max
// of the first line) builds the chart's items as well. The hidden window, where nothing is
// painted, follows without a goal; the worst case runs hidden too. bench_pelkarun_generator
// measures the generator alone.
//
//   bench_pelkarun_generator_window [history.csv | folder]
#include "bench/benchsupport.h"
#include "pelkarun/core/common/random.h"
#include "pelkarun/core/draws/drawrecord.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "tests/pelkarun/drawcsv.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

using namespace pelkarun;

namespace {

struct Case {
    const char *name;
    bool worst;      // 12 tips, every rule checked
    bool shown;      // the window on the (offscreen) screen
    bool otherChart; // before each click, the chart page shows another statistic
    double goal;
};

// One window with the history in its draw file, the statistics window over the whole history.
bool prepareWindow(const QVector<TZiehung> &draws, const QDate &end, const Case &setup)
{
    createWindows();
    TForm1 &w = *Form1;
    QFile f(w.drawFilePath());
    QDir().mkpath(w.Home);
    if (!f.open(QIODevice::WriteOnly) || f.write(testsupport::recordsBytes(draws)) < 0)
        return false;
    f.close();
    w.DateTimePicker2->setDate(QDate(2012, 3, 23));
    w.DateTimePicker1->setDate(end);
    if (setup.worst) {
        w.UpDown[8]->setValue(12);
        w.CheckBox[22]->setChecked(true);
        w.UpDown[10]->setValue(6);
    }
    if (setup.shown) {
        w.show();
        QCoreApplication::processEvents(); // the first paint is not the click's
    }
    return true;
}

// What a user may do between two clicks: open the number distribution from the parameter
// page (the chart page comes to the front and shows it), then go back to the tip page, where
// the button is. Untimed.
void lookAtAnotherChart(TForm1 &w)
{
    w.SpeedButton26Click(&w);
    QCoreApplication::processEvents();
    w.PageControl1->setCurrentWidget(w.TabSheet1);
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir folders;
    bench::useOwnFolders(folders);
    QApplication app(argc, argv);
    platform::ScriptedPrompter quietPrompts;
    const QString csv = bench::historyFile(app.arguments());
    const QVector<TZiehung> draws = bench::readHistory(csv, testdata::drawsFromCsv);
    if (draws.isEmpty())
        return 1;
    const QDate end = platform::dayNumberToDate(draws.last().Ziehungsdatum);
    const int runs = 9;
    const std::int32_t lucky = 815;
    std::printf("through the window: a click on \"Tipps berechnen\", events once per attempt, "
                "lucky number %d\n",
                lucky);
    bool goalsMet = true;
    const Case cases[] = {
        {"default, window shown and painted", false, true, false, 25},
        {"  the same after a look at another chart", false, true, true, 50},
        {"default, window hidden (nothing painted)", false, false, false, 0},
        {"worst case (12 tips, every rule checked)", true, false, false, 100},
    };
    for (const Case &setup : cases) {
        if (!prepareWindow(draws, end, setup)) {
            std::fprintf(stderr, "cannot write the draw file\n");
            return 1;
        }
        TForm1 &w = *Form1;
        QString tips;
        bool same = true;
        const bench::Figures f = bench::timeRunsAfter(
            runs,
            [&] {
                if (setup.otherChart)
                    lookAtAnotherChart(w);
            },
            [&] {
                Random::setSeed(lucky);
                w.BitBtn4->click();
                QCoreApplication::processEvents(); // paints what the click changed
                QString now;
                for (int r = 1; r <= 12; ++r)
                    for (int c = 1; c <= 7; ++c)
                        now += w.tipEdit(r, c)->text() + QLatin1Char(c == 7 ? ' ' : ',');
                if (tips.isEmpty())
                    tips = now;
                same = same && now == tips;
            });
        goalsMet = bench::printFigures(setup.name, f, "ms", setup.goal) && goalsMet;
        std::printf("  status: %s%s\n", qPrintable(w.statusText(1)), same ? "" : "  TIPS DIFFER");
        destroyWindows();
    }
    return goalsMet ? 0 : 3;
}
