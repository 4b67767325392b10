/*
 * Tests how the stored draw file is kept up to date: entering a draw through the entry dialog,
 * deleting the shown draw, handling a damaged file, and refusing both while a download runs. Each
 * test writes a draw file, shows a date in the main window, drives the entry dialog through
 * runDrawEntry or clicks a delete button, and then compares the file's bytes with records built
 * from the expected draws. The fixture's setUp and tearDown run around every test through init and
 * cleanup. prompts records every message box raised, and each answer must be queued with
 * prompts->answer before the click that raises the box.
 */
#include "tests/pelkarun/support.h"

#include "pelkarun/core/draws/drawdownload.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "pelkarun/ui/mainwindow/tform3.h"
#include "platform/prompter.h"
#include "platform/settings.h"
#include "support/holdingserver.h"
#include "support/waiting.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>

using namespace pelkarun;
using testsupport::draw;

namespace {
// Values typed into the entry dialog. e1 and e2 go to UpDown7 and UpDown8 and default to 1 and 2.
struct Entry {
    QDate date;
    std::array<int, 5> main{};
    int e1 = 1;
    int e2 = 2;
};

// Three draws one week apart, in ascending date order. Tests refer to them as d[0], d[1] and d[2].
QVector<TZiehung> threeDraws()
{
    return {draw(QDate(2024, 1, 5), {3, 9, 12, 33, 41}, 5, 7, 0),
            draw(QDate(2024, 1, 12), {1, 2, 3, 4, 5}, 1, 2, 0),
            draw(QDate(2024, 1, 19), {10, 20, 30, 40, 50}, 9, 10, 0)};
}
} // namespace

class TestUpkeep : public QObject, public testsupport::WindowFixture<> {
    Q_OBJECT

    TForm1 &window() { return *Form1; }
    // An unopenable file reads as an empty array, so a test that needs the file to exist has to
    // check that separately.
    QByteArray fileBytes()
    {
        QFile f(window().drawFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeDraws(const QVector<TZiehung> &records)
    {
        testsupport::writeBytes(window().drawFilePath(), testsupport::recordsBytes(records));
    }
    // The picker's date only takes effect once SpeedButton5Click runs. Every entry and delete test
    // calls this first.
    void showDate(const QDate &d)
    {
        window().DateTimePicker1->setDate(d);
        window().SpeedButton5Click(nullptr);
    }
    void runEntry(const std::function<void(TForm3 *)> &act) { testsupport::runDrawEntry(act); }
    // Main numbers go to UpDown1 to UpDown5 by index i + 1. UpDown6 is never set here.
    static void fill(TForm3 *d, const Entry &e)
    {
        d->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"))->setDate(e.date);
        for (int i = 0; i < 5; ++i)
            d->findChild<QSpinBox *>(QStringLiteral("UpDown%1").arg(i + 1))
                ->setValue(e.main[std::size_t(i)]);
        d->findChild<QSpinBox *>(QStringLiteral("UpDown7"))->setValue(e.e1);
        d->findChild<QSpinBox *>(QStringLiteral("UpDown8"))->setValue(e.e2);
    }
    // BitBtn2 confirms the dialog. The tests use BitBtn1 to cancel it.
    static QPushButton *ok(TForm3 *d)
    {
        return d->findChild<QPushButton *>(QStringLiteral("BitBtn2"));
    }

private slots:
    // Sets the German locale once, before any fixture creates a window.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // Each row gives the shown date, the entry's date, the whole expected file, and the date shown
    // afterwards. For example, "between two" places 8 Jan after d[0] (5 Jan) and before d[1] (12
    // Jan).
    void entryStoresInDateOrder_data()
    {
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QVector<TZiehung>>("expected");
        QTest::addColumn<QDate>("shownAfter");
        const auto d = threeDraws();
        // The four new draws differ only in date. Their main numbers are the sorted form of {40,
        // 3, 27, 33, 11}, which the test types in.
        const TZiehung n26 = draw(QDate(2024, 1, 26), {3, 11, 27, 33, 40}, 5, 2, 0);
        const TZiehung n08 = draw(QDate(2024, 1, 8), {3, 11, 27, 33, 40}, 5, 2, 0);
        const TZiehung n12 = draw(QDate(2024, 1, 12), {3, 11, 27, 33, 40}, 5, 2, 0);
        const TZiehung n01 = draw(QDate(2024, 1, 1), {3, 11, 27, 33, 40}, 5, 2, 0);
        QTest::newRow("after the newest appends")
            << QDate(2024, 1, 19) << QDate(2024, 1, 26) << QVector<TZiehung>{d[0], d[1], d[2], n26}
            << QDate(2024, 1, 19);
        QTest::newRow("between two")
            << QDate(2024, 1, 5) << QDate(2024, 1, 8) << QVector<TZiehung>{d[0], n08, d[1], d[2]}
            << QDate(2024, 1, 5);
        QTest::newRow("replaces a stored date")
            << QDate(2024, 1, 19) << QDate(2024, 1, 12) << QVector<TZiehung>{d[0], n12, d[2]}
            << QDate(2024, 1, 19);
        QTest::newRow("before the first")
            << QDate(2024, 1, 12) << QDate(2024, 1, 1) << QVector<TZiehung>{n01, d[0], d[1], d[2]}
            << QDate(2024, 1, 12);
    }
    void entryStoresInDateOrder()
    {
        QFETCH(QDate, shown);
        QFETCH(QDate, date);
        QFETCH(QVector<TZiehung>, expected);
        QFETCH(QDate, shownAfter);
        writeDraws(threeDraws());
        showDate(shown);
        // The dialog must open preset with the shown date, whatever date the user then enters.
        runEntry([&](TForm3 *d) {
            // preset from the shown draw
            QCOMPARE(d->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"))->date(), shown);
            // The numbers are typed unsorted, yet the expected records hold them ascending.
            fill(d, {date, {40, 3, 27, 33, 11}, 5, 2});
            ok(d)->click();
        });
        QCOMPARE(fileBytes(), testsupport::recordsBytes(expected));
        QCOMPARE(window().DateTimePicker1->date(), shownAfter);
        // A file with '~' appended to the draw file's path must not be left behind after saving.
        QVERIFY(!QFile::exists(window().drawFilePath() + QLatin1Char('~')));
        QVERIFY(prompts->entries.isEmpty());
    }

    // The file holds two records for 12 Jan at indices 1 and 2. One entry for that date replaces
    // both, shrinking the file from four records to three: d[0], the new draw, and d[3].
    void duplicateDatesAllReplaced()
    {
        auto d = threeDraws();
        d.insert(1, draw(QDate(2024, 1, 12), {6, 7, 8, 9, 10}, 3, 4, 0));
        writeDraws(d);
        showDate(QDate(2024, 1, 5));
        runEntry([&](TForm3 *dlg) {
            fill(dlg, {QDate(2024, 1, 12), {1, 2, 3, 4, 6}, 1, 3});
            ok(dlg)->click();
        });
        QCOMPARE(fileBytes(),
                 testsupport::recordsBytes(
                     {d[0], draw(QDate(2024, 1, 12), {1, 2, 3, 4, 6}, 1, 3, 0), d[3]}));
    }

    // With an empty file the dialog offers 23 Mar 2012, main numbers 1 to 5, euro numbers 1 and 2,
    // and an Edit1 field. The stored record passes 6 as draw's last argument, whereas every other
    // test's expected records pass 0.
    void emptyFileOffersDefaults()
    {
        writeDraws({});
        window().SpeedButton5Click(nullptr);
        runEntry([&](TForm3 *d) {
            QCOMPARE(d->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"))->date(),
                     QDate(2012, 3, 23));
            for (int i = 1; i <= 5; ++i)
                QCOMPARE(d->findChild<QSpinBox *>(QStringLiteral("UpDown%1").arg(i))->value(), i);
            QCOMPARE(d->findChild<QSpinBox *>(QStringLiteral("UpDown7"))->value(), 1);
            QCOMPARE(d->findChild<QSpinBox *>(QStringLiteral("UpDown8"))->value(), 2);
            QVERIFY(d->findChild<QLineEdit *>(QStringLiteral("Edit1")));
            ok(d)->click();
        });
        QCOMPARE(fileBytes(), draw(QDate(2012, 3, 23), {1, 2, 3, 4, 5}, 1, 2, 6).toBytes());
    }

    // Cancelling through BitBtn1 leaves both the file bytes and Datum1, the day number of the
    // shown date, as they were.
    void cancelChangesNothing()
    {
        writeDraws(threeDraws());
        showDate(QDate(2024, 1, 12));
        const QByteArray before = fileBytes();
        runEntry([&](TForm3 *d) {
            fill(d, {QDate(2024, 1, 12), {7, 8, 9, 10, 11}, 1, 2});
            d->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        });
        QCOMPARE(fileBytes(), before);
        QCOMPARE(window().Datum1, platform::dateToDayNumber(QDate(2024, 1, 12)));
    }

    // Each row holds five main numbers followed by two euro numbers. reason is text that the
    // single refusal prompt must contain.
    void invalidInputIsRefused_data()
    {
        QTest::addColumn<QVector<int>>("numbers");
        QTest::addColumn<QString>("reason");
        QTest::newRow("equal main numbers")
            << QVector<int>{40, 3, 27, 3, 11, 5, 2} << QStringLiteral("fünf Zahlen");
        QTest::newRow("equal euro numbers")
            << QVector<int>{1, 2, 3, 4, 5, 4, 4} << QStringLiteral("Eurozahlen");
    }
    // After the refused OK the dialog must still be visible, so the test cancels it to let
    // runEntry return.
    void invalidInputIsRefused()
    {
        QFETCH(QVector<int>, numbers);
        QFETCH(QString, reason);
        writeDraws(threeDraws());
        showDate(QDate(2024, 1, 12));
        const QByteArray before = fileBytes();
        // Queued for the refusal prompt that the invalid OK click raises.
        prompts->answer(platform::Ok);
        bool stillOpen = false;
        runEntry([&](TForm3 *d) {
            fill(d, {QDate(2024, 1, 26),
                     {numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]},
                     numbers[5],
                     numbers[6]});
            ok(d)->click();
            stillOpen = d->isVisible();
            d->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        });
        QVERIFY(stillOpen);
        QCOMPARE(prompts->entries.size(), 1);
        QVERIFY(prompts->entries[0].text.contains(reason));
        QCOMPARE(fileBytes(), before);
        // out of range values are not taken by the spinners
        TForm3 dialog;
        dialog.findChild<QSpinBox *>(QStringLiteral("UpDown1"))->setValue(51);
        QCOMPARE(dialog.findChild<QSpinBox *>(QStringLiteral("UpDown1"))->value(), 50);
    }

    // answer is stored as an int and cast back to platform::Button. kept lists indices into
    // threeDraws. After a delete, the next later draw is shown (12 Jan gives 19 Jan). When the
    // newest draw is deleted, the previous one is shown (19 Jan gives 12 Jan).
    void deleteAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<QVector<int>>("kept");
        QTest::addColumn<QDate>("shownAfter");
        QTest::newRow("yes, middle")
            << int(platform::Yes) << QDate(2024, 1, 12) << QVector<int>{0, 2} << QDate(2024, 1, 19);
        QTest::newRow("yes, newest")
            << int(platform::Yes) << QDate(2024, 1, 19) << QVector<int>{0, 1} << QDate(2024, 1, 12);
        QTest::newRow("no") << int(platform::No) << QDate(2024, 1, 12) << QVector<int>{0, 1, 2}
                            << QDate(2024, 1, 12);
    }
    void deleteAsks()
    {
        QFETCH(int, answer);
        QFETCH(QDate, shown);
        QFETCH(QVector<int>, kept);
        QFETCH(QDate, shownAfter);
        const auto d = threeDraws();
        writeDraws(d);
        showDate(shown);
        prompts->answer(platform::Button(answer));
        // BitBtn6 raises exactly one confirmation. Its text holds the shown date in dd.MM.yyyy
        // form.
        window().findChild<QPushButton *>(QStringLiteral("BitBtn6"))->click();
        QCOMPARE(prompts->entries.size(), 1);
        QCOMPARE(prompts->entries[0].title, QStringLiteral("Ziehungsdaten löschen?"));
        QVERIFY(prompts->entries[0].text.contains(shown.toString(QStringLiteral("dd.MM.yyyy"))));
        QVector<TZiehung> expected;
        for (int i : kept)
            expected.append(d[i]);
        QCOMPARE(fileBytes(), testsupport::recordsBytes(expected));
        QCOMPARE(window().Datum1, platform::dateToDayNumber(shownAfter));
    }

    // Deleting the only record keeps the file as zero bytes rather than removing it, and Label29
    // keeps the text it had before.
    void deleteOnlyRecordLeavesEmptyFile()
    {
        writeDraws({threeDraws()[0]});
        showDate(QDate(2024, 1, 5));
        const QString shownText = window().Label29->text();
        prompts->answer(platform::Yes);
        window().BitBtn4Click(nullptr);
        QVERIFY(QFile::exists(window().drawFilePath()));
        QCOMPARE(fileBytes(), QByteArray());
        QCOMPARE(window().Label29->text(), shownText);
    }

    void damagedFileIsRewrittenSafely()
    {
        // a NaN date, bytes out of every range and a partial tail record
        QByteArray bytes = testsupport::recordsBytes(threeDraws());
        // Records are 32 bytes long. Inserting 32 bytes of 0xff at offset 32 puts an unreadable
        // record second, and the three extra bytes make a partial tail. That gives 4 * 32 + 3 =
        // 131 bytes.
        QByteArray bad(32, char(0xff));
        bytes.insert(32, bad);
        bytes += QByteArray("\x01\x02\x03", 3);
        testsupport::writeBytes(window().drawFilePath(), bytes);
        showDate(QDate(2024, 1, 19));
        runEntry([&](TForm3 *d) {
            fill(d, {QDate(2024, 1, 26), {1, 2, 3, 4, 5}, 1, 2});
            ok(d)->click();
        });
        // the partial tail is dropped instead of misaligning the new record
        const QByteArray after = fileBytes();
        // After one entry later than every stored date, the file is 160 bytes. The first 128 bytes
        // are unchanged, bad record included, and the new record starts at offset 128.
        QCOMPARE(after.size(), 5 * 32);
        QCOMPARE(after.left(4 * 32), bytes.left(4 * 32));
        QCOMPARE(after.mid(4 * 32), draw(QDate(2024, 1, 26), {1, 2, 3, 4, 5}, 1, 2, 0).toBytes());
    }

    void refusedDuringDownload()
    {
        // The test waits until held is non-empty, which shows the download has connected.
        testsupport::HoldingServer server;
        QVERIFY(server.isListening());
        QList<QTcpSocket *> &held = server.held;
        {
            platform::SettingsStore s(QStringLiteral("Pelkarun"));
            s.writeString(QString::fromLatin1(kDrawServerSetting), server.address());
            s.sync();
        }
        writeDraws(threeDraws());
        showDate(QDate(2024, 1, 12));
        const QByteArray before = fileBytes();
        // Fixes the day the download treats as today.
        window().downloadToday = QDate(2024, 1, 26);
        window().ZifferonClick(nullptr);
        QVERIFY(window().downloadRunning());
        QVERIFY(testsupport::waitUntil([&] { return !held.isEmpty(); }, 10000));

        prompts->answer(platform::Ok);
        // Delete (BitBtn4) and entry (BitBtn8) are each refused with one prompt mentioning
        // "geladen", and neither changes the file.
        window().BitBtn4Click(nullptr);
        prompts->answer(platform::Ok);
        window().BitBtn8Click(nullptr); // refused before any dialog opens
        QCOMPARE(prompts->entries.size(), 2);
        QVERIFY(prompts->entries[0].text.contains(QStringLiteral("geladen")));
        QVERIFY(prompts->entries[1].text.contains(QStringLiteral("geladen")));
        QCOMPARE(fileBytes(), before);

        // The download is ended, and the test waits up to 20 s for it to stop so that tearDown
        // does not run with a download still active.
        window().SpeedButton8Click(nullptr);
        QVERIFY(testsupport::waitUntil([&] { return !window().downloadRunning(); }, 20000));
    }
};

PELKARUN_TEST_MAIN(TestUpkeep)
#include "tst_upkeep.moc"
