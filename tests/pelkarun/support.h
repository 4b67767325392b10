#pragma once
// Shared set-up of Pelkarun's window tests: private folders for data and settings, created
// before the application, a fresh pair of folders for every test function, and the fixture
// every window test derives from.
#include "drawrecords.h"
#include "httpstub.h"
#include "pelkarun/core/common/messages.h"
#include "pelkarun/ui/handover/tabgabeform.h"
#include "pelkarun/ui/handover/tzcrform.h"

#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "pelkarun/ui/mainwindow/tform3.h"
#include "platform/prompter.h"
#include "platform/shell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <initializer_list>

namespace testsupport {

inline QTemporaryDir &root()
{
    static QTemporaryDir dir;
    return dir;
}

// Points the program folder and the settings at new empty folders.
inline void freshFolders()
{
    static int counter = 0;
    ++counter;
    const QString base = root().path() + QStringLiteral("/run%1").arg(counter);
    QDir().mkpath(base + QStringLiteral("/data"));
    QDir().mkpath(base + QStringLiteral("/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(base + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(base + QStringLiteral("/config")));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       base + QStringLiteral("/config"));
}

inline QString home()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/');
}

inline QString settingsFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tarvelin"),
                     QStringLiteral("Pelkarun"))
        .fileName();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The twelve tip rows as texts, one row a string ("1 2 3 4 5 6 7", empty rows "").
inline QStringList rowTexts(const pelkarun::TForm1 &w)
{
    QStringList out;
    for (int r = 1; r <= 12; ++r) {
        QStringList cells;
        for (int c = 1; c <= 7; ++c)
            cells << w.tipEdit(r, c)->text();
        out << cells.join(QLatin1Char(' ')).trimmed();
    }
    return out;
}

// Runs the draw entry from the main window's button; act sees the open dialog (its presets can
// be checked there) and ends it through its buttons, found by their names. A dialog nobody
// closed is cancelled after ten seconds, so that it never hangs the test.
inline void runDrawEntry(const std::function<void(pelkarun::TForm3 *)> &act)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto *dialog = qobject_cast<pelkarun::TForm3 *>(QApplication::activeModalWidget());
        if (!dialog || seen)
            return;
        seen = true;
        poll.stop();
        act(dialog);
    });
    poll.start();
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &guard, [] {
        if (auto *d = QApplication::activeModalWidget())
            if (auto *b = d->findChild<QPushButton *>(QStringLiteral("BitBtn1")))
                b->click();
    });
    guard.start(10000);
    pelkarun::Form1->findChild<QPushButton *>(QStringLiteral("BitBtn8"))->click();
    QVERIFY(seen);
}

// The set-up every window test shares: fresh folders for each test function, a scripted
// prompter, a recording shell where the test watches the desktop (ShellType may stand in for
// it), and the program's windows. A test class derives from it and calls setUp() in init()
// and tearDown() in cleanup().
template <class ShellType = platform::RecordingShell>
class WindowFixture {
public:
    enum Option {
        WithShell = 0x1,         // a ShellType records what would reach the desktop
        PassThroughStarts = 0x2, // ... and really starts programs (implies WithShell)
        WithoutWindows = 0x4,    // the test creates the windows itself
    };

    platform::ScriptedPrompter *prompts = nullptr;
    ShellType *shell = nullptr;

    void setUp(int options = 0)
    {
        freshFolders();
        prompts = new platform::ScriptedPrompter;
        if (options & (WithShell | PassThroughStarts)) {
            shell = new ShellType;
            shell->passThroughStarts = (options & PassThroughStarts) != 0;
        }
        if (!(options & WithoutWindows))
            pelkarun::createWindows();
    }

    void tearDown()
    {
        pelkarun::destroyWindows();
        delete shell;
        shell = nullptr;
        delete prompts;
        prompts = nullptr;
    }
};

// A built-in message text by its number, as the windows show it.
inline QString builtin(int index) { return pelkarun::builtInMessage(index); }

// An address where nothing listens: the script server for tests that must never reach one.
inline QString closedServer()
{
    HttpStub closed;
    return closed.base();
}

// The two handover windows, made once per test program.
inline void createHandoverForms()
{
    pelkarun::ZCRForm = new pelkarun::TZCRForm;
    pelkarun::AbgabeForm = new pelkarun::TAbgabeForm;
}

inline void deleteHandoverForms()
{
    delete pelkarun::AbgabeForm;
    delete pelkarun::ZCRForm;
    pelkarun::AbgabeForm = nullptr;
    pelkarun::ZCRForm = nullptr;
}

} // namespace testsupport

// A main that creates the private folders before the application exists.
#define PELKARUN_TEST_MAIN(TestClass)                                                              \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        qputenv("HOME", QFile::encodeName(testsupport::root().path()));                            \
        testsupport::freshFolders();                                                               \
        QApplication app(argc, argv);                                                              \
        QApplication::setOrganizationName(QStringLiteral("Tarvelin"));                             \
        QApplication::setApplicationName(QStringLiteral("Pelkarun"));                              \
        TestClass t;                                                                               \
        return QTest::qExec(&t, argc, argv);                                                       \
    }
