// The hand-over's password kept in the keyring, and the keyring out of reach when the dialog
// opens: the user is told, and an untouched empty field never replaces the stored password.
#include "pelkarun/core/handover/handover.h"
#include "pelkarun/core/handover/tipfile.h"
#include "pelkarun/ui/handover/tabgabeform.h"
#include "pelkarun/ui/handover/tzcrform.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "platform/prompter.h"
#include "platform/secretstore.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "tests/pelkarun/httpstub.h"
#include "tests/pelkarun/support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace pelkarun;
using platform::SecretStore;

namespace {

const QString kDrovanik = QStringLiteral("Drovanik");
const QString kText2 = QStringLiteral("PelkarunText2");

// Runs fill on the template dialog as soon as it is shown, then presses OK.
void whenShown(const std::function<void()> &fill)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, fill] {
        if (ZCRForm && ZCRForm->isVisible()) {
            timer->stop();
            timer->deleteLater();
            fill();
            ZCRForm->BitBtn2->click();
        }
    });
    timer->start();
    QTimer::singleShot(10000, timer, [timer] {
        timer->stop();
        timer->deleteLater();
    });
}

} // namespace

class TestHandoverKeyring : public QObject {
    Q_OBJECT
    QString tipFile() const { return tipsFolder() + QStringLiteral("/20261218.ztp"); }

    // One hand-over with the keyring out of reach; fill acts on the shown dialog.
    void handOverWithoutKeyring(platform::ScriptedPrompter &prompter,
                                const std::function<void()> &fill)
    {
        prompter.answer(platform::Ok); // the message about the keyring
        whenShown(fill);
        SecretStore::setKeyringEnabled(false);
        AbgabeForm->startHandover(tipFile(), QDate(2026, 12, 14));
        SecretStore::setKeyringEnabled(true);
    }

private slots:
    void initTestCase()
    {
        const QString bin = QDir::homePath() + QStringLiteral("/bin");
        QDir().mkpath(bin);
        QFile stub(bin + QStringLiteral("/kelvoro"));
        QVERIFY(stub.open(QIODevice::WriteOnly));
        stub.write("#!/bin/sh\nexit 0\n");
        stub.close();
        stub.setPermissions(stub.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(bin) + ":/usr/bin:/bin");
        platform::SettingsStore(QStringLiteral("Pelkarun"))
            .writeString(QStringLiteral("ScriptServer"), testsupport::closedServer());
        testsupport::createHandoverForms();
    }

    void cleanupTestCase() { testsupport::deleteHandoverForms(); }

    void init()
    {
        QVERIFY(writeTipFile(tipFile(), {QStringLiteral("1,2,3,4,5,1,2")}));
        SecretStore store(kDrovanik);
        QVERIFY(store.write(kText2, QStringLiteral("imBund")));
        QVERIFY(store.lastWriteUsedKeyring());
    }

    void untouchedFieldKeepsTheStoredPassword()
    {
        platform::ScriptedPrompter prompter;
        platform::RecordingShell shell;
        QString shownText2 = QStringLiteral("-");
        handOverWithoutKeyring(prompter, [&] {
            shownText2 = ZCRForm->LabeledEdit5->text();
            ZCRForm->LabeledEdit4->setText(QStringLiteral("spieler"));
        });
        QCOMPARE(shownText2, QString());
        QCOMPARE(prompter.entries.size(), 1);
        QVERIFY(prompter.entries.first().text.contains(QStringLiteral("TEXT2")));
        QVERIFY(prompter.entries.first().text.contains(
            QStringLiteral("Schlüsselbund ist nicht erreichbar")));
        QCOMPARE(shell.calls.size(), 1); // the hand-over itself goes on
        // The other values are stored; the password is not replaced by the empty field.
        const platform::SettingsStore s(kDrovanik);
        QCOMPARE(*s.readString(QStringLiteral("PelkarunText1")), QStringLiteral("spieler"));
        QVERIFY(!s.contains(kText2));
        QCOMPARE(*SecretStore(kDrovanik).read(kText2), QStringLiteral("imBund"));
    }

    // What the user types is stored even then, and wins once the keyring answers again.
    void typedPasswordIsStored_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("a new password") << "neuesPasswort";
        QTest::newRow("typed and deleted again") << "";
    }
    void typedPasswordIsStored()
    {
        QFETCH(QString, typed);
        platform::ScriptedPrompter prompter;
        platform::RecordingShell shell;
        handOverWithoutKeyring(prompter, [&] {
            QTest::keyClicks(ZCRForm->LabeledEdit5, QStringLiteral("x"));
            QTest::keyClick(ZCRForm->LabeledEdit5, Qt::Key_Backspace);
            QTest::keyClicks(ZCRForm->LabeledEdit5, typed);
        });
        QCOMPARE(shell.calls.size(), 1);
        QCOMPARE(*SecretStore(kDrovanik).read(kText2), typed);
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qFatal("needs a session bus with an unlocked keyring (tests/with-keyring.sh)");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tarvelin"));
    QApplication::setApplicationName(QStringLiteral("Pelkarun"));
    TestHandoverKeyring t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_handover_keyring.moc"
