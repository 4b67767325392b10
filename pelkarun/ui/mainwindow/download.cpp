// The draw download of the main window: the weekly requests run in DrawDownload; this file
// moves its progress onto the controls and runs the end steps (newest draw, check, evaluation).
#include "pelkarun/core/draws/drawdownload.h"
#include "pelkarun/core/draws/drawfileupkeep.h"
#include "pelkarun/ui/generation/tform9.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"
#include "platform/regional.h"

#include <QAction>
#include <QDateEdit>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace pelkarun {

namespace {
bool isWin(int code) { return code >= 201 || code == 111; }
} // namespace

void TForm1::wireDownload()
{
    for (const char *name : {"BitBtn1", "Button1"})
        if (auto *b = findChild<QPushButton *>(QLatin1String(name)))
            connect(b, &QPushButton::clicked, this, [this, b] { ZifferonClick(b); });
    if (auto *b = findChild<QToolButton *>(QStringLiteral("SpeedButton10")))
        connect(b, &QToolButton::clicked, this, [this, b] { ZifferonClick(b); });
    if (auto *b = findChild<QToolButton *>(QStringLiteral("SpeedButton8")))
        connect(b, &QToolButton::clicked, this, [this, b] { SpeedButton8Click(b); });
    if (auto *b = findChild<QToolButton *>(QStringLiteral("auswertung")))
        connect(b, &QToolButton::clicked, this, [this, b] { auswertungClick(b); });
}

bool TForm1::downloadRunning() const { return m_drawDownload && m_drawDownload->isRunning(); }

void TForm1::waitForDownload()
{
    if (!downloadRunning())
        return;
    // Every request is bounded by its time-outs, so the download ends on its own.
    QEventLoop loop;
    connect(m_drawDownload, &DrawDownload::finished, &loop, &QEventLoop::quit,
            Qt::QueuedConnection);
    loop.exec();
}

void TForm1::SpeedButton8Click(QObject *)
{
    if (auto *b = findChild<QToolButton *>(QStringLiteral("SpeedButton8")))
        b->hide();
    if (m_drawDownload)
        m_drawDownload->stop();
}

void TForm1::ZifferonClick(QObject *Sender)
{
    // One download at a time: a second start (the menu while one runs) would append the same
    // weeks twice.
    if (downloadRunning())
        return;
    // Its end would move the shown draw and the end date under the week the back-test runs.
    if (backtestRunning) {
        platform::prompter().ask(QStringLiteral("Ziehungsdaten"),
                                 QString::fromUtf8(kDownloadDuringBacktestText), platform::Ok,
                                 platform::Icon::Warning);
        return;
    }
    stopChartAnimation(); // the download starts from the end date and shows the newest draw
    // The download would create the draw file and so bury an old one that still waits.
    if (!prepareDrawFile())
        return;
    auto *bitBtn1 = findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    auto *speedButton10 = findChild<QToolButton *>(QStringLiteral("SpeedButton10"));
    auto *speedButton8 = findChild<QToolButton *>(QStringLiteral("SpeedButton8"));
    auto *button1 = findChild<QPushButton *>(QStringLiteral("Button1"));

    if (!m_drawDownload) {
        m_drawDownload = new DrawDownload(this);
        connect(m_drawDownload, &DrawDownload::requesting, this,
                [this, button1](const QDate &date) {
                    // The date being loaded shows in the draw line; the picker and the shown
                    // draw stay as they are, so that nothing clicked meanwhile reads a date
                    // that only passes through.
                    Label29->setText(platform::formatDate(date, QStringLiteral("DDD dd.mm.yy"))
                                     + QStringLiteral("   "));
                    if (button1)
                        button1->setEnabled(false);
                    setStatusText(0, QStringLiteral("Loading"));
                });
        connect(m_drawDownload, &DrawDownload::replied, this,
                [this, button1](const QString &statusLine) {
                    setStatusText(0, statusLine);
                    setStatusText(1, messageText(Msg::NoWarranty));
                    if (button1)
                        button1->setEnabled(true);
                });
        connect(m_drawDownload, &DrawDownload::recordAppended, this, [this](const TZiehung &z) {
            Label29->setText(platform::formatDate(z.date(), QStringLiteral("DDD dd.mm.yy"))
                             + QStringLiteral("   "));
        });
        connect(m_drawDownload, &DrawDownload::unreadableReply, this,
                [this](const QString &text, const QString &status) {
                    setStatusText(0, status);
                    platform::prompter().message(text);
                });
        connect(m_drawDownload, &DrawDownload::failed, this, [](const QString &text) {
            platform::prompter().ask(QString(), text, platform::Ok, platform::Icon::Critical);
        });
        connect(m_drawDownload, &DrawDownload::finished, this,
                [this, bitBtn1, speedButton10, speedButton8](bool appended) {
                    if (m_rebuild)
                        finishRebuild(); // the new file replaces the draw file before it is shown
                    // End steps.
                    if (bitBtn1)
                        bitBtn1->setEnabled(true);
                    if (speedButton10)
                        speedButton10->setEnabled(true);
                    if (speedButton8)
                        speedButton8->hide();
                    Label35->setText(Label29->text());
                    DateTimePicker1->setDate(m_drawDownload->pickerDate());
                    aktDatum = platform::dateToDayNumber(DateTimePicker1->date());
                    QObject *sender = m_downloadSender;
                    m_downloadSender = nullptr;
                    // The picker lies after today now: this shows the newest draw and checks the
                    // tips.
                    SpeedButton5Click(sender);
                    Gewinn = Komplettcheck();
                    if (listMode())
                        Gewinn = Listengewinncheck(sender);
                    if (isWin(Gewinn) && listMode() && appended)
                        auswertungClick(sender);
                });
    }

    if (bitBtn1)
        bitBtn1->setEnabled(false);
    if (speedButton10)
        speedButton10->setEnabled(false);
    if (speedButton8)
        speedButton8->show();
    m_downloadSender = Sender;

    DrawDownload::Options o;
    o.drawFile = m_rebuild ? m_rebuild->newFilePath() : drawFilePath();
    o.server = drawServerAddress();
    o.proxyHost = ProxyHostEdit->text();
    o.proxyPort = ProxyPortEdit->text();
    o.pickerDate = DateTimePicker1->date();
    o.today = downloadToday;
    m_drawDownload->start(o);
}

// == prize evaluation ==

void TForm1::auswertungClick(QObject *)
{
    // The quota request lets events run; a second click meanwhile must not open a second dialog.
    static bool opening = false;
    if (!Form9 || opening || !Form9->isHidden())
        return;
    opening = true;
    const bool show = Form9->prepare(ProxyPortEdit->text(), ProxyHostEdit->text(), Home,
                                     DateTimePicker1->date(), Statistik);
    opening = false;
    if (show)
        Form9->exec();
}

} // namespace pelkarun
