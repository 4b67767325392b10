// The main window's tip files, listing and hand-over start.
#include "support/waiting.h"
#include "tests/pelkarun/support.h"

#include "pelkarun/core/handover/tipfile.h"
#include "pelkarun/ui/handover/tabgabeform.h"
#include "pelkarun/ui/mainwindow/fileopening.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"
#include "platform/secretstore.h"
#include "platform/shell.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

using namespace pelkarun;

namespace {
// Returns empty bytes when the file cannot be opened, so a missing file fails any comparison with
// expected content.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fills columns 1 to 7 of a tip row; columns past the end of the list become empty through
// value().
void setRow(TForm1 &w, int row, const QStringList &texts)
{
    for (int c = 1; c <= 7; ++c)
        w.tipEdit(row, c)->setText(texts.value(c - 1));
}

QStringList rowTexts(TForm1 &w, int row)
{
    QStringList out;
    for (int c = 1; c <= 7; ++c)
        out << w.tipEdit(row, c)->text();
    return out;
}

// Finds the button by object name on TabSheet1 of the global Form1; if it is missing, QVERIFY2
// records the failure and returns from this helper only.
void click(const char *name)
{
    auto *b = Form1->TabSheet1->findChild<QAbstractButton *>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    b->click();
}
} // namespace

// Each test gets fresh windows from setUp(WithShell) with scripted prompts and a recording shell;
// w() is the global main window.
class TestTipFilesWindow : public QObject, public testsupport::WindowFixture<> {
    Q_OBJECT

    TForm1 &w() { return *Form1; }

private slots:
    // The keyring is switched off so SecretStore stays away from the system keyring for the whole
    // run.
    void initTestCase() { platform::SecretStore::setKeyringEnabled(false); }

    void init()
    {
        setUp(WithShell);
        prompts->clear();
        shell->calls.clear();
        // With the picker on 24 March 2017 the dialogs propose the tip file name 20170331.ztp,
        // which several tests expect.
        w().DateTimePicker1->setDate(QDate(2017, 3, 24));
    }
    void cleanup() { tearDown(); }

    // Rows 2 and 5 become the first and second lines, comma-separated with CRLF, and empty rows
    // are left out; the save dialog proposes Tipps/20170331.ztp and the chosen path is kept in
    // SaveDialog1FileName.
    void saveAndLoadRows()
    {
        setRow(w(), 2, {"3", "14", "25", "36", "47", "2", "9"});
        setRow(w(), 5, {"1", "2", "3", "4", "5", "6", "7"});
        const QString path = w().Home + QStringLiteral("Tipps/meine.ztp");
        prompts->answer(path);
        click("SpeedButton15");
        QCOMPARE(prompts->entries.size(), 1);
        QCOMPARE(prompts->entries.first().kind, platform::ScriptedPrompter::Kind::SaveFile);
        QCOMPARE(prompts->entries.first().proposal,
                 w().Home + QStringLiteral("Tipps/20170331.ztp"));
        QCOMPARE(readAll(path), QByteArray("3,14,25,36,47,2,9\r\n1,2,3,4,5,6,7\r\n"));
        QCOMPARE(w().SaveDialog1FileName, path);

        setRow(w(), 12, {"9", "10", "11", "12", "13", "3", "4"});
        // Row 12 is locked before loading; afterwards rows 3 to 12, the locked row included, are
        // empty and the two file lines fill rows 1 and 2.
        w().setLocked(12, true);
        prompts->clear();
        prompts->answer(path);
        prompts->answer(platform::No); // the clearing question: the rows are written all the same
        click("SpeedButton16");
        QCOMPARE(prompts->entries.first().kind, platform::ScriptedPrompter::Kind::OpenFile);
        QCOMPARE(prompts->entries.first().proposal, path); // the last file name is proposed
        QCOMPARE(prompts->entries.at(1).text,
                 w().messageText(Msg::DeleteTipsQuestion)); // the rows were cleared first
        QCOMPARE(prompts->entries.size(), 3); // then the draw is shown again (none stored here)
        QCOMPARE(rowTexts(w(), 1), QStringList({"3", "14", "25", "36", "47", "2", "9"}));
        QCOMPARE(rowTexts(w(), 2), QStringList({"1", "2", "3", "4", "5", "6", "7"}));
        for (int r = 3; r <= 12; ++r)
            QCOMPARE(rowTexts(w(), r).join(QString()), QString());
    }

    // A cancelled open dialog leaves the rows untouched.
    void loadCancelledChangesNothing()
    {
        setRow(w(), 1, {"3", "14", "25", "36", "47", "2", "9"});
        prompts->cancel();
        click("SpeedButton16");
        QCOMPARE(rowTexts(w(), 1).first(), QStringLiteral("3"));
    }

    // In list mode the list lines are saved as they stand, tabs and the two empty fields included.
    void listModeSavesAndFoldsOnLoad()
    {
        w().setListMode(true);
        w().Gewinnzahlen->addItems({QStringLiteral("3\t14\t25\t36\t47\t\t\t2\t9")});
        const QString path = w().Home + QStringLiteral("Tipps/liste.ztp");
        prompts->answer(path);
        click("SpeedButton15");
        QCOMPARE(readAll(path), QByteArray("3\t14\t25\t36\t47\t\t\t2\t9\r\n"));

        // Loading accepts blanks, commas and tabs as separators and trims each line; a line
        // becomes seven tab-separated numbers, without the two empty fields a saved line has.
        testsupport::writeBytes(path, "3 14  25,36\t47 2 9\r\n 1,2,3,4,5,6,7 \r\n");
        prompts->answer(path);
        click("SpeedButton16");
        QCOMPARE(w().Gewinnzahlen->count(), 2);
        QCOMPARE(w().Gewinnzahlen->item(0)->text(), QStringLiteral("3\t14\t25\t36\t47\t2\t9"));
        QCOMPARE(w().Gewinnzahlen->item(1)->text(), QStringLiteral("1\t2\t3\t4\t5\t6\t7"));
    }

    void doubleClickOnTheListSavesAndOpens_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("saved") << true;
        QTest::newRow("dialog cancelled, the proposed file is there") << false;
    }
    // A double click on the list saves it and opens a file through the shell: the chosen file when
    // the dialog is confirmed, or the proposed 20170331.ztp when it is cancelled and that file
    // exists.
    void doubleClickOnTheListSavesAndOpens()
    {
        QFETCH(bool, confirm);
        w().setListMode(true);
        w().Gewinnzahlen->addItems({QStringLiteral("3\t14\t25\t36\t47\t\t\t2\t9")});
        const QString chosen = w().Home + QStringLiteral("Tipps/doppel.ztp");
        const QString proposed = w().Home + QStringLiteral("Tipps/20170331.ztp");
        if (confirm) {
            prompts->answer(chosen);
        } else {
            testsupport::writeBytes(proposed, "1,2,3,4,5,6,7\r\n");
            prompts->cancel();
        }
        QWidget *viewport = w().Gewinnzahlen->viewport();
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(5, viewport->height() - 5));
        // Every scripted answer must be used up, and the save dialog must be the only prompt.
        QCOMPARE(prompts->pendingAnswers(), 0);
        QCOMPARE(prompts->entries.size(), 1);
        QVERIFY(!prompts->entries.first()
                     .confirmOverwrite); // a tip file is replaced without a question
        QCOMPARE(QFile::exists(chosen), confirm);
        if (confirm)
            QCOMPARE(readAll(chosen), QByteArray("3\t14\t25\t36\t47\t\t\t2\t9\r\n"));
        QCOMPARE(shell->calls.size(), 1);
        QCOMPARE(shell->calls.first().what, QStringLiteral("openFile"));
        QCOMPARE(shell->calls.first().target, confirm ? chosen : proposed);
    }

    // A file that is not there, or no program that starts for it: the user is told in German,
    // and nothing is asked after the failed start.
    void failedOpeningIsTold_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("programStarts");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("file");
        // Each message template takes the full path as %1, and file is relative to Home; only the
        // cancel case has no shell call, since there is no file to open.
        QTest::newRow("double click, cancelled, no proposed file")
            << "cancel" << true << QString::fromUtf8(kFileNotThereText) << "Tipps/20170331.ztp";
        QTest::newRow("double click, saved, no program")
            << "save" << false << QString::fromUtf8(kNoProgramToOpenText) << "Tipps/doppel.ztp";
        QTest::newRow("Tipp ausdrucken, no program")
            << "listing" << false << QString::fromUtf8(kNoProgramToOpenText) << "Tipp.txt";
        QTest::newRow("Tippliste bearbeiten, no editor")
            << "edit" << false << QString::fromUtf8(kNoEditorText) << "gewinnzahlen.txt";
    }
    void failedOpeningIsTold()
    {
        QFETCH(QString, action);
        QFETCH(bool, programStarts);
        QFETCH(QString, message);
        QFETCH(QString, file);
        // shell->result decides whether the shell reports the program as started.
        shell->result = programStarts;
        const QString path = w().Home + file;
        // The listing button works on the rows, so only that case turns list mode off.
        w().setListMode(action != QLatin1String("listing"));
        w().Gewinnzahlen->addItems({QStringLiteral("3\t14\t25\t36\t47\t\t\t2\t9")});
        setRow(w(), 1, {"3", "14", "25", "36", "47", "2", "9"});
        // The window is shown and exposed so the clicks reach visible, enabled widgets as a user's
        // would.
        w().show();
        QVERIFY(testsupport::waitExposed(&w()));
        auto press = [](QWidget *b) {
            QVERIFY(b && b->isVisible() && b->isEnabled());
            QTest::mouseClick(b, Qt::LeftButton);
        };
        if (action == QLatin1String("cancel") || action == QLatin1String("save")) {
            if (action == QLatin1String("save"))
                prompts->answer(path);
            else
                prompts->cancel();
            QWidget *viewport = w().Gewinnzahlen->viewport();
            QVERIFY(viewport->isVisible());
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(5, 5));
        } else if (action == QLatin1String("listing")) {
            press(w().TabSheet1->findChild<QAbstractButton *>(QStringLiteral("BitBtn7")));
        } else {
            press(w().SpeedButton28);
        }
        const auto &entries = prompts->entries;
        QVERIFY(!entries.isEmpty());
        // The last prompt is the error; nothing follows it (no reload question).
        QCOMPARE(entries.last().title, QStringLiteral("Fehler / Error"));
        QCOMPARE(entries.last().text, message.arg(path));
        // No prompt may be the reload question of the editor path, not even in the edit case.
        for (const auto &e : entries)
            QVERIFY2(e.text != w().messageText(Msg::ReloadTipListQuestion), qPrintable(e.text));
        QCOMPARE(shell->calls.size(), action == QLatin1String("cancel") ? 0 : 1);
    }

    // A plain file named blocker sits where the chosen path needs a directory, so the save fails
    // and a second prompt names the path.
    void failedSaveIsReported()
    {
        setRow(w(), 1, {"3", "14", "25", "36", "47", "2", "9"});
        testsupport::writeBytes(w().Home + QStringLiteral("blocker"), "x");
        prompts->answer(w().Home + QStringLiteral("blocker/a.ztp"));
        click("SpeedButton15");
        QCOMPARE(prompts->entries.size(), 2);
        QVERIFY(prompts->entries.at(1).text.contains(QStringLiteral("blocker/a.ztp")));
    }

    // Only row 2 is filled, and the listing keeps its row number, " 2. Tipp:"; Tipp.txt is then
    // opened through the shell.
    void listingOpensTippTxt()
    {
        setRow(w(), 2, {"3", "14", "25", "36", "47", "2", "9"});
        click("BitBtn7");
        const QString path = w().Home + QStringLiteral("Tipp.txt");
        const QStringList lines = QString::fromUtf8(readAll(path)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 5); // three heading lines, one tip, the final line end
        QVERIFY(lines.at(0).startsWith(QStringLiteral("Tarvelins Lotto-Tipp für ")));
        QCOMPARE(lines.at(3),
                 QStringLiteral(" 2. Tipp:  3   14   25   36   47   Eurozahl:  2    9"));
        QCOMPARE(shell->calls.size(), 1);
        QCOMPARE(shell->calls.first().what, QStringLiteral("openFile"));
        QCOMPARE(shell->calls.first().target, path);
    }

    // An empty euro field stops the listing with one message: no Tipp.txt and no shell call.
    void listingRefusesNonNumbers()
    {
        setRow(w(), 1, {"3", "14", "25", "36", "47", "2", ""});
        click("BitBtn7");
        QCOMPARE(prompts->entries.size(), 1);
        QVERIFY(shell->calls.isEmpty());
        QVERIFY(!QFile::exists(w().Home + QStringLiteral("Tipp.txt")));
    }

    void handOverWritesTheTipFileFirst_data()
    {
        QTest::addColumn<bool>("menu");
        QTest::newRow("button Valdrix") << false;
        QTest::newRow("menu Abgeben") << true;
    }
    // The button and the menu entry both write the tip file under the date name first and hand
    // that path to AbgabeForm.
    void handOverWritesTheTipFileFirst()
    {
        QFETCH(bool, menu);
        const QByteArray path = qgetenv("PATH");
        // PATH points nowhere during the click; the test expects the install question, answered
        // No, and no shell call.
        qputenv("PATH", "/nonexistent");
        setRow(w(), 1, {"3", "14", "25", "36", "47", "2", "9"});
        prompts->answer(platform::No);
        if (menu)
            w().Abgeben1->trigger();
        else
            click("OnlineTipp");
        // PATH is set back before any check, so a failing comparison cannot leave it changed.
        qputenv("PATH", path);
        const QString tipFile = w().Home + QStringLiteral("Tipps/20170331.ztp");
        QCOMPARE(readAll(tipFile), QByteArray("3,14,25,36,47,2,9\r\n"));
        QCOMPARE(AbgabeForm->dateiname, tipFile);
        QCOMPARE(w().SaveDialog1FileName, tipFile);
        QCOMPARE(prompts->entries.size(), 1);
        QCOMPARE(prompts->entries.first().text, QStringLiteral("Tarvelins Valdrix installieren?"));
        // CheckBox3 is expected checked only from Tuesday to Friday, judged by today's date, not
        // the picker's.
        const int dow = QDate::currentDate().dayOfWeek();
        QCOMPARE(AbgabeForm->findChild<QCheckBox *>(QStringLiteral("CheckBox3"))->isChecked(),
                 dow >= 2 && dow <= 5);
        QVERIFY(shell->calls.isEmpty());
    }
};

// The macro supplies main for this test class.
PELKARUN_TEST_MAIN(TestTipFilesWindow)
#include "tst_tipfiles_window.moc"
