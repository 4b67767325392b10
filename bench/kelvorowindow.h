#pragma once
// The Kelvoro window as the benchmarks drive it: private folders, the real startup, a shown
// window, and a wait that lets events run.
#include "bench/benchsupport.h"
#include "kelvoro/ui/startup.h"
#include "kelvoro/ui/tmainform.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <memory>

namespace bench {

// Lets events run until the condition holds or the time is up. Sleeps between events rather
// than spinning, so that the page's processes get the CPU.
template <typename F>
bool waitFor(F &&condition, int timeoutMs)
{
    QTimer tick;
    tick.start(20);
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Before the application object: the program's folders inside folders, Kelvoro's settings.
inline void prepareKelvoroBenchmark(QTemporaryDir &folders)
{
    useOwnFolders(folders);
    qputenv("HOME", QFile::encodeName(folders.path()));
    kelvoro::prepareKelvoroApplication();
}

// After the application object: the main window, shown; null when it did not show.
inline std::unique_ptr<kelvoro::TMainForm> showKelvoroWindow(QTemporaryDir &folders)
{
    kelvoro::setKelvoroIdentity();
    QDir::setCurrent(folders.path());
    std::unique_ptr<kelvoro::TMainForm> w(kelvoro::createKelvoroWindows(true));
    w->resize(1200, 800);
    w->show();
    if (!waitFor([&] { return w->windowHandle() && w->windowHandle()->isExposed(); }, 10000)) {
        std::fprintf(stderr, "the window did not show\n");
        return nullptr;
    }
    return w;
}

// Runs a script from the TEST button to its end; false when it did not end in time.
inline bool runKelvoroScript(kelvoro::TMainForm &w, const QString &script, int timeoutMs)
{
    w.Memo1->setPlainText(script);
    w.Button5Click();
    return waitFor([&] { return !w.isRunning(); }, timeoutMs);
}

} // namespace bench
