/*
 * Tests how the main window reads the 32-byte draw file and shows one draw. It also covers the
 * conversion of the old 16-byte file into that format, both as a call and during start-up. The
 * helpers in the class write the draw file and set the date picker before calling the show slot.
 * Each slot then checks the shown position, the day numbers, the labels and the prompts. The
 * fixture's `setUp`/`tearDown` give every test a fresh window and a fresh scripted prompter.
 * Records are written through `testsupport::recordsBytes`, so the byte layout tested here is the
 * one those helpers produce.
 */
#include "support/waiting.h"
#include "tests/pelkarun/support.h"

#include "pelkarun/core/draws/drawfile.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"

#include <QDateEdit>
#include <QLabel>
#include <QToolButton>
#include <cmath>
#include <cstring>
#include <limits>

using namespace pelkarun;
using testsupport::draw;

namespace {
// Builds one old-format record of 16 bytes: the raw eight bytes of the date double in host order,
// then the given bytes from offset 8, with any unused bytes left zero. At most eight bytes may be
// passed, because offset 16 is past the end.
QByteArray oldRecord(double date, std::initializer_list<int> bytes)
{
    QByteArray r(16, '\0');
    std::memcpy(r.data(), &date, 8);
    int i = 8;
    for (int b : bytes)
        r[i++] = char(b);
    return r;
}
} // namespace

// `prompts` and the window lifetime come from `WindowFixture`; `Form1` is the window that `setUp`
// creates.
class TestDrawFile : public QObject, public testsupport::WindowFixture<> {
    Q_OBJECT

    TForm1 &window() { return *Form1; }
    void writeDrawFile(const QVector<TZiehung> &records)
    {
        // Overwrites the whole draw file, so earlier tests or migration leave nothing behind in
        // it.
        testsupport::writeBytes(window().drawFilePath(), testsupport::recordsBytes(records));
    }
    // Calls the slot of the show button directly with a null sender, the same path a click takes;
    // `theButtonsShowTheirDraws` checks the real clicks separately.
    void showDate(const QDate &d)
    {
        window().DateTimePicker1->setDate(d);
        window().SpeedButton5Click(nullptr);
    }

private slots:
    // The German locale fixes the weekday abbreviation "Fr.", the "dd.MM.yy" date and the German
    // prompt texts that the expected strings contain.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // ---- migration ----

    void migrationCopiesEveryRecordWithZeroDigits()
    {
        const QString dir = testsupport::home();
        QFile::remove(dir + "ZahlenPN.dat");
        // Two old records of 16 bytes plus three stray bytes: only the full records are converted,
        // so 2 × 32 = 64 bytes come out.
        const double d1 = 41000.0, d2 = 41007.0;
        const QByteArray old = oldRecord(d1, {1, 2, 3, 4, 5, 77, 6, 7})
                               + oldRecord(d2, {50, 49, 48, 47, 46, 0, 2, 1})
                               + QByteArray("\x01\x02\x03", 3); // a trailing piece is not a record
        testsupport::writeBytes(dir + "Zahlen.dat", old);

        QString error;
        QCOMPARE(migrateOldDrawFile(dir + "Zahlen.dat", dir + "ZahlenPN.dat", &error),
                 MigrationResult::Migrated);
        QFile f(dir + "ZahlenPN.dat");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray migrated = f.readAll();
        // Each converted record is 32 bytes: the old 16 bytes unchanged, followed by 16 zero
        // bytes.
        QCOMPARE(migrated.size(), 64);
        for (int r = 0; r < 2; ++r) {
            QCOMPARE(migrated.mid(r * 32, 16),
                     old.mid(r * 16, 16)); // date and the eight number bytes
            QCOMPARE(migrated.mid(r * 32 + 16, 16), QByteArray(16, '\0'));
        }
        // The old file stays as it was.
        QFile o(dir + "Zahlen.dat");
        QVERIFY(o.open(QIODevice::ReadOnly));
        QCOMPARE(o.readAll(), old);
    }

    void migrationLeavesAnExistingDrawFile()
    {
        const QString dir = testsupport::home();
        testsupport::writeBytes(dir + "Zahlen.dat", oldRecord(41000.0, {1, 2, 3, 4, 5, 0, 6, 7}));
        // An existing target counts even when it is empty: the result is `NotNeeded`, and the zero
        // size shows that nothing was written into it.
        testsupport::writeBytes(dir + "ZahlenPN.dat", QByteArray());
        QCOMPARE(migrateOldDrawFile(dir + "Zahlen.dat", dir + "ZahlenPN.dat"),
                 MigrationResult::NotNeeded);
        QCOMPARE(QFileInfo(dir + "ZahlenPN.dat").size(), 0);
    }

    void migrationOfAnEmptyOldFileGivesAnEmptyDrawFile()
    {
        const QString dir = testsupport::home();
        QFile::remove(dir + "ZahlenPN.dat");
        testsupport::writeBytes(dir + "Zahlen.dat", QByteArray());
        QCOMPARE(migrateOldDrawFile(dir + "Zahlen.dat", dir + "ZahlenPN.dat"),
                 MigrationResult::Migrated);
        // An empty old file still yields an existing, empty target, so the next start does not try
        // the conversion again.
        QVERIFY(QFileInfo::exists(dir + "ZahlenPN.dat"));
        QCOMPARE(QFileInfo(dir + "ZahlenPN.dat").size(), 0);
    }

    void failedMigrationLeavesNoDrawFile()
    {
        const QString dir = testsupport::home();
        testsupport::writeBytes(dir + "Zahlen.dat", oldRecord(41000.0, {1, 2, 3, 4, 5, 0, 6, 7}));
        // The target's folder is a plain file: nothing can be written there.
        testsupport::writeBytes(dir + "blocked", QByteArray("x"));
        const QString target = dir + "blocked/ZahlenPN.dat";
        QString error;
        // The error text must be filled in, and no partial target may remain after a failed write.
        QCOMPARE(migrateOldDrawFile(dir + "Zahlen.dat", target, &error), MigrationResult::Failed);
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFileInfo::exists(target));
    }

    void startUpMigrates()
    {
        // The windows are torn down first so that `createWindows` runs the start-up migration
        // against the freshly written old file.
        destroyWindows();
        const QString dir = testsupport::home();
        QFile::remove(dir + "ZahlenPN.dat");
        testsupport::writeBytes(
            dir + "Zahlen.dat",
            oldRecord(platform::dateToDayNumber(QDate(2024, 1, 5)), {3, 9, 12, 33, 41, 0, 5, 7}));
        createWindows();
        // One old record becomes 32 bytes.
        QCOMPARE(QFileInfo(dir + "ZahlenPN.dat").size(), 32);
        showDate(QDate(2024, 1, 1));
        // Jan 1 lies before the only draw, so that draw is shown: `Zahl` is indexed from 1, and
        // `Zahl[8]` holds the eighth number byte, 7.
        QCOMPARE(window().Zahl[1], 3);
        QCOMPARE(window().Zahl[8], 7);
    }

    // A start whose conversion fails says so once, in German, and the next start tries again.
    void failedMigrationAtStartUpIsToldOnce()
    {
        destroyWindows();
        const QString dir = testsupport::home();
        QFile::remove(dir + "ZahlenPN.dat");
        // A folder where the old draw file should be: it cannot be read.
        QVERIFY(QDir().mkpath(dir + "Zahlen.dat"));
        prompts->clear();
        // Four Ok answers are queued so that any extra prompt would be answered instead of
        // blocking; the text comparison below then proves that only one was shown.
        for (int i = 0; i < 4; ++i)
            prompts->answer(platform::Ok);
        createWindows();
        window().show();
        // The start-up has run to its end once the stored language is applied.
        QVERIFY(testsupport::waitUntil([&] { return !window().isHidden(); }, 5000));
        // Gives queued start-up events time to raise a second prompt, which would make the text
        // list longer.
        testsupport::spin(300);
        QVERIFY(!window().downloadRunning());
        QCOMPARE(prompts->texts(),
                 QStringList{"Die alte Ziehungsdatei „Zahlen.dat“ konnte nicht in „ZahlenPN.dat“ "
                             "umgewandelt werden: „Zahlen.dat“ lässt sich nicht lesen (das ist ein "
                             "Ordner). Die Umwandlung wird beim nächsten Start von Pelkarun erneut "
                             "versucht."});
        QVERIFY(!QFileInfo::exists(dir + "ZahlenPN.dat"));
        window().hide();

        // The next start converts the repaired file.
        destroyWindows();
        // Replacing the folder with a readable file lets the second start convert it; the 32-byte
        // result shows the retry happened.
        QVERIFY(QDir(dir + "Zahlen.dat").removeRecursively());
        testsupport::writeBytes(
            dir + "Zahlen.dat",
            oldRecord(platform::dateToDayNumber(QDate(2024, 1, 5)), {3, 9, 12, 33, 41, 0, 5, 7}));
        createWindows();
        QCOMPARE(QFileInfo(dir + "ZahlenPN.dat").size(), 32);
    }

    // ---- the draw of a chosen date ----

    void shownDrawOfDate_data()
    {
        QTest::addColumn<QDate>("chosen");
        QTest::addColumn<int>("position");
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<QString>("line");
        // The draws are on Jan 5, 12 and 19. A chosen date maps to the first draw on or after it,
        // and any date past the last maps to the last draw. For example, Jan 6 gives position 1
        // (Jan 12) and 2025-06-01 gives position 2. The spacing inside each expected line is
        // pinned exactly for each case.
        QTest::newRow("before the first") << QDate(2023, 12, 1) << 0 << QDate(2024, 1, 5)
                                          << "Fr. 05.01.24     3  9  12  33  41   E1: 5 E2: 7";
        QTest::newRow("on the first") << QDate(2024, 1, 5) << 0 << QDate(2024, 1, 5)
                                      << "Fr. 05.01.24     3  9  12  33  41   E1: 5 E2: 7";
        QTest::newRow("between") << QDate(2024, 1, 6) << 1 << QDate(2024, 1, 12)
                                 << "Fr. 12.01.24    1  2  3  4  5   E1: 1 E2: 2";
        QTest::newRow("on a middle one") << QDate(2024, 1, 12) << 1 << QDate(2024, 1, 12)
                                         << "Fr. 12.01.24    1  2  3  4  5   E1: 1 E2: 2";
        QTest::newRow("on the last") << QDate(2024, 1, 19) << 2 << QDate(2024, 1, 19)
                                     << "Fr. 19.01.24    10  20  30  40  50     E1: 9 E2: 10";
        QTest::newRow("after the last") << QDate(2025, 6, 1) << 2 << QDate(2024, 1, 19)
                                        << "Fr. 19.01.24    10  20  30  40  50     E1: 9 E2: 10";
    }
    void shownDrawOfDate()
    {
        QFETCH(QDate, chosen);
        QFETCH(int, position);
        QFETCH(QDate, shown);
        QFETCH(QString, line);
        writeDrawFile(testsupport::threeFridayDraws());
        showDate(chosen);
        TForm1 &w = window();
        QCOMPARE(w.Position, position);
        QCOMPARE(w.Datum1, platform::dateToDayNumber(shown));
        QCOMPARE(w.Label29->text(), line);
        QCOMPARE(w.Label35->text(), line);
        QCOMPARE(w.DateTimePicker1->date(), shown);
        QCOMPARE(w.aktDatum, platform::dateToDayNumber(chosen));
        const TZiehung expected = testsupport::threeFridayDraws()[position];
        int sum = 0;
        for (int i = 1; i <= 8; ++i)
            QCOMPARE(w.Zahl[i], int(expected.Ziehungszahlen[i - 1]));
        // The cross sum uses only the five main numbers. For row 0 this is 3 + 9 + 12 + 33 + 41 =
        // 98.
        for (int i = 1; i <= 5; ++i)
            sum += w.Zahl[i];
        QCOMPARE(w.Label13->text(), QStringLiteral("Quersumme:  %1").arg(sum));
        // Pressing the button again shows the same draw.
        w.SpeedButton5Click(nullptr);
        QCOMPARE(w.Position, position);
        QVERIFY(prompts->entries.isEmpty());
    }

    void timeOfDayFromNoonCountsAsTheNextDay()
    {
        writeDrawFile(testsupport::threeFridayDraws());
        TForm1 &w = window();
        // From noon on, the time of day moves the chosen date to the next day. 13:00 on Jan 12
        // gives Jan 13 and so the draw of Jan 19 at position 2, while 11:00 stays on Jan 12 at
        // position 1.
        w.DateTimePicker1->setDateTime(QDateTime(QDate(2024, 1, 12), QTime(13, 0)));
        w.SpeedButton5Click(nullptr);
        QCOMPARE(w.aktDatum, platform::dateToDayNumber(QDate(2024, 1, 13)));
        QCOMPARE(w.Position, 2);
        w.DateTimePicker1->setDateTime(QDateTime(QDate(2024, 1, 12), QTime(11, 0)));
        w.SpeedButton5Click(nullptr);
        QCOMPARE(w.Position, 1);
    }

    void missingDrawFileAsksForDataAndCreatesIt()
    {
        // `Datum1` is reset so the check below shows that the missing-file path leaves it at 0
        // instead of showing a stale draw.
        QFile::remove(window().drawFilePath());
        window().Datum1 = 0;
        showDate(QDate(2024, 1, 5));
        QCOMPARE(prompts->texts(), QStringList{"Lesen Sie zuerst die Daten der Ziehungen ein"});
        QVERIFY(QFileInfo::exists(window().drawFilePath()));
        QCOMPARE(QFileInfo(window().drawFilePath()).size(), 0);
        QCOMPARE(window().Datum1, 0.0);
    }

    void emptyFileShowsNothing()
    {
        writeDrawFile({});
        TForm1 &w = window();
        // Preset values that the empty file must leave untouched; index 0 is never read by the
        // show code.
        w.Zahl = {0, 1, 2, 3, 4, 5, 6, 7, 8};
        showDate(QDate(2024, 1, 5));
        QCOMPARE(w.Zahl[1], 1); // unchanged
        QCOMPARE(w.Datum1, 0.0);
        QCOMPARE(w.Position, 0);
        // With no records the picker is set to 2012-03-23.
        QCOMPARE(w.DateTimePicker1->date(), QDate(2012, 3, 23));
        QVERIFY(w.Label29->text().isEmpty());

        // Previous on an empty file still lowers `Position` from 3 to 2 and shows nothing, and
        // Next then sets it to 0.
        w.Position = 3;
        w.SpeedButton6Click(nullptr);
        QCOMPARE(w.Position, 2); // the lowered value stays
        QCOMPARE(w.Datum1, 0.0);
        QCOMPARE(w.DateTimePicker1->date(), QDate(2012, 3, 23));
        w.SpeedButton7Click(nullptr);
        QCOMPARE(w.Position, 0);
        QCOMPARE(w.Datum1, 0.0);
        QVERIFY(prompts->entries.isEmpty());
    }

    void oneRecordFileUsesTheLastRecordGaps()
    {
        writeDrawFile({draw(QDate(2024, 1, 5), {3, 9, 12, 33, 41}, 5, 7)});
        // A date before the only record selects position 0; the expected line pins its spacing for
        // the one-record case.
        showDate(QDate(2023, 1, 1));
        QCOMPARE(window().Label29->text(),
                 QStringLiteral("Fr. 05.01.24    3  9  12  33  41     E1: 5 E2: 7"));
        QCOMPARE(window().Position, 0);
    }

    void previousAndNextStopAtTheEnds()
    {
        writeDrawFile(testsupport::threeFridayDraws());
        TForm1 &w = window();
        showDate(QDate(2024, 1, 5));
        // Previous at position 0 stays at 0 and still redraws the first draw. Its line spacing
        // differs from the one the date path gave for the same draw in `shownDrawOfDate`.
        w.SpeedButton6Click(nullptr);
        QCOMPARE(w.Position, 0);
        QCOMPARE(w.Datum1, platform::dateToDayNumber(QDate(2024, 1, 5)));
        QCOMPARE(w.Label29->text(),
                 QStringLiteral("Fr. 05.01.24    3  9  12  33  41   E1: 5 E2: 7"));

        w.SpeedButton7Click(nullptr);
        QCOMPARE(w.Position, 1);
        QCOMPARE(w.Zahl[1], 1);
        // Three Next presses from position 0 stop at position 2, the last record.
        w.SpeedButton7Click(nullptr);
        w.SpeedButton7Click(nullptr);
        QCOMPARE(w.Position, 2);
        QCOMPARE(w.Datum1, platform::dateToDayNumber(QDate(2024, 1, 19)));
        QCOMPARE(w.Label29->text(),
                 QStringLiteral("Fr. 19.01.24    10  20  30  40  50   E1: 9 E2: 10"));
        QCOMPARE(w.Label35->text(), w.Label29->text());
        QCOMPARE(w.DateTimePicker1->date(), QDate(2024, 1, 19));
        w.SpeedButton6Click(nullptr);
        QCOMPARE(w.Position, 1);
        QCOMPARE(w.Zahl[5], 5);
    }

    void theButtonsShowTheirDraws()
    {
        writeDrawFile(testsupport::threeFridayDraws());
        TForm1 &w = window();
        w.DateTimePicker1->setDate(QDate(2024, 1, 12));
        w.SpeedButton5->click();
        QCOMPARE(w.Position, 1);
        w.SpeedButton6->click();
        QCOMPARE(w.Position, 0);
        QCOMPARE(w.Label35->text(),
                 QStringLiteral("Fr. 05.01.24    3  9  12  33  41   E1: 5 E2: 7"));
        w.SpeedButton7->click();
        w.SpeedButton7->click();
        QCOMPARE(w.Position, 2);
        QCOMPARE(w.DateTimePicker1->date(), QDate(2024, 1, 19));
    }

    void previousAndNextTakeTheAnalysisStart()
    {
        writeDrawFile(testsupport::threeFridayDraws());
        TForm1 &w = window();
        w.DateTimePicker2->setDate(QDate(2020, 2, 2));
        showDate(QDate(2024, 1, 12));
        // Next sets `aktDatum` from `DateTimePicker2`, not from the chosen date in
        // `DateTimePicker1`.
        w.SpeedButton7Click(nullptr);
        QCOMPARE(w.aktDatum, platform::dateToDayNumber(QDate(2020, 2, 2)));
    }

    void missingFileOnPreviousShowsTheFileError()
    {
        QFile::remove(window().drawFilePath());
        // Previous lowers `Position` from 2 to 1 before the read fails, and it then raises exactly
        // one error prompt.
        window().Position = 2;
        window().SpeedButton6Click(nullptr);
        QCOMPARE(window().Position, 1);
        QCOMPARE(prompts->entries.size(), 1);
        QCOMPARE(prompts->entries.first().title, QStringLiteral("Fehler / Error"));
    }

    void sizeNotAMultipleOf32()
    {
        QByteArray bytes = testsupport::recordsBytes(testsupport::threeFridayDraws());
        // 3 × 32 + 20 bytes: the 20-byte tail is not counted as a record, so the last position
        // stays 2 both from a late date and after Next.
        bytes += QByteArray(20, '\x7f');
        testsupport::writeBytes(window().drawFilePath(), bytes);
        showDate(QDate(2030, 1, 1));
        QCOMPARE(window().Position, 2);
        QCOMPARE(window().Zahl[1], 10);
        window().SpeedButton7Click(nullptr);
        QCOMPARE(window().Position, 2);
    }

    void sixthByteNeverCounts()
    {
        // The middle record carries 200 in the sixth byte. It lands in `Zahl[6]` but adds nothing
        // to the cross sum (10 + 11 + 12 + 13 + 14 = 60) and does not appear in the line, whether
        // reached by date, Next/Previous or Previous from Jan 19.
        writeDrawFile({draw(QDate(2024, 1, 5), {1, 2, 3, 4, 5}, 1, 2),
                       draw(QDate(2024, 1, 12), {10, 11, 12, 13, 14}, 3, 4, 200),
                       draw(QDate(2024, 1, 19), {1, 2, 3, 4, 5}, 1, 2)});
        TForm1 &w = window();
        showDate(QDate(2024, 1, 12));
        QCOMPARE(w.Zahl[6], 200);
        QCOMPARE(w.Label13->text(), QStringLiteral("Quersumme:  60"));
        w.SpeedButton7Click(nullptr);
        w.SpeedButton6Click(nullptr);
        QCOMPARE(w.Label13->text(), QStringLiteral("Quersumme:  60"));
        showDate(QDate(2024, 1, 19));
        w.SpeedButton6Click(nullptr);
        QCOMPARE(w.Label13->text(), QStringLiteral("Quersumme:  60"));
        QVERIFY(!w.Label29->text().contains("200"));
    }

    void translatedEuroNamesAppearInTheLine()
    {
        writeDrawFile(testsupport::threeFridayDraws());
        // The euro labels in the line are taken from the tooltips of `Label22` and `Label23`.
        window().Label22->setToolTip("S1");
        window().Label23->setToolTip("S2");
        showDate(QDate(2024, 1, 12));
        QVERIFY(window().Label29->text().endsWith("S1: 1 S2: 2"));
    }

    void damagedBytesNeverBreakTheReaders_data()
    {
        QTest::addColumn<double>("badDate");
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("huge") << 1.0e300;
        QTest::newRow("negative") << -1.0e12;
    }
    void damagedBytesNeverBreakTheReaders()
    {
        QFETCH(double, badDate);
        QVector<TZiehung> records = testsupport::threeFridayDraws();
        // A record with extreme bytes and a broken date is inserted at index 1 and appended,
        // giving five records. Every lookup must keep `Position` within 0..4, and seven Next or
        // Previous presses must reach exactly 4 and 0.
        TZiehung bad = draw(QDate(2024, 1, 26), {255, 0, 200, 99, 7}, 255, 254, 255);
        bad.Ziehungsdatum = badDate;
        records.insert(1, bad);
        records.append(bad);
        writeDrawFile(records);
        TForm1 &w = window();
        for (const QDate &d :
             {QDate(2012, 3, 23), QDate(2024, 1, 10), QDate(2024, 1, 19), QDate(2099, 1, 1)}) {
            showDate(d);
            QVERIFY(w.Position >= 0 && w.Position < records.size());
        }
        for (int i = 0; i < 7; ++i)
            w.SpeedButton7Click(nullptr);
        QCOMPARE(w.Position, int(records.size()) - 1);
        for (int i = 0; i < 7; ++i)
            w.SpeedButton6Click(nullptr);
        QCOMPARE(w.Position, 0);
        // Even with broken dates in the file, the picker never goes below 2012-03-23.
        QVERIFY(w.DateTimePicker1->date() >= QDate(2012, 3, 23));
    }

    // ---- the draw line without a window ----

    void drawLineAndCrossSum()
    {
        // Index 0 is unused. The line shows `zahl[1..5]`, then E1 = `zahl[7]` (11) and E2 =
        // `zahl[8]` (12); the sixth value 250 appears neither in the line nor in the cross sum 98.
        // The English locale gives "Fri".
        const std::array<int, 9> zahl = {0, 3, 9, 12, 33, 41, 250, 11, 12};
        const double day = platform::dateToDayNumber(QDate(2024, 1, 5));
        QCOMPARE(drawLineText(day, zahl, 2, 3, "E1", "E2",
                              QLocale(QLocale::English, QLocale::UnitedStates)),
                 QStringLiteral("Fri 05.01.24    3  9  12  33  41   E1: 11 E2: 12"));
        QCOMPARE(crossSum(zahl), 98);
    }
};

PELKARUN_TEST_MAIN(TestDrawFile)
#include "tst_drawfile.moc"
