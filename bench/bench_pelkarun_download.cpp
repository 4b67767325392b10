// Full download of the whole real draw history from the local stand-in server into an empty
// draw file, several times; prints the median, fastest and slowest run and requests per second
// (goal: the whole history in under 5 s).
#include "bench/benchsupport.h"
#include "pelkarun/core/draws/drawdownload.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    // The environment is pointed at the temporary folder before QCoreApplication exists, so the
    // download's settings and data land in private folders.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    QCoreApplication app(argc, argv);
    const QString csv = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : QStringLiteral(TARVELIN_SHARED_DATA "/eurojackpot-draws.csv");
    const QString tool = QStringLiteral(TARVELIN_TOOLS_DIR "/drawserver");
    if (!QFile::exists(csv) || !QFile::exists(tool)) {
        std::fprintf(stderr, "needs %s and %s\n", qPrintable(csv), qPrintable(tool));
        return 1;
    }
    // Finds the newest date in the history: only the first ten characters of each line are read as
    // an ISO date, and lines that do not parse, such as a header, are skipped.
    QDate newest;
    {
        QFile f(csv);
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        while (!f.atEnd()) {
            const QDate d =
                QDate::fromString(QString::fromLatin1(f.readLine().left(10)), Qt::ISODate);
            if (d.isValid() && d > newest) // Tuesday draws are asked for too
                newest = d;
        }
    }
    QProcess server;
    server.start(tool, {csv, QStringLiteral("0")});
    if (!server.waitForReadyRead(5000)) {
        std::fprintf(stderr, "stand-in server did not start\n");
        return 1;
    }
    // The server's first output line is read as its port.
    const QString address =
        QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLatin1(server.readLine().trimmed()));

    // Each run downloads the whole history into a fresh, empty draw file.
    constexpr int kRuns = 5;
    int run = 0, requests = 0;
    qint64 records = 0;
    bool gaveUp = false;
    // Each of the kRuns runs writes to its own numbered draw file; requests and records keep only
    // the last run's values.
    const bench::Figures f = bench::timeRuns(kRuns, [&] {
        pelkarun::DrawDownload download;
        pelkarun::DrawDownload::Options o;
        o.drawFile = home.filePath(QStringLiteral("ZahlenPN-%1.dat").arg(++run));
        o.server = address;
        o.proxyPort = QStringLiteral("80");
        o.pickerDate = QDate(2012, 3, 23);
        o.today = newest;
        QEventLoop loop;
        QObject::connect(&download, &pelkarun::DrawDownload::finished, &loop, &QEventLoop::quit);
        // Watchdog: after 120 s the loop ends and gaveUp is set, and it stays set for all later
        // runs.
        QTimer::singleShot(120000, &loop, [&] {
            gaveUp = true;
            loop.quit();
        });
        download.start(o);
        loop.exec();
        requests = download.requestCount();
        // Whole records appended, derived from the file size.
        records = QFile(o.drawFile).size() / pelkarun::TZiehung::kSize;
    });
    int rc = 0;
    if (gaveUp) {
        std::fprintf(stderr, "gave up after 120 s\n");
        rc = 4;
    } else {
        std::printf("requests per run: %d\nrecords appended per run: %lld\n", requests, records);
        std::printf("requests per second (median run): %.1f\n",
                    f.median > 0 ? requests / (f.median / 1000) : 0.0);
        // Exit code 3 when the median misses the 5000 ms goal, 4 on the watchdog timeout, 0
        // otherwise.
        rc = bench::printFigures("whole history download", f, "ms", 5000) ? 0 : 3;
    }
    server.kill();
    server.waitForFinished(5000);
    return rc;
}
