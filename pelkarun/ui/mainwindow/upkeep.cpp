// Draw file upkeep by hand: entering or correcting a draw and deleting the shown one.
// Only an entry after the newest draw appends; every other change writes a whole new file
// that replaces the old one, so a failure leaves the old file as it was.
#include "pelkarun/core/draws/drawrecord.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/languagewalk.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "pelkarun/ui/mainwindow/tform3.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "platform/textcodec.h"

#include <QApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>

namespace pelkarun {

namespace {
void showError(const QString &text)
{
    platform::prompter().ask(QStringLiteral("Fehler / Error"), text, platform::Ok, platform::Icon::Critical);
}

// The whole records of the draw file (a missing file reads as empty); reports and returns false
// when the file cannot be read. partialTail tells whether a cut-off record follows them.
bool readForRewrite(const QString &path, QVector<TZiehung> &records, bool &partialTail)
{
    const QFileInfo info(path);
    partialTail = info.exists() && info.size() % TZiehung::kSize != 0;
    if (!info.exists()) {
        records.clear();
        return true;
    }
    bool ok = false;
    records = readDrawRecords(path, &ok);
    if (!ok)
        showError(QStringLiteral("%1 kann nicht gelesen werden.").arg(path));
    return ok;
}

QByteArray toBytes(const QVector<TZiehung> &records)
{
    QByteArray out;
    out.reserve(records.size() * TZiehung::kSize);
    for (const auto &z : records)
        out += z.toBytes();
    return out;
}
// The new record goes before the first one dated on or after it; records of its date are dropped.
QVector<TZiehung> insertDraw(const QVector<TZiehung> &records, const TZiehung &z)
{
    QVector<TZiehung> out;
    out.reserve(records.size() + 1);
    bool written = false;
    for (const auto &r : records) {
        if (!written && r.Ziehungsdatum >= z.Ziehungsdatum) {
            out.append(z);
            written = true;
        }
        if (r.Ziehungsdatum != z.Ziehungsdatum)
            out.append(r);
    }
    if (!written)
        out.append(z);
    return out;
}
} // namespace

bool TForm1::refuseWhileDownloading()
{
    if (!downloadRunning())
        return false;
    platform::prompter().ask(QStringLiteral("Ziehungsdaten"),
                             QStringLiteral("Die Ziehungsdaten werden gerade geladen. Bitte warten Sie, bis das Laden beendet ist."),
                             platform::Ok, platform::Icon::Warning);
    return true;
}

void TForm1::BitBtn8Click(QObject *Sender)
{
    if (refuseWhileDownloading() || !prepareDrawFile())
        return;
    const QString path = drawFilePath();
    QVector<TZiehung> records;
    bool partialTail = false;
    QString error;
    if (!readForRewrite(path, records, partialTail))
        return;

    TZiehung templ;
    if (records.isEmpty()) {
        templ.Ziehungsdatum = 40991.0;
        templ.Ziehungszahlen = {1, 2, 3, 4, 5, 6, 1, 2};
    } else {
        const double day = pickerDayNumber(DateTimePicker1);
        const auto it = std::find_if(records.cbegin(), records.cend(),
                                     [day](const TZiehung &r) { return r.Ziehungsdatum == day; });
        templ = it != records.cend() ? *it : records.last();
    }
    aktDatum = templ.Ziehungsdatum;

    // a dialog of its own for each entry, gone when the entry ends
    auto *dialog = new TForm3(this);
    copyComponentTexts(Form3, dialog); // the texts of the language in use
    for (int i = 1; i <= 5; ++i)
        dialog->UpDown[std::size_t(i)]->setMaximum(50);
    // A stored draw keeps its own euro numbers, whatever today's game allows.
    for (int i = 7; i <= 8; ++i)
        dialog->UpDown[std::size_t(i)]->setMaximum(std::max(SternenzahlMax, int(templ.Ziehungszahlen[std::size_t(i - 1)])));
    const QDate templDate = platform::dayNumberToDate(templ.Ziehungsdatum);
    dialog->DateTimePicker1->setDate(templDate.isValid() ? templDate : QDate(2012, 3, 23));
    for (int i = 1; i <= 8; ++i)
        dialog->UpDown[std::size_t(i)]->setValue(templ.Ziehungszahlen[std::size_t(i - 1)]);

    const bool ok = dialog->exec() == QDialog::Accepted;
    if (ok) {
        TZiehung z;
        z.Ziehungsdatum = platform::dateToDayNumber(dialog->DateTimePicker1->date());
        for (int i = 1; i <= 8; ++i)
            z.Ziehungszahlen[std::size_t(i - 1)] = std::uint8_t(dialog->UpDown[std::size_t(i)]->value());
        std::sort(z.Ziehungszahlen.begin(), z.Ziehungszahlen.begin() + 5);

        // a damaged tail would misalign an appended record, so such a file is rewritten whole
        const bool append = !partialTail && (records.isEmpty() || z.Ziehungsdatum > records.last().Ziehungsdatum);
        const bool written = append ? platform::appendToFile(path, z.toBytes(), &error)
                                    : platform::writeFileAtomic(path, toBytes(insertDraw(records, z)), &error);
        if (!written)
            showError(error);
    }
    delete dialog;
    setPickerDate(DateTimePicker1, aktDatum);
    SpeedButton5Click(Sender);
}

void TForm1::BitBtn4Click(QObject *Sender)
{
    if (refuseWhileDownloading())
        return;
    if (Datum1 == 0.0)
        return; // no draw shown: nothing to delete
    const QString question = QStringLiteral("Die angezeigte Ziehung vom %1 löschen?")
                                 .arg(platform::dayNumberToDate(Datum1).toString(QStringLiteral("dd.MM.yyyy")));
    if (platform::prompter().ask(messageText(Msg::RebuildDrawsTitle), question, platform::Yes | platform::No,
                                 platform::Icon::Question, platform::No) != platform::Yes)
        return;

    const QString path = drawFilePath();
    QVector<TZiehung> records;
    bool partialTail = false;
    QString error;
    if (!readForRewrite(path, records, partialTail))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QVector<TZiehung> kept;
    kept.reserve(records.size());
    for (const auto &r : records)
        if (r.Ziehungsdatum != Datum1)
            kept.append(r);
    const bool written = platform::writeFileAtomic(path, toBytes(kept), &error);
    QApplication::restoreOverrideCursor();
    if (!written) {
        showError(error);
        return;
    }
    SpeedButton5Click(Sender);
}

void TForm1::wireDrawFileUpkeep()
{
    if (auto *b = findChild<QPushButton *>(QStringLiteral("BitBtn8")))
        connect(b, &QPushButton::clicked, this, [this, b] { BitBtn8Click(b); });
    if (auto *b = findChild<QPushButton *>(QStringLiteral("BitBtn6")))
        connect(b, &QPushButton::clicked, this, [this, b] { BitBtn4Click(b); });

    // The export, the rebuild and SpeedButton14 stay hidden; code and tests reach them.
    if (QWidget *page = TabSheetDatenbank) {
        auto *exportButton = new QPushButton(QStringLiteral("Export nach Text"), page);
        exportButton->setObjectName(QStringLiteral("BitBtn3"));
        auto *rebuildButton = new QPushButton(QStringLiteral("Datenbank neu anlegen"), page);
        rebuildButton->setObjectName(QStringLiteral("BitBtn2"));
        rebuildButton->setToolTip(QStringLiteral("Beim neu anlegen der Datenbank, wird mit dem Einlesen bei dem "
                                                 "Eingestellten Datum begonnen. Ein Datum bis 1956 ist möglich."));
        auto *speedButton14 = new QToolButton(page);
        speedButton14->setObjectName(QStringLiteral("SpeedButton14"));
        for (QWidget *w : {static_cast<QWidget *>(exportButton), static_cast<QWidget *>(rebuildButton),
                           static_cast<QWidget *>(speedButton14)})
            w->hide();
        connect(exportButton, &QPushButton::clicked, this, [this, exportButton] { BitBtn3Click(exportButton); });
        connect(rebuildButton, &QPushButton::clicked, this, [this, rebuildButton] { BitBtn2Click(rebuildButton); });
        connect(speedButton14, &QToolButton::clicked, this, [this, speedButton14] { SpeedButton14Click(speedButton14); });
    }
}

} // namespace pelkarun
