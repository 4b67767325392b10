/*
 * An event filter on a window. While running() is true, a close event is swallowed, the request is
 * recorded and stop() is called. runEnded() later replays that close. The guard is a child of the
 * window, and of() looks it up by name.
 */
#include "pelkarun/ui/mainwindow/closeduringrun.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace pelkarun {

CloseDuringRun::CloseDuringRun(QWidget *window, const QString &name, std::function<bool()> running,
                               std::function<void()> stop)
    : QObject(window), m_window(window), m_running(std::move(running)), m_stop(std::move(stop))
{
    setObjectName(name);
    window->installEventFilter(this);
}

void CloseDuringRun::runEnded()
{
    if (!m_closeRequested)
        return;
    m_closeRequested = false;
    // With the window as context, the queued close is dropped if the window is destroyed first.
    QTimer::singleShot(0, m_window, [w = m_window] { w->close(); });
}

CloseDuringRun *CloseDuringRun::of(QWidget *window, const QString &name)
{
    return window->findChild<CloseDuringRun *>(name, Qt::FindDirectChildrenOnly);
}

bool CloseDuringRun::eventFilter(QObject *watched, QEvent *event)
{
    // When no run is going on, the close passes through unchanged.
    if (watched == m_window && event->type() == QEvent::Close && m_running()) {
        m_closeRequested = true;
        m_stop();
        event->ignore();
        return true;
    }
    return false;
}

} // namespace pelkarun
