// Full download of the whole real draw history from the local stand-in server into an empty
// draw file; prints requests per second (goal: the whole history in under 5 s).
#include "pelkarun/core/draws/drawdownload.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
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
    QDate newest;
    {
        QFile f(csv);
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        while (!f.atEnd()) {
            const QDate d = QDate::fromString(QString::fromLatin1(f.readLine().left(10)), Qt::ISODate);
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
    const QString address = QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLatin1(server.readLine().trimmed()));

    pelkarun::DrawDownload download;
    pelkarun::DrawDownload::Options o;
    o.drawFile = home.filePath(QStringLiteral("ZahlenPN.dat"));
    o.server = address;
    o.proxyPort = QStringLiteral("80");
    o.pickerDate = QDate(2012, 3, 23);
    o.today = newest;
    QElapsedTimer t;
    int rc = 0;
    QObject::connect(&download, &pelkarun::DrawDownload::finished, &app, [&] {
        const double s = double(t.nsecsElapsed()) / 1e9;
        const qint64 records = QFile(o.drawFile).size() / pelkarun::TZiehung::kSize;
        std::printf("requests: %d\nrecords appended: %lld\nseconds: %.3f\nrequests per second: %.1f\n",
                    download.requestCount(), records, s, download.requestCount() / s);
        rc = s < 5.0 ? 0 : 3;
        app.quit();
    });
    t.start();
    download.start(o);
    QTimer::singleShot(120000, &app, [&] { std::fprintf(stderr, "gave up after 120 s\n"); rc = 4; app.quit(); });
    app.exec();
    server.kill();
    server.waitForFinished(5000);
    return rc;
}
