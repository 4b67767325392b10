#pragma once
// Paces a widget's repaints to the screen's frames while a script runs: a change that comes
// sooner than a frame after the widget was last shown is made with the widget's painting held
// until the frame is over, and one repaint then shows every change made meanwhile. At a step
// interval of a millisecond the script editor would otherwise repaint several hundred times a
// second, more often than any screen shows.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace kelvoro {

class RepaintPacer : public QObject {
public:
    static constexpr int kFrameMs = 16;

    explicit RepaintPacer(QWidget *widget, int frameMs = kFrameMs);
    // Off: a held repaint happens at once, and every change repaints as usual.
    void setActive(bool on);
    bool active() const { return m_active; }
    // Before a change of the widget's content.
    void aboutToChange();
    bool holding() const { return m_release.isActive(); }

private:
    void release();

    QPointer<QWidget> m_widget;
    QTimer m_release;
    QElapsedTimer m_lastShown;
    int m_frameMs;
    bool m_active = false;
};

} // namespace kelvoro
