/*
 * Builds the number-choice dialog, setting only its object name and window title.
 */
#include "pelkarun/mainwindow/tform6.h"

namespace pelkarun {

TForm6::TForm6(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Zahlenwahl"));
}

} // namespace pelkarun
