// One writer of Pelkarun's files, run as its own process so that a crash trial can kill it in the
// middle: crashwriter MODE FOLDER [SERVER]. The files it writes are the ones the program writes,
// through the same functions.
#include "pelkarun/core/draws/drawdownload.h"
#include "pelkarun/core/draws/drawfileupkeep.h"
#include "pelkarun/core/draws/drawrecord.h"
#include "pelkarun/core/handover/tipfile.h"
#include "pelkarun/core/tips/tiplist.h"
#include "platform/settings.h"
#include "platform/textcodec.h"
#include "tests/crash/crashfixture.h"

#include <QCoreApplication>
#include <QDir>

using namespace pelkarun;

// Exit code 0 means the write finished, 1 that it failed, 2 an unknown mode or too few arguments;
// a kill from the preloaded counter gives none of these.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString mode = args.at(1);
    const QDir folder(args.at(2));
    QString error;
    if (mode == QLatin1String("tipfile"))
        return writeTipFile(folder.filePath(QStringLiteral("Tipps/20260101.ztp")),
                            crashfixture::newTipLines(), &error)
                   ? 0
                   : 1;
    // Both list files are written even when the first fails, and the result is 1 if either failed;
    // both share error, so the second call may replace the first message.
    if (mode == QLatin1String("tiplist")) {
        const bool a =
            writeTipListFile(folder.filePath(kTipListFile), crashfixture::newTipLines(), &error);
        const bool b =
            writeTipListFile(folder.filePath(kTipListTipFile), crashfixture::newTipLines(), &error);
        return a && b ? 0 : 1;
    }
    if (mode == QLatin1String("drawfile"))
        return platform::writeFileAtomic(folder.filePath(QStringLiteral("ZahlenPN.dat")),
                                         crashfixture::newDrawBytes(), &error)
                   ? 0
                   : 1;
    // The two modes differ only in the number passed to writeSettings: 2 for "settings", 1 for
    // "settings-old".
    if (mode == QLatin1String("settings") || mode == QLatin1String("settings-old")) {
        platform::SettingsStore s(QStringLiteral("Pelkarun"));
        crashfixture::writeSettings(s, mode == QLatin1String("settings") ? 2 : 1);
        return s.sync() ? 0 : 1;
    }
    // Without the SERVER argument this mode is not taken and the run ends with 2.
    if (mode == QLatin1String("rebuild") && args.size() >= 4) {
        // The rebuild by download: into a new file, which replaces the draw file when complete.
        DrawFileRebuild rebuild(folder.filePath(QStringLiteral("ZahlenPN.dat")));
        if (!rebuild.begin(&error))
            return 1;
        DrawDownload download;
        DrawDownload::Options o;
        o.drawFile = rebuild.newFilePath();
        o.server = args.at(3);
        o.pickerDate = crashfixture::firstDate();
        o.today = crashfixture::lastDate();
        o.proxyPort = QStringLiteral("0");
        int code = 1;
        // The && means commit runs only after a completed download, so a broken download never
        // replaces the draw file. Exit is queued: if finished came before app.exec() started, a
        // direct exit() would be lost, while the queued call runs inside the loop.
        QObject::connect(&download, &DrawDownload::finished, &app, [&] {
            code = download.completed() && rebuild.commit(&error) ? 0 : 1;
            QMetaObject::invokeMethod(
                &app, [] { QCoreApplication::exit(); }, Qt::QueuedConnection);
        });
        if (!download.start(o))
            return 1;
        app.exec();
        return code;
    }
    // Unlike rebuild, this appends to the draw file itself, and the exit code follows the finished
    // signal's appended flag.
    if (mode == QLatin1String("download") && args.size() >= 4) {
        DrawDownload download;
        DrawDownload::Options o;
        o.drawFile = folder.filePath(QStringLiteral("ZahlenPN.dat"));
        o.server = args.at(3);
        o.pickerDate = crashfixture::firstDate();
        o.today = crashfixture::lastDate();
        o.proxyPort = QStringLiteral("0");
        int code = 1;
        QObject::connect(&download, &DrawDownload::finished, &app, [&](bool appended) {
            code = appended ? 0 : 1;
            QMetaObject::invokeMethod(
                &app, [] { QCoreApplication::exit(); }, Qt::QueuedConnection);
        });
        if (!download.start(o))
            return 1;
        app.exec();
        return code;
    }
    return 2;
}
