// The tip rows and the list view in the real main window, created as the program creates it.
#include "tests/pelkarun/support.h"

#include "pelkarun/core/tips/tiplist.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"
#include "platform/shell.h"
#include "platform/textcodec.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace pelkarun;

namespace {

// Colours are compared exactly: lime marks a tip number that hits the draw, and red marks a locked
// row label or the result text of a winning hit class.
const QColor kLime(0, 255, 0);
const QColor kRed(255, 0, 0);

// An editor that changes the file while the program waits for the user's answer.
class EditingShell : public platform::RecordingShell {
public:
    QByteArray edited;
    bool editFile(const QString &path) override
    {
        RecordingShell::editFile(path);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(edited);
        return true;
    }
};

// Writes the eight draw values into Zahl[1] to Zahl[8]; in these tests value 6 is 0 every time and
// values 7 and 8 are the euro numbers.
void setDraw(TForm1 *f, std::array<int, 8> z)
{
    for (size_t i = 0; i < 8; ++i)
        f->Zahl[i + 1] = z[i];
}

void setRow(TForm1 *f, int row, const QStringList &texts)
{
    for (int c = 1; c <= 7; ++c)
        f->tipEdit(row, c)->setText(texts.value(c - 1));
}

QStringList rowTexts(TForm1 *f, int row)
{
    // Reads through tipRowTexts rather than from the edits directly.
    const auto t = f->tipRowTexts(row);
    return QStringList(t.begin(), t.end());
}

QColor base(QLineEdit *e) { return e->palette().color(QPalette::Base); }
// The Base colour of the application palette is what an unmarked edit is expected to show.
QColor windowColour(QWidget *w) { return QApplication::palette(w).color(QPalette::Base); }
QColor fontColour(QLabel *l) { return l->palette().color(QPalette::WindowText); }

int statistikTotal(TForm1 *f) { return f->Statistik.total(); }

QStringList items(QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out.append(l->item(i)->text());
    return out;
}

// Counts only the shell calls that played a sound.
int soundCalls(const platform::RecordingShell &s)
{
    int n = 0;
    for (const auto &c : s.calls)
        n += c.what == QLatin1String("sound");
    return n;
}

} // namespace

class TestTipRowsWindow : public QObject, public testsupport::WindowFixture<EditingShell> {
    Q_OBJECT
    TForm1 *f = nullptr;

private slots:
    void init()
    {
        setUp(WithShell);
        f = Form1;
        QVERIFY(f);
        // sortieren must start on, because the checks below expect rows to be sorted and counted.
        QVERIFY(f->sortieren);
    }
    void cleanup()
    {
        tearDown();
        f = nullptr;
    }

    void typedTextsAreGuarded_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("sternenzahlMax");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("main 55") << 1 << 10 << "55"
                                 << "";
        QTest::newRow("main 0") << 2 << 10 << "0"
                                << "";
        QTest::newRow("main x") << 3 << 10 << "x"
                                << "";
        QTest::newRow("main 12") << 4 << 10 << "12"
                                 << "12";
        QTest::newRow("main 50") << 5 << 10 << "50"
                                 << "50";
        QTest::newRow("euro 10 of 10") << 6 << 10 << "10"
                                       << "10";
        QTest::newRow("euro 9 of 8") << 7 << 8 << "9"
                                     << "";
        QTest::newRow("euro 8 of 8") << 7 << 8 << "8"
                                     << "8";
        QTest::newRow("euro 11 of 10") << 6 << 10 << "11"
                                       << "";
    }
    // Main numbers accept 1 to 50 and euro numbers 1 to SternenzahlMax; any other typed text
    // leaves the edit empty, as "55", "0", "x", 9 of 8 and 11 of 10 show.
    void typedTextsAreGuarded()
    {
        QFETCH(int, column);
        QFETCH(int, sternenzahlMax);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        f->SternenzahlMax = sternenzahlMax;
        // The edit is found by its object name Edit<n>, with n taken from the table at index 4, so
        // the keys go through the window's own widget.
        QLineEdit *e = f->findChild<QLineEdit *>(
            QStringLiteral("Edit%1").arg(TForm1::tipEditNumbers()[4][column - 1]));
        QVERIFY(e);
        e->clear();
        QTest::keyClicks(e, typed);
        QCOMPARE(e->text(), kept);
    }

    void textsSetByProgramAreGuarded_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("kept");
        QTest::newRow("main 07") << 1 << "07"
                                 << "7";
        QTest::newRow("main blanks") << 2 << " 7 "
                                     << "7";
        QTest::newRow("main 51") << 3 << "51"
                                 << "";
        QTest::newRow("main 0") << 4 << "0"
                                << "";
        QTest::newRow("euro blanks") << 6 << " 7 "
                                     << "7";
        QTest::newRow("euro 0") << 7 << "0"
                                << "";
        QTest::newRow("euro x") << 7 << "x"
                                << "";
        QTest::newRow("euro 51") << 6 << "51"
                                 << "";
    }
    // Texts set by code pass the same guard: leading zeros and blanks are dropped, so "07" and " 7
    // " become 7, while 0, 51 or a non-number empties the edit.
    void textsSetByProgramAreGuarded()
    {
        QFETCH(int, column);
        QFETCH(QString, set);
        QFETCH(QString, kept);
        f->SternenzahlMax = 10;
        f->tipEdit(9, column)->setText(set);
        QCOMPARE(f->tipEdit(9, column)->text(), kept);
    }

    void checkMarksSortsAndCounts()
    {
        // The draw is 3 9 12 33 41 with euro numbers 5 and 7; E1 and E2 in a result name which of
        // the row's two euro numbers hit.
        setDraw(f, {3, 9, 12, 33, 41, 0, 5, 7});
        setRow(f, 1, {"40", "3", "17", "3", "9", "2", "5"});
        setRow(f, 2, {"1", "3", "20", "21", "22", "5", "7"}); // 111
        setRow(f, 3, {"1", "3", "20", "21", "22", "1", "7"}); // 110
        setRow(f, 4, {"3", "9", "20", "21", "22", "1", "2"}); // 200
        setRow(f, 5, {"3", "", "20", "21", "22", "5", "7"});  // unreadable
        f->sumLabel[5]->setText(QStringLiteral("99"));
        setRow(f, 6, {"3", "9", "20", "21", "22", "5", ""}); // euro 2 empty: 201
        setRow(f, 7,
               {"3", "20", "21", "22", "23", "7", ""}); // euro 1 = draw euro 2, euro 2 empty: 100

        QCOMPARE(f->Komplettcheck(), 310);

        // Only the five main numbers are sorted, the repeated 3 included, and the row sum is 3 + 3
        // + 9 + 17 + 40 = 72.
        QCOMPARE(rowTexts(f, 1), (QStringList{"3", "3", "9", "17", "40", "2", "5"}));
        QCOMPARE(f->sumLabel[1]->text(), QStringLiteral("72"));
        QCOMPARE(base(f->tipEdit(1, 1)), kLime);
        QCOMPARE(base(f->tipEdit(1, 2)), kLime);
        QCOMPARE(base(f->tipEdit(1, 3)), kLime);
        QCOMPARE(base(f->tipEdit(1, 4)), windowColour(f->tipEdit(1, 4)));
        QCOMPARE(base(f->tipEdit(1, 6)), windowColour(f->tipEdit(1, 6)));
        QCOMPARE(base(f->tipEdit(1, 7)), kLime);
        QCOMPARE(f->resultLabel[1]->text(), QStringLiteral("3 + E2"));
        // 3 + E2 and 1 + E1 + E2 are winning classes and show red; 1 + E2 and 2 below stay black.
        QCOMPARE(fontColour(f->resultLabel[1]), kRed);

        QCOMPARE(f->resultLabel[2]->text(), QStringLiteral("1 + E1 + E2"));
        QCOMPARE(fontColour(f->resultLabel[2]), kRed);
        QCOMPARE(f->resultLabel[3]->text(), QStringLiteral("1 + E2"));
        QCOMPARE(fontColour(f->resultLabel[3]), QColor(0, 0, 0));
        QCOMPARE(f->resultLabel[4]->text(), QStringLiteral("2"));
        QCOMPARE(fontColour(f->resultLabel[4]), QColor(0, 0, 0));

        // The unreadable row 5 stays as it was: no result, the old sum 99, no sorting and no
        // colour.
        QCOMPARE(f->resultLabel[5]->text(), QString());
        QCOMPARE(f->sumLabel[5]->text(), QStringLiteral("99"));
        QCOMPARE(rowTexts(f, 5), (QStringList{"3", "", "20", "21", "22", "5", "7"}));
        QCOMPARE(base(f->tipEdit(5, 1)), windowColour(f->tipEdit(5, 1)));

        QCOMPARE(f->resultLabel[6]->text(), QStringLiteral("2 + E1"));
        QCOMPARE(f->resultLabel[7]->text(), QStringLiteral("1"));
        QCOMPARE(base(f->tipEdit(7, 6)), windowColour(f->tipEdit(7, 6)));

        // Six rows are counted, each once in its hit class; the unreadable row is left out.
        QCOMPARE(f->Statistik[3][1], 1);
        QCOMPARE(f->Statistik[1][2], 1);
        QCOMPARE(f->Statistik[1][1], 1);
        QCOMPARE(f->Statistik[2][0], 1);
        QCOMPARE(f->Statistik[2][1], 1);
        QCOMPARE(f->Statistik[1][0], 1);
        QCOMPARE(statistikTotal(f), 6);
        // One sound for the whole check, however many rows win.
        QCOMPARE(soundCalls(*shell), 1);
        QVERIFY(shell->calls.last().target.endsWith(QLatin1String("yippee.wav")));

        // A draw change re-checks: colours follow the new draw, counts start afresh.
        setDraw(f, {10, 11, 12, 13, 14, 0, 8, 9});
        // Against a draw that none of the rows hits, the marks go, all six rows land in [0][0] and
        // no further sound plays.
        QCOMPARE(f->Komplettcheck(), 0);
        QCOMPARE(base(f->tipEdit(1, 1)), windowColour(f->tipEdit(1, 1)));
        QCOMPARE(f->Statistik[0][0], 6);
        QCOMPARE(statistikTotal(f), 6);
        QCOMPARE(soundCalls(*shell), 1);
    }

    void shownDrawChangeRechecks()
    {
        // Two draws are stored; SpeedButton5Click checks the rows against the picker's draw and
        // SpeedButton7Click against the next one.
        testsupport::writeBytes(f->drawFilePath(),
                                testsupport::recordsBytes(
                                    {testsupport::draw(QDate(2024, 3, 1), {3, 9, 12, 33, 41}, 5, 7),
                                     testsupport::draw(QDate(2024, 3, 8), {1, 2, 4, 5, 6}, 8, 9)}));
        setRow(f, 1, {"41", "3", "9", "20", "21", "5", "8"});
        f->DateTimePicker1->setDate(QDate(2024, 3, 1));
        f->SpeedButton5Click(nullptr);
        QCOMPARE(f->resultLabel[1]->text(), QStringLiteral("3 + E1"));
        QCOMPARE(base(f->tipEdit(1, 6)), kLime);
        QCOMPARE(rowTexts(f, 1).mid(0, 5), (QStringList{"3", "9", "20", "21", "41"}));

        f->SpeedButton7Click(nullptr);
        // Against 1 2 4 5 6 with euro numbers 8 and 9, only the row's second euro number, 8, hits.
        QCOMPARE(f->resultLabel[1]->text(), QStringLiteral("0 + E2"));
        QCOMPARE(base(f->tipEdit(1, 1)), windowColour(f->tipEdit(1, 1)));
        QCOMPARE(base(f->tipEdit(1, 6)), windowColour(f->tipEdit(1, 6)));
        QCOMPARE(base(f->tipEdit(1, 7)), kLime);
        QCOMPARE(f->Statistik[0][1], 1);

        // In the list mode the list is checked instead, the rows stay as they were.
        f->setTipListLines({QStringLiteral("3\t9\t12\t33\t41\t\t\t5\t7")});
        f->ListenansichtOhneClick(nullptr);
        // ListenansichtOhneClick adds row 1 below the list line; the list results are those
        // against the first draw (the line hits it fully, row 1 gets 3+1), while resultLabel[1]
        // keeps its earlier text.
        f->SpeedButton6Click(nullptr);
        QCOMPARE(items(f->Gewinne), (QStringList{"5+2", "3+1"}));
        QCOMPARE(f->resultLabel[1]->text(), QStringLiteral("0 + E2"));
    }

    // With no filled row nothing is counted; with sortieren off Komplettcheck returns 0, clears
    // the preset count of 4 and leaves the row unsorted and without a result.
    void checkOffOrEmpty()
    {
        setDraw(f, {3, 9, 12, 33, 41, 0, 5, 7});
        QCOMPARE(f->Komplettcheck(), 0);
        QCOMPARE(statistikTotal(f), 0);

        setRow(f, 1, {"40", "3", "17", "3", "9", "2", "5"});
        f->Statistik[2][2] = 4;
        f->sortieren = false;
        QCOMPARE(f->Komplettcheck(), 0);
        QCOMPARE(statistikTotal(f), 0);
        QCOMPARE(rowTexts(f, 1), (QStringList{"40", "3", "17", "3", "9", "2", "5"}));
        QCOMPARE(f->resultLabel[1]->text(), QString());
        // sortieren is set back on before the test ends.
        f->sortieren = true;
    }

    void leavingAnEditChecks()
    {
        setDraw(f, {3, 9, 12, 33, 41, 0, 5, 7});
        // Row 1 with 9 3 4 5 6 hits 3 and 9, which gives the result 2 once the check runs.
        setRow(f, 1, {"9", "3", "4", "5", "6", "", ""});
        // The focus moving on to another control of the window is leaving the edit.
        QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
        // A focus-out for a popup does not count as leaving the edit and leaves the result empty.
        QCoreApplication::sendEvent(f->tipEdit(1, 1), &popup);
        QCOMPARE(f->resultLabel[1]->text(), QString());
        QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(f->tipEdit(1, 1), &tab);
        QCOMPARE(f->resultLabel[1]->text(), QStringLiteral("2"));
        QCOMPARE(rowTexts(f, 1).mid(0, 5), (QStringList{"3", "4", "5", "6", "9"}));
    }

    void lockByClickingTheRowLabel()
    {
        QVERIFY(!f->isLocked(3));
        // A click on the row label toggles the lock; a locked row's label turns red and an
        // unlocked one takes the palette's text colour again.
        QTest::mouseClick(f->rowLabel[3], Qt::LeftButton);
        QVERIFY(f->isLocked(3));
        QCOMPARE(fontColour(f->rowLabel[3]), kRed);
        QTest::mouseClick(f->rowLabel[3], Qt::LeftButton);
        QVERIFY(!f->isLocked(3));
        QCOMPARE(fontColour(f->rowLabel[3]),
                 QApplication::palette(f->rowLabel[3]).color(QPalette::WindowText));
    }

    void clearKeepsLockedRows()
    {
        setDraw(f, {3, 9, 12, 33, 41, 0, 5, 7});
        setRow(f, 1, {"3", "9", "12", "20", "21", "5", "7"});
        setRow(f, 2, {"3", "9", "12", "20", "21", "5", "7"});
        f->Komplettcheck();
        QTest::mouseClick(f->rowLabel[2], Qt::LeftButton);
        QVERIFY(f->isLocked(2));

        // Clearing asks first; No keeps every row, Yes empties the unlocked rows with their marks,
        // results and sums, while locked row 2 keeps its texts, lime marks and result.
        prompts->answer(platform::No);
        f->SpeedButton11->click();
        QCOMPARE(prompts->entries.size(), 1);
        QCOMPARE(prompts->entries[0].text, f->messageText(Msg::DeleteTipsQuestion));
        QCOMPARE(prompts->entries[0].title, f->messageText(Msg::DeleteTipsTitle));
        QCOMPARE(f->tipEdit(1, 1)->text(), QStringLiteral("3"));

        prompts->answer(platform::Yes);
        f->SpeedButton11->click();
        QCOMPARE(rowTexts(f, 1), QStringList(7, QString()));
        QCOMPARE(base(f->tipEdit(1, 1)), windowColour(f->tipEdit(1, 1)));
        QCOMPARE(f->resultLabel[1]->text(), QString());
        QCOMPARE(f->sumLabel[1]->text(), QString());
        QCOMPARE(rowTexts(f, 2), (QStringList{"3", "9", "12", "20", "21", "5", "7"}));
        QCOMPARE(base(f->tipEdit(2, 1)), kLime);
        QCOMPARE(f->resultLabel[2]->text(), QStringLiteral("3 + E1 + E2"));

        // While the generator runs nothing is asked.
        f->BitBtn4->setText(f->messageText(Msg::Stop));
        QTest::mouseClick(f->rowLabel[2], Qt::LeftButton);
        f->SpeedButton11->click();
        QCOMPARE(prompts->entries.size(), 2);
        QCOMPARE(rowTexts(f, 2), QStringList(7, QString()));
    }

    void listViewSwitchAndCheck()
    {
        setDraw(f, {1, 2, 3, 4, 5, 0, 6, 7});
        setRow(f, 1, {"1", "2", "3", "4", "5", "6", "7"});
        setRow(f, 2, {"", "2", "3", "4", "5", "6", "7"}); // first edit empty: never appended
        setRow(f, 3, {"1", "20", "30", "40", "45", "", ""});
        f->setTipListLines({QStringLiteral("10\t20\t30\t40\t45\t\t\t6\t8")});

        // No to the first question: only checked.
        prompts->answer(platform::No);
        // Switching to list mode asks whether to take over the rows; No only checks the list.
        QTest::mouseClick(f->Listenansicht, Qt::LeftButton);
        QVERIFY(f->listMode());
        QCOMPARE(prompts->entries.size(), 1);
        QCOMPARE(prompts->entries[0].text, f->messageText(Msg::TransferTipsQuestion));
        QCOMPARE(items(f->Gewinne), QStringList{"0+1"});

        // Yes, No: the filled rows are appended.
        prompts->answer(platform::Yes);
        prompts->answer(platform::No);
        // Called directly while list mode is already on, the click asks again; row 3's empty euro
        // fields stay empty fields in its line.
        f->ListenansichtClick(f->Listenansicht);
        QCOMPARE(items(f->Gewinnzahlen),
                 (QStringList{"10\t20\t30\t40\t45\t\t\t6\t8", "1\t2\t3\t4\t5\t\t\t6\t7",
                              "1\t20\t30\t40\t45\t\t\t\t"}));
        // Each list line gets its result, 0+1, 5+2 for row 1 and 1 for row 3, and each is counted
        // in Statistik.
        QCOMPARE(items(f->Gewinne), (QStringList{"0+1", "5+2", "1"}));
        QCOMPARE(f->Statistik[5][2], 1);
        QCOMPARE(f->Statistik[0][1], 1);
        QCOMPARE(f->Statistik[1][0], 1);
        QCOMPARE(statistikTotal(f), 3);
        QVERIFY(soundCalls(*shell) >= 1);

        // Yes, Yes: only the filled rows.
        prompts->answer(platform::Yes);
        prompts->answer(platform::Yes);
        f->ListenansichtClick(f->Listenansicht);
        QCOMPARE(items(f->Gewinnzahlen),
                 (QStringList{"1\t2\t3\t4\t5\t\t\t6\t7", "1\t20\t30\t40\t45\t\t\t\t"}));
        // With the list replaced by the two rows, only those two lines are counted.
        QCOMPARE(f->Listengewinncheck(nullptr), 511);
        QCOMPARE(statistikTotal(f), 2);

        // Selection link.
        f->Gewinnzahlen->setCurrentRow(1);
        // Selecting a line in either list selects the same line in the other.
        QCOMPARE(f->Gewinne->currentRow(), 1);
        f->Gewinne->setCurrentRow(0);
        QCOMPARE(f->Gewinnzahlen->currentRow(), 0);

        // A new list check (a change of the shown draw) keeps the selection in the tip list.
        f->Gewinnzahlen->setCurrentRow(1);
        // A new check keeps the tip list's current and selected line.
        f->Listengewinncheck(nullptr);
        QCOMPARE(f->Gewinnzahlen->currentRow(), 1);
        QVERIFY(f->Gewinnzahlen->item(1)->isSelected());
        f->Gewinnzahlen->setCurrentRow(0);
        QCOMPARE(f->Gewinne->currentRow(), 0);

        // Back to the rows: the list keeps its lines, the rows are unchanged.
        QTest::mouseClick(f->Standardansicht, Qt::LeftButton);
        // Leaving list mode hides both lists and the editor button and keeps the list lines.
        QVERIFY(!f->listMode());
        QVERIFY(f->Gewinnzahlen->isHidden() && f->Gewinne->isHidden()
                && f->SpeedButton28->isHidden());
        QCOMPARE(f->Gewinnzahlen->count(), 2);
        QCOMPARE(rowTexts(f, 1), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));

        // Without questions.
        prompts->clear();
        // Without questions, filled rows 1 and 3 are appended to the two lines and all four are
        // checked.
        f->ListenansichtOhneClick(nullptr);
        QVERIFY(f->listMode());
        QVERIFY(prompts->entries.isEmpty());
        QCOMPARE(f->Gewinnzahlen->count(), 4);
        QCOMPARE(f->Gewinne->count(), 4);

        // Clear in the list mode empties both lists and leaves the rows.
        prompts->answer(platform::Yes);
        // One Yes empties both lists and leaves the rows alone.
        f->SpeedButton11->click();
        QCOMPARE(f->Gewinnzahlen->count(), 0);
        QCOMPARE(f->Gewinne->count(), 0);
        QCOMPARE(rowTexts(f, 1), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    }

    void externalEditor()
    {
        f->ListenansichtOhneClick(nullptr);
        f->setTipListLines({QStringLiteral("1\t2\t3\t4\t5\t\t\t6\t7")});
        f->Listengewinncheck(nullptr);
        shell->edited = "8\t9\t10\t11\t12\t\t\t1\t2\r\n13\t14\t15\t16\t17\t\t\t3\t4\r\n";
        prompts->answer(platform::Yes);
        // SpeedButton28 writes the list to Home/gewinnzahlen.txt, opens it in the editor and asks
        // whether to reload; Yes reads the edited file back.
        QTest::mouseClick(f->SpeedButton28, Qt::LeftButton);
        QCOMPARE(shell->calls.last().what, QStringLiteral("editFile"));
        QCOMPARE(shell->calls.last().target, f->Home + QStringLiteral("gewinnzahlen.txt"));
        QCOMPARE(prompts->entries.last().text, f->messageText(Msg::ReloadTipListQuestion));
        QCOMPARE(items(f->Gewinnzahlen),
                 (QStringList{"8\t9\t10\t11\t12\t\t\t1\t2", "13\t14\t15\t16\t17\t\t\t3\t4"}));
        QCOMPARE(f->Gewinne->count(), 1); // results wait for the next check

        shell->edited = "nothing";
        prompts->answer(platform::No);
        // On No the list keeps its two lines, whatever the file holds now.
        f->SpeedButton28Click(nullptr);
        QCOMPARE(f->Gewinnzahlen->count(), 2);

        // A list file that cannot be written: the error is shown, no editor starts, the list stays.
        const QString path = f->Home + QStringLiteral("gewinnzahlen.txt");
        QVERIFY(QFile::remove(path));
        // A directory in place of the list file makes writing fail.
        QVERIFY(QDir().mkpath(path));
        const auto callsBefore = shell->calls.size();
        prompts->answer(platform::Ok);
        f->SpeedButton28Click(nullptr);
        QCOMPARE(shell->calls.size(), callsBefore);
        // The error comes with an Ok button only.
        QCOMPARE(prompts->entries.last().buttons, platform::Buttons(platform::Ok));
        QVERIFY(!prompts->entries.last().text.isEmpty());
        QCOMPARE(f->Gewinnzahlen->count(), 2);
        // The directory is removed so the path can hold a file again.
        QVERIFY(QDir(path).removeRecursively());
    }

    void listKeptAcrossRestart()
    {
        f->ListenansichtOhneClick(nullptr);
        f->setTipListLines({QStringLiteral("1\t2\t3\t4\t5\t\t\t6\t7"),
                            QStringLiteral("8\t9\t10\t11\t12\t\t\t1\t2")});
        // Closing writes the list to gewinnzahlen.txt and the same text to gewinnzahlen.ztp, each
        // line ending in CRLF.
        f->close();
        const QString txt = f->Home + QStringLiteral("gewinnzahlen.txt");
        const QString ztp = f->Home + QStringLiteral("gewinnzahlen.ztp");
        QCOMPARE(platform::readTextFile(txt).value(),
                 QStringLiteral("1\t2\t3\t4\t5\t\t\t6\t7\r\n8\t9\t10\t11\t12\t\t\t1\t2\r\n"));
        QCOMPARE(platform::readTextFile(ztp), platform::readTextFile(txt));

        destroyWindows();
        // Recreating the windows as the program does brings back list mode and the lines, which
        // are checked at once.
        createWindows();
        f = Form1;
        QVERIFY(f->listMode());
        QCOMPARE(items(f->Gewinnzahlen),
                 (QStringList{"1\t2\t3\t4\t5\t\t\t6\t7", "8\t9\t10\t11\t12\t\t\t1\t2"}));
        QCOMPARE(f->Gewinne->count(), 2);

        // An emptied list is saved empty, so the deleted tips stay deleted.
        prompts->answer(platform::Yes);
        f->SpeedButton11->click();
        QCOMPARE(f->Gewinnzahlen->count(), 0);
        // Closing with an emptied list writes both files empty, so the reopened window shows no
        // lines.
        f->close();
        destroyWindows();
        createWindows();
        f = Form1;
        QVERIFY(f->listMode());
        QCOMPARE(f->Gewinnzahlen->count(), 0);
        QCOMPARE(QFileInfo(txt).size(), 0);
        QCOMPARE(QFileInfo(ztp).size(), 0);
    }
};

// The macro supplies main for this test class.
PELKARUN_TEST_MAIN(TestTipRowsWindow)

#include "tst_tiprows_window.moc"
