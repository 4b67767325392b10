#include "kelvoro/startup.h"

#include "kelvoro/tmainform.h"

#include <QApplication>
#include <QScreen>
#include <memory>

namespace kelvoro {

void prepareKelvoroApplication()
{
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
    std::unique_ptr<TMainForm> w(createKelvoroWindows(argc > 1));
    // Without a window manager "maximized" means nothing: start at the screen's size.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        w->resize(screen->availableGeometry().size());
    w->showMaximized();
    return app.exec();
}

} // namespace kelvoro
