#pragma once
// Opening web addresses and files, playing a sound and starting another program go through
// the Shell, so that tests can observe them. Programs get an argument list, never a shell string.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform {

struct StartRequest {
    QString program;
    QStringList arguments;
    QString workingDirectory;
    QMap<QString, QString> extraEnvironment; // added to the caller's environment
    // Given to the program on its standard input, followed by the end of input (through a pipe,
    // so it stands in no argument list, environment or file). Empty: standard input as ours.
    QByteArray standardInput;
};

class Shell {
public:
    virtual ~Shell() = default;
    // Opens an http/https address in the default browser; other schemes are refused (false).
    virtual bool openUrl(const QUrl &url) = 0;
    // Opens a file with the desktop's default application.
    virtual bool openFile(const QString &path) = 0;
    // Opens a text file for editing: $VISUAL, else $EDITOR, else the desktop default.
    virtual bool editFile(const QString &path) = 0;
    // Starts a program detached; false when it could not be started.
    virtual bool startDetached(const StartRequest &request, qint64 *pid = nullptr) = 0;
    // Plays a sound file asynchronously when the machine has an audio output.
    virtual void playSound(const QString &path) = 0;
};

Shell &shell();
void setShell(Shell *s); // nullptr restores the desktop shell

class DesktopShell : public Shell {
public:
    bool openUrl(const QUrl &url) override;
    bool openFile(const QString &path) override;
    bool editFile(const QString &path) override;
    bool startDetached(const StartRequest &request, qint64 *pid) override;
    void playSound(const QString &path) override;
};

// For tests: records every call; starts nothing unless passThroughStarts is set.
class RecordingShell : public Shell {
public:
    struct Call {
        QString what;   // "openUrl", "openFile", "editFile", "start", "sound"
        QString target; // url, path or program
        StartRequest start;
    };
    RecordingShell(); // installs itself
    ~RecordingShell() override;

    QList<Call> calls;
    bool result = true;             // what the calls report
    bool passThroughStarts = false; // really start programs (end-to-end tests)

    bool openUrl(const QUrl &url) override;
    bool openFile(const QString &path) override;
    bool editFile(const QString &path) override;
    bool startDetached(const StartRequest &request, qint64 *pid) override;
    void playSound(const QString &path) override;
};

// true for http and https addresses only.
bool isWebUrl(const QUrl &url);

} // namespace platform
