#include "kelvoro/ui/startup.h"

#include "kelvoro/core/commandline.h"
#include "kelvoro/ui/tmainform.h"

#include <QApplication>
#include <QScreen>
#include <memory>

#include <unistd.h>

namespace kelvoro {

void prepareKelvoroApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Chromium refuses to start its sandbox for root; without this the browser process dies.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void setKelvoroIdentity()
{
    QApplication::setOrganizationName(QStringLiteral("Tarvelin"));
    QApplication::setApplicationName(QStringLiteral("Kelvoro"));
}

TMainForm *createKelvoroWindows(bool hasArguments)
{
    return new TMainForm(hasArguments);
}

int runKelvoro(int argc, char *argv[])
{
    // QApplication removes the options it knows from argv: the command line is read before.
    const CommandLine commandLine = parseProcessCommandLine(argc, argv);
    prepareKelvoroApplication();
    QApplication app(argc, argv);
    setKelvoroIdentity();
    std::unique_ptr<TMainForm> w(createKelvoroWindows(commandLine.form != CommandLine::Form::None));
    w->setCommandLine(commandLine);
    w->startDdeServer();
    // Without a window manager "maximized" means nothing: start at the screen's size.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        w->resize(screen->availableGeometry().size());
    w->showMaximized();
    return app.exec();
}

} // namespace kelvoro
