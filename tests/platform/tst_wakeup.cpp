// The event loop's precise wake-up: it wakes the loop once per request, is quiet afterwards
// (a descriptor left readable would spin the loop), and a cancelled request never wakes it.
#include "platform/wakeup.h"
#include "support/waiting.h"

#include <QTest>

class TestWakeUp : public QObject {
    Q_OBJECT
private slots:
    void wakesOncePerRequest()
    {
        platform::WakeUp wake;
        QVERIFY(wake.available());
        wake.in(1);
        WAIT_COMPARE(wake.wakeUps(), 1, 5000);
        testsupport::spin(50);
        QCOMPARE(wake.wakeUps(), 1);
        wake.in(0); // due at once
        WAIT_COMPARE(wake.wakeUps(), 2, 5000);
        wake.in(5);
        wake.in(10); // replaces the earlier request
        WAIT_COMPARE(wake.wakeUps(), 3, 5000);
        testsupport::spin(50);
        QCOMPARE(wake.wakeUps(), 3);
    }

    void cancelledRequestNeverWakes()
    {
        platform::WakeUp wake;
        wake.in(20);
        wake.cancel();
        testsupport::spin(100);
        QCOMPARE(wake.wakeUps(), 0);
    }
};

QTEST_GUILESS_MAIN(TestWakeUp)
#include "tst_wakeup.moc"
