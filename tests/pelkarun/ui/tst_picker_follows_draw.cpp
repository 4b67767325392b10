// The end date picker and the shown draw stay in step: a download never moves the picker while
// it runs and leaves it on the shown draw, and every action that moves the picker or the shown
// draw stops the chart replay first. Real history from the stand-in draw server.
#include "support/userclicks.h"
#include "tests/pelkarun/drawcsv.h"
#include "tests/pelkarun/support.h"
#include "tests/support/standindrawserver.h"
#include "tests/support/waiting.h"

#include "pelkarun/core/draws/drawdownload.h"
#include "pelkarun/core/draws/drawfile.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "platform/settings.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using namespace pelkarun;

namespace {

QString historyCsv() { return QStringLiteral(TARVELIN_SHARED_DATA "/eurojackpot-draws.csv"); }

using testsupport::clickTab;
using testsupport::userClick;

} // namespace

class TestPickerFollowsDraw : public QObject, public testsupport::WindowFixture<> {
    Q_OBJECT
    TForm1 &w() { return *Form1; }
    testsupport::StandInDrawServer server;
    QVector<TZiehung> history;

    QAbstractButton *button(const char *name)
    {
        return w().findChild<QAbstractButton *>(QLatin1String(name));
    }
    QDate shownDraw() { return platform::dayNumberToDate(w().Datum1); }
    QDate newestStored() { return readDrawRecords(w().drawFilePath()).last().date(); }

    // The history without its last `missing` draws in the draw file and the whole history on
    // the server; "today" is the newest stored draw's day, so showing the window fetches nothing.
    void storeHistoryWithout(int missing)
    {
        platform::SettingsStore s(QStringLiteral("Pelkarun"));
        s.writeString(QString::fromLatin1(kDrawServerSetting), server.address());
        s.sync();
        testsupport::writeBytes(w().drawFilePath(), testsupport::recordsBytes(
                                                        history.mid(0, history.size() - missing)));
        w().downloadToday = history[history.size() - 1 - missing].date();
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        if (!QFile::exists(historyCsv()))
            QSKIP("no real draw history here");
        if (!testsupport::StandInDrawServer::built())
            QSKIP("the stand-in draw server is not built");
        history = testdata::drawsFromCsv(historyCsv());
        QVERIFY(history.size() > 200);
        QVERIFY(server.start(historyCsv()));
    }
    void cleanupTestCase() { server.stop(); }
    void init() { setUp(WithShell); }
    void cleanup() { tearDown(); }

    // The start-up download: the picker stays on the shown draw while the weeks are fetched, a
    // tip file saved meanwhile is named after the shown draw, and afterwards the picker and the
    // shown draw are the newest draw.
    void startupDownloadLeavesThePickerOnTheShownDraw()
    {
        storeHistoryWithout(80);
        w().downloadToday = history.last().date();
        const QDate before = history[history.size() - 81].date();
        QSet<QDate> pickerSeen, shownSeen;
        QString proposedName;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (!w().downloadRunning())
                return;
            pickerSeen << w().DateTimePicker1->date();
            shownSeen << shownDraw();
            const qsizetype stored = readDrawRecords(w().drawFilePath()).size();
            if (proposedName.isEmpty() && stored > history.size() - 80 + 2) {
                // The tip page's save button, clicked while draws come in.
                if (w().PageControl1->currentWidget() != w().TabSheet1)
                    clickTab(w().PageControl1, w().TabSheet1);
                prompts->cancel();
                userClick(button("SpeedButton15"));
                proposedName = QFileInfo(prompts->entries.last().proposal).fileName();
            }
        });
        poll.start(0);
        w().show();
        WAIT_VERIFY(!proposedName.isEmpty() && !w().downloadRunning(), 30000);
        poll.stop();

        QCOMPARE(pickerSeen, QSet<QDate>{before});
        QCOMPARE(shownSeen, QSet<QDate>{before});
        QCOMPARE(proposedName, before.addDays(7).toString(QStringLiteral("yyyyMMdd")) + ".ztp");
        const QDate newest = newestStored();
        QVERIFY(newest > before.addDays(60));
        QCOMPARE(shownDraw(), newest);
        QCOMPARE(w().DateTimePicker1->date(), newest);
    }

    // Each action that moves the picker or the shown draw, clicked during a replay of the
    // distribution, ends the replay first; the picker then shows the draw shown, and stays there.
    void actionsStopTheReplay_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("page"); // the page the control is on
        QTest::newRow("download") << "BitBtn1"
                                  << "Datenbank";
        QTest::newRow("draw of the chosen date") << "SpeedButton5"
                                                 << "Datenbank";
        QTest::newRow("previous draw") << "SpeedButton6"
                                       << "Tipp-Übersicht";
        QTest::newRow("next draw") << "SpeedButton7"
                                   << "Tipp-Übersicht";
        QTest::newRow("delete the shown draw") << "BitBtn6"
                                               << "Datenbank";
    }
    void actionsStopTheReplay()
    {
        QFETCH(QString, control);
        QFETCH(QString, page);
        storeHistoryWithout(control == QLatin1String("BitBtn1") ? 6 : 0);
        w().show();
        QVERIFY(testsupport::waitExposed(&w()));
        // the start-up: the draw of today's date, then a download that fetches nothing
        WAIT_VERIFY(w().Datum1 > 0 && !w().downloadRunning(), 30000);
        const QDate endDate = w().DateTimePicker1->date();
        QCOMPARE(shownDraw(), endDate);
        w().Timer1->setInterval(1);

        clickTab(w().PageControl1, w().TabSheetDiagramm);
        userClick(button("SpeedButton2"));
        userClick(button("BitBtn20"));
        WAIT_VERIFY(w().DateTimePicker1->date() > w().DateTimePicker2->date().addDays(3), 5000);
        QVERIFY(w().chartAnimationRunning());

        for (int i = 0; i < w().PageControl1->count(); ++i)
            if (w().PageControl1->tabText(i) == page)
                clickTab(w().PageControl1, w().PageControl1->widget(i));
        if (control == QLatin1String("BitBtn6"))
            prompts->answer(platform::Yes);
        if (control == QLatin1String("BitBtn1"))
            w().downloadToday = history.last().date(); // six draws to fetch now
        userClick(button(qPrintable(control)));
        QVERIFY(!w().chartAnimationRunning());
        QVERIFY(!button("BitBtn20")->isHidden());
        QVERIFY(button("BitBtn21")->isHidden());
        WAIT_VERIFY(!w().downloadRunning(), 30000);
        testsupport::spin(30); // a replay step still due would move the picker now
        QCOMPARE(w().DateTimePicker1->date(), shownDraw());

        if (control == QLatin1String("BitBtn1")) {
            QVERIFY(newestStored() > endDate);
            QCOMPARE(shownDraw(), newestStored());
        } else if (control == QLatin1String("SpeedButton5")
                   || control == QLatin1String("SpeedButton7")) {
            QCOMPARE(shownDraw(), endDate); // the newest draw; there is no next one
        } else if (control == QLatin1String("SpeedButton6")) {
            QCOMPARE(shownDraw(), history[history.size() - 2].date());
        } else {
            QCOMPARE(newestStored(), history[history.size() - 2].date());
            QCOMPARE(shownDraw(), newestStored()); // the draw before the deleted newest one
        }
    }
};

PELKARUN_TEST_MAIN(TestPickerFollowsDraw)
#include "tst_picker_follows_draw.moc"
