// The language menu through the program's windows: switching, the base file's writer and the
// loader's rules on the real component order, the shipped translations, and the stored choice.
#include "tests/pelkarun/support.h"

#include "pelkarun/core/common/languagefiles.h"
#include "pelkarun/ui/generation/statisticschart.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/languagewalk.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "pelkarun/ui/mainwindow/tform3.h"
#include "pelkarun/ui/mainwindow/tform6.h"
#include "platform/prompter.h"
#include "platform/textcodec.h"
#include "support/waiting.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using namespace pelkarun;

namespace {
QString land() { return testsupport::home() + QStringLiteral("land/"); }

// Every caption and hint the files reach, the option items and the message table.
QStringList snapshot()
{
    // Collects one line per translatable component as "owner/name=caption|hint", then
    // "objectName=text" for each button of both option groups, then "index=text" for each message.
    // Comparing two snapshots as lists catches any change to a reached text, and also any change
    // of order.
    QStringList out;
    for (const TranslatableComponent &c : translatableComponents(Form1->applicationForms()))
        out << c.owner + QLatin1Char('/') + c.name + QLatin1Char('=') + componentCaption(c)
                   + QLatin1Char('|') + componentHint(c);
    for (QButtonGroup *g : {Form1->RadioGroup1Items, Form1->RadioGroup2Items})
        for (QAbstractButton *b : g->buttons())
            out << b->objectName() + QLatin1Char('=') + b->text();
    for (int i = 0; i < Msg::Count; ++i)
        out << QString::number(i) + QLatin1Char('=') + Form1->messageText(i);
    return out;
}

// Writes the lines as the bytes encodeAnsiLines produces, not as UTF-8, so test files are built in
// the same byte form the writer's helpers produce.
void writeLines(const QString &path, const QStringList &lines)
{
    testsupport::writeBytes(path, encodeAnsiLines(lines));
}

// One base-file entry is five lines: owner, component name, caption, hint and character set, with
// the character set "1" unless given. A base file is a plain run of such blocks.
QStringList entryLines(const QString &owner, const QString &name, const QString &caption,
                       const QString &hint, const QString &charset = QStringLiteral("1"))
{
    return {owner, name, caption, hint, charset};
}

// The language files as the program ships them.
QString shippedLand() { return QStringLiteral(TARVELIN_SOURCE_DIR "/pelkarun/resources/land/"); }

// "owner/name" of every entry of a base file, in its order.
QStringList entryNames(const QStringList &base)
{
    QStringList out;
    for (qsizetype i = 0; i + 1 < base.size(); i += 5)
        out << base.at(i).trimmed() + QLatin1Char('/') + base.at(i + 1).trimmed();
    return out;
}

// Every control that a shipped language's files name, compared with what it shows: one line per
// control whose caption or hint differs from the files (its translation, else the base file).
QStringList differencesFromShippedFiles(const QString &code)
{
    const auto base = readLanguageFile(shippedLand() + QStringLiteral("Pelkarun.txt"));
    // Without the shipped base file the result is one line rather than an empty list, so a
    // caller's comparison with an empty list fails.
    if (!base)
        return {QStringLiteral("no shipped base file")};
    // The translation may be missing, as for German. The expected texts then come from the base
    // file itself.
    const auto translation =
        readLanguageFile(shippedLand() + QStringLiteral("Pelkarun.txt.") + code);
    QHash<QString, TranslatableComponent> byName;
    for (const TranslatableComponent &c : translatableComponents(Form1->applicationForms()))
        byName.insert(c.owner + QLatin1Char('/') + c.name, c);
    QStringList out;
    const QStringList names = entryNames(*base);
    for (int i = 0; i < names.size(); ++i) {
        const auto found = byName.constFind(names.at(i));
        if (found == byName.constEnd()) {
            out << names.at(i) + QStringLiteral(": no such control");
            continue;
        }
        const TranslatableComponent &c = *found;
        const QString caption =
            unescapeLine(translation ? translation->value(2 * i) : base->value(5 * i + 2));
        const QString hint =
            unescapeLine(translation ? translation->value(2 * i + 1) : base->value(5 * i + 3));
        const int tag = c.object->property(kTagProperty).toInt();
        // A component tagged 8 is skipped entirely, matching tagsKeepTexts, where such a button
        // keeps both caption and hint.
        if (tag == 8)
            continue;
        // Captions are not compared for edits, panels, or labels with a non-zero tag. These keep
        // their own caption, while their hint is still compared below.
        const bool takesCaption = c.kind != ComponentKind::Edit && c.kind != ComponentKind::Panel
                                  && !(c.kind == ComponentKind::Label && tag != 0);
        if (takesCaption && componentCaption(c) != caption)
            out << names.at(i)
                       + QStringLiteral(" shows \"%1\", not \"%2\"")
                             .arg(componentCaption(c), caption);
        // For a menu item an empty expected hint counts as met whatever the action's tool tip
        // says. Only a non-empty hint is checked against toolTip().
        const QString shownHint =
            c.kind == ComponentKind::MenuItem
                ? (hint.isEmpty() ? hint : static_cast<QAction *>(c.object.data())->toolTip())
                : componentHint(c);
        if (shownHint != hint)
            out << names.at(i) + QStringLiteral(" hints \"%1\", not \"%2\"").arg(shownHint, hint);
    }
    return out;
}

// number must be one languageByNumber knows. The returned pointer is used without a check.
QString code(int number) { return QString::fromLatin1(languageByNumber(number)->code); }

QStringList shippedMessages(int number)
{
    // A missing or unreadable message file yields an empty list, which callers check by size
    // before indexing.
    return readLanguageFile(shippedLand() + QStringLiteral("meldungen.txt.") + code(number))
        .value_or(QStringList());
}

// Clicks a tab as a user does: on the tab bar, which must be visible and enabled.
void clickTab(QTabWidget *tabs, int index)
{
    // A failed QVERIFY in this helper records the failure and only leaves the helper. The test
    // body goes on afterwards.
    QTabBar *bar = tabs->tabBar();
    QVERIFY(bar->isVisible() && bar->isEnabled());
    // Clicks the middle of the tab's rectangle, then checks that the click really changed the
    // current page.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QCOMPARE(tabs->currentIndex(), index);
}

void clickButton(QAbstractButton *b)
{
    QVERIFY(b);
    QVERIFY(b->isVisible() && b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

// Chooses an item of the language menu as the user does.
void chooseLanguage(int number)
{
    // languageItem is indexed by language number, starting at 1. The action is triggered directly
    // rather than through the open menu, but a hidden or disabled item, or a hidden menu, still
    // fails the test.
    QAction *item = Form1->languageItem[number];
    QVERIFY(item->isVisible() && item->isEnabled());
    QVERIFY(Form1->SpracheLanguage1->menuAction()->isVisible());
    item->trigger();
}

// Opens the number-choice dialog through the first row's editor button; while it is open,
// inside runs, then the dialog is closed with its abort button.
void withNumberChoiceDialog(const std::function<void(TForm6 *)> &inside)
{
    // seen must be true once the editor click returns. The dialog therefore opens and closes
    // inside the click's handling, and the 5 ms timer is what runs the checks in that time. seen
    // also keeps inside from running twice.
    bool seen = false;
    QTimer poll;
    poll.setInterval(5);
    // The timer is the connection's context, so the lambda cannot run after poll goes out of
    // scope.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto *dialog = qobject_cast<TForm6 *>(QApplication::activeModalWidget());
        if (!dialog || seen || !dialog->isVisible())
            return;
        seen = true;
        poll.stop();
        QVERIFY(testsupport::waitExposed(dialog));
        inside(dialog);
        // BitBtn2 is the dialog's abort button, closing it without keeping changes made in inside.
        clickButton(dialog->findChild<QPushButton *>(QStringLiteral("BitBtn2")));
        if (dialog->isVisible())
            dialog->reject(); // a failed check above must not leave the dialog open
    });
    poll.start();
    // Index 1 of editorButton is the first row's button.
    QWidget *editor = Form1->editorButton[1];
    QVERIFY(editor->isVisible() && editor->isEnabled());
    QTest::mouseClick(editor, Qt::LeftButton, {}, editor->rect().center());
    QVERIFY(seen);
}
} // namespace

// Each test starts from fresh folders, a new scripted prompter and newly built windows, and
// cleanup destroys them again. prompts hands out the answers queued with answer() and records each
// dialog in entries.
class TestLanguages : public QObject {
    Q_OBJECT
    platform::ScriptedPrompter *prompts = nullptr;

    QString tabText(int i) const { return Form1->PageControl1->tabText(i); }

    // The main window on screen with three draws, the newest one shown; the missing weeks are
    // asked of a server that does not answer.
    void showWithDraws()
    {
        // Three draws go into the draw file, and the server setting points at a server that does
        // not answer. The download of missing weeks then ends without new data.
        testsupport::writeBytes(testsupport::home() + QStringLiteral("ZahlenPN.dat"),
                                testsupport::recordsBytes(testsupport::threeFridayDraws()));
        QSettings(testsupport::settingsFile(), QSettings::IniFormat)
            .setValue(QStringLiteral("DrawDataServer"), testsupport::closedServer());
        Form1->show();
        QVERIFY(testsupport::waitExposed(Form1));
        auto *download = Form1->findChild<QPushButton *>(QStringLiteral("BitBtn1"));
        // Waits up to 20 seconds until a draw is shown, the download button is usable again and no
        // download runs. Language switches are only made after that.
        WAIT_VERIFY(!Form1->Label35->text().isEmpty() && download->isEnabled()
                        && !Form1->downloadRunning(),
                    20000);
        // The newest of the three test draws must be the one shown.
        QVERIFY(Form1->Label35->text().contains(QStringLiteral("10  20  30  40  50")));
    }

    // Looks at a page of the main window (or the number-choice dialog) and goes back.
    void view(const QString &what)
    {
        QTabWidget *pages = Form1->PageControl1;
        // what selects the path. "number choice" opens the dialog, "list view" goes there and
        // back, "Parameter/n" opens sub-page n of the parameter page, and anything else is read as
        // a main page index.
        if (what == QStringLiteral("number choice")) {
            withNumberChoiceDialog([](TForm6 *) {});
            return;
        }
        if (what == QStringLiteral("list view")) {
            clickButton(Form1->Listenansicht); // the transfer question is answered No
            clickButton(Form1->Standardansicht);
            return;
        }
        if (what.startsWith(QStringLiteral("Parameter/"))) {
            clickTab(pages, pages->indexOf(Form1->TabSheetParameter));
            // The text after the first slash is the sub-page. Example: "Parameter/3" gives 3.
            const int sub = what.section(QLatin1Char('/'), 1).toInt();
            clickTab(Form1->ParameterTabs, sub);
        } else {
            clickTab(pages, what.toInt());
        }
        // Returning to the first page means each later switch starts from the same visible state.
        clickTab(pages, 0);
    }
    // Writes the base file through the menu item, as a translator would.
    void writeBaseFile(const QString &path)
    {
        // The path is queued as the answer to the file dialog that the menu item opens. It must be
        // queued before the trigger.
        prompts->answer(path);
        Form1->Dateispeichern1->trigger();
    }

private slots:
    void init()
    {
        testsupport::freshFolders();
        prompts = new platform::ScriptedPrompter;
        createWindows();
    }
    void cleanup()
    {
        destroyWindows();
        delete prompts;
        prompts = nullptr;
    }

    // After the user looked at any page, a switch reaches every control of every window, and
    // "Deutsch" afterwards gives back every German text; the base file the writer writes then
    // has the entries of the shipped one, in the same order.
    void switchReachesEveryControlWhateverWasViewed_data()
    {
        // 13 rows in all: six main pages, five parameter sub-pages, the dialog and the list view.
        QTest::addColumn<QString>("viewed");
        for (int i = 0; i < 6; ++i)
            QTest::newRow(qPrintable(QStringLiteral("page %1").arg(i))) << QString::number(i);
        for (int i = 0; i < 5; ++i)
            QTest::newRow(qPrintable(QStringLiteral("parameter page %1").arg(i)))
                << QStringLiteral("Parameter/%1").arg(i);
        QTest::newRow("number-choice dialog") << QStringLiteral("number choice");
        QTest::newRow("list view") << QStringLiteral("list view");
    }
    void switchReachesEveryControlWhateverWasViewed()
    {
        QFETCH(QString, viewed);
        showWithDraws();
        view(viewed); // before the first switch
        // Switches French, then English, then German, looking at the same page before each switch.
        // Each step must match the shipped files exactly.
        chooseLanguage(3);
        QCOMPARE(differencesFromShippedFiles(code(3)), QStringList());
        view(viewed);
        chooseLanguage(2);
        QCOMPARE(differencesFromShippedFiles(code(2)), QStringList());
        view(viewed);
        chooseLanguage(1);
        QCOMPARE(differencesFromShippedFiles(code(1)), QStringList());

        // After the return to German, the file written from the running program must list the same
        // entries as the shipped base file, in the same order.
        const QString written = land() + QStringLiteral("written.txt");
        writeBaseFile(written);
        QCOMPARE(entryNames(*readLanguageFile(written)),
                 entryNames(*readLanguageFile(shippedLand() + QStringLiteral("Pelkarun.txt"))));
    }

    // "Datei speichern" with a draw on screen, over the base file in use: the file keeps the
    // shipped entries, and every shipped language is still right afterwards.
    void savingOverTheBaseFileKeepsEveryLanguage_data()
    {
        QTest::addColumn<int>("shown");        // the language on screen while saving
        QTest::addColumn<bool>("earlierFile"); // a "Pelkarun.txt" in the documents already
        QTest::newRow("German") << 1 << false;
        QTest::newRow("English, a file saved before") << 2 << true;
    }
    void savingOverTheBaseFileKeepsEveryLanguage()
    {
        QFETCH(int, shown);
        QFETCH(bool, earlierFile);
        // The documents folder is emptied of Pelkarun.txt or given one, so the save dialog's
        // proposal must avoid an existing file.
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(QDir().mkpath(documents));
        QFile::remove(documents + QStringLiteral("/Pelkarun.txt"));
        if (earlierFile)
            testsupport::writeBytes(documents + QStringLiteral("/Pelkarun.txt"), "mine\r\n");
        showWithDraws();
        const QString drawLine = Form1->Label35->text();
        chooseLanguage(shown);
        // Puts German text on the status line before saving. That text must not change what the
        // writer writes.
        Form1->setStatusText(1, QStringLiteral("Ein Hinweis"));

        const QString inUse = land() + QStringLiteral("Pelkarun.txt");
        // The answer is the very base file the loader reads, so the save overwrites it.
        prompts->answer(inUse); // the user picks the file in use
        Form1->Dateispeichern1->trigger();
        // The last recorded dialog is the save dialog. Its proposal must be a new .txt file in the
        // documents folder. With earlierFile, the existing Pelkarun.txt there must not be
        // proposed, since !exists() is required.
        const auto &dialog = prompts->entries.last();
        QCOMPARE(dialog.kind, platform::ScriptedPrompter::Kind::SaveFile);
        // the proposal: a new file in the documents folder, not the base file in use
        const QFileInfo proposal(dialog.proposal);
        QCOMPARE(proposal.absolutePath(),
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QVERIFY(!proposal.exists());
        QCOMPARE(proposal.suffix(), QStringLiteral("txt"));

        const QStringList shipped =
            *readLanguageFile(shippedLand() + QStringLiteral("Pelkarun.txt"));
        QCOMPARE(entryNames(*readLanguageFile(inUse)), entryNames(shipped));

        // Every switch now reads the overwritten base file. Matching the shipped files for each
        // language shows the overwrite lost nothing. The shown draw line must also survive each
        // switch.
        for (const Language &l : languages()) {
            chooseLanguage(l.number);
            QCOMPARE(differencesFromShippedFiles(QString::fromLatin1(l.code)), QStringList());
            QCOMPARE(Form1->Label35->text(), drawLine);
        }
    }

    // The weight sentence of the number-choice dialog is the panel's hint, which each shipped
    // language translates; pointing at a number shows it in the chosen language.
    void weightTextOfTheNumberChoice_data()
    {
        QTest::addColumn<int>("number");
        for (const Language &l : languages())
            QTest::newRow(l.code) << l.number;
    }
    void weightTextOfTheNumberChoice()
    {
        QFETCH(int, number);
        const QStringList base = *readLanguageFile(shippedLand() + QStringLiteral("Pelkarun.txt"));
        const int entry = int(entryNames(base).indexOf(QStringLiteral("Form6/Panel1")));
        QVERIFY(entry >= 0);
        const QString german = base.at(5 * entry + 3);
        QCOMPARE(german,
                 QStringLiteral("Die Zahl %s geht mit der Gewichtung %s in die Berechnung ein"));
        const auto translation =
            readLanguageFile(shippedLand() + QStringLiteral("Pelkarun.txt.") + code(number));
        const QString format = translation ? translation->value(2 * entry + 1) : german;
        // The sentence must keep both placeholders. Every language but German must actually
        // translate it.
        QCOMPARE(format.count(QStringLiteral("%s")), 2);
        if (number != 1)
            QVERIFY(format != german);

        showWithDraws();
        chooseLanguage(number);
        // fillPlaceholders fills the two "%s" in order, here with number 7 and weight 3.
        const QString expected =
            fillPlaceholders(format, {QStringLiteral("7"), QStringLiteral("3")});
        QString shown;
        withNumberChoiceDialog([&](TForm6 *dialog) {
            QCheckBox *seven = dialog->checkBox(7);
            QVERIFY(seven->isVisible() && seven->isEnabled() && !seven->isChecked());
            // Sets number 7's hint to "2" before ticking it. After the tick the dialog shows
            // weight 3.
            dialog->setHint(7, QStringLiteral("2"));
            // Clicks near the left edge at mid height of the box.
            QTest::mouseClick(seven, Qt::LeftButton, {}, QPoint(6, seven->height() / 2));
            shown = dialog->weightDisplay(); // the tick raised the weight to 3
        });
        QCOMPARE(shown, expected);
    }

    // The shown draw's cross sum and the chart's title take the new language with the switch.
    void liveTextsFollowTheSwitch_data()
    {
        // Rows 2, 3 and 19 take English, French and Chinese.
        QTest::addColumn<int>("number");
        QTest::newRow("English") << 2;
        QTest::newRow("French") << 3;
        QTest::newRow("Chinese") << 19;
    }
    void liveTextsFollowTheSwitch()
    {
        QFETCH(int, number);
        showWithDraws();
        // The chart title first shows the built-in German text, so the later check sees a real
        // change.
        WAIT_VERIFY(
            Form1->statisticsChart->title().startsWith(builtInMessage(Msg::DistributionTitle)),
            5000);
        chooseLanguage(number);
        const QStringList m = shippedMessages(number);
        // The message file must be long enough for CrossSumLabel to be read.
        QVERIFY(m.size() > Msg::CrossSumLabel);
        // The number after the label does not change with the language. The five numbers checked
        // in showWithDraws add up to 150.
        QCOMPARE(Form1->Label13->text(), m.at(Msg::CrossSumLabel) + QStringLiteral(" 150"));
        const QString title = Form1->statisticsChart->title();
        // The title must use three translated messages. The draws label is followed directly by 3,
        // the number of draws in the file.
        QVERIFY2(title.startsWith(m.at(Msg::DistributionTitle))
                     && title.contains(m.at(Msg::DrawsLabel) + QStringLiteral("3"))
                     && title.contains(m.at(Msg::CrossSumLabel)),
                 qPrintable(title));
        // Back in German, both texts return to the built-in messages rather than any file's lines.
        chooseLanguage(1);
        QCOMPARE(Form1->Label13->text(),
                 builtInMessage(Msg::CrossSumLabel) + QStringLiteral(" 150"));
        QVERIFY2(Form1->statisticsChart->title().startsWith(builtInMessage(Msg::DistributionTitle)),
                 qPrintable(Form1->statisticsChart->title()));
    }

    // Qt's own buttons speak German, or the chosen language where Qt has it.
    void qtButtonsFollowTheLanguage_data()
    {
        QTest::addColumn<int>("language"); // 0: none chosen
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("no");
        // 0 means no language is chosen, and German is expected then.
        QTest::newRow("none chosen") << 0 << "&Ja"
                                     << "&Nein";
        QTest::newRow("English") << 2 << "&Yes"
                                 << "&No";
        QTest::newRow("French") << 3 << "&Oui"
                                << "&Non";
        // Qt has no Greek: its buttons stay German.
        QTest::newRow("Greek") << 12 << "&Ja"
                               << "&Nein";
    }
    void qtButtonsFollowTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, yes);
        QFETCH(QString, no);
        if (language) {
            // English is installed first. In the Greek row the German buttons must return, so the
            // earlier language's Qt translation has to be removed, not kept, when a language Qt
            // lacks is chosen.
            Form1->languageItem[2]->trigger(); // another language first: the choice replaces it
            Form1->languageItem[language]->trigger();
        }
        QMessageBox box(QMessageBox::Question, QString(), QString(),
                        QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), yes);
        QCOMPARE(box.button(QMessageBox::No)->text(), no);
    }

    void menuHoldsTheLanguagesAndTheWriter()
    {
        // Language items sit at index number-1. Index 19 is a hidden separator and index 20 is the
        // base-file writer.
        const QList<QAction *> items = Form1->SpracheLanguage1->actions();
        QCOMPARE(items.size(), 21);
        for (const Language &l : languages()) {
            QAction *a = items.at(l.number - 1);
            QCOMPARE(a->objectName(), QString::fromLatin1(l.menuName));
            QCOMPARE(a->text(), QString::fromUtf8(l.menuCaption));
            QVERIFY(a->isCheckable());
        }
        QVERIFY(items.at(19)->isSeparator() && !items.at(19)->isVisible());
        QCOMPARE(items.at(20)->objectName(), QStringLiteral("Dateispeichern1"));
        QCOMPARE(items.at(20)->text(), QStringLiteral("Datei &speichern"));
    }

    void shippedFilesAreCopiedButNeverOverAUsersFile()
    {
        // Building the windows has copied the shipped files into land().
        QVERIFY(QFileInfo::exists(land() + QStringLiteral("Pelkarun.txt")));
        QVERIFY(QFileInfo::exists(land() + QStringLiteral("Pelkarun.txt.cn")));
        QVERIFY(QFileInfo::exists(land() + QStringLiteral("meldungen.txt.de")));
        // A file of the user's own, under a shipped name, must still hold its three lines after
        // the windows are rebuilt.
        writeLines(land() + QStringLiteral("Radio.txt.en"), {"mine 1", "mine 2", "mine 3"});
        Form1->close();
        destroyWindows();
        createWindows();
        QCOMPARE(*readLanguageFile(land() + QStringLiteral("Radio.txt.en")),
                 QStringList({"mine 1", "mine 2", "mine 3"}));
    }

    // Choosing English with only the base file and the English translation in "land".
    void englishWithoutOptionAndMessageFiles()
    {
        // Only the base file and the English translation stay. BitBtn4 gets character set 177
        // beforehand, so its keeping that value shows the translation wrote none.
        QVERIFY(QFile::remove(land() + QStringLiteral("Radio.txt.en")));
        QVERIFY(QFile::remove(land() + QStringLiteral("meldungen.txt.en")));
        Form1->BitBtn4->setProperty("Charset", 177);
        const QStringList before = snapshot();
        const QString optionBefore = Form1->RadioGroup1Items->button(1)->text();
        Form1->findChild<QAction *>(QStringLiteral("Englich1"))->trigger();
        QCOMPARE(Form1->sprache, 2);
        QVERIFY(Form1->languageItem[2]->isChecked());
        QVERIFY(!Form1->languageItem[1]->isChecked());
        QCOMPARE(tabText(0), QStringLiteral("Tip overview"));
        QCOMPARE(Form1->BitBtn4->text(), QStringLiteral("Compute tips"));
        QCOMPARE(Form1->BitBtn4->toolTip(), QStringLiteral("Start computing the tip rows here."));
        QCOMPARE(Form1->BitBtn4->property("Charset").toInt(),
                 177); // a translation carries no character set
        // Without the option file, the option texts stay as they were. Without the message file,
        // messages stay German, such as "Stoppen".
        QCOMPARE(Form1->RadioGroup1Items->button(1)->text(), optionBefore);
        QCOMPARE(Form1->messageText(Msg::Stop), QStringLiteral("Stoppen"));
        QVERIFY(snapshot() != before);
    }

    void germanWithoutTranslationTakesTheBaseFile()
    {
        // Without a German translation, German is taken from the base file itself, character set
        // included.
        QFile::remove(land() + QStringLiteral("Pelkarun.txt.de"));
        Form1->languageItem[2]->trigger();
        QCOMPARE(Form1->BitBtn4->text(), QStringLiteral("Compute tips"));
        QStringList base = *readLanguageFile(land() + QStringLiteral("Pelkarun.txt"));
        // indexOf finds the first line equal to "BitBtn4", which is the name line of its entry.
        // The character set is three lines on (owner, name, caption, hint, character set), and at
        // > 0 because the owner line comes before it.
        const qsizetype at = base.indexOf(QStringLiteral("BitBtn4"));
        QVERIFY(at > 0);
        base[at + 3] = QStringLiteral("238");
        writeLines(land() + QStringLiteral("Pelkarun.txt"), base);
        Form1->languageItem[1]->trigger();
        QCOMPARE(Form1->sprache, 1);
        QCOMPARE(Form1->BitBtn4->text(), QStringLiteral("Tipps berechnen"));
        QCOMPARE(Form1->BitBtn4->property("Charset").toInt(), 238);
        QCOMPARE(Form1->messageText(Msg::Stop), QStringLiteral("Stoppen"));
    }

    void missingBaseFileOnlySetsTheNumber()
    {
        // Without the base file, a switch only records the number and checks the menu item. No
        // text changes and no question is asked.
        QVERIFY(QFile::remove(land() + QStringLiteral("Pelkarun.txt")));
        const QStringList before = snapshot();
        Form1->languageItem[6]->trigger();
        QCOMPARE(Form1->sprache, 6);
        QVERIFY(Form1->languageItem[6]->isChecked());
        QCOMPARE(snapshot(), before);
        QVERIFY(prompts->entries.isEmpty());
    }

    // The loader's rules on the real component order: the first components of the main window.
    void searchWindowOnTheRealWindow_data()
    {
        // Ghost entries name no component and sit between the first button's entry and those of
        // the next three buttons. Ten still let the loader reach the later entries, eleven do not.
        QTest::addColumn<int>("ghosts");     // unknown entries after the first component's
        QTest::addColumn<bool>("restFound"); // whether the components after them take their texts
        QTest::newRow("ten unknown") << 10 << true;
        QTest::newRow("eleven unknown") << 11 << false;
    }
    void searchWindowOnTheRealWindow()
    {
        QFETCH(int, ghosts);
        QFETCH(bool, restFound);
        QList<TranslatableComponent> all;
        // Only buttons and speed buttons of the main window are taken, in the order
        // translatableComponents gives.
        for (const TranslatableComponent &c : translatableComponents({Form1}))
            if (c.kind == ComponentKind::Button || c.kind == ComponentKind::SpeedButton)
                all << c;
        QVERIFY(all.size() > 5);
        QStringList base =
            entryLines(QStringLiteral("Form1"), all.at(0).name, QStringLiteral("first"), QString());
        for (int i = 0; i < ghosts; ++i)
            base += entryLines(QStringLiteral("Form1"), QStringLiteral("Ghost%1").arg(i),
                               QStringLiteral("ghost"), QString());
        for (int i = 1; i < 4; ++i)
            base += entryLines(QStringLiteral("Form1"), all.at(i).name,
                               QStringLiteral("later %1").arg(i), QString());
        writeLines(land() + QStringLiteral("test.txt"), base);
        const QString secondBefore = componentCaption(all.at(1));
        Form1->DateiLaden1Click(land() + QStringLiteral("test.txt"), QStringLiteral("none"));
        QCOMPARE(componentCaption(all.at(0)), QStringLiteral("first"));
        for (int i = 1; i < 4; ++i)
            QCOMPARE(componentCaption(all.at(i)) == QStringLiteral("later %1").arg(i), restFound);
        // When the later entries are out of reach, the second button keeps its earlier caption
        // rather than a ghost's.
        if (!restFound)
            QCOMPARE(componentCaption(all.at(1)), secondBefore);
    }

    // The entry for buttons[0], second in the file, is matched. The entry for buttons[2] lies
    // before that match and is then not taken, so the later button keeps its caption.
    void entryBeforeTheLastFoundIsNeverFound()
    {
        QList<TranslatableComponent> buttons;
        for (const TranslatableComponent &c : translatableComponents({Form1}))
            if (c.kind == ComponentKind::Button)
                buttons << c;
        QVERIFY(buttons.size() >= 3);
        // the later button's entry comes first, the earlier one's second
        const QStringList base = entryLines("Form1", buttons.at(2).name, "late", QString())
                                 + entryLines("Form1", buttons.at(0).name, "early", QString());
        writeLines(land() + QStringLiteral("test.txt"), base);
        const QString lateBefore = componentCaption(buttons.at(2));
        Form1->DateiLaden1Click(land() + QStringLiteral("test.txt"), QStringLiteral("none"));
        QCOMPARE(componentCaption(buttons.at(0)), QStringLiteral("early"));
        QCOMPARE(componentCaption(buttons.at(2)), lateBefore);
    }

    void tagsKeepTexts()
    {
        // Tag 8 makes the loader skip BitBtn4 entirely: the German caption and hint from the
        // shipped files stay.
        Form1->BitBtn4->setProperty("Tag", 8);
        auto *crossSum = Form1->findChild<QLabel *>(QStringLiteral("Label13"));
        crossSum->setText(QStringLiteral("Quersumme: 123"));
        const QStringList base = entryLines("Form1", "BitBtn4", "eight", "eight hint")
                                 + entryLines("Form1", "Label13", "label", "label hint");
        writeLines(land() + QStringLiteral("test.txt"), base);
        Form1->DateiLaden1Click(land() + QStringLiteral("test.txt"), QStringLiteral("none"));
        QCOMPARE(Form1->BitBtn4->text(), QStringLiteral("Tipps berechnen"));
        QCOMPARE(Form1->BitBtn4->toolTip(),
                 QStringLiteral("Starten Sie hier die Berechnung der Tippreihen."));
        QCOMPARE(crossSum->text(),
                 QStringLiteral("Quersumme: 123")); // a label with a Tag keeps its caption
        // Label13 keeps its caption but takes the file's hint, as differencesFromShippedFiles
        // expects of a label whose tag is non-zero.
        QCOMPARE(crossSum->toolTip(), QStringLiteral("label hint"));
    }

    void writerLeavesOutNumbersHiddenItemsAndTaggedLabels_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("written");
        // A caption of digits only is left out, while "12a" is written. A tagged label and an
        // empty caption are both left out.
        QTest::newRow("12") << QStringLiteral("12") << 0 << false;
        QTest::newRow("12a") << QStringLiteral("12a") << 0 << true;
        QTest::newRow("tagged") << QStringLiteral("text") << 3 << false;
        QTest::newRow("empty") << QString() << 0 << false;
    }
    void writerLeavesOutNumbersHiddenItemsAndTaggedLabels()
    {
        QFETCH(QString, caption);
        QFETCH(int, tag);
        QFETCH(bool, written);
        auto *l = Form1->findChild<QLabel *>(QStringLiteral("Label93"));
        l->setText(caption);
        l->setProperty("Tag", tag);
        const QString path = land() + QStringLiteral("written.txt");
        writeBaseFile(path);
        const QStringList lines = *readLanguageFile(path);
        // contains checks for the name line of Label93's entry.
        QCOMPARE(lines.contains(QStringLiteral("Label93")), written);
        QVERIFY(!lines.contains(QStringLiteral("N1")));
        // The writer's own item and every language item must be written.
        QVERIFY(lines.contains(QStringLiteral("Dateispeichern1")));
        for (const Language &lang : languages())
            QVERIFY(lines.contains(QString::fromLatin1(lang.menuName)));
        // The translator's file has two lines, caption and hint, per five-line base entry.
        // Example: 100 base lines are 20 entries, giving 40 lines.
        const QStringList translator = *readLanguageFile(path + QStringLiteral(".trans"));
        QCOMPARE(translator.size(), lines.size() / 5 * 2);
    }

    // Writing the base file from the running program and loading it back changes nothing.
    void roundTrip()
    {
        Form1->languageItem[2]->trigger(); // from English, so that the load has something to change
        const QStringList english = snapshot();
        const QString path = land() + QStringLiteral("roundtrip.txt");
        writeBaseFile(path);
        Form1->DateiLaden1Click(path, QStringLiteral("none"));
        QCOMPARE(snapshot(), english);
    }

    // Every shipped translation reaches every component, and German brings back the start.
    void everyLanguageAndBack_data()
    {
        QTest::addColumn<int>("number");
        for (const Language &l : languages())
            QTest::newRow(l.code) << l.number;
    }
    void everyLanguageAndBack()
    {
        QFETCH(int, number);
        // First applies the language directly: every entry of land()'s base file, with this
        // language's translation, must reach a component, since the applied count must equal
        // entryCount.
        const QStringList start = snapshot();
        const auto base = readLanguageFile(land() + QStringLiteral("Pelkarun.txt"));
        QVERIFY(base);
        const Language *l = languageByNumber(number);
        LanguageLookup lookup(*base, readLanguageFile(land() + QStringLiteral("Pelkarun.txt.")
                                                      + QString::fromLatin1(l->code)));
        QCOMPARE(applyLanguage(Form1->applicationForms(), lookup), lookup.entryCount());

        // Then the same language is chosen through the menu. Any language other than German must
        // change some text.
        Form1->languageItem[number]->trigger();
        QCOMPARE(Form1->sprache, number);
        if (number != 1)
            QVERIFY(snapshot() != start);
        const auto messages =
            readLanguageFile(messageFilePath(Form1->Home, QString::fromLatin1(l->code)));
        QVERIFY(messages);
        for (int i = 0; i < Msg::Count; ++i)
            QCOMPARE(Form1->messageText(i), messages->at(i));
        const auto options =
            readLanguageFile(optionFilePath(Form1->Home, QString::fromLatin1(l->code)));
        QVERIFY(options);
        QCOMPARE(Form1->RadioGroup2Items->button(2)->text(), options->at(2));
        Form1->languageItem[1]->trigger();
        // Going back to German must restore exactly the texts from before.
        QCOMPARE(snapshot(), start);
    }

    void optionFileWithOtherLineCounts_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("chosenAfter");
        // Option 2 is chosen first. With two items it falls back to item 1, the last one, and with
        // four it stays 2.
        QTest::newRow("fewer") << QStringList{"one", "two"} << 1;
        QTest::newRow("more") << QStringList{"one", "two", "three", "four"} << 2;
    }
    void optionFileWithOtherLineCounts()
    {
        QFETCH(QStringList, items);
        QFETCH(int, chosenAfter);
        Form1->RadioGroup1Items->button(2)->setChecked(true);
        writeLines(land() + QStringLiteral("Radio.txt.en"), items);
        writeLines(land() + QStringLiteral("meldungen.txt.en"), {"m0", "m1", "m2"});
        Form1->languageItem[2]->trigger();
        // The number of option buttons follows the file's line count in both directions.
        QCOMPARE(Form1->RadioGroup1Items->buttons().size(), items.size());
        QCOMPARE(Form1->RadioGroup1Items->checkedId(), chosenAfter);
        QCOMPARE(Form1->RadioGroup2Items->checkedId(), 0);
        QCOMPARE(Form1->RadioGroup1Items->button(0)->text(), QStringLiteral("one"));
        // a short message file fills its lines and keeps the others
        QCOMPARE(Form1->messageText(2), QStringLiteral("m2"));
        QCOMPARE(Form1->messageText(Msg::Stop), QStringLiteral("Stoppen"));
    }

    void choiceIsKeptForTheNextStart()
    {
        Form1->languageItem[3]->trigger();
        const QString french = tabText(0);
        QVERIFY(french != QStringLiteral("Tipp-Übersicht"));
        Form1->close();
        destroyWindows();
        createWindows();
        // After a restart the stored number is 3, but the texts stay German until SpracheSetzen
        // applies the choice.
        QCOMPARE(Form1->sprache, 3);
        QCOMPARE(tabText(0), QStringLiteral("Tipp-Übersicht"));
        // With no draw file, SpracheSetzen shows a message, which Ok answers.
        prompts->answer(platform::Ok); // the shown draw's message: no draw file here
        Form1->SpracheSetzen();
        QCOMPARE(tabText(0), french);
        QVERIFY(Form1->languageItem[3]->isChecked());
    }

    void drawEntryDialogOfEachEntryTakesTheLanguage()
    {
        Form1->languageItem[2]->trigger();
        QCOMPARE(Form3->windowTitle(), QStringLiteral("Enter the numbers of the draw"));
        // A new TForm3 starts in German. copyComponentTexts carries over the translated texts of
        // the switched Form3, its cancel button's caption among them.
        TForm3 fresh(Form1);
        QCOMPARE(fresh.windowTitle(), QStringLiteral("Zahlen der Ziehung eingeben"));
        copyComponentTexts(Form3, &fresh);
        QCOMPARE(fresh.windowTitle(), Form3->windowTitle());
        auto *cancel = fresh.findChild<QPushButton *>(QStringLiteral("BitBtn1"));
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    }

    void generatorButtonFollowsTheLanguage()
    {
        // Tippsberechnen holds the caption the button gets back after a run. A switch must update
        // it as well.
        Form1->Tippsberechnen = Form1->BitBtn4->text(); // as after a first run
        Form1->languageItem[2]->trigger();
        QCOMPARE(Form1->Tippsberechnen, QStringLiteral("Compute tips"));
        // while a run goes on, the button keeps the stop caption of the new language
        Form1->BitBtn4->setText(Form1->messageText(Msg::Stop));
        Form1->languageItem[1]->trigger();
        QCOMPARE(Form1->BitBtn4->text(), QStringLiteral("Stoppen"));
        QCOMPARE(Form1->Tippsberechnen, QStringLiteral("Tipps berechnen"));
    }
};

PELKARUN_TEST_MAIN(TestLanguages)
#include "tst_languages.moc"
