// The main window's tip files, the listing "Tipp.txt" and the start of the hand-over.
#include "pelkarun/core/handover/handover.h"
#include "pelkarun/core/handover/tipfile.h"
#include "pelkarun/ui/handover/tabgabeform.h"
#include "pelkarun/ui/mainwindow/fileopening.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "platform/textcodec.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <functional>

namespace pelkarun {

namespace {

QList<TipRowTexts> rowsOf(const TForm1 &w)
{
    QList<TipRowTexts> rows;
    for (int r = 1; r <= 12; ++r)
        rows << w.tipRowTexts(r);
    return rows;
}

// A double click anywhere in the list box, on a line or below the last one.
class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QObject *parent, std::function<void()> action)
        : QObject(parent), m_action(std::move(action))
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_action();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

void TForm1::wireTipFiles()
{
    const QList<QPair<QString, void (TForm1::*)(QObject *)>> buttons = {
        {QStringLiteral("SpeedButton15"), &TForm1::SpeedButton15Click},
        {QStringLiteral("SpeedButton16"), &TForm1::SpeedButton16Click},
        {QStringLiteral("BitBtn7"), &TForm1::BitBtn7Click},
        {QStringLiteral("SpeedButton27"), &TForm1::SpeedButton27Click},
        {QStringLiteral("OnlineTipp"), &TForm1::OnlineTippClick},
    };
    for (const auto &[name, handler] : buttons)
        if (auto *b = TabSheet1->findChild<QAbstractButton *>(name))
            connect(b, &QAbstractButton::clicked, this, [this, b, h = handler] { (this->*h)(b); });
    if (Gewinnzahlen)
        Gewinnzahlen->viewport()->installEventFilter(
            new DoubleClickFilter(Gewinnzahlen, [this] { GewinnzahlenDblClick(Gewinnzahlen); }));
}

QString TForm1::defaultTipFileName() const
{
    return pelkarun::defaultTipFileName(DateTimePicker1->date());
}

bool TForm1::TippdateiSchreiben(const QString &path)
{
    const QStringList lines = listMode() ? tipListLines() : tipFileLinesFromRows(rowsOf(*this));
    QString error;
    if (!writeTipFile(path, lines, &error)) {
        platform::prompter().error(QStringLiteral("%1: %2").arg(path, error));
        return false;
    }
    return true;
}

void TForm1::SpeedButton15Click(QObject *)
{
    platform::FileDialogRequest request;
    request.directory = Home + QStringLiteral("Tipps");
    request.fileName = request.directory + QLatin1Char('/') + defaultTipFileName();
    request.filter = QStringLiteral("Tippdatei (*.ztp)");
    request.defaultSuffix = QStringLiteral("ztp");
    request.confirmOverwrite = false; // the tip file of a date is replaced as a matter of course
    SaveDialog1FileName = request.fileName;
    QDir().mkpath(request.directory);
    const QString chosen = platform::prompter().saveFile(request);
    if (chosen.isEmpty())
        return;
    SaveDialog1FileName = chosen;
    TippdateiSchreiben(chosen);
}

void TForm1::SpeedButton16Click(QObject *)
{
    platform::FileDialogRequest request;
    request.directory = Home + QStringLiteral("Tipps");
    request.fileName = SaveDialog1FileName;
    request.filter = QStringLiteral("Tippdatei (*.ztp);;Textdatei (*.txt)");
    request.defaultSuffix = QStringLiteral("ztp");
    const QString chosen = platform::prompter().openFile(request);
    if (!chosen.isEmpty()) {
        QString error;
        const auto lines = readTipFileLines(chosen, &error);
        if (!lines) {
            platform::prompter().error(QStringLiteral("%1: %2").arg(chosen, error));
            return;
        }
        if (listMode()) {
            setTipListLines(foldListLines(*lines));
            Listengewinncheck(this);
        } else {
            SpeedButton11Click(this);
            // Every row receives its line, locked or not, whatever the answer to the clearing
            // question; the edits' guards empty what is no number.
            const QList<TipRowTexts> rows = rowsFromTipFileLines(*lines);
            for (int r = 1; r <= 12; ++r)
                for (int c = 1; c <= 7; ++c)
                    tipEdit(r, c)->setText(rows.at(r - 1)[size_t(c - 1)]);
        }
    }
    SpeedButton5Click(this);
}

void TForm1::BitBtn7Click(QObject *)
{
    const ListingTexts texts{messageText(Msg::TipListingTitle), messageText(Msg::Tip),
                             messageText(Msg::EuroNumber)};
    const QDate drawDate = platform::dayNumberToDate(Datum1);
    QString error;
    const auto lines = listMode() ? listingFromList(tipListLines(), drawDate, texts, &error)
                                  : listingFromRows(rowsOf(*this), drawDate, texts, &error);
    if (!lines) {
        platform::prompter().error(error);
        return;
    }
    const QString path = Home + QStringLiteral("Tipp.txt");
    if (!platform::writeTextFile(path, platform::joinLines(*lines, true), &error)) {
        platform::prompter().error(QStringLiteral("%1: %2").arg(path, error));
        return;
    }
    openFileForUser(path);
}

void TForm1::GewinnzahlenDblClick(QObject *)
{
    SpeedButton15Click(this);
    // The saved file, or the proposed name when the dialog was cancelled (which may not exist).
    openFileForUser(SaveDialog1FileName);
}

QString TForm1::writeDefaultTipFile()
{
    // Into the tip folder: a bare name would land in whatever the current folder is.
    const QString folder = Home + QStringLiteral("Tipps");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + defaultTipFileName();
    SaveDialog1FileName = path;
    return TippdateiSchreiben(path) ? path : QString();
}

void TForm1::OnlineTippClick(QObject *)
{
    // Handing over an older file of the same name would play tips the user no longer has.
    const QString path = writeDefaultTipFile();
    if (path.isEmpty())
        return;
    if (AbgabeForm)
        AbgabeForm->startHandover(path);
}

void TForm1::Abgeben1Click(QObject *Sender) { OnlineTippClick(Sender); }

} // namespace pelkarun
