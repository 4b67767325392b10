/*
 * Builds the evaluation and prize-calculation dialog, setting only its object name and window
 * title.
 */
#include "pelkarun/generation/tform9.h"

namespace pelkarun {

TForm9::TForm9(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Auswertung und Gewinnberechnung"));
}

} // namespace pelkarun
