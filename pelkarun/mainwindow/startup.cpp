/*
 * Creates the Qt application and sets its organisation, application and display names. It then
 * shows one main window titled with the display name and returns the event loop's exit code.
 */
#include "pelkarun/mainwindow/startup.h"

#include <QApplication>
#include <QMainWindow>

namespace pelkarun {

int runPelkarun(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tarvelin"));
    QApplication::setApplicationName(QStringLiteral("Pelkarun"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvelins EuroJackpot"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Tarvelins EuroJackpot"));
    w.show();
    return app.exec();
}

} // namespace pelkarun
