#pragma once
// A main for Kelvoro's window tests: private folders before the application exists, the program's
// own start-up and identity, German regional settings.
#include "kelvoro/ui/pagebridge.h"
#include "kelvoro/ui/startup.h"
#include "kelvoro/ui/tmainform.h"
#include "support/testhome.h"
#include "support/waiting.h"

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace testsupport {

// The main window at the given size, shown, with the mouse abort (button 3) off so that steps run
// by hand; false when it never got on screen (form is set either way, for closeKelvoroWindow).
inline bool showKelvoroWindow(kelvoro::TMainForm *&form, int width, int height)
{
    form = kelvoro::createKelvoroWindows(true);
    form->resize(width, height);
    form->show();
    if (!testsupport::waitExposed(form))
        return false;
    if (!form->flat(3))
        form->SpeedButton3Click();
    return true;
}

// The page's answer to a piece of script, as text; "<no answer>" when none came in time.
inline QString pageAnswer(QWebEnginePage *page, const QString &code, int timeoutMs = 5000)
{
    QString result;
    bool done = false;
    page->runJavaScript(code, [&](const QVariant &v) {
        result = v.toString();
        done = true;
    });
    return testsupport::waitUntil([&] { return done; }, timeoutMs) ? result
                                                                   : QStringLiteral("<no answer>");
}

// Until a page is on screen the browser drops the input it is given, as no user could give it
// then: a probe key (hidden from the page's scripts) is sent until the page counts it.
inline bool pageTakesInput(QWebEngineView *view)
{
    const auto probes = [view] {
        const kelvoro::BridgeResult r =
            kelvoro::PageBridge::callAndWait(view->page(), QStringLiteral("inputProbes"), {});
        return r.value.toMap().value(QStringLiteral("count"), -1).toInt();
    };
    const int before = probes();
    return waitUntil(
        [&] {
            QTest::keyClick(view->focusProxy(), Qt::Key_F13);
            return probes() > before;
        },
        5000);
}

inline void closeKelvoroWindow(kelvoro::TMainForm *&form)
{
    if (!form)
        return;
    form->close();
    delete form;
    form = nullptr;
}

} // namespace testsupport

#define KELVORO_WINDOW_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QTemporaryDir home;                                                                        \
        testsupport::useTemporaryHome(home, true);                                                 \
        kelvoro::prepareKelvoroApplication();                                                      \
        QApplication app(argc, argv);                                                              \
        kelvoro::setKelvoroIdentity();                                                             \
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));                           \
        TestClass t;                                                                               \
        return QTest::qExec(&t, argc, argv);                                                       \
    }
