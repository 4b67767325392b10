#include "kelvoro/ui/browserpage.h"

#include <QWebEngineView>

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
    // The browser's own page for the popup is the one shown: asking again for its address would
    // repeat a posted form as a plain request and cut the popup off from its opener. The opener
    // owns it, so that a chain of popups goes with the page it started from.
    auto *popup = new BrowserPage(profile(), this);
    popup->m_opener = this;
    popup->popupsBlocked = popupsBlocked;
    popup->popupBlocked = popupBlocked;
    popup->popupOpened = popupOpened;
    if (popupOpened)
        popupOpened(popup);
    return popup;
}

void BrowserPage::showPopupIn(QWebEngineView *view, BrowserPage *popup,
                              const std::function<void(BrowserPage *)> &wire)
{
    view->setPage(popup);
    wire(popup);
    QObject::connect(popup, &QWebEnginePage::windowCloseRequested, view, [view, popup] {
        if (view->page() == popup && popup->opener())
            view->setPage(popup->opener());
        popup->deleteLater();
    });
}

} // namespace kelvoro
