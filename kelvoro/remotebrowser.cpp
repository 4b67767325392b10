/*
 * A frameless window that stays on top and holds one web view. The view's page uses
 * TMainForm::sharedProfile(). layOver places the window over a given screen rectangle.
 */
#include "kelvoro/remotebrowser.h"

#include "kelvoro/tmainform.h"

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
    m_view->setPage(new QWebEnginePage(TMainForm::sharedProfile(), m_view));
    layout->addWidget(m_view);
}

void RemoteBrowserWindow::layOver(const QRect &r)
{
    // Grows the rectangle by 2 pixels on the left and top, by 4 in width and by 30 in height: r =
    // (100, 50, 800×600) gives (98, 48, 804×630).
    setGeometry(r.left() - 2, r.top() - 2, r.width() + 4, r.height() + 30);
}

} // namespace kelvoro
