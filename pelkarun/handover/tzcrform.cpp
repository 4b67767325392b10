/*
 * Builds the script-choice dialog, setting only its object name and window title.
 */
#include "pelkarun/handover/tzcrform.h"

namespace pelkarun {

TZCRForm::TZCRForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ZCRForm"));
    setWindowTitle(QStringLiteral("Scriptwahl"));
}

} // namespace pelkarun
