/*
 * Builds a frameless window that stays on top and holds a single web view, whose page is a
 * BrowserPage on TMainForm::sharedProfile(), and places that window over a given rectangle.
 */
#include "kelvoro/ui/remotebrowser.h"

#include "kelvoro/ui/browserpage.h"
#include "kelvoro/ui/tmainform.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace kelvoro {

RemoteBrowserWindow::RemoteBrowserWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("InternetExplorer1"));
    setWindowTitle(QStringLiteral("Valdrix Remote"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("RemoteBrowser"));
    m_view->setPage(new BrowserPage(TMainForm::sharedProfile(), m_view));
    layout->addWidget(m_view);
}

// For example, r at (100, 50) with size 800×600 gives geometry (98, 48) with size 804×604.
void RemoteBrowserWindow::layOver(const QRect &r)
{
    // Frameless, so no room for a title bar is needed below: 2 pixels beyond every side.
    setGeometry(r.left() - 2, r.top() - 2, r.width() + 4, r.height() + 4);
}

} // namespace kelvoro
