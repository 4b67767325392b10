/*
 * Checks how the main window reads its stored settings at start and writes them back at close, all
 * through one INI file in user scope. Each test starts without windows and seeds values with store
 * before createWindows builds every form and reads them. Closing the main form writes the
 * settings, so results are read back with stored after close, and restart chains close, destroy
 * and create for a full round trip. Questions go to a scripted prompter: its entries record each
 * question asked, and answers are queued before the close.
 */
#include "tests/pelkarun/support.h"

#include "pelkarun/ui/handover/tform8.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"
#include "platform/settings.h"
#include "platform/textcodec.h"
#include "support/filebytes.h"
#include "support/waiting.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>

using namespace pelkarun;

namespace {
// Writes one value to the same INI file the program reads; sync puts it on disk before
// createWindows opens its own QSettings.
void store(const QString &name, const QVariant &value)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, "Tarvelin", "Pelkarun");
    s.setValue(name, value);
    s.sync();
}

// Reads through a fresh QSettings, so it sees what the program wrote at close; a key never written
// gives an invalid QVariant.
QVariant stored(const QString &name)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, "Tarvelin", "Pelkarun");
    return s.value(name);
}
} // namespace

class TestSettings : public QObject, public testsupport::WindowFixture<> {
    Q_OBJECT

    TForm1 &w() { return *Form1; }
    // Close must come first: it is the step that writes the settings, which the new windows then
    // read back.
    void restart()
    {
        w().close();
        destroyWindows();
        createWindows();
    }

private slots:
    // Every test builds its windows itself, after seeding whatever settings it needs.
    void init() { setUp(WithoutWindows); }
    void cleanup() { tearDown(); }

    void windowsExistInOrder()
    {
        createWindows();
        // createWindows makes every form, not only the main one.
        QVERIFY(Form1 && Form3 && Form5 && Form6 && Form8 && Form9 && ZCRForm && AbgabeForm);
        QCOMPARE(w().windowTitle(), QStringLiteral("Tarvelins EuroJackpot"));
        QCOMPARE(w().Home, testsupport::home());
        QCOMPARE(w().ZahlenFile, QStringLiteral("ZahlenPN.dat"));
        QCOMPARE(w().SoundName, QStringLiteral("yippee.wav"));
        QVERIFY(w().sortieren);
        QVERIFY(!w().Berechnunglaeuft);
        // The highest euro number depends on today's date; highestEuroNumberByDate checks that
        // rule.
        QCOMPARE(w().SternenzahlMax, TForm1::sternenzahlMaxFor(QDate::currentDate()));
        QCOMPARE(w().DateTimePicker1->date(), QDate::currentDate());
    }

    void firstStartKeepsEveryDesignValue()
    {
        // Precondition: no stored settings, so every value checked below is the designed one.
        QVERIFY(!QFileInfo::exists(testsupport::settingsFile())
                || QFileInfo(testsupport::settingsFile()).size() == 0);
        createWindows();
        TForm1 &f = w();
        QCOMPARE(f.DateTimePicker2->date(), QDate(2012, 3, 23));
        QCOMPARE(f.ProxyPortEdit->text(), QStringLiteral("80"));
        QCOMPARE(f.ProxyHostEdit->text(), QString());
        QCOMPARE(f.URLEdit->text(), TForm1::makerSiteAddress());
        QVERIFY(!f.listMode());
        QCOMPARE(f.sprache, 0);
        QCOMPARE(f.Land, 1);
        QCOMPARE(f.TippTop, 39);
        QCOMPARE(f.TippLeft, 47);
        QCOMPARE(f.neuerSchein, 0);
        QCOMPARE(f.LosNr, QString());
        QCOMPARE(f.Lottoportal->currentText(), QStringLiteral("Lottoland"));
        QCOMPARE(f.Edit81->text(), QStringLiteral("0,50"));
        QCOMPARE(f.Edit82->text(), QStringLiteral("1,00"));
        QCOMPARE(f.RadioGroup1Items->checkedId(), 0);
        QCOMPARE(f.RadioGroup2Items->checkedId(), 0);
        // CheckBox is indexed from 1 to 31; these are the ones checked by design.
        const QList<int> checked = {3, 4, 5, 9, 10, 18, 23, 24, 27, 28};
        for (int n = 1; n <= 31; ++n)
            QCOMPARE(f.CheckBox[n]->isChecked(), checked.contains(n));
        // Index 0 of both tables is unused, since UpDown runs from 1 to 20.
        const int positions[21] = {0, 50, 200, 2,  0, 1, 4, 50, 5, 2, 2,
                                   2, 30, 34,  20, 2, 2, 3, 50, 1, 1};
        const int minima[21] = {0, 21, 21, 0, 0, 0, 3, 1, 1, 0, 0, 0, 5, 5, 5, 0, 0, 2, 4, 1, 1};
        for (int n = 1; n <= 20; ++n) {
            QCOMPARE(f.UpDown[n]->value(), positions[n]);
            QCOMPARE(f.UpDown[n]->minimum(), minima[n]);
        }
        QCOMPARE(f.UpDown[6]->maximum(), 5);
        QCOMPARE(f.UpDown[7]->maximum(), 30000);
        // LaufMax follows UpDown7 times 1000: the design position 50 gives 50000.
        QCOMPARE(f.LaufMax, 50000);
        QCOMPARE(f.tipEdits.size(), 84);
        for (QLineEdit *e : f.tipEdits)
            QVERIFY(e->text().isEmpty());
        QCOMPARE(Form8->Edit1->text(), QStringLiteral("14"));
        QCOMPARE(f.size(), QSize(TForm1::kDesignWidth, TForm1::kDesignHeight));

        // Closing writes the settings file for the first time.
        f.close();
        QVERIFY(QFileInfo::exists(testsupport::settingsFile()));
        QCOMPARE(stored("UpDown7").toInt(), 50);
        QCOMPARE(stored("ProxyPortEdit").toString(), QStringLiteral("80"));
        // The file must be readable and writable by its owner and closed to group and others.
        const auto perms = QFileInfo(testsupport::settingsFile()).permissions();
        QVERIFY(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(!(perms
                  & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                     | QFileDevice::WriteOther)));
        // A first start and close ask nothing.
        QVERIFY(prompts->entries.isEmpty());
    }

    // A stored start date less than seven days old is replaced by the design date; seven or more
    // days back it is kept.
    void analysisStartOfTheLastWeekIsMovedBack_data()
    {
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<bool>("kept");
        QTest::newRow("yesterday") << 1 << false;
        QTest::newRow("six days ago") << 6 << false;
        QTest::newRow("seven days ago") << 7 << true;
        QTest::newRow("eight days ago") << 8 << true;
    }
    void analysisStartOfTheLastWeekIsMovedBack()
    {
        QFETCH(int, daysAgo);
        QFETCH(bool, kept);
        const QDate date = QDate::currentDate().addDays(-daysAgo);
        // Stored as a day number, the form the program reads for this key.
        store("DateTimePicker2", platform::dateToDayNumber(date));
        createWindows();
        QCOMPARE(w().DateTimePicker2->date(), kept ? date : QDate(2012, 3, 23));
        // aktDatum follows the picker, whether the stored or the fallback date ended up in it.
        QCOMPARE(w().aktDatum, platform::dateToDayNumber(w().DateTimePicker2->date()));
    }

    // Text, NaN, a number below the picker's minimum and a number too large for any date must all
    // give the design date without stopping start-up.
    void unusableAnalysisStartFallsBack_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("text") << "gestern";
        QTest::newRow("NaN") << "nan";
        QTest::newRow("before the minimum") << "40000";
        QTest::newRow("beyond any date") << "1e300";
    }
    void unusableAnalysisStartFallsBack()
    {
        QFETCH(QString, value);
        store("DateTimePicker2", value);
        createWindows();
        QCOMPARE(w().DateTimePicker2->date(), QDate(2012, 3, 23));
    }

    // UpDown6's maximum follows Chekcbox31: on, it allows 7 and the stored 7 stays; off, the
    // maximum is 5 and 7 is cut to 5. Keeping 7 shows the checkbox is applied before UpDown6 takes
    // its stored value.
    void euroCountingSetsTheHitLimitFirst_data()
    {
        QTest::addColumn<bool>("euro");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("position");
        QTest::newRow("on") << true << 7 << 7;
        QTest::newRow("off") << false << 5 << 5;
    }
    void euroCountingSetsTheHitLimitFirst()
    {
        QFETCH(bool, euro);
        QFETCH(int, maximum);
        QFETCH(int, position);
        // Chekcbox31 is the key the program reads for CheckBox[31].
        store("Chekcbox31", euro);
        store("UpDown6", 7);
        createWindows();
        QCOMPARE(w().CheckBox[31]->isChecked(), euro);
        QCOMPARE(w().UpDown[6]->maximum(), maximum);
        QCOMPARE(w().UpDown[6]->value(), position);
    }

    // The stored port 8080 is taken only when a proxy host is stored too; without one the port
    // stays at its design value 80.
    void proxyPortWithoutHost_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::newRow("no host") << ""
                                 << "80";
        QTest::newRow("host") << "proxy.local"
                              << "8080";
    }
    void proxyPortWithoutHost()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        store("ProxyHostEdit", host);
        store("ProxyPortEdit", "8080");
        createWindows();
        QCOMPARE(w().ProxyHostEdit->text(), host);
        QCOMPARE(w().ProxyPortEdit->text(), port);
    }

    // Browser fills CheckBox[21]: true or any non-zero number checks it; zero or arbitrary text
    // leaves it unchecked.
    void browserValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("checked");
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("non-zero number") << QVariant(5) << true;
        QTest::newRow("zero") << QVariant(0) << false;
        QTest::newRow("other text") << QVariant("ja bitte") << false;
    }
    void browserValue()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, checked);
        store("Browser", value);
        createWindows();
        QCOMPARE(w().CheckBox[21]->isChecked(), checked);
    }

    // Each bad value falls back on its own and start-up goes on: the valid proxy pair stored
    // alongside still comes through.
    void unreadableValuesTakeTheirDefaultAndStartUpGoesOn()
    {
        store("Losnummer", QStringList{"12", "34"}); // read back as a list by the INI format
        store("NeuerSchein", "viele");
        store("RadioGroup1", "zwei");
        store("RadioGroup2", 7);
        store("UpDown1", "x");
        store("UpDown2", 100);
        store("Sprache", 99);
        store("height", -5);
        store("ProxyHostEdit", "proxy.local");
        store("ProxyPortEdit", "3128");
        createWindows();
        TForm1 &f = w();
        // The two list items come back joined by a comma and a blank.
        QCOMPARE(f.LosNr, QStringLiteral("12, 34"));
        QCOMPARE(f.Losnummer->text(), QStringLiteral("12, 34"));
        QCOMPARE(f.neuerSchein, 0);
        QCOMPARE(f.RadioGroup1Items->checkedId(), 0);
        QCOMPARE(f.RadioGroup2Items->checkedId(), 0);
        // x is not a number, so UpDown1 keeps its design value 50; 100 is a valid position for
        // UpDown2 and is kept.
        QCOMPARE(f.UpDown[1]->value(), 50);
        QCOMPARE(f.UpDown[2]->value(), 100);
        QCOMPARE(f.sprache, 0);
        // A negative height gives the design height.
        QCOMPARE(f.height(), TForm1::kDesignHeight);
        QCOMPARE(f.ProxyPortEdit->text(), QStringLiteral("3128"));
    }

    // A stored size larger than the screen shrinks to the screen, in width as in height.
    void storedSizeFitsTheScreen_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("width far beyond") << 30000 << 500;
        QTest::newRow("height far beyond") << 700 << 30000;
        QTest::newRow("both beyond") << 30000 << 30000;
    }
    void storedSizeFitsTheScreen()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        store("width", width);
        store("height", height);
        createWindows();
        const QSize screen = w().screen()->availableGeometry().size();
        // Guard: the shrinking is only exercised when the screen is smaller than the stored
        // values.
        QVERIFY(screen.width() < 30000 && screen.height() < 30000);
        // boundedTo takes the smaller of each dimension: 30000x500 on a 1280x1024 screen becomes
        // 1280x500.
        QCOMPARE(w().size(), QSize(width, height).boundedTo(screen));
    }

    // What an atomic write killed half-way left behind goes at the next start; other files stay.
    void leftoversOfKilledWritesAreRemoved_data()
    {
        QTest::addColumn<QString>("name"); // relative to the program folder
        QTest::addColumn<bool>("removed");
        // Removed are only names made of one of the program's own file names plus a dot and
        // exactly six letters mixing upper and lower case; the base file need not exist, and a tip
        // file the user named does not count as a base.
        QTest::newRow("draw file") << "ZahlenPN.dat.AbCdEf" << true;
        QTest::newRow("tip list never written") << "gewinnzahlen.txt.QwErTz" << true;
        QTest::newRow("tip file") << "Tipps/20260911.ztp.mNbVcX" << true;
        QTest::newRow("user file of six letters") << "notizen.txt.backup" << false;
        QTest::newRow("user's copy of a tip file") << "Tipps/20260911.ztp.backup" << false;
        QTest::newRow("a word with a capital") << "Tipps/20260911.ztp.Sicher" << false;
        QTest::newRow("a word in capitals") << "ZahlenPN.dat.KOPIEN" << false;
        QTest::newRow("beside a user's own file") << "Tipps/20260911.ztp.txt.AbCdEf" << false;
        QTest::newRow("beside a file the user named") << "Tipps/meine.ztp.MiXeDx" << false;
        QTest::newRow("seven letters") << "ZahlenPN.dat.AbCdEfG" << false;
        QTest::newRow("digits") << "ZahlenPN.dat.AbC1Ef" << false;
    }
    void leftoversOfKilledWritesAreRemoved()
    {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        const QString home = testsupport::home();
        // Two existing tip files give a numbered base and a user-named base for the suffixed
        // names.
        testsupport::writeBytes(home + QStringLiteral("Tipps/20260911.ztp"), "1,2,3,4,5,6,7\r\n");
        testsupport::writeBytes(home + QStringLiteral("Tipps/meine.ztp"), "1,2,3,4,5,6,7\r\n");
        testsupport::writeBytes(home + name, "half");
        createWindows();
        QCOMPARE(QFileInfo::exists(home + name), !removed);
        // The real tip file next to the leftover must survive in every case.
        QVERIFY(QFileInfo::exists(home + QStringLiteral("Tipps/20260911.ztp")));
    }

    // While maximised the window is larger; closing must store the normal size, 800x600, not the
    // maximised one.
    void closingWhileMaximisedKeepsTheStoredSize()
    {
        store("height", 600);
        store("width", 800);
        createWindows();
        QCOMPARE(w().size(), QSize(800, 600));
        w().showMaximized();
        // Maximising goes through the window system, so the test waits up to five seconds for the
        // state.
        WAIT_VERIFY(w().windowState() & Qt::WindowMaximized, 5000);
        w().close();
        QCOMPARE(stored("height").toInt(), 600);
        QCOMPARE(stored("width").toInt(), 800);
    }

    // Sets every stored value away from its design value, restarts and expects each one back.
    void roundTripOfEveryValue()
    {
        createWindows();
        TForm1 &f = w();
        f.neuerSchein = 3;
        f.TippTop = 12;
        f.TippLeft = 13;
        f.Land = 4;
        f.sprache = 2;
        for (int n = 1; n <= 31; ++n)
            f.CheckBox[n]->setChecked(n % 3 == 0);
        f.CheckBox[31]->setChecked(true);
        f.UpDown[6]->setMaximum(7); // what the next start allows with euro counting on
        // Each spin box goes to its maximum, so the limits applied on the next start are tested at
        // their edge.
        for (int n = 1; n <= 20; ++n)
            f.UpDown[n]->setValue(f.UpDown[n]->maximum());
        f.RadioGroup1Items->button(2)->setChecked(true);
        f.RadioGroup2Items->button(1)->setChecked(true);
        f.Lottoportal->setCurrentText("Anderer Anbieter");
        // Euro edits keep only 1..SternenzahlMax under their guards.
        const auto tipValue = [](int n) {
            // Columns 5 and 6 of each row of tipEditNumbers are the euro edits: they get n % 10 +
            // 1, between 1 and 10; every other edit gets n % 50 + 1, between 1 and 50.
            for (const auto &row : TForm1::tipEditNumbers())
                if (n == row[5] || n == row[6])
                    return QString::number(n % 10 + 1);
            return QString::number(n % 50 + 1);
        };
        for (auto it = f.tipEdits.cbegin(); it != f.tipEdits.cend(); ++it)
            it.value()->setText(tipValue(it.key()));
        f.Edit81->setText("0,75");
        f.Edit82->setText("2,00");
        f.URLEdit->setText("https://other.example/");
        f.ProxyHostEdit->setText("proxy.local");
        f.ProxyPortEdit->setText("3128");
        f.DateTimePicker2->setDate(QDate(2019, 5, 17));
        Form8->Edit3->setText("7,5");
        f.resize(760, 590); // within the test screen: a larger size is cut to the screen
        // close writes the values, the new windows read them.
        restart();

        TForm1 &g = w();
        QCOMPARE(g.neuerSchein, 3);
        QCOMPARE(g.TippTop, 12);
        QCOMPARE(g.TippLeft, 13);
        QCOMPARE(g.Land, 4);
        QCOMPARE(g.sprache, 2);
        for (int n = 1; n <= 30; ++n)
            QCOMPARE(g.CheckBox[n]->isChecked(), n % 3 == 0);
        QVERIFY(g.CheckBox[31]->isChecked());
        for (int n = 1; n <= 20; ++n)
            QCOMPARE(g.UpDown[n]->value(), g.UpDown[n]->maximum());
        QCOMPARE(g.UpDown[6]->value(), 7);
        // UpDown7 at its maximum 30000 gives LaufMax 30000 * 1000.
        QCOMPARE(g.LaufMax, 30000 * 1000);
        QCOMPARE(g.RadioGroup1Items->checkedId(), 2);
        QCOMPARE(g.RadioGroup2Items->checkedId(), 1);
        QCOMPARE(g.Lottoportal->currentText(), QStringLiteral("Anderer Anbieter"));
        for (auto it = g.tipEdits.cbegin(); it != g.tipEdits.cend(); ++it)
            QCOMPARE(it.value()->text(), tipValue(it.key()));
        QCOMPARE(g.Edit81->text(), QStringLiteral("0,75"));
        QCOMPARE(g.Edit82->text(), QStringLiteral("2,00"));
        QCOMPARE(g.URLEdit->text(), QStringLiteral("https://other.example/"));
        QCOMPARE(g.ProxyHostEdit->text(), QStringLiteral("proxy.local"));
        QCOMPARE(g.ProxyPortEdit->text(), QStringLiteral("3128"));
        QCOMPARE(g.DateTimePicker2->date(), QDate(2019, 5, 17));
        QCOMPARE(Form8->Edit3->text(), QStringLiteral("7,5"));
        QCOMPARE(g.size(), QSize(760, 590));
        // CheckBox[21] is not stored under a Chekcbox21 key; its value goes under Browser.
        QCOMPARE(stored("Chekcbox31").toBool(), true);
        QVERIFY(!stored("Chekcbox21").isValid());
        QVERIFY(prompts->entries.isEmpty());
    }

    // In list mode the list is saved without asking unless it is empty; in row mode with items the
    // user is asked and only Yes saves; an empty row list is neither asked about nor saved. A save
    // writes both gewinnzahlen.txt and gewinnzahlen.ztp.
    void tipListAtClosing_data()
    {
        QTest::addColumn<bool>("listMode");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("saved");
        QTest::newRow("list mode") << true << 2 << int(platform::NoButton) << false << true;
        // An empty list that nobody emptied leaves the saved list alone (the user's emptying is
        // saved: see the tip list tests).
        QTest::newRow("list mode, empty") << true << 0 << int(platform::NoButton) << false << false;
        QTest::newRow("rows, empty list") << false << 0 << int(platform::Yes) << false << false;
        QTest::newRow("rows, yes") << false << 2 << int(platform::Yes) << true << true;
        QTest::newRow("rows, no") << false << 2 << int(platform::No) << true << false;
    }
    void tipListAtClosing()
    {
        QFETCH(bool, listMode);
        QFETCH(int, lines);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, saved);
        createWindows();
        w().setListMode(listMode);
        // The items differ only in the fifth field: 5, then 6.
        for (int i = 0; i < lines; ++i)
            w().Gewinnzahlen->addItem(QStringLiteral("1\t2\t3\t4\t%1\t\t\t1\t2").arg(5 + i));
        // Rows with NoButton queue no answer.
        if (answer != platform::NoButton)
            prompts->answer(platform::Button(answer));
        w().close();
        QCOMPARE(!prompts->entries.isEmpty(), asked);
        if (asked) {
            QCOMPARE(prompts->entries.first().text, w().messageText(Msg::SaveTipListQuestion));
            QCOMPARE(prompts->entries.first().title, w().messageText(Msg::SaveTipListTitle));
        }
        const QString txt = testsupport::home() + "gewinnzahlen.txt";
        QCOMPARE(QFileInfo::exists(txt), saved);
        QCOMPARE(QFileInfo::exists(testsupport::home() + "gewinnzahlen.ztp"), saved);
        if (saved) {
            QFile f(txt);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Each item is written as one line ended by CR LF.
            QCOMPARE(f.readAll(),
                     lines ? QByteArray("1\t2\t3\t4\t5\t\t\t1\t2\r\n1\t2\t3\t4\t6\t\t\t1\t2\r\n")
                           : QByteArray());
        }
        // Ansicht records the view: 1 for list mode, 0 for rows.
        QCOMPARE(stored("Ansicht").toInt(), listMode ? 1 : 0);
        QCOMPARE(stored("ProxyPortEdit").toString(),
                 QStringLiteral("80")); // written after the question
    }

    // Killed while the question is open, the program must leave the old settings file whole.
    void nothingIsWrittenWhileTheCloseQuestionIsOpen()
    {
        // A first start and close give a settings file to compare against.
        createWindows();
        w().close();
        const QString ini =
            QSettings(QSettings::IniFormat, QSettings::UserScope, "Tarvelin", "Pelkarun")
                .fileName();
        const QByteArray before = testsupport::fileBytes(ini);
        QVERIFY(before.contains("UpDown8"));
        destroyWindows();
        createWindows();
        // Toggles between 8 and 9, so the value changes whatever the first run left there.
        w().UpDown[8]->setValue(w().UpDown[8]->value() == 9 ? 8 : 9);
        // The changed spin box, size and list item give the close both a question to ask and new
        // settings to write.
        w().resize(w().width() - 10, w().height() - 10);
        w().Gewinnzahlen->addItem("1\t2\t3\t4\t5\t\t\t1\t2");
        QByteArray duringQuestion;
        // Runs while the scripted question is open; the file read here must still hold the old
        // bytes.
        prompts->whileOpen = [&](const platform::ScriptedPrompter::Entry &) {
            QCoreApplication::processEvents(); // a real box runs the event loop, and settings sync
                                               // in it
            duringQuestion = testsupport::fileBytes(ini);
        };
        prompts->answer(platform::No);
        w().close();
        QCOMPARE(prompts->entries.size(), 1);
        // Nothing was written while asking, yet the changes landed once the question was answered.
        QCOMPARE(duringQuestion, before);
        QVERIFY(testsupport::fileBytes(ini) != before);
    }

    // A list file that cannot be written is told, and the other keeps its old content.
    void aFailedListWriteIsToldAndKeepsTheOldFiles()
    {
        createWindows();
        w().setListMode(true);
        const QString ztp = testsupport::home() + "gewinnzahlen.ztp";
        // An old .ztp whose content must survive the failed save.
        QVERIFY(platform::writeFileAtomic(ztp, "alt\r\n"));
        // A folder in the place of the list file: it cannot be replaced.
        QVERIFY(QDir().mkpath(testsupport::home() + "gewinnzahlen.txt/x"));
        w().Gewinnzahlen->addItem("1\t2\t3\t4\t5\t\t\t1\t2");
        // In list mode closing saves without asking, so the one prompt is the failure message.
        w().close();
        QCOMPARE(prompts->entries.size(), 1);
        QVERIFY2(prompts->entries.first().text.startsWith(
                     QStringLiteral("Die Tippliste wurde nicht gespeichert")),
                 qPrintable(prompts->entries.first().text));
        QCOMPARE(testsupport::fileBytes(ztp), QByteArray("alt\r\n"));
        QCOMPARE(stored("Ansicht").toInt(), 1); // the settings are still written
    }

    void questionWithoutMessageLinesStillWritesTheSettings()
    {
        createWindows();
        // With only the first 69 message entries the question's text and title come out empty; the
        // close still goes on and writes UpDown8.
        w().replaceMessageTable(builtInMessages().mid(0, 69));
        w().Gewinnzahlen->addItem("1\t2\t3\t4\t5\t\t\t1\t2");
        w().UpDown[8]->setValue(9);
        w().close();
        QCOMPARE(prompts->entries.size(), 1);
        QCOMPARE(prompts->entries.first().text, QString());
        QCOMPARE(prompts->entries.first().title, QString());
        QCOMPARE(stored("UpDown8").toInt(), 9);
    }

    // Ansicht 1 and a list file give list mode at start: Gewinne and SpeedButton28 show, and the
    // file's lines fill the list without their line endings.
    void listModeIsRestoredWithItsFile()
    {
        store("Ansicht", 1);
        testsupport::writeBytes(testsupport::home() + "gewinnzahlen.txt",
                                "1\t2\t3\t4\t5\t\t\t1\t2\r\n6\t7\t8\t9\t10\t\t\t3\t4\r\n");
        createWindows();
        QVERIFY(w().listMode());
        QVERIFY(!w().Gewinne->isHidden());
        QVERIFY(!w().SpeedButton28->isHidden());
        QCOMPARE(w().Gewinnzahlen->count(), 2);
        QCOMPARE(w().Gewinnzahlen->item(1)->text(), QStringLiteral("6\t7\t8\t9\t10\t\t\t3\t4"));
    }

    // The rows sit on both sides of each change of the highest euro number, plus one after the
    // last change.
    void highestEuroNumberByDate_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("max");
        QTest::newRow("day before") << QDate(2014, 10, 3) << 8;
        QTest::newRow("first day") << QDate(2014, 10, 4) << 10;
        QTest::newRow("day before twelve") << QDate(2022, 3, 24) << 10;
        QTest::newRow("first day of twelve") << QDate(2022, 3, 25) << 12;
        QTest::newRow("later") << QDate(2026, 1, 1) << 12;
    }
    void highestEuroNumberByDate()
    {
        QFETCH(QDate, today);
        QFETCH(int, max);
        QCOMPARE(TForm1::sternenzahlMaxFor(today), max);
    }
};

PELKARUN_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
