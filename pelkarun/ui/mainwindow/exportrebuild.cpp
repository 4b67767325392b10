// The draw file functions behind hidden buttons: the text export, the rebuild of the draw file by
// download and SpeedButton14. The rebuild downloads into a new file beside the draw file; only a
// download that ran to its end replaces the draw file, so a stop or a failure loses nothing.
#include "pelkarun/core/draws/drawdownload.h"
#include "pelkarun/core/draws/drawfileupkeep.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"

#include <QDateEdit>
#include <QLocale>

#include <memory>

namespace pelkarun {

namespace {

void showError(const QString &text) { platform::prompter().error(text); }

} // namespace

void TForm1::BitBtn3Click(QObject *)
{
    platform::FileDialogRequest request;
    request.fileName = Home + QStringLiteral("Zahlen.txt");
    request.filter = QStringLiteral("Textdatei (*.txt)");
    request.defaultSuffix = QStringLiteral("txt");
    const QString path = platform::prompter().saveFile(request);
    if (path.isEmpty())
        return;
    SaveDialog1FileName = path;
    aktDatum = pickerDayNumber(DateTimePicker2);
    QString error;
    if (!exportDrawFileAsText(drawFilePath(), path, &error))
        showError(error);
}

void TForm1::BitBtn2Click(QObject *Sender)
{
    if (refuseWhileDownloading())
        return;
    stopChartAnimation(); // the rebuild starts from the end date
    const QString question = messageText(Msg::RebuildDrawsQuestion)
                             + QLocale().toString(DateTimePicker1->date(), QLocale::ShortFormat)
                             + messageText(Msg::RebuildDrawsQuestionEnd);
    if (platform::prompter().ask(messageText(Msg::RebuildDrawsTitle), question,
                                 platform::Yes | platform::No, platform::Icon::Question)
        != platform::Yes)
        return;

    auto rebuild = std::make_shared<DrawFileRebuild>(drawFilePath());
    QString error;
    if (!rebuild->begin(&error)) {
        showError(error);
        return;
    }
    // The download fills the new file from the end date on; its end calls finishRebuild().
    m_rebuild = std::move(rebuild);
    ZifferonClick(Sender);
}

void TForm1::finishRebuild()
{
    const std::shared_ptr<DrawFileRebuild> rebuild = std::move(m_rebuild);
    if (!rebuild)
        return;
    const bool completed = m_drawDownload && m_drawDownload->completed();
    QString error;
    bool replaced = false;
    if (completed)
        replaced = rebuild->commit(&error);
    else
        rebuild->abandon();
    if (replaced)
        return;
    QString text = QStringLiteral(
        "Die Ziehungsdaten wurden nicht neu aufgebaut, die bisherigen Ziehungsdaten bleiben "
        "unverändert erhalten.");
    text += QLatin1Char('\n');
    text += completed ? error : QStringLiteral("Das Laden wurde gestoppt oder ist fehlgeschlagen.");
    platform::prompter().ask(messageText(Msg::RebuildDrawsTitle), text, platform::Ok,
                             platform::Icon::Warning);
}

void TForm1::SpeedButton14Click(QObject *)
{
    // Its window runs from after the end date up to the end date, which holds no draw, so
    // walking the file would find nothing to write; only the two dates are left behind.
    aktDatum = pickerDayNumber(DateTimePicker1);
    dfb = aktDatum;
}

} // namespace pelkarun
