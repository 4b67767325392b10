// The screen saver stays off while Kelvoro's window is the active one: the window asks the
// session's screen-saver service for a block and gives it back when another window becomes
// active or it closes. A stand-in service on this test's own session bus records the calls.
#include "kelvoro/ui/startup.h"
#include "kelvoro/ui/tmainform.h"
#include "kelvoro/windowtestmain.h"
#include "support/waiting.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMap>
#include <QTest>
#include <QWidget>

using namespace kelvoro;

namespace {

const char kService[] = "org.freedesktop.ScreenSaver";
const char kPath[] = "/org/freedesktop/ScreenSaver";

class StandInScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QMap<uint, QString> blocks; // cookie -> application
    QList<uint> released;
    int unknownReleases = 0;

public slots:
    uint Inhibit(const QString &application, const QString &reason)
    {
        Q_UNUSED(reason);
        blocks.insert(m_next, application);
        return m_next++;
    }
    void UnInhibit(uint cookie)
    {
        if (!blocks.remove(cookie))
            ++unknownReleases;
        released.append(cookie);
    }

private:
    uint m_next = 41;
};

} // namespace

class TestScreenSaver : public QObject {
    Q_OBJECT
    TMainForm *m_form = nullptr;
    StandInScreenSaver m_service;
    QDBusConnection m_bus{QString()};
    QWidget m_other;

    bool serve(bool on)
    {
        if (!on) {
            m_bus.unregisterService(QLatin1String(kService));
            m_bus.unregisterObject(QLatin1String(kPath));
            return true;
        }
        return m_bus.registerObject(QLatin1String(kPath), &m_service,
                                    QDBusConnection::ExportAllSlots)
               && m_bus.registerService(QLatin1String(kService));
    }
    bool activate(QWidget *w)
    {
        w->activateWindow();
        return testsupport::waitActive(w);
    }

private slots:
    void initTestCase()
    {
        m_bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                              QStringLiteral("stand-in-screensaver"));
        QVERIFY(m_bus.isConnected());
        QVERIFY(serve(true));
        m_other.resize(200, 100);
        m_other.show();
        QVERIFY(testsupport::waitExposed(&m_other));
        QVERIFY(testsupport::showKelvoroWindow(m_form, 900, 600));
    }
    void cleanupTestCase() { testsupport::closeKelvoroWindow(m_form); }

    void activeWindowHoldsOneBlockAndGivesItBack()
    {
        QVERIFY(activate(&m_other));
        WAIT_VERIFY(m_service.blocks.isEmpty(), 5000);
        const int releasedBefore = m_service.released.size();
        for (int round = 0; round < 2; ++round) {
            QVERIFY(activate(m_form));
            WAIT_COMPARE(m_service.blocks.size(), 1, 5000);
            QCOMPARE(m_service.blocks.first(), QStringLiteral("Kelvoro"));
            const uint cookie = m_service.blocks.firstKey();
            QVERIFY(activate(&m_other));
            WAIT_VERIFY(m_service.blocks.isEmpty(), 5000);
            QCOMPARE(m_service.released.constLast(), cookie);
        }
        QCOMPARE(m_service.released.size(), releasedBefore + 2);
        QCOMPARE(m_service.unknownReleases, 0);
    }

    // Without the service nothing is held and the window goes on as before; once the service is
    // there again, the next activation blocks.
    void withoutTheServiceNothingFails()
    {
        QVERIFY(activate(&m_other));
        WAIT_VERIFY(m_service.blocks.isEmpty(), 5000);
        QVERIFY(serve(false));
        QVERIFY(activate(m_form));
        QVERIFY(m_form->screenSaverBlocked()); // asked, and the missing service changed nothing
        QVERIFY(activate(&m_other));
        QVERIFY(!m_form->screenSaverBlocked());
        QVERIFY(m_service.blocks.isEmpty());
        QVERIFY(serve(true));
        QVERIFY(activate(m_form));
        WAIT_COMPARE(m_service.blocks.size(), 1, 5000);
    }

    // Last: closing the active window gives its block back.
    void closingTheWindowGivesTheBlockBack()
    {
        QVERIFY(activate(m_form));
        WAIT_COMPARE(m_service.blocks.size(), 1, 5000);
        m_form->close();
        WAIT_VERIFY(m_service.blocks.isEmpty(), 5000);
        QCOMPARE(m_service.unknownReleases, 0);
    }
};

KELVORO_WINDOW_TEST_MAIN(TestScreenSaver)
#include "tst_screensaver_dbus.moc"
