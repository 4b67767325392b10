/*
 * Builds the prize dialog: twelve prize-class rows, each with a hit count, a quota and their
 * product, plus a total, a button bar and a two-panel status line. Any change to a count or quota
 * text reruns Edit9Change, which rebuilds every row sum and the total from the edit texts alone.
 * prepare is the entry point: it stores the proxy, folder and draw date, fills in the counts, asks
 * the quota server through SpeedButton2Click, and falls back to the average quotas when no usable
 * reply came. Message texts are kept in the tool tips of controls and read back with hintOf.
 */
#include "pelkarun/ui/generation/tform9.h"
#include "pelkarun/core/common/useragents.h"

#include "pelkarun/core/draws/drawdownload.h"
#include "pelkarun/core/generation/prizetable.h"
#include "platform/httpclient.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "platform/textcodec.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace pelkarun {

namespace {

// Design object names of one row's four widgets: class label, count edit, quota edit and sum
// label.
struct RowDesign {
    const char *label, *count, *quota, *sum;
};

// Entry r names the widgets of grid row r + 1; the names do not follow one running pattern (the
// last four rows jump to Label21 and Edit17), so each set is spelled out.
constexpr RowDesign kRowsDesign[TForm9::kRows] = {
    {"Label4", "Edit1", "Edit9", "Label12"},    {"Label5", "Edit2", "Edit10", "Label13"},
    {"Label6", "Edit3", "Edit11", "Label14"},   {"Label7", "Edit4", "Edit12", "Label15"},
    {"Label8", "Edit5", "Edit13", "Label16"},   {"Label9", "Edit6", "Edit14", "Label17"},
    {"Label10", "Edit7", "Edit15", "Label18"},  {"Label11", "Edit8", "Edit16", "Label19"},
    {"Label21", "Edit17", "Edit21", "Label25"}, {"Label22", "Edit18", "Edit22", "Label26"},
    {"Label23", "Edit19", "Edit23", "Label27"}, {"Label24", "Edit20", "Edit24", "Label28"},
};

} // namespace

TForm9::TForm9(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Auswertung und Gewinnberechnung"));

    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);

    // Puts a header label into grid row 0 at the given column and returns it, so the caller can
    // keep the pointer.
    auto head = [&](const char *name, const QString &text, int column) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        grid->addWidget(l, 0, column);
        return l;
    };
    Label1 = head("Label1", QStringLiteral("Richtig + E + E"), 0);
    Anzahl = head("Anzahl", QStringLiteral("Anzahl"), 1);
    Label2 = head("Label2", QStringLiteral("Gewinnquoten"), 2);
    Label3 = head("Label3", QStringLiteral("Summe"), 3);
    // The "%s" in this tip is a template; after a successful quota load SpeedButton2Click replaces
    // it with the draw date and shows it in status panel 1.
    Label2->setToolTip(QStringLiteral("Quote für den %s geladen"));

    for (int r = 0; r < kRows; ++r) {
        const RowDesign &d = kRowsDesign[r];
        // Labels and odds tips come from the default class table here; setCounts later relabels
        // the rows with the table valid for Datum.
        classLabel[r] = new QLabel(QString::fromLatin1(kPrizeClasses[std::size_t(r)].label), this);
        classLabel[r]->setObjectName(QString::fromLatin1(d.label));
        countEdit[r] = new QLineEdit(QStringLiteral("0"), this);
        countEdit[r]->setObjectName(QString::fromLatin1(d.count));
        quotaEdit[r] = new QLineEdit(QStringLiteral("0"), this);
        quotaEdit[r]->setObjectName(QString::fromLatin1(d.quota));
        quotaEdit[r]->setToolTip(prizeOddsText(kPrizeClasses[std::size_t(r)].mainHits,
                                               kPrizeClasses[std::size_t(r)].euroHits));
        sumLabel[r] = new QLabel(QStringLiteral("0"), this);
        sumLabel[r]->setObjectName(QString::fromLatin1(d.sum));
        for (QWidget *w :
             {static_cast<QWidget *>(countEdit[r]), static_cast<QWidget *>(quotaEdit[r])})
            static_cast<QLineEdit *>(w)->setAlignment(Qt::AlignRight);
        sumLabel[r]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(classLabel[r], r + 1, 0);
        grid->addWidget(countEdit[r], r + 1, 1);
        grid->addWidget(quotaEdit[r], r + 1, 2);
        grid->addWidget(sumLabel[r], r + 1, 3);
        // textChanged fires for setText as well as for typing, so loaded or average quotas
        // recompute the sums too.
        connect(countEdit[r], &QLineEdit::textChanged, this, [this] { Edit9Change(); });
        connect(quotaEdit[r], &QLineEdit::textChanged, this, [this] { Edit9Change(); });
        // textEdited fires only for user input, so the caption reverts only when a quota is typed,
        // not when SpeedButton1Click or a quota load writes it; std::exchange clears the flag and
        // reports whether it was set, so the title is reset once.
        connect(quotaEdit[r], &QLineEdit::textEdited, this, [this] {
            // A quota typed by hand: the quotas are no longer the averages alone.
            if (std::exchange(m_averagesShown, false))
                setWindowTitle(QStringLiteral("Auswertung und Gewinnberechnung"));
        });
    }
    Label20 = new QLabel(QStringLiteral("Summe"), this);
    Label20->setObjectName(QStringLiteral("Label20"));
    Label20->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(Label20, kRows + 1, 3);

    // Texts the dialog shows live in hints of its controls, so the language files translate them.
    countEdit[0]->setToolTip(QStringLiteral("Keine Gewähr für die Richtigkeit der Zahlen!"));
    countEdit[1]->setToolTip(QStringLiteral("konnte Quote nicht laden"));
    countEdit[2]->setToolTip(QStringLiteral("Spieleinsatz: noch nicht verfügbar!"));
    // Its "%s" is replaced by the stake from the quota reply, formatted with no decimals, to
    // become the window title.
    countEdit[3]->setToolTip(QStringLiteral("Spieleinsatz: %s  EUR"));
    countEdit[4]->setToolTip(QStringLiteral("konnte Quote nicht laden"));

    auto *bar = new QHBoxLayout;
    outer->addLayout(bar);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setToolTip(QStringLiteral("Angabe ohne Gewähr"));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Ø"));
    SpeedButton1->setToolTip(QStringLiteral("durchschnittlische Quote eintragen"));
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("↻"));
    SpeedButton2->setToolTip(QStringLiteral("Quoten laden"));
    BitBtn1 = new QPushButton(QStringLiteral("&Schließen"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Schließen"));
    bar->addWidget(Panel1, 1);
    bar->addWidget(SpeedButton1);
    bar->addWidget(SpeedButton2);
    bar->addWidget(BitBtn1);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Panel 0 carries the request progress or error, panel 1 the outcome message.
    for (int i = 0; i < 2; ++i) {
        StatusPanel[i] = new QLabel(StatusBar1);
        StatusPanel[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
    }
    // at least the designed width; a longer message (a failed request) widens it instead of being
    // cut
    StatusPanel[0]->setMinimumWidth(170);
    StatusPanel[1]->setMinimumWidth(50);
    // Sums and status texts are written at run time: no language text, no base-file entry.
    for (QLabel *l : {StatusPanel[0], StatusPanel[1], Label20})
        l->setProperty("Tag", 1);
    for (QLabel *l : sumLabel)
        l->setProperty("Tag", 1);
    StatusBar1->addWidget(StatusPanel[0]);
    StatusBar1->addWidget(StatusPanel[1], 1);
    outer->addWidget(StatusBar1);

    // Only the three buttons show their hints; the others hold texts and odds.
    for (QWidget *w : findChildren<QWidget *>())
        if (w != SpeedButton1 && w != SpeedButton2 && w != BitBtn1)
            w->installEventFilter(this);

    // Runs once so the sum column and total start formatted; with the initial texts "0" every row
    // sum is 0, and each quota edit is disabled because its count is not above 0.
    Edit9Change();
}

// Returning true consumes every tool tip event of the watched children, so the message texts
// stored in their hints never pop up; all other events pass on to QDialog.
bool TForm9::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip)
        return true;
    return QDialog::eventFilter(watched, event);
}

QString TForm9::hintOf(QWidget *w) const { return w->toolTip(); }

// panel indexes StatusPanel unchecked, so only 0 and 1 may be passed; statusText below returns an
// empty string for any other index.
void TForm9::setStatus(int panel, const QString &text) { StatusPanel[panel]->setText(text); }

QString TForm9::statusText(int panel) const
{
    return panel >= 0 && panel < 2 ? StatusPanel[panel]->text() : QString();
}

// Row r takes its label and its count from the class table for Datum; the count is
// statistik[mainHits][euroHits], so Datum must be set first, as prepare does.
void TForm9::setCounts(const HitStatistics &statistik)
{
    const auto classes = prizeClassesFor(Datum);
    for (int r = 0; r < kRows; ++r) {
        const PrizeClass &c = classes[std::size_t(r)];
        classLabel[r]->setText(QString::fromLatin1(c.label));
        const int g = c.mainHits;
        const int e = c.euroHits;
        countEdit[r]->setText(QString::number(statistik[g][e]));
    }
}

bool TForm9::prepare(const QString &proxyPort, const QString &proxyHost, const QString &homeFolder,
                     const QDate &drawDate, const HitStatistics &statistik)
{
    Port = proxyPort;
    proxy = proxyHost;
    home = homeFolder;
    Datum = drawDate;
    setCounts(statistik);
    Edit9Change();
    bool ok = true;
    // The port must parse as a whole number from 0 to 65535 after trimming: " 8080 " passes, "80a"
    // fails with a critical message box and false.
    const int port = Port.trimmed().toInt(&ok);
    if (!ok || port < 0 || port > 65535) {
        platform::prompter().ask(windowTitle(),
                                 tr("'%1' ist kein gültiger ganzzahliger Wert.").arg(Port),
                                 platform::Ok, platform::Icon::Critical);
        return false;
    }
    // Only a reply that parses counts as success; a failed request or an unreadable reply leaves
    // the dialog on the average quotas and their caption.
    if (!SpeedButton2Click()) {
        // Quotas of an earlier draw must not pass for this one's: the averages stand in.
        SpeedButton1Click();
    }
    return true;
}

// row is 1-based; the values are those of the last Edit9Change pass, 0 for a row whose count or
// quota did not parse.
double TForm9::rowSum(int row) const { return row >= 1 && row <= kRows ? m_rowSums[row - 1] : 0.0; }

// Formats in the regional locale. Infinity and NaN go straight to the locale. A whole part with
// more than precision digits switches to E notation with precision - 1 fraction digits. Otherwise
// the value is first rounded to precision significant digits, then printed with decimals places:
// 1234.5678 at precision 7 becomes 1234.568, shown as 1234.57 with two decimals.
QString TForm9::fixedText(double value, int precision, int decimals)
{
    const QLocale loc = platform::regionalLocale();
    if (!std::isfinite(value))
        return loc.toString(value);
    const double magnitude = std::fabs(value);
    // floor(log10) + 1 is the digit count of the whole part, e.g. 8 for 12345678.9, which exceeds
    // precision 7; values below 1 never take this branch.
    if (magnitude >= 1.0 && std::floor(std::log10(magnitude)) + 1 > precision)
        return loc.toString(value, 'E', precision - 1);
    const double rounded = QString::number(value, 'g', precision).toDouble();
    return loc.toString(rounded, 'f', decimals);
}

void TForm9::Edit9Change()
{
    // A nested call while a pass is running returns at once; the flag is cleared only at the end.
    if (m_recomputing)
        return;
    m_recomputing = true;
    double total = 0.0;
    for (int r = 0; r < kRows; ++r) {
        bool countOk = false;
        const int count = countEdit[r]->text().trimmed().toInt(&countOk);
        // A quota can be edited only while its row's count is a positive whole number;
        // SpeedButton1Click and quota loads still write into disabled edits.
        quotaEdit[r]->setEnabled(countOk && count > 0);
        const std::optional<double> quota = platform::parseNumber(quotaEdit[r]->text());
        if (!countOk || !quota) {
            // A text that is no number ("-" for a quota the server left out, or a typo) keeps
            // its row out of the total instead of stopping the whole computation.
            m_rowSums[r] = 0.0;
            sumLabel[r]->setText(QStringLiteral("-"));
            continue;
        }
        // Example: count 3 and quota 12.5 give a row sum of 37.5, shown with two decimals and
        // added to the total.
        m_rowSums[r] = *quota * count;
        sumLabel[r]->setText(fixedText(m_rowSums[r], 7, 2));
        total += m_rowSums[r];
    }
    m_total = total;
    // The total allows nine significant digits, the rows seven.
    Label20->setText(fixedText(total, 9, 2));
    m_recomputing = false;
}

void TForm9::SpeedButton1Click()
{
    // One text per row, written through setText so textChanged recomputes the sums.
    for (int r = 0; r < kRows; ++r)
        quotaEdit[r]->setText(QString::fromLatin1(kAverageQuota[std::size_t(r)]));
    // The caption of an earlier request named its stake; these quotas belong to no draw.
    setWindowTitle(tr(kAverageQuotasCaption));
    // Set after the title so the flag marks the caption now shown; a typed quota or a parsed reply
    // clears it.
    m_averagesShown = true;
}

bool TForm9::SpeedButton2Click()
{
    bool ok = true;
    const int port = Port.trimmed().toInt(&ok);
    if (!ok || port < 0 || port > 65535) {
        platform::prompter().ask(windowTitle(),
                                 tr("'%1' ist kein gültiger ganzzahliger Wert.").arg(Port),
                                 platform::Ok, platform::Icon::Critical);
        return false;
    }
    // The client lives only for this call and getAndWait blocks until reply, timeout or failure;
    // the button stays disabled meanwhile and is re-enabled at the end on every path.
    platform::HttpClient client;
    platform::HttpOptions &o = client.options();
    o.userAgent = QString::fromLatin1(kRefreshUserAgent);
    o.accept = QStringLiteral("text/html, */*");
    o.proxyHost = proxy;
    o.proxyPort = quint16(port);
    o.connectTimeoutMs = quotaTimeoutMs;
    o.readTimeoutMs = quotaTimeoutMs;
    o.maxBodyBytes = kQuotaReplyMaxBytes;

    SpeedButton2->setEnabled(false);
    setStatus(0, QStringLiteral("Loading"));
    // quotaServer, when set, overrides the configured address; the draw date goes into the request
    // address.
    const QString server = quotaServer.isEmpty() ? quotaServerAddress() : quotaServer;
    const platform::HttpResult r =
        client.getAndWait(makeServerUrl(server, QStringLiteral("/zahlen/lotto_neu.asp"), Datum));

    int code = 0;
    if (r.ok) {
        setStatus(0, QStringLiteral("Received %1 bytes").arg(r.body.size()));
        setStatus(1, hintOf(countEdit[0]));
    } else {
        code = r.status;
        // A server's error status as it sent it; any other failure in words.
        setStatus(0, r.failure == platform::HttpFailure::ErrorStatus
                         ? QStringLiteral("Failed : %1 %2").arg(r.status).arg(r.reason)
                         : r.errorText);
        setStatus(1, hintOf(countEdit[1]));
    }
    bool parsed = false;
    if (r.ok && code < 400) {
        // The body is decoded to text and parsed; only a reply that parseQuotaReply accepts
        // changes the numbers, caption and quotas.
        if (const std::optional<QuotaReply> reply = parseQuotaReply(platform::decodeText(r.body))) {
            parsed = true;
            m_averagesShown = false;
            diezahlen = reply->numbers;
            if (reply->stake)
                setWindowTitle(hintOf(countEdit[3])
                                   .replace(QLatin1String("%s"), fixedText(*reply->stake, 9, 0)));
            else
                setWindowTitle(hintOf(countEdit[2]));
            for (int r2 = 0; r2 < kRows; ++r2) {
                const std::optional<double> q =
                    reply->quotas[std::size_t(kQuotaClass[std::size_t(r2)] - 1)];
                quotaEdit[r2]->setText(q ? fixedText(*q, 9, 2) : QStringLiteral("-"));
            }
            // Panel 0 gets Panel1's hint, panel 1 the Label2 template filled with the draw date.
            setStatus(0, hintOf(Panel1));
            setStatus(
                1, hintOf(Label2).replace(QLatin1String("%s"),
                                          platform::formatDate(Datum, QStringLiteral("dd.mm.yy"))));
        }
    }
    // Every path without a parsed reply, including a received but unreadable body, ends with the
    // failure text in panel 1.
    if (!parsed)
        setStatus(1, hintOf(countEdit[4]));
    SpeedButton2->setEnabled(true);
    return parsed;
}

} // namespace pelkarun
