/*
 * Shows server-sent HTML in a reusable, non-modal dialog. loadResource returns an empty value for
 * every request, so no image or style sheet is fetched, and a clicked link opens only when
 * platform::isWebUrl accepts it. showMessage replaces the content each time and brings the window
 * to the front.
 */
#include "pelkarun/ui/handover/servermessageview.h"

#include "platform/shell.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelkarun {

ServerMessageBrowser::ServerMessageBrowser(QWidget *parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("MeldungBrowser"));
    setReadOnly(true);
    // With link following off, a click only emits anchorClicked and never navigates the browser
    // itself.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl &url) {
        if (platform::isWebUrl(url))
            platform::shell().openUrl(url);
    });
}

QVariant ServerMessageBrowser::loadResource(int, const QUrl &) { return {}; }

ServerMessageDialog::ServerMessageDialog(QWidget *parent)
    : QDialog(parent), m_browser(new ServerMessageBrowser(this))
{
    setObjectName(QStringLiteral("Meldung"));
    setWindowTitle(QStringLiteral("Mitteilung"));
    resize(520, 380);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
}

void ServerMessageDialog::showMessage(const QString &html)
{
    m_browser->setHtml(html);
    show();
    raise();
    activateWindow();
}

} // namespace pelkarun
