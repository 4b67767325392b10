#pragma once
// A close that arrives while a long run goes on (the generator, the back-test) is held back:
// the run is asked to stop, and the window closes once the run has given back what it changed,
// so that a run's temporary settings are never saved as the user's.
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace pelkarun {

class CloseDuringRun : public QObject {
public:
    // Watches window's close events; running tells whether a run goes on, stop asks it to end.
    CloseDuringRun(QWidget *window, const QString &name, std::function<bool()> running,
                   std::function<void()> stop);

    // The run has given everything back: a close held back meanwhile happens now (on the next
    // turn of the event loop).
    void runEnded();

    // The guard of the given name on a window, if any.
    static CloseDuringRun *of(QWidget *window, const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<bool()> m_running;
    std::function<void()> m_stop;
    bool m_closeRequested = false;
};

} // namespace pelkarun
