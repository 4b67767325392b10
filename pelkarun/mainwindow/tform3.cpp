/*
 * Builds the draw-entry dialog, setting only its object name and window title.
 */
#include "pelkarun/mainwindow/tform3.h"

namespace pelkarun {

TForm3::TForm3(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Ziehung eingeben"));
}

} // namespace pelkarun
