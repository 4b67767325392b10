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
    // repeat a posted form as a plain request and cut the popup off from its opener. It belongs to
    // the view, as its opener does, and goes when it closes itself or with the view.
    auto *popup = new BrowserPage(profile(), parent());
    popup->m_openers = m_openers;
    popup->m_openers.prepend(this);
    popup->popupsBlocked = popupsBlocked;
    popup->popupBlocked = popupBlocked;
    popup->popupOpened = popupOpened;
    if (popupOpened)
        popupOpened(popup);
    return popup;
}

BrowserPage *BrowserPage::opener() const
{
    for (const QPointer<BrowserPage> &p : m_openers)
        if (p)
            return p;
    return nullptr;
}

void BrowserPage::showPopupIn(QWebEngineView *view, BrowserPage *popup,
                              const std::function<void(BrowserPage *)> &wire)
{
    view->setPage(popup);
    wire(popup);
    QObject::connect(popup, &QWebEnginePage::windowCloseRequested, view, [view, popup] {
        if (view->page() == popup) {
            BrowserPage *back = popup->opener();
            if (!back)
                return; // nothing to go back to: the view keeps the page
            view->setPage(back);
        }
        popup->deleteLater();
    });
}

} // namespace kelvoro
