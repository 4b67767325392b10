/*
 * Finds the kelvoro program file and builds the start request of one batch, with the password
 * passed on standard input instead of in the argument list. Also reads the installer address from
 * the "Pelkarun" settings and falls back to a built-in address.
 */
#include "pelkarun/core/handover/kelvorostart.h"

#include "platform/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace pelkarun {

QString findKelvoro(const QString &ownFolder)
{
    const QString folder = ownFolder.isEmpty() ? QCoreApplication::applicationDirPath() : ownFolder;
    const QFileInfo beside(QDir(folder).filePath(QStringLiteral("kelvoro")));
    // A file beside the program must be both a regular file and executable; otherwise the PATH
    // search decides, giving an empty text when nothing is found.
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("kelvoro"));
}

platform::StartRequest kelvoroStartRequest(const QString &program, const QString &script,
                                           const QString &zahl1, const QString &text1,
                                           const QString &zahl2, const QString &text2)
{
    platform::StartRequest r;
    r.program = program;
    r.arguments = {QString::fromLatin1(kKelvoroText2InputOption),
                   QStringLiteral("START"),
                   script,
                   zahl1,
                   text1,
                   zahl2};
    // The line break ends the single line the option reads; UTF-8 keeps any non-ASCII characters
    // of the password intact.
    r.standardInput = text2.toUtf8() + '\n';
    return r;
}

QString kelvoroInstallerUrl()
{
    const platform::SettingsStore s(QStringLiteral("Pelkarun"));
    const auto v = s.readString(QStringLiteral("KelvoroInstallerUrl"));
    // An empty setting counts the same as a missing one.
    return v && !v->isEmpty()
               ? *v
               : QStringLiteral("https://www.tarvelin.example/download/valdrix-setup.html");
}

} // namespace pelkarun
