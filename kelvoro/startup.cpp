#include "kelvoro/startup.h"

#include <QApplication>
#include <QMainWindow>

namespace kelvoro {

int runKelvoro(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tarvelin"));
    QApplication::setApplicationName(QStringLiteral("Kelvoro"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Kelvoro"));
    w.show();
    return app.exec();
}

} // namespace kelvoro
