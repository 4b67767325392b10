// The search of the draw history for the tip rows: the threshold question, the result labels,
// the question at a hit and its answer, and draw files with values the rules never produce.
#include "tests/pelkarun/support.h"

#include "pelkarun/core/generation/historysearch.h"
#include "pelkarun/ui/generation/statisticschart.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"

#include <QBarSeries>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <cmath>
#include <limits>

using namespace pelkarun;
using testsupport::draw;

namespace {

// Four draws a week apart with no number shared; tests use their indexes 0 to 3 and their dates as
// window ends.
QVector<TZiehung> fixtureDraws()
{
    return {
        draw(QDate(2024, 1, 5), {5, 12, 23, 34, 45}, 1, 2),
        draw(QDate(2024, 1, 12), {3, 14, 15, 27, 41}, 3, 4),
        draw(QDate(2024, 1, 19), {7, 8, 19, 30, 44}, 5, 6),
        draw(QDate(2024, 1, 26), {2, 11, 26, 33, 48}, 7, 8),
    };
}

// value() gives an empty string for an index outside the list.
QString builtin(int index) { return builtInMessages().value(index); }
// The colour a label draws its text in, taken from its palette.
QColor fontColour(QLabel *l) { return l->palette().color(QPalette::WindowText); }

} // namespace

class TestHistorySearch : public QObject, public testsupport::WindowFixture<> {
    Q_OBJECT
    TForm1 &w() { return *Form1; }

    // Fields without a text in texts are set empty, so a short list clears the rest of the row.
    void setRow(int row, const QStringList &texts)
    {
        for (int c = 1; c <= 7; ++c)
            w().tipEdit(row, c)->setText(texts.value(c - 1));
    }
    // DateTimePicker2 holds the start of the searched window and DateTimePicker1 its end.
    void window(const QDate &from, const QDate &to)
    {
        w().DateTimePicker2->setDate(from);
        w().DateTimePicker1->setDate(to);
    }
    // Counts only the questions asked at a hit; each matching entry adds 1 through bool to int.
    int questions() const
    {
        int n = 0;
        for (const auto &e : prompts->entries)
            n += e.kind == platform::ScriptedPrompter::Kind::Ask
                 && e.title == builtin(Msg::TipTestDrawFound);
        return n;
    }

private slots:
    // German locale, so dates show as dd.MM.yy and "4,5" is read with a decimal comma.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init()
    {
        setUp();
        // Loads the four fixture draws with the end date on the last one.
        testsupport::writeBytes(w().drawFilePath(), testsupport::recordsBytes(fixtureDraws()));
        w().DateTimePicker1->setDate(QDate(2024, 1, 26));
        w().SpeedButton5Click(nullptr);
        prompts->clear();
    }
    void cleanup() { tearDown(); }

    void windowIncludesBothEnds_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QList<int>>("indexes");
        // Both ends are inclusive: 12 and 19 January give indexes 1 and 2.
        QTest::newRow("both ends") << QDate(2024, 1, 12) << QDate(2024, 1, 19) << QList<int>{1, 2};
        QTest::newRow("one day") << QDate(2024, 1, 5) << QDate(2024, 1, 5) << QList<int>{0};
        // A window holding no draw day gives an empty list.
        QTest::newRow("between draws") << QDate(2024, 1, 6) << QDate(2024, 1, 11) << QList<int>{};
        // A start after the end gives no draws, not the draws between the dates in reverse.
        QTest::newRow("reversed") << QDate(2024, 1, 26) << QDate(2024, 1, 5) << QList<int>{};
    }
    void windowIncludesBothEnds()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QList<int>, indexes);
        QVector<TZiehung> records = fixtureDraws();
        records.insert(1, TZiehung{}); // a damaged record: day number 0
        records[1].Ziehungsdatum = std::numeric_limits<double>::quiet_NaN();
        QList<int> expected;
        // The damaged record at index 1 moves every fixture index from 1 up by one: {1, 2} becomes
        // {2, 3}, while 0 stays.
        for (int i : indexes)
            expected << (i >= 1 ? i + 1 : i);
        const QVector<int> got =
            drawsInWindow(records, platform::dateToDayNumber(from), platform::dateToDayNumber(to));
        QCOMPARE(QList<int>(got.begin(), got.end()), expected);
    }

    void hitAsksWhetherToGoOn_data()
    {
        QTest::addColumn<bool>("countEuro");
        QTest::addColumn<QString>("threshold");
        QTest::addColumn<QStringList>("row1");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("asks");
        const QStringList same{"5", "12", "23", "34", "45", "1", "2"};
        const QStringList otherEuro{"5", "12", "23", "34", "45", "7", "8"};
        // Five main hits reach 5 without euro counting; the label still shows both euro matches.
        QTest::newRow("five, threshold 5") << false << "5" << same << "5 + E1 + E2" << true;
        QTest::newRow("euro counts, threshold 7") << true << "7" << same << "5 + E1 + E2" << true;
        // With euros counted, five hits stay below 7, so nothing is asked.
        QTest::newRow("other euros, threshold 7") << true << "7" << otherEuro << "5" << false;
        QTest::newRow("other euros, threshold 5") << false << "5" << otherEuro << "5" << true;
        // One main number differs (46 for 45): four hits and one euro stay below 5.
        QTest::newRow("four hits, threshold 5")
            << false << "5" << QStringList{"5", "12", "23", "34", "46", "2", "9"} << "4 + E1"
            << false;
    }
    void hitAsksWhetherToGoOn()
    {
        QFETCH(bool, countEuro);
        QFETCH(QString, threshold);
        QFETCH(QStringList, row1);
        QFETCH(QString, label);
        QFETCH(bool, asks);
        // This box also sets the proposed threshold: 7 when checked, 5 when not.
        w().CheckBox[31]->setChecked(countEuro);
        setRow(1, row1);
        window(QDate(2024, 1, 5), QDate(2024, 1, 5));
        // Answers are used in the order of the prompts: threshold first, then Yes at the hit.
        prompts->answer(threshold);
        if (asks)
            prompts->answer(platform::Yes);
        // Clicking the real button also checks that it is connected to the search.
        w().findChild<QToolButton *>("SpeedButton4")->click();
        QCOMPARE(prompts->entries[0].title, builtin(Msg::TipTestStopAtHits));
        QCOMPARE(prompts->entries[0].text, builtin(Msg::TipTestTitle));
        QCOMPARE(prompts->entries[0].proposal,
                 countEuro ? QStringLiteral("7") : QStringLiteral("5"));
        QCOMPARE(questions(), asks ? 1 : 0);
        if (asks)
            QCOMPARE(prompts->entries[1].text, builtin(Msg::TipTestHitOn)
                                                   + QStringLiteral("05.01.24")
                                                   + builtin(Msg::TipTestFoundContinue));
        QCOMPARE(w().resultLabel[1]->text(), label);
        // The searched row's result is red; row 3, with no hit, stays black.
        QCOMPARE(fontColour(w().resultLabel[1]), QColor(255, 0, 0));
        QCOMPARE(w().resultLabel[3]->text(), QStringLiteral("0"));
        QCOMPARE(fontColour(w().resultLabel[3]), QColor(0, 0, 0));
        // Every queued answer was used, so no expected prompt was skipped.
        QCOMPARE(prompts->pendingAnswers(), 0);
        // Run out: the chart holds twelve zero bars.
        QCOMPARE(w().statisticsChart->series2()->count(), 1);
        QCOMPARE(w().statisticsChart->barCount(), 12);
    }

    void noEndsTheSearchAtTheDrawOfTheQuestion()
    {
        // Both rows copy the main numbers of the 12 January draw; threshold 4 makes each row a hit
        // there.
        setRow(1, {"3", "14", "15", "27", "41", "9", "10"});
        setRow(2, {"3", "14", "15", "27", "41", "9", "10"});
        window(QDate(2024, 1, 1), QDate(2024, 1, 26));
        const int positionBefore = w().Position;
        const QDate pickerBefore = w().DateTimePicker1->date();
        prompts->answer(QStringLiteral("4"));
        prompts->answer(platform::No);
        w().SpeedButton4Click(nullptr);
        QCOMPARE(questions(), 1); // row 2 of the same draw is not asked for
        // After No, the search stays at the draw it asked about.
        QCOMPARE(w().Datum1, platform::dateToDayNumber(QDate(2024, 1, 12)));
        QVERIFY(w().Label29->text().startsWith(
            QLocale().toString(QDate(2024, 1, 12), QStringLiteral("ddd dd.MM.yy"))));
        QCOMPARE(w().Label35->text(), w().Label29->text());
        // Cross sum of that draw's main numbers: 3 + 14 + 15 + 27 + 41 = 100.
        QCOMPARE(w().Label13->text(), builtin(Msg::CrossSumLabel) + QStringLiteral(" 100"));
        QCOMPARE(w().statisticsChart->series2()->count(), 0);
        // Position and end date are as before the search.
        QCOMPARE(w().Position, positionBefore);
        QCOMPARE(w().DateTimePicker1->date(), pickerBefore);
    }

    void yesGoesOnToTheLaterDraws()
    {
        setRow(1, {"1", "2", "3", "4", "5", "1", "2"});
        setRow(4, {"5", "12", "23", "34", "45", "1", "2"});
        window(QDate(2024, 1, 1), QDate(2024, 1, 26));
        // Threshold 0 makes every row a hit, so 12 rows times 4 draws ask 48 times, each answered
        // Yes.
        prompts->answer(QStringLiteral("0"));
        for (int i = 0; i < 48; ++i)
            prompts->answer(platform::Yes);
        w().SpeedButton4Click(nullptr);
        QCOMPARE(questions(), 48); // every row of every draw reaches 0
        QCOMPARE(w().Datum1, platform::dateToDayNumber(QDate(2024, 1, 26)));
        // Row 4 shares no number with the last draw, so its result is 0.
        QCOMPARE(w().resultLabel[4]->text(), QStringLiteral("0")); // last draw: no hit
    }

    void thresholdNotAWholeNumber_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("letters") << "fünf";
        QTest::newRow("decimal") << "4,5";
        QTest::newRow("empty") << "";
    }
    void thresholdNotAWholeNumber()
    {
        QFETCH(QString, answer);
        setRow(1, {"5", "12", "23", "34", "45", "1", "2"});
        w().resultLabel[1]->setText(QStringLiteral("before"));
        window(QDate(2024, 1, 1), QDate(2024, 1, 26));
        prompts->answer(answer);
        w().SpeedButton4Click(nullptr);
        // Only the threshold prompt and the error box appear; the search does not run.
        QCOMPARE(prompts->entries.size(), 2);
        QCOMPARE(prompts->entries[1].title, QStringLiteral("Fehler / Error"));
        QVERIFY(prompts->entries[1].text.contains(QStringLiteral("kein gültiger Integerwert")));
        // The result label keeps its earlier text, so nothing was searched.
        QCOMPARE(w().resultLabel[1]->text(), QStringLiteral("before"));
    }

    void cancelKeepsTheProposal()
    {
        setRow(1, {"5", "12", "23", "34", "45", "1", "2"});
        window(QDate(2024, 1, 5), QDate(2024, 1, 5));
        // A cancelled threshold prompt keeps the proposal 5, and the exact match on 5 January then
        // asks once.
        prompts->cancel();
        prompts->answer(platform::Yes);
        w().SpeedButton4Click(nullptr);
        QCOMPARE(questions(), 1); // threshold 5
    }

    void missingDrawFileIsReported()
    {
        QFile::remove(w().drawFilePath());
        prompts->answer(QStringLiteral("5"));
        w().SpeedButton4Click(nullptr);
        // The threshold is asked first; the missing file is reported after.
        QCOMPARE(prompts->entries.size(), 2);
        QCOMPARE(prompts->entries[1].title, QStringLiteral("Fehler / Error"));
    }

    void damagedDrawFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QVector<TZiehung> odd = fixtureDraws();
        // Values outside the number ranges and repeated numbers, in one record.
        odd[1].Ziehungszahlen = {255, 0, 60, 12, 12, 200, 11, 12}; // foreign values
        QByteArray oddBytes = testsupport::recordsBytes(odd);
        QTest::newRow("foreign numbers") << oddBytes;
        // Trailing bytes that do not make a whole record.
        QTest::newRow("partial record") << oddBytes + QByteArray(17, '\xff');
        QByteArray noise(32 * 5 + 3, '\0');
        // Fixed-formula bytes, so every run reads the same noise.
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 97 + 13) & 0xff);
        QTest::newRow("noise") << noise;
        TZiehung nan = fixtureDraws()[0];
        nan.Ziehungsdatum = std::numeric_limits<double>::quiet_NaN();
        // A dateless record in front of the odd ones.
        QTest::newRow("no date") << testsupport::recordsBytes({nan}) + oddBytes;
        QTest::newRow("empty") << QByteArray();
    }
    void damagedDrawFile()
    {
        QFETCH(QByteArray, bytes);
        testsupport::writeBytes(w().drawFilePath(), bytes);
        // The row holds 50, a repeated 11 and 12, and euros 11 and 12; threshold 1 with 200 Yes
        // answers lets every hit go on.
        setRow(1, {"12", "11", "50", "1", "2", "11", "12"});
        window(QDate(2012, 3, 23), QDate(2024, 12, 31));
        prompts->answer(QStringLiteral("1"));
        for (int i = 0; i < 200; ++i)
            prompts->answer(platform::Yes);
        w().SpeedButton4Click(nullptr);
        // Twelve bars mean the search reached its end on every kind of damaged file.
        QCOMPARE(w().statisticsChart->barCount(), 12); // ran to its end
    }

    void foreignEuroNumbersCount()
    {
        // A history with euro numbers 11 and 12: a tip holding them is found.
        QVector<TZiehung> records{draw(QDate(2024, 2, 2), {1, 2, 3, 4, 5}, 11, 12)};
        testsupport::writeBytes(w().drawFilePath(), testsupport::recordsBytes(records));
        // searchRow is called directly on the draw's numbers, without the window.
        const std::array<int, 9> zahl = drawNumbers(records[0]);
        const SearchRowOutcome r =
            searchRow(zahl, {"1", "2", "3", "4", "5", "11", "12"}, true, 7, "E1", "E2");
        // Five main hits plus both euros give 7, which meets the threshold 7 passed in.
        QCOMPARE(r.Gewinn, 7);
        QVERIFY(r.reached);
        QCOMPARE(r.labelText, QStringLiteral("5 + E1 + E2"));
    }
};

PELKARUN_TEST_MAIN(TestHistorySearch)
#include "tst_historysearch.moc"
