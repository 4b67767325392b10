#pragma once
// Waits that keep the event loop busy. QTest::qWaitFor and the QTRY_* macros sleep about 10 ms
// between event passes; a web page living on the same thread then needs seconds for what takes
// milliseconds. These poll every millisecond and return as soon as the condition holds.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#ifdef QT_WIDGETS_LIB
#include <QWidget>
#include <QWindow>
#endif

namespace testsupport {

// True as soon as done() holds, false when timeoutMs ran out first.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// Calls act once, as soon as ready() holds, from whatever event loop runs then (a modal dialog's
// own included): for a dialog that blocks the code which opens it. Nothing is called once the
// returned object is gone or timeoutMs ran out.
[[nodiscard]] inline std::unique_ptr<QObject>
whenReady(std::function<bool()> ready, std::function<void()> act, int timeoutMs = 10000)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, ready, act] {
        if (!ready())
            return;
        poll->stop();
        act();
    });
    QTimer::singleShot(timeoutMs, poll, &QTimer::stop);
    poll->start(1);
    return std::unique_ptr<QObject>(poll);
}

// Lets events run for ms milliseconds without the sleeps of QTest::qWait.
inline void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

#ifdef QT_WIDGETS_LIB
// QTest::qWaitForWindowExposed / qWaitForWindowActive without their sleeps.
inline bool waitExposed(QWidget *w, int timeoutMs = 5000)
{
    return waitUntil(
        [w] { return w->window()->windowHandle() && w->window()->windowHandle()->isExposed(); },
        timeoutMs);
}

inline bool waitActive(QWidget *w, int timeoutMs = 5000)
{
    return waitExposed(w, timeoutMs)
           && waitUntil([w] { return w->window()->windowHandle()->isActive(); }, timeoutMs);
}
#endif

} // namespace testsupport

// QTRY_VERIFY / QTRY_COMPARE without their sleeps; the timeout is in milliseconds.
#define WAIT_VERIFY(expr, timeoutMs)                                                               \
    do {                                                                                           \
        testsupport::waitUntil([&] { return bool(expr); }, (timeoutMs));                           \
        QVERIFY(expr);                                                                             \
    } while (false)

#define WAIT_COMPARE(actual, expected, timeoutMs)                                                  \
    do {                                                                                           \
        testsupport::waitUntil([&] { return (actual) == (expected); }, (timeoutMs));               \
        QCOMPARE(actual, expected);                                                                \
    } while (false)
