// Start to first painted window: starts itself as a fresh process several times, each of which
// starts Pelkarun as its main() does (the real history in its draw file, private folders,
// offscreen) and reports when the main window has been painted for the first time. The time
// runs from the start of the process to that report, as the parent sees it: the median of the
// runs with min and max.
//
//   bench_pelkarun_startup_window [history.csv | folder]
#include "bench/benchsupport.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "tests/pelkarun/drawcsv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>

using namespace pelkarun;

namespace {

// Prints "painted" once the main window's first paint is complete and ends the program.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint) {
            m_seen = true;
            // queued: runs after the window and its children have painted this frame
            QTimer::singleShot(0, [] {
                std::printf("painted\n");
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

int child(int argc, char **argv)
{
    // as runPelkarun, with the report of the first paint
    QApplication app(argc, argv);
    FirstPaint watch;
    createAndShowWindows();
    Form1->installEventFilter(&watch);
    const int rc = app.exec();
    destroyWindows();
    return rc;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv);

    QCoreApplication app(argc, argv);
    const QString csv = bench::historyFile(app.arguments());
    const QVector<TZiehung> draws = bench::readHistory(csv, testdata::drawsFromCsv);
    if (draws.isEmpty())
        return 1;
    QTemporaryDir folders;
    const QString data = folders.filePath(QStringLiteral("data"));
    const QString home = data + QStringLiteral("/Tarvelin/Pelkarun");
    QDir().mkpath(home);
    if (!bench::writeFile(home + QStringLiteral("/ZahlenPN.dat"), testsupport::recordsBytes(draws)))
        return 1;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folders.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("HOME"), folders.path());

    const int runs = 9;
    std::vector<double> ms;
    for (int i = 0; i < runs + 1; ++i) {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        bool painted = false;
        while (!painted && p.waitForReadyRead(20000))
            painted = p.readAllStandardOutput().contains("painted");
        const double elapsed = double(t.nsecsElapsed()) / 1e6;
        p.waitForFinished(20000);
        if (!painted) {
            std::fprintf(stderr, "no first paint reported: %s\n",
                         p.readAllStandardError().constData());
            return 1;
        }
        if (i > 0) // the first start warms the file caches
            ms.push_back(elapsed);
    }
    std::printf("Pelkarun, %d draws, offscreen: process start to the main window's first paint\n",
                int(draws.size()));
    return bench::printFigures("start to first painted window", bench::figuresOf(ms), "ms", 150)
               ? 0
               : 3;
}
