#pragma once
// A page of our profile that asks the main window before a new window opens (popup switch).
#include "kelvoro/ui/pagebridge.h"

#include <QList>
#include <QPointer>
#include <QWebEnginePage>
#include <functional>

class QWebEngineView;

namespace kelvoro {

class BrowserPage : public BridgePage {
    Q_OBJECT
public:
    BrowserPage(QWebEngineProfile *profile, QObject *parent);
    // Returns true when popups are blocked.
    std::function<bool()> popupsBlocked;
    std::function<void()> popupBlocked; // reports a blocked popup
    // A popup that is let through: the page the browser made for it, to be wired and shown.
    std::function<void(BrowserPage *popup)> popupOpened;

    // The page this one was opened from, or the nearest page before it that still lives.
    BrowserPage *opener() const;

    // Shows a popup let through in view in place of its opener, with its own request, later
    // navigations and opener intact; when the popup's page closes itself, the opener comes back.
    // wire is called once for every page shown this way.
    static void showPopupIn(QWebEngineView *view, BrowserPage *popup,
                            const std::function<void(BrowserPage *)> &wire);

protected:
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    QList<QPointer<BrowserPage>> m_openers; // the opener first, then the page that opened it, …
};

} // namespace kelvoro
