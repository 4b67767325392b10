/*
 * Desktop actions go through a replaceable Shell: shell() returns the one installed with setShell,
 * else a DesktopShell built on first use. DesktopShell checks each request before acting and
 * starts programs through QProcess, with optional extra environment and piped standard input.
 * RecordingShell installs itself while it lives and records each call, passing starts on to the
 * desktop shell only when asked.
 */
#include "platform/shell.h"

#include <QAudioDevice>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMediaDevices>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSoundEffect>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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
    // The scheme is compared lower-cased, and an invalid URL is refused whatever its scheme.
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
    // A missing path returns false without asking the desktop; an existing one is made absolute
    // for the file URL.
    if (!QFileInfo::exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool DesktopShell::editFile(const QString &path)
{
    // VISUAL is tried before EDITOR; a value that is empty, splits into nothing, or names a
    // program that is neither on PATH nor an executable path moves on to the next variable.
    for (const char *var : {"VISUAL", "EDITOR"}) {
        const QString editor = qEnvironmentVariable(var).trimmed();
        if (editor.isEmpty())
            continue;
        // The variable may carry options ("code -w"); split it as a program and its arguments.
        QStringList parts = QProcess::splitCommand(editor);
        if (parts.isEmpty())
            continue;
        // For EDITOR set to "code -w" the program is code and the arguments become -w followed by
        // the path.
        const QString program = parts.takeFirst();
        if (QStandardPaths::findExecutable(program).isEmpty() && !QFileInfo(program).isExecutable())
            continue;
        StartRequest r{program, parts << path, {}, {}, {}};
        if (startDetached(r, nullptr))
            return true;
    }
    // Neither variable started an editor, so the desktop's default application opens the file.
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
        // Extra variables go on top of the system environment; a name already set there takes the
        // new value.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (auto it = request.extraEnvironment.cbegin(); it != request.extraEnvironment.cend();
             ++it)
            env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
    }
    if (request.standardInput.isEmpty())
        return p.startDetached(pid);

    // The bytes wait in a pipe whose writing end is closed, so the program reads them and then
    // the end of input. QProcess opens the reading end by its name for the started program.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    // A non-blocking writing end makes write fail at once instead of waiting when the pipe is
    // full.
    bool written = ::fcntl(fds[1], F_SETFL, O_NONBLOCK) == 0;
    for (qsizetype done = 0; written && done < request.standardInput.size();) {
        const ssize_t n = ::write(fds[1], request.standardInput.constData() + done,
                                  size_t(request.standardInput.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0; // a full pipe (more than it holds) counts as a failure, never a hang
        done += n > 0 ? n : 0;
    }
    ::close(fds[1]);
    bool started = false;
    // The program starts only when every byte was written; the reading end is closed afterwards
    // either way, once startDetached has used its name.
    if (written) {
        p.setStandardInputFile(QStringLiteral("/proc/self/fd/%1").arg(fds[0]));
        started = p.startDetached(pid);
    }
    ::close(fds[0]);
    return started;
}

void DesktopShell::playSound(const QString &path)
{
    if (QMediaDevices::audioOutputs().isEmpty() || !QFileInfo::exists(path))
        return;
    // One effect is created for the first playable sound and reused, with its source replaced, for
    // every later one.
    static QSoundEffect *effect = nullptr;
    if (!effect)
        effect = new QSoundEffect;
    effect->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    effect->play();
}

RecordingShell::RecordingShell() { setShell(this); }
// Uninstalls only while still the installed shell, so a shell installed later stays in place.
RecordingShell::~RecordingShell()
{
    if (g_shell == this)
        setShell(nullptr);
}

bool RecordingShell::openUrl(const QUrl &url)
{
    calls.append({QStringLiteral("openUrl"), url.toString(), {}});
    // A non-web URL reports false even when result is true, as the desktop shell would.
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
    // Calls the desktop shell directly, because shell() would return this recorder and recurse.
    if (passThroughStarts)
        return desktopShell().startDetached(request, pid);
    return result;
}

void RecordingShell::playSound(const QString &path)
{
    calls.append({QStringLiteral("sound"), path, {}});
}

} // namespace platform
