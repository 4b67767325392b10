// The main window's online broker cart: the options dialog, then the run that fills the
// broker's cart addresses and opens them in the user's browser.
#include "pelkarun/core/handover/brokercartrun.h"
#include "pelkarun/ui/handover/servermessageview.h"
#include "pelkarun/ui/handover/tform5.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QToolButton>

namespace pelkarun {

namespace {
// The status after a batch of the list view.
inline constexpr const char *kCheckTheCartText = "Überprüfen Sie den Tipp im Warenkorb!!!";
} // namespace

void TForm1::wireBrokerCart()
{
    connect(Warenkorb, &QToolButton::clicked, this, [this] { WarenkorbClick(Warenkorb); });
}

TForm5 *TForm1::cartOptionsDialog()
{
    if (Form5)
        return Form5;
    if (!m_ownCartDialog)
        m_ownCartDialog = new TForm5(this);
    return m_ownCartDialog;
}

void TForm1::WarenkorbClick(QObject *Sender) { SpeedButton17Click(Sender); }

void TForm1::SpeedButton17Click(QObject *)
{
    // One run at a time: a click while the dialog is open, the template is on its way or
    // batches are pending does nothing.
    if (m_cartBusy)
        return;
    m_cartBusy = true;
    TForm5 *dialog = cartOptionsDialog();
    const bool list = listMode();
    const QStringList lines = list ? tipListLines() : QStringList();
    QVector<CartRowTexts> rows;
    for (int r = 1; r <= 12; ++r)
        rows << tipRowTexts(r);
    // The cost and the request count the tips handed over, not the generator's tip count.
    const int tipCount = list ? int(lines.size()) : filledCartRows(rows);

    dialog->Tipp = tipCount;
    dialog->glueckClick(this);
    dialog->SpeedButton2Click(this);
    const QString broker = Lottoportal->currentText();
    if (broker == QLatin1String(kDialoglessBroker)) {
        // Without the dialog no number was ever stored on a first run: take the one just drawn.
        if (dialog->LosNr.isEmpty())
            dialog->BitBtn3Click(this);
    } else if (dialog->exec() != QDialog::Accepted) {
        m_cartBusy = false;
        return;
    }

    BrokerCartRun::Request request;
    request.settings = BrokerCartSettings::fromStore();
    request.broker = broker;
    request.listView = list;
    request.listLines = lines;
    request.rows = rows;
    request.tipCount = tipCount;
    request.extras = dialog->extras();
    request.ticketNumber = dialog->LosNr;
    // Between batches a new number is drawn unchecked (the dialog's show sets level 0) and
    // stored; the dialog itself stays hidden.
    request.nextTicketNumber = [this, dialog] {
        dialog->FormShow(this);
        dialog->SpeedButton2Click(this);
        dialog->BitBtn3Click(this);
        return dialog->LosNr;
    };
    request.proxyHost = ProxyHostEdit->text();
    request.proxyPort = ProxyPortEdit->text();
    request.batchDelayMs = cartBatchDelayMs;

    if (!m_cartRun) {
        m_cartRun = new BrokerCartRun(this);
        connect(m_cartRun, &BrokerCartRun::addressOpened, this, [this] {
            setStatusText(1, m_cartListView ? QString::fromUtf8(kCheckTheCartText)
                                            : messageText(Msg::TipsInBasket));
        });
        connect(m_cartRun, &BrokerCartRun::serverMessage, this, [this](const QString &text) {
            if (!m_serverMessage)
                m_serverMessage = new ServerMessageDialog(this);
            m_serverMessage->showMessage(text);
        });
        connect(m_cartRun, &BrokerCartRun::failed, this, [](const QString &text) {
            platform::prompter().ask(QStringLiteral("Warenkorb"), text, platform::Ok,
                                     platform::Icon::Warning);
        });
        connect(m_cartRun, &BrokerCartRun::finished, this, [this] { m_cartBusy = false; });
    }
    m_cartListView = list;
    m_cartRun->start(request);
}

} // namespace pelkarun
