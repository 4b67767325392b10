/*
 * Builds the online hand-over dialog, setting only its object name and title.
 */
#include "pelkarun/handover/tabgabeform.h"

namespace pelkarun {

TAbgabeForm::TAbgabeForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AbgabeForm"));
    setWindowTitle(QStringLiteral("Online"));
}

} // namespace pelkarun
