#include "kelvoro/ui/browserpage.h"

namespace kelvoro {

BrowserPage::BrowserPage(QWebEngineProfile *profile, QObject *parent) : BridgePage(profile, parent)
{
}

QWebEnginePage *BrowserPage::createWindow(WebWindowType)
{
    if (popupsBlocked && popupsBlocked()) {
        if (popupBlocked)
            popupBlocked();
        return nullptr;
    }
    // A popup that is let through loads into the current window: a short-lived page catches the
    // address it is given and hands it to this one.
    auto *catcher = new QWebEnginePage(profile(), this);
    connect(catcher, &QWebEnginePage::urlChanged, this, [this, catcher](const QUrl &url) {
        if (url.isEmpty())
            return;
        setUrl(url);
        catcher->deleteLater();
    });
    return catcher;
}

} // namespace kelvoro
