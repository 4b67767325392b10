#include "kelvoro/ui/startup.h"

#include "kelvoro/core/commandline.h"
#include "kelvoro/ui/tmainform.h"
#include "kelvoro/ui/tmsgbox.h"
#include "platform/ui/qttranslations.h"

#include <QApplication>
#include <QScreen>
#include <memory>

#include <unistd.h>

namespace kelvoro {

void prepareKelvoroApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    installKelvoroPrompter();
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
    auto *w = new TMainForm(hasArguments);
    new TMsgBox(w); // lives as long as the main window
    return w;
}

int runKelvoro(int argc, char *argv[])
{
    const CommandLine commandLine = parseProcessCommandLine(argc, argv);
    prepareKelvoroApplication();
    // Qt and Qt WebEngine see only the program's name: the arguments are values of ours (a typed
    // TEXT1 of "--remote-debugging-port=..." must stay a text, not open a port).
    static char fallbackName[] = "kelvoro";
    char *qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;
    QApplication app(qtArgc, qtArgv);
    setKelvoroIdentity();
    // Qt's own buttons and dialogs in the language of the program's texts.
    platform::useQtTranslations(platform::defaultInterfaceLanguage());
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
