/*
 * Builds the slip-print positioning dialog, setting only its object name and window title.
 */
#include "pelkarun/handover/tform8.h"

namespace pelkarun {

TForm8::TForm8(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Positionierung des Scheindruckes"));
}

} // namespace pelkarun
