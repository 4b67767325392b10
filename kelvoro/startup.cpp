/*
 * Starts the program: sets an application attribute before the application object exists, names
 * the application, then shows a maximized main window and runs the event loop.
 */
#include "kelvoro/startup.h"

#include "kelvoro/tmainform.h"

#include <QApplication>
#include <memory>

namespace kelvoro {

void prepareKelvoroApplication()
{
    // Qt reads this attribute only when it is set before QApplication is constructed, so
    // runKelvoro calls this first.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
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
    prepareKelvoroApplication();
    QApplication app(argc, argv);
    setKelvoroIdentity();
    // Any argument after the program name counts as true. The unique_ptr deletes the window after
    // exec returns, while app still lives.
    std::unique_ptr<TMainForm> w(createKelvoroWindows(argc > 1));
    w->showMaximized();
    return app.exec();
}

} // namespace kelvoro
