// The draw file and the shown draw: migration, the draw of a date, previous and next.
#include "pelkarun/core/draws/drawfile.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"
#include "platform/regional.h"

#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <cmath>

namespace pelkarun {

namespace {

void takeNumbers(std::array<int, 9> &zahl, const TZiehung &z)
{
    for (int i = 1; i <= 8; ++i)
        zahl[i] = z.Ziehungszahlen[i - 1];
}
} // namespace

bool TForm1::migrateDrawFile(QString *error)
{
    return migrateOldDrawFile(Home + QStringLiteral("Zahlen.dat"), drawFilePath(), error)
           != MigrationResult::Failed;
}

bool TForm1::migrationPending() const
{
    return !QFileInfo::exists(drawFilePath())
           && QFileInfo::exists(Home + QStringLiteral("Zahlen.dat"));
}

bool TForm1::prepareDrawFile()
{
    if (!migrationPending())
        return true;
    QString error;
    if (migrateDrawFile(&error))
        return true;
    reportMigrationFailure(error);
    return false;
}

void TForm1::reportMigrationFailure(const QString &what)
{
    platform::prompter().error(tr(kMigrationFailedText).arg(what));
}

void TForm1::setPickerDate(QDateEdit *picker, double dayNumber)
{
    const QDate d = platform::dayNumberToDate(dayNumber);
    if (!d.isValid() || d < picker->minimumDate() || d > picker->maximumDate())
        picker->setDate(minimumPickerDate());
    else
        picker->setDate(d);
}

double TForm1::pickerDayNumber(const QDateEdit *picker)
{
    return platform::dateTimeToDayNumber(picker->dateTime());
}

void TForm1::showDrawLine(int firstGap, int secondGap)
{
    Label29->setText(
        drawLineText(Datum1, Zahl, firstGap, secondGap, Label22->toolTip(), Label23->toolTip()));
    Label13->setText(messageText(Msg::CrossSumLabel) + QLatin1Char(' ')
                     + QString::number(crossSum(Zahl)));
}

void TForm1::checkShownDraw(QObject *Sender)
{
    if (listMode())
        Listengewinncheck(Sender);
    else
        Komplettcheck();
}

void TForm1::showDrawAtPosition(const QVector<TZiehung> &records, QObject *Sender)
{
    const TZiehung z = recordAtOrLast(records, Position);
    // A damaged date (no number) is shown as no draw.
    Datum1 = std::isfinite(z.Ziehungsdatum) ? z.Ziehungsdatum : 0.0;
    if (Datum1 > 0) {
        takeNumbers(Zahl, z);
        showDrawLine(2, 3);
        Label35->setText(Label29->text());
    }
    setPickerDate(DateTimePicker1, Datum1);
    checkShownDraw(Sender);
}

void TForm1::SpeedButton5Click(QObject *Sender)
{
    // A replay moves the picker; the draw shown is that of the end date it gives back.
    stopChartAnimation();
    const QString path = drawFilePath();
    if (!QFileInfo::exists(path)) {
        platform::prompter().message(messageText(Msg::ReadDrawsFirst));
        // An empty draw file would hide the old one from every later migration.
        if (!migrationPending()) {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.close();
        }
        return;
    }
    const DrawFileContents read = readDrawFile(path);
    if (!read.ok) {
        platform::prompter().error(read.error);
        return;
    }
    const QVector<TZiehung> &records = read.records;
    // A time of day from 12:00 on counts as the following day; a half goes to the even day.
    aktDatum = platform::roundHalfEven(pickerDayNumber(DateTimePicker1));
    const ChosenDraw chosen = chooseDrawOnOrAfter(records, aktDatum);
    Position = chosen.position;
    if (chosen.found) {
        Datum1 = chosen.record.Ziehungsdatum;
        takeNumbers(Zahl, chosen.record);
        showDrawLine(chosen.firstGap, chosen.secondGap);
    }
    setPickerDate(DateTimePicker1, Datum1);
    Label35->setText(Label29->text());
    checkShownDraw(Sender);
}

void TForm1::SpeedButton6Click(QObject *Sender)
{
    stopChartAnimation(); // the picker follows the shown draw, not a replay's day
    aktDatum = pickerDayNumber(DateTimePicker2);
    Position = std::max(Position - 1, 0);
    const DrawFileContents read = readDrawFile(drawFilePath());
    if (!read.ok) {
        platform::prompter().error(read.error);
        return;
    }
    const QVector<TZiehung> &records = read.records;
    showDrawAtPosition(records, Sender);
}

void TForm1::SpeedButton7Click(QObject *Sender)
{
    stopChartAnimation(); // the picker follows the shown draw, not a replay's day
    aktDatum = pickerDayNumber(DateTimePicker2);
    const DrawFileContents read = readDrawFile(drawFilePath());
    if (!read.ok) {
        platform::prompter().error(read.error);
        return;
    }
    const QVector<TZiehung> &records = read.records;
    Position = records.isEmpty() ? 0 : std::min(Position + 1, int(records.size()) - 1);
    showDrawAtPosition(records, Sender);
}

} // namespace pelkarun
