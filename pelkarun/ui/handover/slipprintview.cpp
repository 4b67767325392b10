// The main window's paper-slip print: the tips go into a tip file, from there into the print-layout
// dialog, which places and prints them.
#include "pelkarun/core/handover/tipfile.h"
#include "pelkarun/ui/handover/tform8.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace pelkarun {

void TForm1::SpeedButton27Click(QObject *)
{
    if (!Form8)
        return;
    // Into the tip folder: a bare name would land in whatever the current folder is.
    const QString folder = Home + QStringLiteral("Tipps");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + defaultTipFileName();
    SaveDialog1FileName = path;
    if (!TippdateiSchreiben(path))
        return;
    QString error;
    const auto lines = readTipFileLines(path, &error);
    if (!lines) {
        platform::prompter().ask(QStringLiteral("Fehler / Error"), QStringLiteral("%1: %2").arg(path, error),
                                 platform::Ok, platform::Icon::Critical);
        return;
    }
    Form8->Memo1->setPlainText(lines->join(QLatin1Char('\n')));
    Form8->MaxZahl = 50;
    Form8->MaxEuroZahl = SternenzahlMax;
    Form8->Reportvorlage->setText(QStringLiteral("PN_Sachsen.fr3"));
    Form8->exec();
}

} // namespace pelkarun
