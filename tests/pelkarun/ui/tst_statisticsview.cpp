/*
 * Drives the main window through its statistics buttons and the tip editor dialog, with a draw
 * file of three fixed draws written before every test. Each test sets the date window on the two
 * pickers, clicks a button found by object name, and then reads the shared result in
 * Statistikvektor, the chart's bars and title, the status text and the animation code. Bar values
 * are zero-based, so value(2) belongs to number 3. Editor tests queue a zero-delay timer before
 * the click, because the dialog runs modally inside the click and only that timer can act on it
 * and close it.
 */
#include "tests/pelkarun/support.h"

#include "pelkarun/core/common/random.h"
#include "pelkarun/core/tips/tipediting.h"
#include "pelkarun/ui/generation/statisticschart.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "pelkarun/ui/mainwindow/tform6.h"
#include "pelkarun/ui/mainwindow/tipeditor.h"
#include "platform/prompter.h"
#include "support/waiting.h"

#include <QBarCategoryAxis>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using namespace pelkarun;
using testsupport::draw;

namespace {
// Three draws one week apart whose two trailing numbers form the euro pair, so the euro numbers
// drawn are 1 and 2, then 3 and 11, then 12 and 5. Numbers 3, 47 and 48 recur so that counts and
// pairs reach values above one.
QVector<TZiehung> draws()
{
    return {draw(QDate(2024, 1, 5), {1, 2, 3, 4, 5}, 1, 2),
            draw(QDate(2024, 1, 12), {2, 3, 4, 47, 48}, 3, 11),
            draw(QDate(2024, 1, 19), {3, 47, 48, 49, 50}, 12, 5)};
}
} // namespace

// Each test gets a fresh main window, built in init and torn down in cleanup.
class TestStatisticsView : public QObject, public testsupport::WindowFixture<> {
    Q_OBJECT

    TForm1 &w() { return *Form1; }
    // Searches all of the window's descendants by object name, so tool-bar and tab buttons are
    // reached too; a missing name fails with that name as the message.
    void click(const char *name)
    {
        auto *b = w().findChild<QAbstractButton *>(QLatin1String(name));
        QVERIFY2(b, name);
        b->click();
    }
    // DateTimePicker2 holds the window's start and DateTimePicker1 its end, as the checks on
    // aktDatum and dfb in distributionButton confirm.
    void setWindow(const QDate &start, const QDate &end)
    {
        w().DateTimePicker2->setDate(start);
        w().DateTimePicker1->setDate(end);
    }
    QString axisTitle() { return w().statisticsChart->title(); }
    // Columns 1 to 5 of a tip row hold the main numbers and columns 6 and 7 the euro pair, so the
    // list has seven entries.
    QStringList row(int r)
    {
        QStringList out;
        for (int c = 1; c <= 7; ++c)
            out << w().tipEdit(r, c)->text();
        return out;
    }

private slots:
    // German locale for the whole run, because titles and formatted dates are compared with German
    // text.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init()
    {
        // setUp must run first, since it builds the window whose drawFilePath receives the three
        // draws; prompts are cleared afterwards so each test counts only its own messages.
        setUp();
        testsupport::writeBytes(w().drawFilePath(), testsupport::recordsBytes(draws()));
        prompts->clear();
    }
    void cleanup() { tearDown(); }

    // All three draws fall inside the window, both end dates included. Number 3 is in every draw,
    // so its count of 3 is also the maximum, and numbers never drawn give the minimum 0. The
    // status shows the end date, aktDatum and dfb hold start and end as day numbers, and a
    // successful run asks nothing.
    void distributionButton()
    {
        setWindow(QDate(2024, 1, 5), QDate(2024, 1, 19));
        click("SpeedButton2");
        const StatisticsResult &v = w().Statistikvektor;
        QCOMPARE(v.kind, Statistic::Distribution);
        QCOMPARE(v.count(), 50);
        QCOMPARE(v.value(2), 3.0); // 3 in all three draws, the first on the start date
        QCOMPARE(v.minimum, 0.0);
        QCOMPARE(v.maximum, 3.0);
        QCOMPARE(w().statisticsChart->barValue(2), 3.0);
        QCOMPARE(axisTitle(),
                 QStringLiteral("Zahlenverteilung     Ziehungen : 3    Quersumme: 105"));
        QCOMPARE(w().statusText(0), platform::formatRegionalDate(QDate(2024, 1, 19)));
        QCOMPARE(w().aktDatum, platform::dateToDayNumber(QDate(2024, 1, 5)));
        QCOMPARE(w().dfb, platform::dateToDayNumber(QDate(2024, 1, 19)));
        QCOMPARE(w().chartAnimationCode, 1);
        QVERIFY(prompts->entries.isEmpty());
    }

    // An empty window must leave title, status text and animation code as they were, so all three
    // are seeded first: Button4 sets a title and the other two are set by hand. February has no
    // draws, so the distribution's maximum is 0 while the chart still keeps 50 bars.
    void emptyWindowKeepsTitleAndStatus()
    {
        setWindow(QDate(2024, 1, 5), QDate(2024, 1, 19));
        click("Button4"); // runs of four: no code of its own
        const QString title = axisTitle();
        w().setStatusText(0, QStringLiteral("vorher"));
        w().chartAnimationCode = 5;
        setWindow(QDate(2024, 2, 1), QDate(2024, 2, 20));
        click("SpeedButton2");
        QCOMPARE(w().Statistikvektor.kind, Statistic::Distribution);
        QCOMPARE(w().Statistikvektor.maximum, 0.0);
        QCOMPARE(w().statisticsChart->barCount(), 50);
        QCOMPARE(axisTitle(), title);
        QCOMPARE(w().statusText(0), QStringLiteral("vorher"));
        QCOMPARE(w().chartAnimationCode, 5);
        // the overdue numbers draw ages of 1 and set their title
        click("Button5");
        // With no draw in the window every number gets the same age, so minimum and maximum meet;
        // unlike the distribution this run does set animation code 3 and the end date in the
        // status.
        QCOMPARE(w().Statistikvektor.minimum, 1.0);
        QCOMPARE(w().Statistikvektor.maximum, 1.0);
        QCOMPARE(w().chartAnimationCode, 3);
        QCOMPARE(w().statusText(0), platform::formatRegionalDate(QDate(2024, 2, 20)));
    }

    // SpeedButton5Click shows the draw of the picker's date; the pairs statistic then runs from
    // page 0 over a wider window and must switch to the diagram tab without touching Zahl or
    // Datum1.
    void pairsLeaveTheShownDrawAlone()
    {
        w().DateTimePicker1->setDate(QDate(2024, 1, 5));
        w().SpeedButton5Click(nullptr);
        const auto shown = w().Zahl;
        w().PageControl1->setCurrentIndex(0);
        setWindow(QDate(2024, 1, 1), QDate(2024, 1, 19));
        click("Button2");
        QCOMPARE(w().Statistikvektor.kind, Statistic::Pairs);
        QCOMPARE(w().Statistikvektor.count(), 49);
        QCOMPARE(w().Statistikvektor.value(46), 2.0); // 47-48 twice
        QCOMPARE(axisTitle(), QStringLiteral("Ziehungen : 3        Paare gefunden :  10"));
        QCOMPARE(w().PageControl1->currentWidget(), w().TabSheetDiagramm);
        QCOMPARE(w().Zahl, shown);
        QCOMPARE(w().Datum1, platform::dateToDayNumber(QDate(2024, 1, 5)));
    }

    void euroStatisticsSkipElevenAndTwelve()
    {
        setWindow(QDate(2024, 1, 1), QDate(2024, 1, 19));
        // Capping SternenzahlMax at 10 hides euro numbers 11 and 12, so of the six euro numbers in
        // the window only four are counted, once each.
        w().SternenzahlMax = 10;
        click("SpeedButton20");
        const StatisticsResult &v = w().Statistikvektor;
        QCOMPARE(v.kind, Statistic::EuroFrequency);
        QCOMPARE(v.count(), 10);
        double sum = 0;
        for (const StatisticBar &b : v.bars)
            sum += b.y;
        QCOMPARE(sum, 4.0); // 1, 2, 3, 5
        QCOMPARE(w().chartAnimationCode, 4);
        // Ages count back from the window's end: 5 in the last draw has age 1, and 1 and 2, last
        // seen three draws back, reach the maximum of 3.
        click("Button8");
        QCOMPARE(w().Statistikvektor.kind, Statistic::EuroOverdue);
        QCOMPARE(w().Statistikvektor.value(4), 1.0); // 5 in the last draw
        QCOMPARE(w().Statistikvektor.maximum, 3.0);
    }

    void euroStatisticsCountElevenAndTwelve()
    {
        // Today's game has twelve euro numbers: their statistics have twelve bars.
        setWindow(QDate(2024, 1, 1), QDate(2024, 1, 19));
        click("SpeedButton20");
        const StatisticsResult &v = w().Statistikvektor;
        QCOMPARE(v.kind, Statistic::EuroFrequency);
        QCOMPARE(v.count(), 12);
        QCOMPARE(v.value(10), 1.0); // 11
        QCOMPARE(v.value(11), 1.0); // 12
        QCOMPARE(w().statisticsChart->barCount(), 12);
        // The overdue ages keep the same twelve bars, 11 and 12 included.
        click("Button8");
        QCOMPARE(w().Statistikvektor.count(), 12);
        QCOMPARE(w().Statistikvektor.value(11), 1.0); // 12 in the last draw
        QCOMPARE(w().Statistikvektor.value(10), 2.0); // 11 one draw earlier
    }

    // Three different controls that must all lead to the same euro frequency view.
    void euroFrequencyEntries_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("chart tool bar") << "SpeedButton20";
        QTest::newRow("Eurozahlen tab, euro 1") << "Superselten";
        QTest::newRow("Eurozahlen tab, euro 2") << "SpeedButton18";
    }
    // Page, animation code and status start away from the expected result, so each check proves
    // the click changed them: page 0, code 1 and a placeholder status must become the diagram tab,
    // code 4 and the end date.
    void euroFrequencyEntries()
    {
        QFETCH(QString, control);
        setWindow(QDate(2024, 1, 1), QDate(2024, 1, 19));
        w().PageControl1->setCurrentIndex(0);
        w().chartAnimationCode = 1;
        w().setStatusText(0, QStringLiteral("vorher"));
        click(qPrintable(control));
        QCOMPARE(w().Statistikvektor.kind, Statistic::EuroFrequency);
        QCOMPARE(w().chartAnimationCode, 4);
        QCOMPARE(w().PageControl1->currentWidget()->objectName(), QStringLiteral("TabSheet5"));
        QCOMPARE(w().PageControl1->tabText(w().PageControl1->currentIndex()),
                 QStringLiteral("Diagramm"));
        QCOMPARE(axisTitle(), QStringLiteral("Wie oft wurden die einzelnen Eurozahlen gezogen?"));
        QCOMPARE(w().statusText(0), platform::formatRegionalDate(QDate(2024, 1, 19)));
    }

    // The chosen number 3 occurs in all three draws, so every draw contributes to its pairs.
    void pairsWithChosenNumber()
    {
        setWindow(QDate(2024, 1, 5), QDate(2024, 1, 19));
        // UpDown21 picks the number whose partners SpeedButton30 counts.
        w().UpDown21->setValue(3);
        // on a fresh chart (axis 0..0) the floor of 1 is refused and the title stays
        click("SpeedButton30");
        QCOMPARE(w().Statistikvektor.kind, Statistic::PairsWith);
        QVERIFY(!axisTitle().contains(QStringLiteral("Paare mit")));
        // A distribution first widens the axis to 0..3, after which the floor of 1 is accepted and
        // the title is written. Number 2 shares two draws with 3, and the total of 12 equals three
        // draws times four partners of 3.
        click("SpeedButton2");
        click("SpeedButton30");
        QCOMPARE(w().Statistikvektor.kind, Statistic::PairsWith);
        QCOMPARE(w().Statistikvektor.value(1), 2.0);
        QVERIFY(axisTitle().endsWith(QStringLiteral("Paare mit 3: 12")));
        QCOMPARE(w().chartAnimationCode, 6);
    }

    // Without a draw file the distribution asks exactly one question through the prompter.
    void missingDrawFileIsReported()
    {
        QFile::remove(w().drawFilePath());
        click("SpeedButton2");
        QCOMPARE(prompts->entries.size(), 1);
        QCOMPARE(prompts->entries[0].kind, platform::ScriptedPrompter::Kind::Ask);
        // the overdue euro numbers alone draw from an empty history without a message
        click("Button8");
        QCOMPARE(prompts->entries.size(), 1);
        QCOMPARE(w().Statistikvektor.kind, Statistic::EuroOverdue);
        QCOMPARE(w().Statistikvektor.maximum, 0.0);
    }

    // Rows 1, 2 and 4 are filled and row 3 is left empty. Number 1 in rows 1 and 2 gives bar 0 the
    // value 2, number 7 in row 2 gives bar 6 the value 1, and 40 in row 4 is never counted because
    // reading stops at the empty row.
    void tipDistributionStopsAtEmptyRow()
    {
        const QStringList r1{"1", "2", "3", "4", "5"}, r2{"1", "7", "8", "9", "10"},
            r4{"40", "41", "42", "43", "44"};
        for (int c = 1; c <= 5; ++c) {
            w().tipEdit(1, c)->setText(r1[c - 1]);
            w().tipEdit(2, c)->setText(r2[c - 1]);
            w().tipEdit(4, c)->setText(r4[c - 1]);
        }
        click("Button6");
        QCOMPARE(w().statisticsChart->barValue(0), 2.0);
        QCOMPARE(w().statisticsChart->barValue(6), 1.0);
        QCOMPARE(w().statisticsChart->barValue(39), 0.0); // row 4 is behind the empty row 3
        QCOMPARE(axisTitle(), QStringLiteral("Zahlenverteilung des Tippes"));
        QCOMPARE(w().PageControl1->currentWidget(), w().TabSheetDiagramm);
    }

    // The timer lambda runs inside the dialog's modal loop, reading title and ticks before OK
    // closes it. The five main numbers come back unchanged while the empty euro fields are filled
    // from the generator seeded here, which makes the pair reproducible. After closing, the dialog
    // is back in calculation mode with its own title and BitBtn3 in place of BitBtn4.
    void editorKeepsRowAndFillsEuroNumbers()
    {
        const QStringList main{"5", "12", "23", "34", "45"};
        for (int c = 1; c <= 5; ++c)
            w().tipEdit(1, c)->setText(main[c - 1]);
        Random::setSeed(4711);
        QString captionDuringEdit;
        QList<int> ticked;
        QTimer::singleShot(0, this, [&] {
            captionDuringEdit = Form6->windowTitle();
            ticked = tickedNumbers(*Form6);
            Form6->findChild<QPushButton *>("BitBtn1")->click();
        });
        click("Tipp1Edit");
        QCOMPARE(captionDuringEdit, QStringLiteral("1.Tipp bearbeiten"));
        QCOMPARE(w().findChild<QWidget *>("Tipp1Edit")->toolTip(),
                 QStringLiteral("Klicken Sie hier um den Tipp zu ändern oder per Zufallsgenerator "
                                "erzeugen wollen"));
        QVERIFY(w().findChild<QWidget *>("Tipp6Edit")
                    ->toolTip()
                    .startsWith(QStringLiteral("Klicken Sie hier um Tipp 1 ")));
        QCOMPARE(ticked, (QList<int>{5, 12, 23, 34, 45}));
        const QStringList after = row(1);
        QCOMPARE(after.mid(0, 5), main);
        const int e1 = after[5].toInt(), e2 = after[6].toInt();
        QVERIFY(e1 >= 1 && e2 <= w().SternenzahlMax && e1 < e2);
        // The fill draws from today's euro numbers, 1 to 12 (seed 4711 reaches beyond 8).
        QCOMPARE(w().SternenzahlMax, 12);
        QVERIFY(e2 > 8);
        QCOMPARE(Form6->windowTitle(), QStringLiteral("Zahlen für Berechnung wählen"));
        QVERIFY(!Form6->findChild<QPushButton *>("BitBtn3")->isHidden());
        QVERIFY(Form6->findChild<QPushButton *>("BitBtn4")->isHidden());
    }

    // The window is placed off the screen centre and shown, so a dialog centred on the screen
    // would fail; a Manhattan distance of up to 4 pixels is tolerated.
    void dialogCentredOnMainWindow()
    {
        w().setGeometry(200, 150, 700, 520); // away from the screen centre
        w().show();
        QVERIFY(testsupport::waitExposed(&w()));
        QPoint dialogCentre;
        QTimer::singleShot(0, this, [&] {
            dialogCentre = Form6->frameGeometry().center();
            Form6->findChild<QPushButton *>("BitBtn2")->click();
        });
        click("Tipp3Edit");
        const QPoint off = dialogCentre - w().frameGeometry().center();
        QVERIFY2(off.manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
    }

    // Unticking 5 and 34 leaves 12, 23 and 45, which fill positions 1 to 3 in order while
    // positions 4 and 5 keep 34 and 45; the euro fields, already 3 and 4, stay as they are.
    void threeTickedFillFirstPositions()
    {
        const QStringList main{"5", "12", "23", "34", "45"};
        for (int c = 1; c <= 5; ++c)
            w().tipEdit(2, c)->setText(main[c - 1]);
        w().tipEdit(2, 6)->setText("3");
        w().tipEdit(2, 7)->setText("4");
        QTimer::singleShot(0, this, [&] {
            Form6->checkBox(5)->setChecked(false);
            Form6->checkBox(34)->setChecked(false);
            Form6->findChild<QPushButton *>("BitBtn1")->click();
        });
        click("Tipp2Edit");
        QCOMPARE(row(2), (QStringList{"12", "23", "45", "34", "45", "3", "4"}));
    }

    // Abort keeps the five main numbers even though box 1 was newly ticked, yet the empty euro
    // fields are still filled.
    void abortKeepsRowButFillsEuro()
    {
        const QStringList main{"5", "12", "23", "34", "45"};
        for (int c = 1; c <= 5; ++c)
            w().tipEdit(12, c)->setText(main[c - 1]);
        QTimer::singleShot(0, this, [&] {
            Form6->checkBox(1)->setChecked(true);
            Form6->findChild<QPushButton *>("BitBtn2")->click();
        });
        click("Tipp12Edit");
        const QStringList after = row(12);
        QCOMPARE(after.mid(0, 5), main);
        QVERIFY(!after[5].isEmpty());
        QVERIFY(!after[6].isEmpty());
    }
};

PELKARUN_TEST_MAIN(TestStatisticsView)
#include "tst_statisticsview.moc"
