/*
 * Exercises TForm6, the fifty-box number dialog, on its own without a main window. Each box
 * carries a weight hint that left clicks, right presses, the space key and program ticks change by
 * separate rules, with a right press also setting the minus flag. The random pick is checked step
 * by step against Lcg, a local copy of the generator, by comparing picks and Random::state after
 * every timer step. Value lists are saved and loaded through a ScriptedPrompter that answers file
 * dialogs and messages in queue order, and the tip editing helpers numbersToMark, rowAfterChoice
 * and drawEuroPair are tested directly.
 */
#include "pelkarun/core/common/random.h"
#include "pelkarun/core/tips/tipediting.h"
#include "pelkarun/ui/mainwindow/tform6.h"
#include "pelkarun/ui/mainwindow/tipeditor.h"
#include "platform/prompter.h"
#include "support/filebytes.h"
#include "support/testhome.h"
#include "support/waiting.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <set>

using namespace pelkarun;

namespace {

// The program's generator as specified, for the expected draws.
struct Lcg {
    // Generator state; each choose advances it once, so comparing it with Random::state proves
    // both sides made the same number of draws.
    std::uint32_t s;
    // Returns a value in 0..n-1 from the high 32 bits of state times n. From state 0 with n = 50
    // the state becomes 1 and (1 * 50) >> 32 is 0, so the number picked is 1.
    int choose(std::uint32_t n)
    {
        s = s * 134775813u + 1u;
        return int((std::uint64_t(s) * n) >> 32);
    }
};

// Six pixels from the left at mid height lands on the check indicator, where a click toggles the
// box.
QPoint onIndicator(QWidget *w) { return QPoint(6, w->height() / 2); }

void leftClick(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, onIndicator(w)); }
// A right press and release on the indicator; the weight tests expect it to lower the weight and
// set the dialog's minus flag.
void rightPress(QWidget *w)
{
    QTest::mousePress(w, Qt::RightButton, {}, onIndicator(w));
    QTest::mouseRelease(w, Qt::RightButton, {}, onIndicator(w));
}

// The share of a widget's painted pixels that are plainly yellow.
double yellowShare(QWidget *w)
{
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A null or zero-sized grab counts as no yellow, which also avoids a division by zero.
    if (image.isNull() || image.width() * image.height() == 0)
        return 0.0;
    int yellow = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Plainly yellow means red and green at least 200 and blue at most 80, so white and
            // pale tints do not count.
            yellow += c.red() >= 200 && c.green() >= 200 && c.blue() <= 80 ? 1 : 0;
        }
    return double(yellow) / (image.width() * image.height());
}

// The file name both file dialogs are expected to propose: today's date as yyyyMMdd followed by
// .zwl.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".zwl");
}

} // namespace

class TestTForm6 : public QObject {
    Q_OBJECT

private slots:
    void designedState();
    void weightRule_data();
    void weightRule();
    void weightDisplay();
    void randomPick();
    void markingIsPlainlyVisible_data();
    void markingIsPlainlyVisible();
    void closeStopsAnimation();
    void modalResults_data();
    void modalResults();
    void saveValueList_data();
    void saveValueList();
    void saveFailureChangesNothing();
    void loadValueList();
    void loadUnreadableChangesNothing();
    void cancelledFileDialogs();
    void tipEditingMarksAndFills_data();
    void tipEditingMarksAndFills();
    void programTicksIgnoreRightButtonFlag();
    void euroPair_data();
    void euroPair();
};

// A fresh dialog has all 50 boxes ticked and labelled with their number, seven to a row, rows 24
// pixels apart from y 16, so box 8 opens the second row at y 40. checkBox gives null outside
// 1..50, BitBtn3 shows in BitBtn1's place with BitBtn4 hidden, and losgeht starts at 1.
void TestTForm6::designedState()
{
    TForm6 f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Welche Zahlen für die Berechnung"));
    for (int n = 1; n <= 50; ++n) {
        auto *box = f.findChild<QCheckBox *>(QStringLiteral("CheckBox%1").arg(n));
        QVERIFY(box);
        QCOMPARE(box->text(), QString::number(n));
        QVERIFY(box->isChecked());
        QCOMPARE(box->y(), 16 + 24 * ((n - 1) / 7));
    }
    QCOMPARE(f.checkBox(48)->x(), 231);
    QCOMPARE(f.checkBox(49)->x(), 272);
    QVERIFY(!f.checkBox(0));
    QVERIFY(!f.checkBox(51));
    QVERIFY(!f.findChild<QPushButton *>("BitBtn3")->isHidden());
    QVERIFY(f.findChild<QPushButton *>("BitBtn4")->isHidden());
    QCOMPARE(f.findChild<QPushButton *>("BitBtn3")->geometry(),
             f.findChild<QPushButton *>("BitBtn1")->geometry());
    QCOMPARE(f.losgeht(), 1);
}

// Each row gives the starting hint and tick, whether box 20 was right-pressed first, the action on
// box 7 and the expected hint and tick. A right press lowers a ticked weight and unticks at 0; a
// left click ticks with one more weight or unticks keeping it. A hint that is empty, not a number
// or negative ends as 0 and unticked after a left click, while a program tick on an empty hint
// gives 1.
void TestTForm6::weightRule_data()
{
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("rightPressElsewhere");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("expHint");
    QTest::addColumn<bool>("expTicked");

    QTest::newRow("right on ticked weight 1") << "1" << true << false << "right"
                                              << "0" << false;
    QTest::newRow("right on ticked weight 3") << "3" << true << false << "right"
                                              << "2" << true;
    QTest::newRow("right on unticked") << "3" << false << false << "right"
                                       << "3" << false;
    QTest::newRow("left unticks, weight stays") << "3" << true << false << "left"
                                                << "3" << false;
    QTest::newRow("left ticks, weight rises") << "3" << false << false << "left"
                                              << "4" << true;
    QTest::newRow("left after a right press elsewhere") << "3" << false << true << "left"
                                                        << "4" << true;
    QTest::newRow("empty hint, ticked, left") << "" << true << false << "left"
                                              << "0" << false;
    QTest::newRow("empty hint, unticked, left") << "" << false << false << "left"
                                                << "0" << false;
    QTest::newRow("junk hint, left") << "abc" << false << false << "left"
                                     << "0" << false;
    QTest::newRow("negative hint, left") << "-5" << true << false << "left"
                                         << "0" << false;
    // With the right-press flag set, the space key lowers the weight, 3 to 2, yet a program tick
    // still raises it, 2 to 3.
    QTest::newRow("space key after a right press lowers") << "3" << false << true << "key"
                                                          << "2" << true;
    QTest::newRow("program tick after a right press raises") << "2" << false << true << "tick"
                                                             << "3" << true;
    QTest::newRow("program tick, empty hint keeps the tick") << "" << false << false << "tick"
                                                             << "1" << true;
    QTest::newRow("program untick keeps the weight") << "4" << true << true << "untick"
                                                     << "4" << false;
}

// The dialog is shown because real mouse and key events are sent. The right press on box 20 is
// checked to lower 5 to 4 and set minus before box 7 is touched.
void TestTForm6::weightRule()
{
    QFETCH(QString, hint);
    QFETCH(bool, ticked);
    QFETCH(bool, rightPressElsewhere);
    QFETCH(QString, action);

    TForm6 f;
    f.show();
    QVERIFY(testsupport::waitExposed(&f));
    NumberCheckBox *box = f.checkBox(7);
    box->setChecked(ticked);
    f.setHint(7, hint);
    if (rightPressElsewhere) {
        f.setHint(20, QStringLiteral("5"));
        rightPress(f.checkBox(20));
        QVERIFY(f.minus());
        QCOMPARE(f.hint(20), QStringLiteral("4"));
    }
    if (action == "left")
        leftClick(box);
    else if (action == "right")
        rightPress(box);
    else if (action == "key") {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
    } else if (action == "tick")
        box->setChecked(true);
    else if (action == "untick")
        box->setChecked(false);

    QTEST(f.hint(7), "expHint");
    QTEST(box->isChecked(), "expTicked");
}

// An unticked box with weight 2, ticked by a left click, reports weight 3 in the display text.
void TestTForm6::weightDisplay()
{
    TForm6 f;
    f.show();
    QVERIFY(testsupport::waitExposed(&f));
    f.checkBox(7)->setChecked(false);
    f.setHint(7, QStringLiteral("2"));
    leftClick(f.checkBox(7));
    QCOMPARE(f.weightDisplay(),
             QStringLiteral("Die Zahl 7 geht mit der Gewichtung 3 in die Berechnung ein"));

    // a language's format, and a weight text that looks like a placeholder, are taken literally
    f.findChild<QWidget *>("Panel1")->setToolTip(QStringLiteral("%s -> %s (%d%%)"));
    f.checkBox(9)->setChecked(false);
    f.setHint(9, QStringLiteral("%s"));
    // Hovering box 9 fills Panel1's tooltip as the format: the first %s takes 9, the second takes
    // the hint %s as plain text, and %d%% stays untouched.
    f.CheckBox2MouseMove(f.checkBox(9));
    QCOMPARE(f.weightDisplay(), QStringLiteral("9 -> %s (%d%%)"));
    // Surplus values are dropped: one placeholder given two values uses only the first.
    QCOMPARE(fillPlaceholders(QStringLiteral("%s"), {QStringLiteral("a"), QStringLiteral("b")}),
             QStringLiteral("a"));
}

// The first BitBtn4Click starts the pick at losgeht 1, and each later click freezes one more
// position, so the loop covers losgeht 1 to 5 with one timer step each. expectTick mirrors a step:
// positions before losgeht keep their numbers and the rest are drawn again from Lcg, skipping
// numbers already ticked.
void TestTForm6::randomPick()
{
    TForm6 f;
    prepareForTipEditing(f, QStringLiteral("Zufall"), QStringLiteral("Stopp"), {});
    auto *button = f.findChild<QPushButton *>("BitBtn4");
    const std::int32_t seed = -123456789;
    Random::setSeed(seed);
    Lcg lcg{std::uint32_t(seed)};

    // expected[p] holds the number at position p; index 0 is never used.
    std::array<int, 6> expected{};
    auto expectTick = [&](int losgeht) {
        std::set<int> ticked;
        for (int p = 1; p < losgeht; ++p)
            ticked.insert(expected[p]);
        for (int p = losgeht; p <= 5; ++p) {
            int n;
            do
                n = lcg.choose(50) + 1;
            while (ticked.count(n));
            expected[p] = n;
            ticked.insert(n);
        }
        return ticked;
    };

    f.BitBtn4Click();
    QVERIFY(f.animationRunning());
    for (int losgeht = 1; losgeht <= 5; ++losgeht) {
        if (losgeht > 1)
            f.BitBtn4Click(); // freezes one more position
        QCOMPARE(f.losgeht(), losgeht);
        // After one step the button text carries losgeht, the ticked boxes are yellow and all
        // others pale, and equal generator states prove that rejected duplicates were drawn on
        // both sides.
        f.Timer1Timer();
        const std::set<int> want = expectTick(losgeht);
        QCOMPARE(button->text(), QStringLiteral("%1 Stopp").arg(losgeht));
        const QList<int> got = tickedNumbers(f);
        QCOMPARE(std::set<int>(got.begin(), got.end()), want);
        for (int n = 1; n <= 50; ++n)
            QCOMPARE(f.boxColour(n), want.count(n) ? TForm6::yellowColour() : TForm6::paleColour());
        QCOMPARE(Random::state(), lcg.s);
    }
    f.BitBtn4Click(); // stops
    QVERIFY(!f.animationRunning());
    QCOMPARE(button->text(), QStringLiteral("Zufall"));
    QCOMPARE(f.losgeht(), 1);
    QCOMPARE(tickedNumbers(f).size(), 5);
}

void TestTForm6::markingIsPlainlyVisible_data()
{
    QTest::addColumn<bool>("animation"); // the random pick, else the row's numbers
    QTest::newRow("row's numbers") << false;
    QTest::newRow("random pick") << true;
}

// The chosen numbers stand out in yellow on screen, the others show none.
void TestTForm6::markingIsPlainlyVisible()
{
    QFETCH(bool, animation);
    TForm6 f;
    prepareForTipEditing(f, QStringLiteral("Zufall"), QStringLiteral("Stopp"), {5, 12, 23, 34, 45});
    f.show();
    QVERIFY(testsupport::waitExposed(&f));
    if (animation) {
        auto *button = f.findChild<QPushButton *>("BitBtn4");
        QVERIFY(button->isVisible() && button->isEnabled());
        // Six real clicks: the first starts the pick, the wait ensures a timer step has run, four
        // freeze positions and the sixth stops it.
        for (int click = 0; click < 6; ++click) {
            QTest::mouseClick(button, Qt::LeftButton);
            if (click == 0)
                WAIT_VERIFY(button->text() == QStringLiteral("1 Stopp"), 5000);
        }
        QVERIFY(!f.animationRunning());
    }
    const QList<int> marked = tickedNumbers(f);
    QCOMPARE(marked.size(), 5);
    for (int n = 1; n <= 50; ++n) {
        // Marked boxes must be at least half yellow and the others under 2 percent, leaving a
        // small margin on both sides.
        const double share = yellowShare(f.checkBox(n));
        if (marked.contains(n))
            QVERIFY2(share >= 0.5, qPrintable(QStringLiteral("box %1: %2").arg(n).arg(share)));
        else
            QVERIFY2(share < 0.02, qPrintable(QStringLiteral("box %1: %2").arg(n).arg(share)));
    }
}

// After start, one step and a freeze, closing with done must stop the timer and reset losgeht and
// the button text while leaving the ticks as they are.
void TestTForm6::closeStopsAnimation()
{
    TForm6 f;
    prepareForTipEditing(f, QStringLiteral("Los"), QStringLiteral("Halt"), {});
    f.BitBtn4Click();
    f.Timer1Timer();
    f.BitBtn4Click();
    QCOMPARE(f.findChild<QPushButton *>("BitBtn4")->text(), QStringLiteral("1 Halt"));
    const QList<int> before = tickedNumbers(f);
    f.done(TForm6::mrOk);
    QVERIFY(!f.animationRunning());
    QCOMPARE(f.losgeht(), 1);
    QCOMPARE(f.findChild<QPushButton *>("BitBtn4")->text(), QStringLiteral("Los"));
    QCOMPARE(tickedNumbers(f), before); // the boxes keep their state
}

void TestTForm6::modalResults_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << "BitBtn1" << int(TForm6::mrOk);
    QTest::newRow("Abort") << "BitBtn2" << int(TForm6::mrAbort);
    QTest::newRow("Rechnen") << "BitBtn3" << int(TForm6::mrRetry);
    QTest::newRow("title bar") << "close" << int(TForm6::mrCancel);
}

// The zero timer fires once exec's loop is running, so the click or close ends the modal dialog
// with its result; a title-bar close gives mrCancel.
void TestTForm6::modalResults()
{
    QFETCH(QString, how);
    TForm6 f;
    QTimer::singleShot(0, &f, [&] {
        if (how == "close")
            f.close();
        else
            f.findChild<QPushButton *>(how)->click();
    });
    QTEST(f.exec(), "result");
}

void TestTForm6::saveValueList_data()
{
    QTest::addColumn<int>("maxZahl");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QStringList>("weights");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("five") << 5 << QList<int>{1, 2, 5} << QStringList{"3", "1", "", "", "2"}
                          << QByteArray("3\r\n1\r\n\r\n\r\n2\r\n");
    QList<int> all;
    QStringList weights;
    QByteArray bytes;
    for (int n = 1; n <= 50; ++n) {
        if (n != 3 && n != 7)
            all << n;
        weights << QString::number(n % 4 + 1);
        bytes += (n == 3 || n == 7) ? QByteArray("\r\n") : QByteArray::number(n % 4 + 1) + "\r\n";
    }
    QTest::newRow("fifty, 3 and 7 unticked") << 50 << all << weights << bytes;
}

// Boxes beyond the weights list get an empty hint. The prompter answers the save dialog with the
// path and records that the proposed name was today's.
void TestTForm6::saveValueList()
{
    QFETCH(int, maxZahl);
    QFETCH(QList<int>, ticked);
    QFETCH(QStringList, weights);
    QTemporaryDir dir;
    TForm6 f;
    f.MaxZahl = maxZahl;
    for (int n = 1; n <= 50; ++n) {
        f.checkBox(n)->setChecked(ticked.contains(n));
        f.setHint(n, n <= weights.size() ? weights[n - 1] : QString());
    }
    platform::ScriptedPrompter prompter;
    const QString path = dir.filePath("list.zwl");
    prompter.answer(path);
    f.SpeedButton1Click();
    QTEST(testsupport::fileBytes(path), "bytes");
    QCOMPARE(prompter.entries.size(), 1);
    QCOMPARE(prompter.entries[0].proposal, today());
}

// A plain file named plain makes plain/list.zwl impossible to create, so the save fails, and the
// second answer acknowledges the error message that names the path. The failed save leaves box 2's
// empty hint as it was; the successful one writes 1 on all five lines and stores that 1 back as
// box 2's hint.
void TestTForm6::saveFailureChangesNothing()
{
    QTemporaryDir dir;
    TForm6 f;
    f.MaxZahl = 5;
    f.setHint(2, QString()); // ticked with an empty hint: saved as "1"
    platform::ScriptedPrompter prompter;
    {
        QFile blocker(dir.filePath("plain"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    const QString bad = dir.filePath("plain/list.zwl"); // a file where a folder would be
    prompter.answer(bad);
    prompter.answer(platform::Ok);
    f.SpeedButton1Click();
    QCOMPARE(prompter.entries.size(), 2);
    QCOMPARE(prompter.entries[1].kind, platform::ScriptedPrompter::Kind::Ask);
    QVERIFY(prompter.entries[1].text.contains(bad));
    QVERIFY(!QFile::exists(bad));
    QCOMPARE(f.hint(2), QString());

    // a successful save gives the empty hint its written weight
    const QString good = dir.filePath("list.zwl");
    prompter.answer(good);
    f.SpeedButton1Click();
    QCOMPARE(testsupport::fileBytes(good), QByteArray("1\r\n1\r\n1\r\n1\r\n1\r\n"));
    QCOMPARE(f.hint(2), QStringLiteral("1"));
}

// Line n of the file sets box n: an empty line unticks it with hint 1, any other line ticks it,
// keeping text such as abc and 07 as the hint while 999 and -4 come back as 501 and 0. Numbers
// past the file's ten lines end unticked with hint 1, and the set minus flag does not change any
// of this.
void TestTForm6::loadValueList()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.zwl");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("3\r\n\r\nabc\r\n999\r\n-4\r\n07\r\n1\r\n2\r\n3\r\n4\r\n");
    }
    TForm6 f;
    f.show();
    QVERIFY(testsupport::waitExposed(&f));
    f.checkBox(3)->setChecked(false);
    f.setHint(3, QStringLiteral("xyz")); // a hint that is no number must not cost the tick
    f.checkBox(6)->setChecked(false);
    f.setHint(6, QStringLiteral("1"));
    rightPress(f.checkBox(30)); // the right-button flag is set
    QVERIFY(f.minus());

    platform::ScriptedPrompter prompter;
    prompter.answer(path);
    f.SpeedButton2Click();
    QCOMPARE(prompter.entries.size(), 1);
    QCOMPARE(prompter.entries[0].proposal, today());

    const QList<std::pair<bool, QString>> want{
        {true, "3"},  {false, "1"}, {true, "abc"}, {true, "501"}, {true, "0"},
        {true, "07"}, {true, "1"},  {true, "2"},   {true, "3"},   {true, "4"}};
    for (int n = 1; n <= 10; ++n) {
        QCOMPARE(f.checkBox(n)->isChecked(), want[n - 1].first);
        QCOMPARE(f.hint(n), want[n - 1].second);
    }
    for (int n = 11; n <= 50; ++n) {
        QVERIFY(!f.checkBox(n)->isChecked());
        QCOMPARE(f.hint(n), QStringLiteral("1"));
    }
}

// A missing file brings one error message naming it, and the dialog keeps box 4's hint 6, box 5
// unticked and 49 ticks in all.
void TestTForm6::loadUnreadableChangesNothing()
{
    QTemporaryDir dir;
    TForm6 f;
    f.setHint(4, QStringLiteral("6"));
    f.checkBox(5)->setChecked(false);
    platform::ScriptedPrompter prompter;
    const QString missing = dir.filePath("gone.zwl");
    prompter.answer(missing);
    prompter.answer(platform::Ok);
    f.SpeedButton2Click();
    QCOMPARE(prompter.entries.size(), 2);
    QCOMPARE(prompter.entries[1].kind, platform::ScriptedPrompter::Kind::Ask);
    QVERIFY(prompter.entries[1].text.contains(missing));
    QVERIFY(f.checkBox(4)->isChecked());
    QCOMPARE(f.hint(4), QStringLiteral("6"));
    QVERIFY(!f.checkBox(5)->isChecked());
    QCOMPARE(tickedNumbers(f).size(), 49);
}

// Both dialogs are cancelled: no message follows and all 50 default ticks remain.
void TestTForm6::cancelledFileDialogs()
{
    TForm6 f;
    platform::ScriptedPrompter prompter;
    prompter.cancel();
    prompter.cancel();
    f.SpeedButton1Click();
    f.SpeedButton2Click();
    QCOMPARE(prompter.entries.size(), 2); // the two dialogs, no message
    QCOMPARE(tickedNumbers(f).size(), 50);
}

// numbersToMark reads the row's edits up to the first empty one, so 40 and 41 behind an empty
// third edit are not marked. rowAfterChoice writes the ticked numbers ascending from position 1:
// with six ticked the highest, 45, is dropped, and with three ticked positions 4 and 5 keep their
// old values.
void TestTForm6::tipEditingMarksAndFills_data()
{
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<QList<int>>("tickOnTop");
    QTest::addColumn<QList<int>>("untick");
    QTest::addColumn<QStringList>("after");

    const QStringList full{"5", "12", "23", "34", "45"};
    QTest::newRow("unchanged") << full << QList<int>{5, 12, 23, 34, 45} << QList<int>{}
                               << QList<int>{} << full;
    QTest::newRow("six ticked: the sixth is dropped")
        << full << QList<int>{5, 12, 23, 34, 45} << QList<int>{1} << QList<int>{}
        << QStringList{"1", "5", "12", "23", "34"};
    QTest::newRow("three ticked fill 1 to 3, 4 and 5 stay")
        << full << QList<int>{5, 12, 23, 34, 45} << QList<int>{} << QList<int>{5, 34}
        << QStringList{"12", "23", "45", "34", "45"};
    QTest::newRow("third edit empty: two marked")
        << QStringList{"8", "9", "", "40", "41"} << QList<int>{8, 9} << QList<int>{} << QList<int>{}
        << QStringList{"8", "9", "", "40", "41"};
}

// prepareForTipEditing ticks the marks in yellow, sets MaxTipp to 5 and shows BitBtn4 instead of
// BitBtn3; restoreAfterTipEditing sets the title, swaps the buttons back and turns the boxes pale.
// marks.value(0, 1) falls back to box 1 when nothing is marked.
void TestTForm6::tipEditingMarksAndFills()
{
    QFETCH(QStringList, row);
    QFETCH(QList<int>, tickOnTop);
    QFETCH(QList<int>, untick);
    TForm6 f;
    const QList<int> marks = numbersToMark(row);
    QTEST(marks, "marked");
    prepareForTipEditing(f, QStringLiteral("Zufall"), QStringLiteral("Stopp"), marks);
    QVERIFY(f.findChild<QPushButton *>("BitBtn3")->isHidden());
    QVERIFY(!f.findChild<QPushButton *>("BitBtn4")->isHidden());
    QCOMPARE(f.MaxTipp, 5);
    QTEST(tickedNumbers(f), "marked");
    for (int n : marks)
        QCOMPARE(f.boxColour(n), TForm6::yellowColour());
    for (int n : tickOnTop)
        f.checkBox(n)->setChecked(true);
    for (int n : untick)
        f.checkBox(n)->setChecked(false);
    QTEST(rowAfterChoice(tickedNumbers(f), row), "after");

    restoreAfterTipEditing(f, QStringLiteral("Zahlen für Berechnung wählen"),
                           QStringLiteral("Zufall"), QStringLiteral("Stopp"));
    QVERIFY(!f.findChild<QPushButton *>("BitBtn3")->isHidden());
    QVERIFY(f.findChild<QPushButton *>("BitBtn4")->isHidden());
    QCOMPARE(f.windowTitle(), QStringLiteral("Zahlen für Berechnung wählen"));
    QCOMPARE(f.boxColour(marks.value(0, 1)), TForm6::paleColour());
}

void TestTForm6::programTicksIgnoreRightButtonFlag()
{
    // after a right-button press the flag stays set; the tip editor's ticks must still hold
    TForm6 f;
    f.show();
    QVERIFY(testsupport::waitExposed(&f));
    for (int n = 1; n <= 50; ++n)
        f.setHint(n, QStringLiteral("1"));
    // With hint 1 the right press unticks box 44 and leaves the minus flag set.
    rightPress(f.checkBox(44));
    QVERIFY(f.minus());
    QVERIFY(!f.checkBox(44)->isChecked());
    f.checkBox(5)->setChecked(false);
    // Neither box 5, unticked by hand, nor the set flag may keep the ticks from matching the marks
    // exactly.
    prepareForTipEditing(f, QStringLiteral("Zufall"), QStringLiteral("Stopp"), {5, 12, 23, 34, 45});
    QCOMPARE(tickedNumbers(f), (QList<int>{5, 12, 23, 34, 45}));
    // the generator's pool the same way: ticks then weights
    for (int n = 1; n <= 50; ++n) {
        f.checkBox(n)->setChecked(n % 2 == 0);
        f.setHint(n, QString::number(n % 2 == 0 ? 2 : 0));
    }
    // Every even number, ticked with weight 2, stays ticked: 25 of 50.
    QCOMPARE(tickedNumbers(f).size(), 25);
}

// Ranges of 8, 10 and 12 euro numbers.
void TestTForm6::euroPair_data()
{
    QTest::addColumn<int>("highest");
    QTest::newRow("8 euro numbers") << 8;
    QTest::newRow("10 euro numbers") << 10;
    QTest::newRow("12 euro numbers") << 12;
}

// For each seed the expected pair is drawn from Lcg the same way: a first number, then a second
// drawn again until it differs, both returned in ascending order. Equal generator states show
// drawEuroPair used exactly as many draws. Negative seeds start Lcg from their unsigned 32-bit
// value, as std::uint32_t(seed) converts modulo 2^32.
void TestTForm6::euroPair()
{
    QFETCH(int, highest);
    QSet<int> seen;
    for (std::int32_t seed : {0, 1, -1, 424242, 987654321, 7, 99, 31337, 2022, 12345}) {
        Random::setSeed(seed);
        Lcg lcg{std::uint32_t(seed)};
        const int a = lcg.choose(highest) + 1;
        int b = lcg.choose(highest) + 1;
        while (b == a)
            b = lcg.choose(highest) + 1;
        const auto [e1, e2] = drawEuroPair(highest);
        QCOMPARE(e1, std::min(a, b));
        QCOMPARE(e2, std::max(a, b));
        QVERIFY(e1 >= 1 && e2 <= highest && e1 < e2);
        QCOMPARE(Random::state(), lcg.s);
        seen << e1 << e2;
    }
    if (highest > 8) // the whole range is used, not only 1..8
        QVERIFY(*std::max_element(seen.cbegin(), seen.cend()) > 8);
}

// home is declared first, so the temporary folder outlives the QApplication and the whole test
// run; it is handed to useTemporaryHome before the QApplication is built.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    testsupport::useTemporaryHome(home);
    QApplication app(argc, argv);
    TestTForm6 t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_tform6.moc"
