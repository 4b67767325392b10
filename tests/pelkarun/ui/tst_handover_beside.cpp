// The hand-over from the build's program folder: Kelvoro is found beside Pelkarun when no folder on
// the PATH holds it. This test program is built into that same folder (see tests/CMakeLists.txt),
// so its own program folder is the one the built Pelkarun looks in.
#include "tests/pelkarun/support.h"

#include "pelkarun/core/draws/drawdownload.h"
#include "pelkarun/ui/handover/tzcrform.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/secretstore.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "support/waiting.h"

#include <QAbstractButton>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace pelkarun;

class TestHandoverBeside : public QObject, public testsupport::WindowFixture<> {
    Q_OBJECT
    TForm1 &w() { return *Form1; }
    QByteArray m_path;

private slots:
    void initTestCase()
    {
        platform::SecretStore::setKeyringEnabled(false);
        m_path = qgetenv("PATH");
        QCOMPARE(QCoreApplication::applicationDirPath(),
                 QFileInfo(QStringLiteral(PELKARUN_EXE)).absolutePath());
    }

    void init()
    {
        setUp(WithShell | WithoutWindows);
        testsupport::writeBytes(testsupport::home() + "ZahlenPN.dat",
                                testsupport::recordsBytes(testsupport::threeFridayDraws()));
        // No server is reached from a test: the start's download and the template refresh
        // go to a local port where nothing listens.
        platform::SettingsStore settings(QStringLiteral("Pelkarun"));
        settings.writeString(QString::fromLatin1(kDrawServerSetting), testsupport::closedServer());
        settings.writeString(QStringLiteral("ScriptServer"), testsupport::closedServer());
        createWindows();
        w().show();
        QVERIFY(testsupport::waitExposed(&w()));
        WAIT_VERIFY(!w().statusText(0).isEmpty() && !w().downloadRunning(), 5000);
        prompts->clear(); // the download's box about the closed port
    }

    void cleanup()
    {
        qputenv("PATH", m_path);
        tearDown();
    }

    void kelvoroFoundBesidePelkarun()
    {
        QTemporaryDir emptyBin;
        qputenv("PATH", QFile::encodeName(emptyBin.path()));
        QVERIFY(QStandardPaths::findExecutable(QStringLiteral("kelvoro")).isEmpty());

        const QStringList tip = {"3", "14", "25", "36", "47", "2", "9"};
        for (int c = 1; c <= 7; ++c)
            w().tipEdit(1, c)->setText(tip.at(c - 1));
        // The template dialog blocks the click that opens it: its button is pressed from the
        // dialog's own event loop once a user could press it.
        bool pressed = false;
        const auto press = testsupport::whenReady(
            [] {
                return ZCRForm && ZCRForm->isVisible() && ZCRForm->BitBtn2->isVisible()
                       && ZCRForm->BitBtn2->isEnabled();
            },
            [&pressed] {
                pressed = true;
                QTest::mouseClick(ZCRForm->BitBtn2, Qt::LeftButton);
            });
        auto *valdrix = w().TabSheet1->findChild<QAbstractButton *>(QStringLiteral("OnlineTipp"));
        QVERIFY(valdrix);
        QVERIFY(valdrix->isVisible() && valdrix->isEnabled());
        QTest::mouseClick(valdrix, Qt::LeftButton);

        // No offer to install Kelvoro, nor any other box.
        QVERIFY2(prompts->entries.isEmpty(),
                 qPrintable(prompts->texts().join(QLatin1String(" | "))));
        QVERIFY(pressed);
        QCOMPARE(shell->calls.size(), 1);
        QCOMPARE(shell->calls.first().start.program,
                 QFileInfo(QStringLiteral(KELVORO_EXE)).absoluteFilePath());
        QCOMPARE(shell->calls.first().start.arguments.value(1), QStringLiteral("START"));
    }
};

PELKARUN_TEST_MAIN(TestHandoverBeside)
#include "tst_handover_beside.moc"
