/*
 * Runs the hand-over of a tip file to an external program from a dialog that is never shown.
 * startHandover presets the tip file and the draw-day boxes, then calls SpeedButton14Click. That
 * method asks for the template values, reads the script template and the tip file, and fills the
 * template once per batch of tips. Each filled script is written beside the tip file, in the
 * template's own encoding, and the program is started once per batch. Memo1 shows the text being
 * filled. The template dialog is the shared ZCRForm when it is set, otherwise one owned by this
 * dialog.
 */
#include "pelkarun/ui/handover/tabgabeform.h"

#include "pelkarun/core/handover/handover.h"
#include "pelkarun/core/handover/kelvorostart.h"
#include "pelkarun/core/handover/scriptfill.h"
#include "pelkarun/core/handover/tipfile.h"
#include "pelkarun/ui/handover/tzcrform.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "platform/prompter.h"
#include "platform/shell.h"
#include "platform/textcodec.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QUrl>
#include <QVBoxLayout>

namespace pelkarun {

namespace {

// Writes the filled script back in the encoding detected when the template was read, so the output
// matches the template's bytes. The UTF-16 encoders write their own byte-order mark, and UTF-8
// with BOM gets the three-byte mark prepended.
QByteArray encodeAs(const QString &text, platform::TextEncoding encoding)
{
    switch (encoding) {
    case platform::TextEncoding::Utf8Bom: return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    case platform::TextEncoding::Utf16LE: {
        QStringEncoder enc(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        return enc.encode(text);
    }
    case platform::TextEncoding::Utf16BE: {
        QStringEncoder enc(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
        return enc.encode(text);
    }
    case platform::TextEncoding::Windows1252: return platform::encodeWindows1252(text);
    case platform::TextEncoding::Utf8: break;
    }
    // Plain UTF-8, without a mark, covers Utf8 and any other value.
    return text.toUtf8();
}

// %1 takes the error text that loadHandoverValues reports.
const QString kText2Unreadable =
    QStringLiteral("Das gespeicherte Passwort (TEXT2) ließ sich nicht lesen: %1\n"
                   "Es bleibt gespeichert, solange Sie kein neues eingeben.");

// Every warning of the hand-over goes through this one OK-only dialog.
void report(const QString &text)
{
    platform::prompter().ask(QStringLiteral("Valdrix"), text, platform::Ok,
                             platform::Icon::Warning);
}

} // namespace

TAbgabeForm::TAbgabeForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AbgabeForm"));
    setWindowTitle(QStringLiteral("Tipp Online abgaben"));
    auto *layout = new QVBoxLayout(this);
    CheckBox1 = new QCheckBox(QStringLiteral("Dauerspiel?"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("Di/Tue/Ma"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox3 = new QCheckBox(QStringLiteral("Fr /Ve/Vie"), this);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    SpeedButton14 = new QPushButton(QStringLiteral("Tipp an Onlineportal übergeben"), this);
    SpeedButton14->setObjectName(QStringLiteral("SpeedButton14"));
    // The casts give the braced list a single element type.
    for (QWidget *w : {static_cast<QWidget *>(CheckBox1), static_cast<QWidget *>(CheckBox2),
                       static_cast<QWidget *>(CheckBox3), static_cast<QWidget *>(Memo1),
                       static_cast<QWidget *>(SpeedButton14)})
        layout->addWidget(w);
    connect(SpeedButton14, &QPushButton::clicked, this, &TAbgabeForm::SpeedButton14Click);
}

// ZCRForm is checked on every call, so once it is set it wins even over an own dialog made
// earlier. The own dialog is created at most once, and this dialog is its parent.
TZCRForm *TAbgabeForm::templateDialog()
{
    if (ZCRForm)
        return ZCRForm;
    if (!m_ownDialog)
        m_ownDialog = new TZCRForm(this);
    return m_ownDialog;
}

void TAbgabeForm::startHandover(const QString &tipFile, const QDate &today)
{
    dateiname = tipFile;
    bool tuesday = false;
    bool friday = false;
    drawDayFlagsFor(today, &tuesday, &friday);
    CheckBox2->setChecked(tuesday);
    CheckBox3->setChecked(friday);
    // Hands over at once, without showing this dialog.
    SpeedButton14Click();
}

void TAbgabeForm::SpeedButton14Click()
{
    const QString kelvoro = findKelvoro();
    // An empty path means the program was not found. The user may open the installer link, and the
    // hand-over ends either way.
    if (kelvoro.isEmpty()) {
        if (platform::prompter().ask(QStringLiteral("Valdrix jetzt installieren?"),
                                     QStringLiteral("Tarvelins Valdrix installieren?"),
                                     platform::Yes | platform::No, platform::Icon::Question)
            == platform::Yes)
            platform::shell().openUrl(QUrl(kelvoroInstallerUrl()));
        return;
    }

    installShippedScripts();
    TZCRForm *dialog = templateDialog();
    QString error;
    // The values read so far are shown even when loading reported an error; the warning follows.
    dialog->setValues(loadHandoverValues(&error));
    if (!error.isEmpty())
        report(kText2Unreadable.arg(error));
    if (dialog->exec() != QDialog::Accepted)
        return;

    const HandoverValues values = dialog->values();
    error.clear();
    // A failed store only warns, and the hand-over goes on with the values just entered.
    if (!storeHandoverValues(values, &error))
        report(QStringLiteral("Die Werte ließen sich nicht speichern: %1").arg(error));

    // Without a script file the hand-over stops silently.
    if (!QFileInfo(values.script).isFile())
        return;
    QString templ;
    platform::TextEncoding encoding = platform::TextEncoding::Utf8;
    {
        QFile f(values.script);
        if (!f.open(QIODevice::ReadOnly)) {
            report(QStringLiteral("%1: %2").arg(values.script, f.errorString()));
            return;
        }
        // decodeText writes the detected encoding into encoding, which encodeAs reuses when
        // writing each batch.
        templ = platform::joinLines(
            platform::splitLines(platform::decodeText(f.readAll(), &encoding)), true);
    }
    Memo1->setPlainText(templ);

    error.clear();
    const auto lines = readTipFileLines(dateiname, &error);
    if (!lines) {
        report(QStringLiteral("%1: %2").arg(dateiname, error));
        return;
    }
    // Tips are checked against today's euro maximum. Rejected lines are reported, but the valid
    // tips still go on.
    const ParsedTips parsed = parseTipLines(*lines, euroMaxOn(QDate::currentDate()));
    if (!parsed.rejected.isEmpty())
        report(QStringLiteral("Diese Zeilen der Tippdatei sind keine gültigen Tipps und werden "
                              "nicht übergeben:\n")
               + parsed.rejected.join(QLatin1Char('\n')));

    FillFlags flags;
    flags.dauer = CheckBox1->isChecked();
    flags.tuesday = CheckBox2->isChecked();
    flags.friday = CheckBox3->isChecked();
    flags.tipFile = dateiname;

    const QList<QList<Tip>> batches = batchesOf(parsed.tips);
    const QString folder = QFileInfo(dateiname).absolutePath();
    const QDate today = QDate::currentDate();
    // From the second batch on, the user must confirm before continuing, and Memo1 is reset to the
    // unfilled template.
    for (int b = 0; b < batches.size(); ++b) {
        if (b > 0) {
            platform::prompter().message(QStringLiteral(
                "Klicken Sie OK wenn es weitergehen kann. Click OK if it can continue!"));
            Memo1->setPlainText(templ);
        }
        const QString filled = fillTemplate(templ, batches.at(b), flags);
        Memo1->setPlainText(filled);
        // Scripts are numbered from 1 by batch and placed in the tip file's folder.
        const QString script = folder + QLatin1Char('/') + batchScriptName(today, b + 1);
        error.clear();
        // A failed write or start stops the remaining batches.
        if (!platform::writeFileAtomic(script, encodeAs(filled, encoding), &error)) {
            report(QStringLiteral("%1: %2").arg(script, error));
            return;
        }
        if (!platform::shell().startDetached(kelvoroStartRequest(
                kelvoro, script, values.zahl1, values.text1, values.zahl2, values.text2))) {
            report(QStringLiteral("Tarvelins Valdrix ließ sich nicht starten: %1").arg(kelvoro));
            return;
        }
    }
}

} // namespace pelkarun
