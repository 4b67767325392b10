// Draw file upkeep by hand: the entry dialog and the deletion of the shown draw.
#include "pelkarun/core/draws/upkeep.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/languagewalk.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "pelkarun/ui/mainwindow/tform3.h"
#include "platform/prompter.h"
#include "platform/regional.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <optional>

namespace pelkarun {

namespace {

// The draw file for a change; reports and gives nothing when the file cannot be read.
std::optional<DrawFileForUpkeep> readForChange(const QString &path)
{
    // A file that fails to read is reported here and gives nullopt, so callers only need to
    // return.
    DrawFileForUpkeep file = readForUpkeep(path);
    if (!file.ok) {
        platform::prompter().error(QStringLiteral("%1 kann nicht gelesen werden.").arg(path));
        return std::nullopt;
    }
    return file;
}

} // namespace

// Returns true, after a warning the user must confirm, while a download runs; callers then stop.
bool TForm1::refuseWhileDownloading()
{
    if (!downloadRunning())
        return false;
    platform::prompter().ask(QStringLiteral("Ziehungsdaten"),
                             QStringLiteral("Die Ziehungsdaten werden gerade geladen. Bitte warten "
                                            "Sie, bis das Laden beendet ist."),
                             platform::Ok, platform::Icon::Warning);
    return true;
}

void TForm1::BitBtn8Click(QObject *Sender)
{
    if (refuseWhileDownloading() || !prepareDrawFile())
        return;
    stopChartAnimation(); // the entry starts from the end date and shows the entered draw
    const QString path = drawFilePath();
    const std::optional<DrawFileForUpkeep> file = readForChange(path);
    if (!file)
        return;
    const QVector<TZiehung> &records = file->records;

    TZiehung templ;
    // An empty file starts the entry from a fixed day number and the numbers 1..5, 6, 1, 2.
    // Otherwise it starts from the record dated the picker's day, or from the last record if none
    // matches.
    if (records.isEmpty()) {
        templ.Ziehungsdatum = 40991.0;
        templ.Ziehungszahlen = {1, 2, 3, 4, 5, 6, 1, 2};
    } else {
        const double day = pickerDayNumber(DateTimePicker1);
        const auto it = std::find_if(records.cbegin(), records.cend(),
                                     [day](const TZiehung &r) { return r.Ziehungsdatum == day; });
        templ = it != records.cend() ? *it : records.last();
    }
    // aktDatum is used after the dialog to move the picker back to the template's date, whether
    // the entry was accepted or cancelled.
    aktDatum = templ.Ziehungsdatum;

    // a dialog of its own for each entry, gone when the entry ends
    auto *dialog = new TForm3(this);
    copyComponentTexts(Form3, dialog); // the texts of the language in use
    // Only spinners 1..5 and 7..8 get new maxima; spinner 6 keeps the one it already has.
    for (int i = 1; i <= 5; ++i)
        dialog->UpDown[std::size_t(i)]->setMaximum(50);
    // A stored draw keeps its own euro numbers, whatever today's game allows.
    for (int i = 7; i <= 8; ++i)
        dialog->UpDown[std::size_t(i)]->setMaximum(
            std::max(SternenzahlMax, int(templ.Ziehungszahlen[std::size_t(i - 1)])));
    const QDate templDate = platform::dayNumberToDate(templ.Ziehungsdatum);
    // A day number that gives no valid date falls back to a fixed date.
    dialog->DateTimePicker1->setDate(templDate.isValid() ? templDate : QDate(2012, 3, 23));
    for (int i = 1; i <= 8; ++i)
        dialog->UpDown[std::size_t(i)]->setValue(templ.Ziehungszahlen[std::size_t(i - 1)]);

    const bool ok = dialog->exec() == QDialog::Accepted;
    if (ok) {
        TZiehung z;
        z.Ziehungsdatum = platform::dateToDayNumber(dialog->DateTimePicker1->date());
        for (int i = 1; i <= 8; ++i)
            z.Ziehungszahlen[std::size_t(i - 1)] =
                std::uint8_t(dialog->UpDown[std::size_t(i)]->value());
        // Only the five main numbers are sorted; positions 6 to 8 keep the order they were entered
        // in.
        std::sort(z.Ziehungszahlen.begin(), z.Ziehungszahlen.begin() + 5);

        QString error;
        if (!storeEnteredDraw(path, *file, z, &error))
            platform::prompter().error(error);
    }
    // The dialog is deleted on every path after exec. SpeedButton5Click then runs with the
    // caller's sender.
    delete dialog;
    setPickerDate(DateTimePicker1, aktDatum);
    SpeedButton5Click(Sender);
}

void TForm1::BitBtn4Click(QObject *Sender)
{
    if (refuseWhileDownloading())
        return;
    stopChartAnimation(); // afterwards the draw of the end date is shown
    // A Datum1 of 0.0 means no draw is shown.
    if (Datum1 == 0.0)
        return; // no draw shown: nothing to delete
    const QString question =
        QStringLiteral("Die angezeigte Ziehung vom %1 löschen?")
            .arg(platform::dayNumberToDate(Datum1).toString(QStringLiteral("dd.MM.yyyy")));
    // The question's default button is No, so pressing Enter does not delete.
    if (platform::prompter().ask(messageText(Msg::RebuildDrawsTitle), question,
                                 platform::Yes | platform::No, platform::Icon::Question,
                                 platform::No)
        != platform::Yes)
        return;

    const QString path = drawFilePath();
    const std::optional<DrawFileForUpkeep> file = readForChange(path);
    if (!file)
        return;
    // The wait cursor covers only the write and is restored before any error message appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool written = deleteDrawsOn(path, file->records, Datum1, &error);
    QApplication::restoreOverrideCursor();
    if (!written) {
        platform::prompter().error(error);
        return;
    }
    SpeedButton5Click(Sender);
}

void TForm1::wireDrawFileUpkeep()
{
    if (auto *b = findChild<QPushButton *>(QStringLiteral("BitBtn8")))
        connect(b, &QPushButton::clicked, this, [this, b] { BitBtn8Click(b); });
    // The button named BitBtn6 runs BitBtn4Click, the deletion of the shown draw.
    if (auto *b = findChild<QPushButton *>(QStringLiteral("BitBtn6")))
        connect(b, &QPushButton::clicked, this, [this, b] { BitBtn4Click(b); });

    // The export, the rebuild and SpeedButton14 stay hidden; code and tests reach them.
    if (QWidget *page = TabSheetDatenbank) {
        // These buttons are created at run time with object names, so lookups by name find them
        // although they are never shown.
        auto *exportButton = new QPushButton(QStringLiteral("Export nach Text"), page);
        exportButton->setObjectName(QStringLiteral("BitBtn3"));
        auto *rebuildButton = new QPushButton(QStringLiteral("Datenbank neu anlegen"), page);
        rebuildButton->setObjectName(QStringLiteral("BitBtn2"));
        rebuildButton->setToolTip(
            QStringLiteral("Beim neu anlegen der Datenbank, wird mit dem Einlesen bei dem "
                           "Eingestellten Datum begonnen. Ein Datum bis 1956 ist möglich."));
        auto *speedButton14 = new QToolButton(page);
        speedButton14->setObjectName(QStringLiteral("SpeedButton14"));
        for (QWidget *w :
             {static_cast<QWidget *>(exportButton), static_cast<QWidget *>(rebuildButton),
              static_cast<QWidget *>(speedButton14)})
            w->hide();
        connect(exportButton, &QPushButton::clicked, this,
                [this, exportButton] { BitBtn3Click(exportButton); });
        connect(rebuildButton, &QPushButton::clicked, this,
                [this, rebuildButton] { BitBtn2Click(rebuildButton); });
        connect(speedButton14, &QToolButton::clicked, this,
                [this, speedButton14] { SpeedButton14Click(speedButton14); });
    }
}

} // namespace pelkarun
