/*
 * Holds a widget's painting off between frames. aboutToChange either lets a change paint at once,
 * or disables updates and starts a single-shot timer for the rest of the frame; release turns
 * painting back on.
 */
#include "kelvoro/ui/repaintpacer.h"

#include <QWidget>

namespace kelvoro {

RepaintPacer::RepaintPacer(QWidget *widget, int frameMs)
    : QObject(widget), m_widget(widget), m_frameMs(frameMs)
{
    m_release.setSingleShot(true);
    connect(&m_release, &QTimer::timeout, this, &RepaintPacer::release);
}

void RepaintPacer::setActive(bool on)
{
    m_active = on;
    // Switching off during a hold releases at once, so painting does not stay disabled.
    if (!on && m_release.isActive()) {
        m_release.stop();
        release();
    }
}

void RepaintPacer::aboutToChange()
{
    if (!m_active || !m_widget || m_release.isActive())
        return; // held already: the release shows this change too
    const qint64 since = m_lastShown.isValid() ? m_lastShown.elapsed() : m_frameMs;
    if (since >= m_frameMs) {
        m_lastShown.start(); // this change paints as usual
        return;
    }
    m_widget->setUpdatesEnabled(false);
    // Example: with a 16 ms frame last shown 5 ms ago, painting is held for 11 ms.
    m_release.start(int(m_frameMs - since));
}

void RepaintPacer::release()
{
    m_lastShown.start();
    if (m_widget)
        m_widget->setUpdatesEnabled(true); // repaints the widget
}

} // namespace kelvoro
