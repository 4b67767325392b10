#include "platform/wakeup.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

namespace platform {

WakeUp::WakeUp(QObject *parent) : QObject(parent)
{
    m_fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        quint64 expirations = 0;
        // Only the wake-up matters: the count is read so that the descriptor is quiet again.
        if (::read(m_fd, &expirations, sizeof expirations) == sizeof expirations)
            ++m_wakeUps;
    });
}

WakeUp::~WakeUp()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void WakeUp::in(int ms)
{
    if (m_fd < 0)
        return;
    itimerspec when{};
    // A zero value would disarm the descriptor: the earliest wake-up is one nanosecond away.
    const long long ns = ms > 0 ? (long long)ms * 1000000 : 1;
    when.it_value.tv_sec = time_t(ns / 1000000000);
    when.it_value.tv_nsec = long(ns % 1000000000);
    timerfd_settime(m_fd, 0, &when, nullptr);
}

void WakeUp::cancel()
{
    if (m_fd < 0)
        return;
    const itimerspec off{};
    timerfd_settime(m_fd, 0, &off, nullptr);
}

} // namespace platform
