#pragma once
// A page of our profile that asks the main window before a new window opens (popup switch).
#include "kelvoro/ui/pagebridge.h"

#include <QWebEnginePage>
#include <functional>

namespace kelvoro {

class BrowserPage : public BridgePage {
    Q_OBJECT
public:
    BrowserPage(QWebEngineProfile *profile, QObject *parent);
    // Returns true when popups are blocked.
    std::function<bool()> popupsBlocked;
    std::function<void()> popupBlocked; // reports a blocked popup

protected:
    QWebEnginePage *createWindow(WebWindowType type) override;
};

} // namespace kelvoro
