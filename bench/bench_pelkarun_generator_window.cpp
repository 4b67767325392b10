// Runs the tip generator from the main window's button on the real draw history, with the
// window's events let in once per attempt (offscreen, private folders), and prints the time per
// run; bench_pelkarun_generator measures the generator alone.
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
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace pelkarun;

// The same run started from the window's button, with the window's events let in once per
// attempt (offscreen, private folders).
double windowRun(const QVector<TZiehung> &draws, const QDate &end, std::int32_t lucky, QString *status)
{
    createWindows();
    TForm1 &w = *Form1;
    {
        QFile f(w.drawFilePath());
        QDir().mkpath(w.Home);
        if (!f.open(QIODevice::WriteOnly) || f.write(testsupport::recordsBytes(draws)) < 0)
            return -1;
    }
    w.DateTimePicker2->setDate(QDate(2012, 3, 23));
    w.DateTimePicker1->setDate(end);
    w.UpDown[8]->setValue(12);
    w.CheckBox[22]->setChecked(true);
    w.UpDown[10]->setValue(6);
    Random::setSeed(lucky);
    const auto t0 = std::chrono::steady_clock::now();
    w.BitBtn4->click();
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    *status = w.statusText(1);
    destroyWindows();
    return secs;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folders;
    qputenv("XDG_DATA_HOME", QFile::encodeName(folders.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folders.filePath(QStringLiteral("config"))));
    QApplication app(argc, argv);
    platform::ScriptedPrompter quietPrompts;
    const QString csv = QStringLiteral(TARVELIN_SHARED_DATA "/eurojackpot-draws.csv");
    const QVector<TZiehung> draws = testdata::drawsFromCsv(csv);
    if (draws.isEmpty()) {
        std::fprintf(stderr, "no draw history at %s\n", qPrintable(csv));
        return 1;
    }
    const QDate end = platform::dayNumberToDate(draws.last().Ziehungsdatum);
    const std::int32_t luckyNumbers[] = {815, 4711, -2024, 99998};
    std::printf("through the window (button click, events once per attempt), all attempts used\n");
    for (std::int32_t lucky : luckyNumbers) {
        QString status;
        const double secs = windowRun(draws, end, lucky, &status);
        std::printf("  lucky %7d: %8.1f ms/run  (%s)\n", lucky, secs * 1000.0, qPrintable(status));
    }
    return 0;
}
