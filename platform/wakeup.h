#pragma once
// Wakes the event loop at a deadline with sub-millisecond precision. The event loop rounds its
// waits up to whole milliseconds, so a short timer that is due while the loop handles something
// else fires up to a millisecond late; a timer file descriptor that becomes readable at the
// deadline ends the wait on time, and the timer that is due then fires in the same pass.
#include <QObject>

class QSocketNotifier;

namespace platform {

class WakeUp : public QObject {
public:
    explicit WakeUp(QObject *parent = nullptr);
    ~WakeUp() override;

    // Wakes the loop ms milliseconds from now (replacing an earlier request); does nothing where
    // the system offers no timer descriptor.
    void in(int ms);
    void cancel();
    bool available() const { return m_fd >= 0; }
    int wakeUps() const { return m_wakeUps; } // how often the loop was woken

private:
    int m_fd = -1;
    int m_wakeUps = 0;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace platform
