#pragma once
// Waits that keep the event loop busy. QTest::qWaitFor and the QTRY_* macros sleep about 10 ms
// between event passes; a web page living on the same thread then needs seconds for what takes
// milliseconds. These poll every millisecond and return as soon as the condition holds.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <functional>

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

// Lets events run for ms milliseconds without the sleeps of QTest::qWait.
inline void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace testsupport

// QTRY_VERIFY / QTRY_COMPARE without their sleeps; the timeout is in milliseconds.
#define WAIT_VERIFY(expr, timeoutMs)                                                               \
    do {                                                                                           \
        testsupport::waitUntil([&] { return bool(expr); }, (timeoutMs));                            \
        QVERIFY(expr);                                                                             \
    } while (false)

#define WAIT_COMPARE(actual, expected, timeoutMs)                                                  \
    do {                                                                                           \
        testsupport::waitUntil([&] { return (actual) == (expected); }, (timeoutMs));               \
        QCOMPARE(actual, expected);                                                                \
    } while (false)
