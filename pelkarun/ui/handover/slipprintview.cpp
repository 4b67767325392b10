// The main window's paper-slip print: the tips go into a tip file, from there into the print-layout
// dialog, which places and prints them.
#include "pelkarun/core/handover/tipfile.h"
#include "pelkarun/ui/handover/tform8.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace pelkarun {

void TForm1::SpeedButton27Click(QObject *)
{
    if (!Form8)
        return;
    const QString path = writeDefaultTipFile();
    if (path.isEmpty())
        return;
    QString error;
    const auto lines = readTipFileLines(path, &error);
    if (!lines) {
        platform::prompter().error(QStringLiteral("%1: %2").arg(path, error));
        return;
    }
    Form8->Memo1->setPlainText(lines->join(QLatin1Char('\n')));
    Form8->MaxZahl = 50;
    Form8->MaxEuroZahl = SternenzahlMax;
    Form8->Reportvorlage->setText(QStringLiteral("PN_Sachsen.fr3"));
    Form8->exec();
}

} // namespace pelkarun
