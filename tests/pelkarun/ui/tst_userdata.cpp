// What the user keeps across starts: the saved tip list, the old draw file until it has been
// migrated, a window that fits the screen, and draws and tips with the euro numbers 11 and 12.
#include "tests/pelkarun/support.h"

#include "pelkarun/core/common/random.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "pelkarun/ui/mainwindow/tform3.h"
#include "platform/prompter.h"
#include "support/waiting.h"

#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace pelkarun;
using testsupport::draw;

namespace {
const QByteArray kSavedList = "1\t2\t3\t4\t5\t\t\t1\t2\r\n6\t7\t8\t9\t10\t\t\t3\t4\r\n";

void store(const QString &name, const QVariant &value)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, "Tarvelin", "Pelkarun");
    s.setValue(name, value);
    s.sync();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The old 16-byte records: the date and the eight number bytes.
QByteArray oldRecords(const QVector<TZiehung> &draws)
{
    QByteArray out;
    for (const TZiehung &z : draws)
        out += z.toBytes().left(16);
    return out;
}
} // namespace

class TestUserData : public QObject, public testsupport::WindowFixture<> {
    Q_OBJECT
    TForm1 &w() { return *Form1; }
    QString tipList() { return testsupport::home() + "gewinnzahlen.txt"; }
    QString tipListZtp() { return testsupport::home() + "gewinnzahlen.ztp"; }

    void runEntry(const std::function<void(TForm3 *)> &act) { testsupport::runDrawEntry(act); }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init() { setUp(WithoutWindows); }
    void cleanup() { tearDown(); }

    // ---- the saved tip list ----

    void savedListSurvivesAVisitToTheListView()
    {
        // Started in the row view with a saved list; the list view is shown and left alone.
        testsupport::writeBytes(tipList(), kSavedList);
        testsupport::writeBytes(tipListZtp(), kSavedList);
        createWindows();
        QVERIFY(!w().listMode());
        prompts->answer(platform::No); // transfer the rows? No
        w().Listenansicht->click();
        QVERIFY(w().listMode());
        QCOMPARE(w().Gewinnzahlen->count(), 2);
        QCOMPARE(w().Gewinnzahlen->item(1)->text(), QStringLiteral("6\t7\t8\t9\t10\t\t\t3\t4"));
        QCOMPARE(w().Gewinne->count(), 2); // checked against the shown draw
        w().close();
        QCOMPARE(readAll(tipList()), kSavedList);
        QCOMPARE(readAll(tipListZtp()), kSavedList);
    }

    void rowsTransferredFollowTheSavedList()
    {
        testsupport::writeBytes(tipList(), kSavedList);
        createWindows();
        const QStringList row{"11", "12", "13", "14", "15", "5", "6"};
        for (int c = 1; c <= 7; ++c)
            w().tipEdit(1, c)->setText(row[c - 1]);
        prompts->answer(platform::Yes); // transfer
        prompts->answer(platform::No);  // keep the list
        w().Listenansicht->click();
        QCOMPARE(w().Gewinnzahlen->count(), 3);
        QCOMPARE(w().Gewinnzahlen->item(2)->text(), QStringLiteral("11\t12\t13\t14\t15\t\t\t5\t6"));
        w().close();
        QCOMPARE(readAll(tipList()), kSavedList + "11\t12\t13\t14\t15\t\t\t5\t6\r\n");
    }

    void listEmptiedByTheUserIsSavedEmpty()
    {
        store("Ansicht", 1);
        testsupport::writeBytes(tipList(), kSavedList);
        createWindows();
        QCOMPARE(w().Gewinnzahlen->count(), 2);
        prompts->answer(platform::Yes); // clear the tips?
        w().SpeedButton11->click();
        QCOMPARE(w().Gewinnzahlen->count(), 0);
        w().close();
        QCOMPARE(readAll(tipList()), QByteArray());
        QCOMPARE(readAll(tipListZtp()), QByteArray());
    }

    // ---- the old draw file ----

    void failedMigrationIsTriedAgain()
    {
        // An old draw file that cannot be read (here: a folder of that name).
        QDir().mkpath(testsupport::home() + "Zahlen.dat");
        Random::setSeed(0);
        createWindows();
        QVERIFY(Random::state() != 0); // seeded although start-up ended early
        QVERIFY(!prompts->entries.isEmpty());
        QCOMPARE(prompts->entries.first().title, QStringLiteral("Fehler / Error"));
        // Neither showing a draw nor the download nor an entry creates the new draw file.
        w().SpeedButton5Click(nullptr);
        w().ZifferonClick(nullptr);
        QVERIFY(!w().downloadRunning());
        w().BitBtn8Click(nullptr);
        QVERIFY(!QFileInfo::exists(w().drawFilePath()));
        w().close();
        destroyWindows();

        // Readable at the next start: migrated then.
        QVERIFY(QDir(testsupport::home() + "Zahlen.dat").removeRecursively());
        const QVector<TZiehung> draws = testsupport::threeFridayDraws();
        testsupport::writeBytes(testsupport::home() + "Zahlen.dat", oldRecords(draws));
        prompts->clear();
        createWindows();
        QVERIFY(prompts->entries.isEmpty());
        QCOMPARE(readAll(w().drawFilePath()), testsupport::recordsBytes(draws));
    }

    void migrationRetriedBeforeTheDownload()
    {
        QDir().mkpath(testsupport::home() + "Zahlen.dat");
        createWindows();
        QVERIFY(QDir(testsupport::home() + "Zahlen.dat").removeRecursively());
        const QVector<TZiehung> draws = testsupport::threeFridayDraws();
        testsupport::writeBytes(testsupport::home() + "Zahlen.dat", oldRecords(draws));
        w().SpeedButton5Click(nullptr); // asks for draws, creates nothing
        QVERIFY(!QFileInfo::exists(w().drawFilePath()));
        w().downloadToday = QDate(2024, 1, 22); // no draw day after 19 January yet
        w().ZifferonClick(nullptr);
        WAIT_VERIFY(!w().downloadRunning(), 5000);
        QCOMPARE(readAll(w().drawFilePath()), testsupport::recordsBytes(draws));
    }

    // ---- the window's size ----

    void hugeStoredSizeIsCutToTheScreen()
    {
        store("height", 20000);
        store("width", 20000);
        createWindows();
        const QSize available = w().screen()->availableGeometry().size();
        QVERIFY2(w().width() <= available.width() && w().height() <= available.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(w().width()).arg(w().height())));
    }

    // ---- euro numbers 11 and 12 ----

    void euroEditsTakeElevenAndTwelve()
    {
        createWindows();
        QCOMPARE(w().SternenzahlMax, 12); // the game since 25 March 2022
        w().tipEdit(1, 6)->setText("11");
        w().tipEdit(1, 7)->setText("12");
        QCOMPARE(w().tipEdit(1, 6)->text(), QStringLiteral("11"));
        QCOMPARE(w().tipEdit(1, 7)->text(), QStringLiteral("12"));
        w().tipEdit(2, 6)->setText("13");
        QCOMPARE(w().tipEdit(2, 6)->text(), QString());
    }

    void correctingADrawKeepsItsEuroNumbers_data()
    {
        QTest::addColumn<int>("euro1");
        QTest::addColumn<int>("euro2");
        QTest::newRow("11 and 12") << 11 << 12;
        QTest::newRow("12 and 3") << 12 << 3;
    }
    void correctingADrawKeepsItsEuroNumbers()
    {
        QFETCH(int, euro1);
        QFETCH(int, euro2);
        createWindows();
        const QVector<TZiehung> draws{draw(QDate(2024, 5, 3), {4, 9, 17, 30, 44}, 2, 7),
                                      draw(QDate(2024, 5, 7), {1, 14, 22, 35, 48}, euro1, euro2),
                                      draw(QDate(2024, 5, 10), {6, 19, 27, 38, 50}, 5, 9)};
        testsupport::writeBytes(w().drawFilePath(), testsupport::recordsBytes(draws));
        w().DateTimePicker1->setDate(QDate(2024, 5, 7));
        w().SpeedButton5Click(nullptr);
        int shown1 = 0, shown2 = 0;
        runEntry([&](TForm3 *d) {
            shown1 = d->UpDown[7]->value();
            shown2 = d->UpDown[8]->value();
            d->UpDown[1]->setValue(2); // the correction: 1 was wrong
            d->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
        });
        QCOMPARE(shown1, euro1);
        QCOMPARE(shown2, euro2);
        QVERIFY(prompts->entries.isEmpty()); // no refusal of equal euro numbers
        QVector<TZiehung> expected = draws;
        expected[1].Ziehungszahlen[0] = 2;
        QCOMPARE(readAll(w().drawFilePath()), testsupport::recordsBytes(expected));
    }
};

PELKARUN_TEST_MAIN(TestUserData)
#include "tst_userdata.moc"
