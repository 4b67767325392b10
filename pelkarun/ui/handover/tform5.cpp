#include "pelkarun/ui/handover/tform5.h"

namespace pelkarun {

TForm5::TForm5(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Übergabe des Tippscheins direkt an Lottohelden"));
}

} // namespace pelkarun
