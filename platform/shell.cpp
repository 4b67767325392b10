#include "platform/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMediaDevices>
#include <QAudioDevice>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSoundEffect>
#include <QStandardPaths>

namespace platform {

namespace {
DesktopShell &desktopShell()
{
    static DesktopShell s;
    return s;
}
Shell *g_shell = nullptr;
} // namespace

Shell &shell() { return g_shell ? *g_shell : desktopShell(); }
void setShell(Shell *s) { g_shell = s; }

bool isWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool DesktopShell::openUrl(const QUrl &url)
{
    if (!isWebUrl(url))
        return false;
    return QDesktopServices::openUrl(url);
}

bool DesktopShell::openFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool DesktopShell::editFile(const QString &path)
{
    for (const char *var : {"VISUAL", "EDITOR"}) {
        const QString editor = qEnvironmentVariable(var).trimmed();
        if (editor.isEmpty())
            continue;
        // The variable may carry options ("code -w"); split it as a program and its arguments.
        QStringList parts = QProcess::splitCommand(editor);
        if (parts.isEmpty())
            continue;
        const QString program = parts.takeFirst();
        if (QStandardPaths::findExecutable(program).isEmpty() && !QFileInfo(program).isExecutable())
            continue;
        StartRequest r{program, parts << path, {}, {}};
        if (startDetached(r, nullptr))
            return true;
    }
    return openFile(path);
}

bool DesktopShell::startDetached(const StartRequest &request, qint64 *pid)
{
    QProcess p;
    p.setProgram(request.program);
    p.setArguments(request.arguments);
    if (!request.workingDirectory.isEmpty())
        p.setWorkingDirectory(request.workingDirectory);
    if (!request.extraEnvironment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (auto it = request.extraEnvironment.cbegin(); it != request.extraEnvironment.cend(); ++it)
            env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
    }
    return p.startDetached(pid);
}

void DesktopShell::playSound(const QString &path)
{
    if (QMediaDevices::audioOutputs().isEmpty() || !QFileInfo::exists(path))
        return;
    static QSoundEffect *effect = nullptr;
    if (!effect)
        effect = new QSoundEffect;
    effect->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    effect->play();
}

RecordingShell::RecordingShell() { setShell(this); }
RecordingShell::~RecordingShell()
{
    if (g_shell == this)
        setShell(nullptr);
}

bool RecordingShell::openUrl(const QUrl &url)
{
    calls.append({QStringLiteral("openUrl"), url.toString(), {}});
    return result && isWebUrl(url);
}

bool RecordingShell::openFile(const QString &path)
{
    calls.append({QStringLiteral("openFile"), path, {}});
    return result;
}

bool RecordingShell::editFile(const QString &path)
{
    calls.append({QStringLiteral("editFile"), path, {}});
    return result;
}

bool RecordingShell::startDetached(const StartRequest &request, qint64 *pid)
{
    calls.append({QStringLiteral("start"), request.program, request});
    if (passThroughStarts)
        return desktopShell().startDetached(request, pid);
    return result;
}

void RecordingShell::playSound(const QString &path)
{
    calls.append({QStringLiteral("sound"), path, {}});
}

} // namespace platform
