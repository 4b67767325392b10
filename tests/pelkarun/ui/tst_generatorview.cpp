// The tip generator in the main window: start and stop on BitBtn4, the lucky number, tips that
// equal a headless run of the same controls, the list mode, a failing statistic, relaxed
// settings given back, and a close during a run.
#include "tests/pelkarun/support.h"

#include "pelkarun/core/common/random.h"
#include "pelkarun/core/generation/generator.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "pelkarun/ui/mainwindow/tform6.h"
#include "platform/prompter.h"
#include "support/waiting.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

using namespace pelkarun;
using testsupport::draw;

namespace {

QString builtin(int index) { return builtInMessages().value(index); }

} // namespace

class TestGeneratorView : public QObject, public testsupport::WindowFixture<> {
    Q_OBJECT

    TForm1 &w() { return *Form1; }

    QStringList rowTexts() { return testsupport::rowTexts(w()); }
    void lockRow(int row, const QStringList &texts)
    {
        w().setLocked(row, true);
        for (int c = 1; c <= 7; ++c)
            w().tipEdit(row, c)->setText(texts.value(c - 1));
    }
    // Every pool phase and rule off but the sum window.
    void allRulesOff()
    {
        for (int n : {3, 4, 5, 9, 10, 18, 23, 24, 27, 28})
            w().CheckBox[n]->setChecked(false);
        w().UpDown[1]->setValue(21);
        w().UpDown[2]->setValue(239);
    }
    // Rows 1 and 2 kept, no tip can pass (six primes), rarest euro numbers: three counts per
    // attempt, so the relaxation at 22000 (UpDown6) and 37000 (UpDown4, UpDown5) takes effect.
    void relaxingRun()
    {
        allRulesOff();
        w().UpDown[7]->setValue(42);
        w().CheckBox[22]->setChecked(true);
        w().UpDown[10]->setValue(6);
        w().CheckBox[8]->setChecked(true);
        w().RadioGroup1Items->button(1)->setChecked(true);
        w().RadioGroup2Items->button(1)->setChecked(true);
        lockRow(1, {"1", "2", "3", "4", "5", "1", "2"});
        lockRow(2, {"6", "7", "8", "9", "10", "3", "4"});
    }
    void expectIdle()
    {
        QCOMPARE(w().BitBtn4->text(), QStringLiteral("Tipps berechnen"));
        QVERIFY(w().sortieren);
        QVERIFY(!w().Berechnunglaeuft);
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init()
    {
        setUp();
        testsupport::writeBytes(w().drawFilePath(),
                                testsupport::recordsBytes(testsupport::fourteenWeeklyDraws()));
        w().DateTimePicker2->setDate(QDate(2023, 12, 1));
        w().DateTimePicker1->setDate(QDate(2024, 4, 5));
        w().SpeedButton5Click(nullptr);
    }
    void cleanup() { tearDown(); }

    void luckyNumber_data()
    {
        QTest::addColumn<QString>("answer"); // a null string cancels the box
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("seed");
        QTest::newRow("815") << "815" << true << 815;
        QTest::newRow("negative") << "-2024" << true << -2024;
        QTest::newRow("zero") << "0" << true << 0;
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        QTest::newRow("beyond 32 bits") << "2147483648" << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
    }
    void luckyNumber()
    {
        QFETCH(QString, answer);
        QFETCH(bool, taken);
        QFETCH(int, seed);
        w().setStatusText(1, QStringLiteral("before"));
        Random::setSeed(100);
        const std::uint32_t proposal = Random::choose(99999);
        Random::setSeed(100);
        prompts->answer(answer);
        w().findChild<QToolButton *>("SpeedButton13")->click();
        QCOMPARE(prompts->entries.size(), 1);
        QCOMPARE(prompts->entries[0].title, builtin(Msg::LuckyNumberTitle));
        QCOMPARE(prompts->entries[0].text, builtin(Msg::LuckyNumberLabel));
        QCOMPARE(prompts->entries[0].proposal, QString::number(proposal));
        if (taken) {
            QCOMPARE(Random::seed(), seed);
            QCOMPARE(w().statusText(1), QStringLiteral("Glückszahl %1 gesetzt").arg(seed));
        } else {
            QCOMPARE(w().statusText(1), QStringLiteral("before"));
        }
    }

    void luckyNumberCancelledTakesTheProposal()
    {
        Random::setSeed(7);
        const int proposal = int(Random::choose(99999));
        Random::setSeed(7);
        prompts->cancel();
        w().SpeedButton13Click(nullptr);
        QCOMPARE(Random::seed(), proposal);
    }

    void runWritesTheTipsOfTheControls()
    {
        // The same lucky number twice gives the same tips, and they are the tips a headless
        // run of the same settings gives.
        w().UpDown[8]->setValue(5);
        auto run = [&] {
            prompts->answer(QStringLiteral("815"));
            w().SpeedButton13Click(nullptr);
            w().BitBtn4->click();
            return rowTexts();
        };
        const QStringList first = run();
        expectIdle();
        QCOMPARE(w().statusText(1), builtin(Msg::TipsComputed));
        QCOMPARE(run(), first);

        GeneratorParams p;
        p.windowStart = QDate(2023, 12, 1);
        p.windowEnd = QDate(2024, 4, 5);
        p.euroMax = w().SternenzahlMax;
        p.lastDraws = lastThreeDraws(testsupport::fourteenWeeklyDraws(), p.windowEnd);
        Random::setSeed(815);
        GeneratorRun headless(
            p, testsupport::fourteenWeeklyDraws(),
            makeStatisticsProvider(DrawSource::fromRecords(testsupport::fourteenWeeklyDraws())),
            builtin);
        QVERIFY(headless.buildPool());
        while (headless.step()) {
        }
        QStringList expected;
        for (const TipRowResult &r : headless.rows()) {
            QStringList cells;
            for (int n : r.numbers)
                cells << (n ? QString::number(n) : QString());
            expected << cells.join(QLatin1Char(' ')).trimmed();
        }
        QCOMPARE(first, expected);
        QVERIFY(!first[4].isEmpty());
        QVERIFY(first[5].isEmpty());
        // The run compares with the shown draw's neighbours, yet the shown draw stays the end
        // date's.
        QCOMPARE(w().Datum1, platform::dateToDayNumber(QDate(2024, 4, 5)));
        QCOMPARE(w().DateTimePicker1->date(), QDate(2024, 4, 5));
        // The rows were checked against that draw at the end.
        for (int r = 1; r <= 5; ++r)
            QVERIFY(!w().resultLabel[r]->text().isEmpty());
        QVERIFY(w().resultLabel[6]->text().isEmpty());
        QCOMPARE(w().sumLabel[1]->text().toInt(), [&] {
            int s = 0;
            for (int c = 1; c <= 5; ++c)
                s += w().tipEdit(1, c)->text().toInt();
            return s;
        }());
    }

    void rarestEuroNumbersReachTwelve()
    {
        // The history holds euro numbers up to 10 only: today's game has 11 and 12 besides, never
        // drawn there, so the rarest-euro strategy picks them.
        allRulesOff();
        w().UpDown[8]->setValue(1);
        w().RadioGroup1Items->button(1)->setChecked(true);
        w().RadioGroup2Items->button(1)->setChecked(true);
        w().BitBtn4->click();
        expectIdle();
        const QSet<QString> euro{w().tipEdit(1, 6)->text(), w().tipEdit(1, 7)->text()};
        QCOMPARE(euro, (QSet<QString>{QStringLiteral("11"), QStringLiteral("12")}));
    }

    void startAndLuckyButtonsAsDesigned()
    {
        QCOMPARE(w().BitBtn4->text(), QStringLiteral("Tipps berechnen"));
        QCOMPARE(w().BitBtn4->toolTip(),
                 QStringLiteral("Starten Sie hier die Berechnung der Tippreihen."));
        QCOMPARE(
            w().findChild<QToolButton *>("SpeedButton13")->toolTip(),
            QStringLiteral(
                "Hier können Sie den Zufall etwas nachhelfen und wirklich Ihren Tipp generieren"));
    }

    void menuStartsTheRun()
    {
        allRulesOff();
        w().UpDown[8]->setValue(2);
        w().Berechnen1->trigger();
        QVERIFY(!w().tipEdit(1, 1)->text().isEmpty());
        QVERIFY(!w().tipEdit(2, 1)->text().isEmpty());
        QVERIFY(w().tipEdit(3, 1)->text().isEmpty());
        expectIdle();
    }

    void stopDuringRun()
    {
        allRulesOff();
        w().UpDown[8]->setValue(12);
        lockRow(9, {"9", "19", "29", "39", "49", "1", "2"});
        Random::setSeed(12);
        // The stop click is taken while the first attempt lets events in: that attempt goes on
        // without euro numbers, and no later tip is drawn; the locked row stays.
        QString captionWhileRunning;
        QTimer::singleShot(0, this, [&] {
            captionWhileRunning = w().BitBtn4->text();
            w().BitBtn4->click();
        });
        w().BitBtn4->click();
        QCOMPARE(captionWhileRunning, builtin(Msg::Stop));
        const QStringList rows = rowTexts();
        QCOMPARE(rows[0].split(QLatin1Char(' ')).size(), 5); // five main numbers, no euro numbers
        for (int r = 1; r < 12; ++r)
            QCOMPARE(rows[r], r == 8 ? QStringLiteral("9 19 29 39 49 1 2") : QString());
        QCOMPARE(w().statusText(1), builtin(Msg::TipsComputed));
        expectIdle();
    }

    // The run reads a control that changes while it goes on (here from an event let in between
    // attempts): a rule no tip can meet is switched off, and the run then finds its tips.
    void controlChangedDuringRunTakesEffect()
    {
        allRulesOff();
        w().UpDown[8]->setValue(3);
        w().CheckBox[22]->setChecked(true);
        w().UpDown[10]->setValue(6);
        Random::setSeed(99);
        QTimer::singleShot(0, this, [&] { w().CheckBox[22]->setChecked(false); });
        w().BitBtn4->click();
        QCOMPARE(w().statusText(1), builtin(Msg::TipsComputed));
        const QStringList rows = rowTexts();
        for (int r = 0; r < 3; ++r)
            QCOMPARE(rows[r].split(QLatin1Char(' ')).size(), 7);
        QCOMPARE(rows[3], QString());
        expectIdle();
    }

    void attemptsRunOutAndSettingsComeBack()
    {
        relaxingRun();
        int seenUpDown4 = 0, seenUpDown6 = 0;
        bool sawCheckBox8Off = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            seenUpDown4 = std::max(seenUpDown4, w().UpDown[4]->value());
            seenUpDown6 = std::max(seenUpDown6, w().UpDown[6]->value());
            sawCheckBox8Off = sawCheckBox8Off || !w().CheckBox[8]->isChecked();
        });
        watch.start(0);
        w().BitBtn4->click();
        watch.stop();
        QCOMPARE(w().statusText(1), builtin(Msg::TipsNeedOtherSettings));
        // Relaxed while running (UpDown6 up to its maximum 5, UpDown4 to 2)...
        QCOMPARE(seenUpDown6, 5);
        QCOMPARE(seenUpDown4, 2);
        QVERIFY(!sawCheckBox8Off); // 21000 is never hit exactly
        // ...and given back at the end.
        QVERIFY(w().CheckBox[8]->isChecked());
        QCOMPARE(w().UpDown[4]->value(), 0);
        QCOMPARE(w().UpDown[5]->value(), 1);
        QCOMPARE(w().UpDown[6]->value(), 4);
        QCOMPARE(rowTexts()[0], QStringLiteral("1 2 3 4 5 1 2"));
        QCOMPARE(rowTexts()[2], QString());
        expectIdle();
    }

    void closeDuringRunStopsAndSavesTheUsersSettings()
    {
        relaxingRun();
        w().show();
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (w().UpDown[6]->value() != 4) {
                watch.stop();
                w().close(); // arrives inside the run, with relaxed settings on screen
            }
        });
        watch.start(0);
        w().BitBtn4->click();
        expectIdle();
        QCOMPARE(w().UpDown[6]->value(), 4);
        QCOMPARE(w().statusText(1), builtin(Msg::TipsComputed)); // stopped, not run out
        WAIT_VERIFY(w().isHidden(), 5000);
        QSettings s(QSettings::IniFormat, QSettings::UserScope, "Tarvelin", "Pelkarun");
        QCOMPARE(s.value("UpDown6").toInt(), 4);
        QCOMPARE(s.value("UpDown4").toInt(), 0);
    }

    void listModeAppends()
    {
        allRulesOff();
        w().UpDown[8]->setValue(3);
        const QStringList before{"1\t2\t3\t4\t5\t\t\t1\t2", "10\t20\t30\t40\t50\t\t\t3\t4"};
        w().Gewinnzahlen->addItems(before);
        w().setListMode(true);
        bool rowsShownWhileRunning = false;
        QTimer::singleShot(0, this, [&] { rowsShownWhileRunning = !w().listMode(); });
        w().BitBtn4->click();
        QVERIFY(rowsShownWhileRunning);
        QVERIFY(w().listMode());
        QCOMPARE(w().Gewinnzahlen->count(), 5);
        QCOMPARE(w().Gewinne->count(), 5); // the list was checked
        QCOMPARE(w().Gewinnzahlen->item(0)->text(), before[0]);
        QCOMPARE(w().Gewinnzahlen->item(1)->text(), before[1]);
        for (int r = 1; r <= 3; ++r) {
            QStringList main;
            for (int c = 1; c <= 5; ++c)
                main << w().tipEdit(r, c)->text();
            QCOMPARE(w().Gewinnzahlen->item(1 + r)->text(), main.join('\t') + "\t\t\t"
                                                                + w().tipEdit(r, 6)->text() + '\t'
                                                                + w().tipEdit(r, 7)->text());
        }
        expectIdle();
    }

    void emptyListAppendsNothing()
    {
        allRulesOff();
        w().UpDown[8]->setValue(2);
        w().setListMode(true);
        w().BitBtn4->click();
        QVERIFY(!w().listMode());
        QCOMPARE(w().Gewinnzahlen->count(), 0);
        QVERIFY(!w().tipEdit(1, 1)->text().isEmpty());
    }

    void numberChoice_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("weight6"); // the weight given to number 15 before closing
        QTest::newRow("OK draws from the pool as built") << int(TForm6::mrOk) << "";
        QTest::newRow("Rechnen rebuilds from ticks and weights") << int(TForm6::mrRetry) << "5";
        QTest::newRow("abort draws nothing") << int(TForm6::mrAbort) << "";
        QTest::newRow("unreadable weight ends the run") << int(TForm6::mrRetry) << "viele";
    }
    void numberChoice()
    {
        QFETCH(int, result);
        QFETCH(QString, weight6);
        allRulesOff();
        w().CheckBox[20]->setChecked(true);
        w().UpDown[8]->setValue(3);
        w().Gewinnzahlen->addItem("1\t2\t3\t4\t5\t\t\t1\t2");
        w().setListMode(true);
        QStringList shownHints;
        QTimer::singleShot(0, this, [&] {
            TForm6 *d = w().numberChoiceDialog();
            QVERIFY(d->isVisible());
            for (int n : {1, 2, 50})
                shownHints << QString::number(d->checkBox(n)->isChecked()) + ":" + d->hint(n);
            if (!weight6.isEmpty()) {
                // Only 10..15 stay ticked; 15 gets its own weight.
                for (int n = 1; n <= 50; ++n)
                    if (n < 10 || n > 15)
                        d->checkBox(n)->setChecked(false);
                d->setHint(15, weight6);
            }
            d->done(result);
        });
        prompts->clear();
        w().BitBtn4->click();
        // The base pool: 1 twice, every other number once.
        QCOMPARE(shownHints, (QStringList{"1:2", "1:1", "1:1"}));
        expectIdle();
        const QStringList rows = rowTexts();
        if (result == TForm6::mrAbort || weight6 == "viele") {
            for (const QString &row : rows)
                QVERIFY(row.isEmpty());
            QVERIFY(!w().listMode()); // the twelve rows stay in front
            QCOMPARE(w().Gewinnzahlen->count(), 1);
            if (weight6 == "viele") {
                QCOMPARE(prompts->entries.size(), 1);
                QVERIFY(prompts->entries[0].text.contains("viele"));
            }
            return;
        }
        for (int r = 0; r < 3; ++r) {
            const QStringList cells = rows[r].split(' ');
            QCOMPARE(cells.size(), 7);
            if (result == TForm6::mrRetry)
                for (int c = 0; c < 5; ++c)
                    QVERIFY(cells[c].toInt() >= 10 && cells[c].toInt() <= 15);
        }
        QVERIFY(w().listMode());
        QCOMPARE(w().Gewinnzahlen->count(), 4);
    }

    void unreadableDrawFileEndsTheRunCleanly_data()
    {
        QTest::addColumn<bool>("overdue"); // off: no pool phase reads the file, the euro numbers do
        QTest::newRow("pool phase") << true;
        QTest::newRow("euro numbers") << false;
    }
    void unreadableDrawFileEndsTheRunCleanly()
    {
        QFETCH(bool, overdue);
        w().CheckBox[10]->setChecked(overdue);
        // A folder where the draw file should be: the statistic cannot read it; the run ends,
        // tells why, and leaves the window idle.
        QFile::remove(w().drawFilePath());
        QVERIFY(QDir().mkpath(w().drawFilePath()));
        prompts->clear();
        w().BitBtn4->click();
        expectIdle();
        QVERIFY(!prompts->entries.isEmpty());
        QVERIFY(!prompts->entries.last().text.isEmpty());
        QCOMPARE(w().statusText(1), prompts->entries.last().text);
        for (const QString &row : rowTexts())
            QVERIFY(row.isEmpty());
    }
};

PELKARUN_TEST_MAIN(TestGeneratorView)
#include "tst_generatorview.moc"
