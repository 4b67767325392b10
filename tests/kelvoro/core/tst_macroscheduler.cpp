// The macro scheduler's countdowns on a test clock, and the script-group files.
#include "kelvoro/core/macroscheduler.h"
#include "kelvoro/core/scriptgroupfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvoro;

namespace {
// A MonotonicClock whose time the test sets by hand. Tests only move it relative to its starting
// value, so that value carries no meaning.
class TestClock : public MonotonicClock {
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 1000000;
};

// Fills the given slots (1-based) with a path and an interval in minutes and leaves all others
// default, which the scheduler treats as unused. The slot number k is shifted to a 0-based index.
MacroSlots slotsWith(std::initializer_list<std::pair<int, int>> used) // (slot 1..6, minutes)
{
    MacroSlots s;
    for (const auto &[k, minutes] : used) {
        s[std::size_t(k - 1)].path = QStringLiteral("/tmp/makro%1.zcr").arg(k);
        s[std::size_t(k - 1)].intervalMinutes = minutes;
    }
    return s;
}

// Returns an empty array when the file cannot be opened, so a following compare fails instead of
// the test stopping.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestMacroScheduler : public QObject {
    Q_OBJECT
private slots:
    // Slot 1 with a 2-minute interval first starts 10 s after arming, then every 120 s: 10, 130,
    // 250 and 370 within 400 ticks. tick's start holds the 0-based slot index.
    void slotOneStartsAfterTenSecondsThenEveryInterval()
    {
        TestClock clock;
        MacroScheduler s(&clock);
        const MacroSlots slotList = slotsWith({{1, 2}});
        s.arm();
        const qint64 armedAt = clock.now;
        QList<qint64> starts;
        // One tick per simulated second; the time is set from armedAt rather than added up, so no
        // drift builds.
        for (int second = 1; second <= 400; ++second) {
            clock.now = armedAt + second * 1000;
            const auto t = s.tick(slotList, true);
            if (t.start) {
                QCOMPARE(*t.start, 0);
                starts.append(second);
            }
        }
        QCOMPARE(starts, (QList<qint64>{10, 130, 250, 370}));
    }

    // Slot 2's first start falls 600 s after arming. The second tick argument says whether a
    // script may start now. While slot 1 runs, slot 2 stays due at zero instead of being skipped.
    void dueSlotWaitsForTheRunningScript()
    {
        TestClock clock;
        MacroScheduler s(&clock);
        const MacroSlots slotList = slotsWith({{1, 480}, {2, 2}});
        s.arm();
        const qint64 armedAt = clock.now;
        bool running = false;
        qint64 runEnds = 0;
        QList<QPair<int, int>> starts; // (second, slot)
        for (int second = 1; second <= 700; ++second) {
            clock.now = armedAt + second * 1000;
            if (running && second >= runEnds)
                running = false;
            const auto t = s.tick(slotList, !running);
            if (t.start) {
                // Adds 1 to turn the 0-based index into the slot number.
                starts.append({second, *t.start + 1});
                running = true;
                runEnds = second + 595; // slot 1's run outlasts slot 2's first due time (600 s)
            }
        }
        QCOMPARE(starts.value(0), qMakePair(10, 1));
        // Slot 2 fell due at 600 s while slot 1 ran until 605 s: it starts at that very tick.
        QCOMPARE(starts.value(1), qMakePair(605, 2));
        // After starting at 605 s, slot 2 (index 1) restarts at 120 s and has counted down 95 s by
        // 700 s, leaving 25.
        QCOMPARE(s.countdown(1), qint64(120 - (700 - 605)));
    }

    // A tick subtracts the elapsed time rounded to whole seconds, halves to even: 2500 ms takes 2,
    // 3500 ms takes 4, and 400 ms takes nothing. Slot 3's first delay is 1200 s.
    void delayedTickSubtractsRoundedSeconds_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("subtracted");
        QTest::newRow("1 s") << 1000 << 1;
        QTest::newRow("2.5 s halves to even") << 2500 << 2;
        QTest::newRow("3.5 s halves to even") << 3500 << 4;
        QTest::newRow("2.4 s") << 2400 << 2;
        QTest::newRow("0.4 s") << 400 << 0;
    }
    void delayedTickSubtractsRoundedSeconds()
    {
        QFETCH(int, delayMs);
        QFETCH(int, subtracted);
        TestClock clock;
        MacroScheduler s(&clock);
        s.arm();
        clock.now += delayMs;
        s.tick(slotsWith({{3, 2}}), true);
        // countdown takes the 0-based index, so 2 is slot 3.
        QCOMPARE(s.countdown(2), qint64(1200 - subtracted));
    }

    // After 3 s, slot 1 (first delay 10 s) shows 7 and slot 3 (first delay 1200 s) shows 1197. The
    // status lists only used slots as "slot:seconds", and nothing is due yet.
    void statusListsEveryUsedSlot()
    {
        TestClock clock;
        MacroScheduler s(&clock);
        s.arm();
        clock.now += 3000;
        const auto t = s.tick(slotsWith({{1, 2}, {3, 5}}), true);
        QCOMPARE(t.status, QStringLiteral("Automat l\u00e4uft  ...    1:7   3:1197"));
        QVERIFY(!t.start);
        // Unused slots are not counted down.
        QCOMPARE(s.countdown(1), qint64(600));
    }

    // Ten days in one tick make slots 1, 2 and 6 due together. Each tick starts only the lowest
    // due slot: index 0, then 1, then 5. The others wait at 0, and a started slot restarts at its
    // full interval, so 480 minutes give 28800 s. The fourth tick starts nothing.
    void longGapNeitherWrapsNorStartsTwiceInOneTick()
    {
        TestClock clock;
        MacroScheduler s(&clock);
        const MacroSlots slotList = slotsWith({{1, 2}, {2, 2}, {6, 480}});
        s.arm();
        // A sleeping machine: ten days between two ticks; a 16-bit counter would have wrapped.
        clock.now += qint64(10) * 24 * 3600 * 1000;
        auto t = s.tick(slotList, true);
        QCOMPARE(t.start, std::optional<int>(0));
        QCOMPARE(s.countdown(1), qint64(0)); // stays due
        QCOMPARE(s.countdown(5), qint64(0));
        clock.now += 1000;
        t = s.tick(slotList, true);
        QCOMPARE(t.start, std::optional<int>(1));
        clock.now += 1000;
        t = s.tick(slotList, true);
        QCOMPARE(t.start, std::optional<int>(5));
        QCOMPARE(s.countdown(5), qint64(480 * 60));
        clock.now += 1000;
        QVERIFY(!s.tick(slotList, true).start);
    }

    // Arming again restores the first delays of 10, 600, 1200, 1800, 2400 and 3600 s for slots 1
    // to 6, whatever was counted before. Passing false to tick means no slot may start.
    void armingRestartsTheFirstDelays()
    {
        TestClock clock;
        MacroScheduler s(&clock);
        s.arm();
        clock.now += 50000;
        s.tick(slotsWith({{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}), false);
        s.disarm();
        QVERIFY(!s.armed());
        s.arm();
        QVERIFY(s.armed());
        const QList<qint64> expected{10, 600, 1200, 1800, 2400, 3600};
        for (int k = 0; k < 6; ++k)
            QCOMPARE(s.countdown(k), expected.at(k));
    }

    // The result is clamped to 2..480 minutes, and text that does not parse gives 2. The flag is
    // set whenever the result differs from the text as written. " 60 " keeps 60 but is reported
    // changed because of its blanks, and "2,5" gives 2.
    void intervalText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("changed");
        QTest::newRow("lowest") << "2" << 2 << false;
        QTest::newRow("highest") << "480" << 480 << false;
        QTest::newRow("below") << "1" << 2 << true;
        QTest::newRow("negative") << "-5" << 2 << true;
        QTest::newRow("above") << "481" << 480 << true;
        QTest::newRow("huge") << "99999999999999" << 480 << true;
        QTest::newRow("no number") << "abc" << 2 << true;
        QTest::newRow("empty") << "" << 2 << true;
        QTest::newRow("fraction") << "2,5" << 2 << true;
        QTest::newRow("blanks") << " 60 " << 60 << true;
    }
    void intervalText()
    {
        QFETCH(QString, text);
        QFETCH(int, minutes);
        QFETCH(bool, changed);
        // Starts the flag at the opposite of the expected value, so the compare proves the
        // function wrote it.
        bool wasChanged = !changed;
        QCOMPARE(intervalFromText(text, &wasChanged), minutes);
        QCOMPARE(wasChanged, changed);
    }

    // A group holds six script paths, empty for unused slots, then six intervals, one per CR LF
    // line. The ä is written as the single byte 0xE4, and reading gives back the same twelve
    // lines, empty ones included.
    void groupWithEmptySlotsRoundTrips()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("g.zgr"));
        const QStringList lines{
            QStringLiteral("/a/eins.zcr"), QString(),           QStringLiteral("/a/dr\u00e4i.zcr"),
            QStringLiteral("/a/vier.zcr"), QString(),           QStringLiteral("/a/sechs.zcr"),
            QStringLiteral("2"),           QStringLiteral("3"), QStringLiteral("4"),
            QStringLiteral("5"),           QStringLiteral("6"), QStringLiteral("480")};
        QString error;
        QVERIFY2(writeScriptGroup(path, lines, &error), qPrintable(error));
        QCOMPARE(
            readAll(path),
            QByteArray("/a/eins.zcr\r\n\r\n/a/dr\xe4i.zcr\r\n/a/vier.zcr\r\n\r\n/a/sechs.zcr\r\n"
                       "2\r\n3\r\n4\r\n5\r\n6\r\n480\r\n"));
        QCOMPARE(readScriptGroup(path).value_or(QStringList()), lines);
    }

    // A path with a character outside Windows-1252 makes the writer use UTF-8 with a BOM. The
    // empty line after the path shows a short list is padded. A line break inside a value is
    // written as a blank.
    void groupPathOutsideWindows1252IsWrittenAsUtf8()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("g.zgr"));
        QStringList lines{QStringLiteral("/a/\u03a9mega.zcr")};
        QVERIFY(writeScriptGroup(path, lines));
        QVERIFY(readAll(path).startsWith("\xEF\xBB\xBF/a/\xCE\xA9mega.zcr\r\n\r\n"));
        QCOMPARE(readScriptGroup(path).value_or(QStringList()).value(0), lines.at(0));
        // A line break inside a value may not shift the later lines.
        QVERIFY(writeScriptGroup(path, {QStringLiteral("a\nb"), QStringLiteral("c")}));
        QCOMPARE(readScriptGroup(path).value_or(QStringList()).mid(0, 2),
                 (QStringList{"a b", "c"}));
    }

    // Reading never fails on content. At most 12 lines are kept, so 14 lines give 12. An empty
    // file gives none. In the binary row a lone CR and a CR LF each end a line, giving 3 lines.
    void groupReaderTakesAnyBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("lines");
        QTest::newRow("short") << QByteArray("/x.zcr\r\n\r\n") << 2;
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("long") << QByteArray("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n")
                              << 12;
        // The explicit length 8 keeps the leading NUL byte in the array.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x80\r\r\n\x01", 8) << 3;
    }
    void groupReaderTakesAnyBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("g.zgr"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const auto read = readScriptGroup(path);
        QVERIFY(read);
        QCOMPARE(read->size(), lines);
    }

    // A regular file in place of the parent folder makes writing fail with a message. A file that
    // does not exist makes reading return an empty optional.
    void unwritableGroupIsReported()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("datei")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        QVERIFY(!writeScriptGroup(dir.filePath(QStringLiteral("datei/g.zgr")),
                                  {QStringLiteral("x")}, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!readScriptGroup(dir.filePath(QStringLiteral("missing.zgr"))));
    }
};

QTEST_GUILESS_MAIN(TestMacroScheduler)
#include "tst_macroscheduler.moc"
