/*
 * Drives the main window in German through start-up, shutdown, resizing, status hints, link
 * labels, spinner coupling, message lookup and the provisioning of shipped files. Each test runs
 * inside a WindowFixture set up in init and torn down in cleanup. Tests that need the windows call
 * createWindows themselves, often after first writing a draw file into the test home, because the
 * start reads it. Prompts and shell calls are collected in the fixture's prompts and shell
 * objects, which the checks read back. One test launches the built program as a separate process.
 */
#include "tests/pelkarun/support.h"

#include "pelkarun/core/draws/drawdownload.h"
#include "pelkarun/ui/generation/tform9.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "support/waiting.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QtEndian>

using namespace pelkarun;
using testsupport::draw;

namespace {
// Builds a left-button event at the local point (2,2). A press carries the left button as held,
// while a release or move carries none. sendEvent delivers the event at once, so its effect can be
// checked on the very next line.
void sendMouse(QWidget *w, QEvent::Type type)
{
    const QPointF pos(2, 2);
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton
                                                                                  : Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The real history, one record per line "yyyy-mm-dd,n1..n5,e1,e2".
QVector<TZiehung> historyRecords(const QString &csv)
{
    QVector<TZiehung> out;
    QFile f(csv);
    // A missing file gives an empty list, which makes the caller skip its test.
    if (!f.open(QIODevice::ReadOnly))
        return out;
    while (!f.atEnd()) {
        const QList<QByteArray> parts = f.readLine().trimmed().split(',');
        // value(0) keeps a blank line from indexing an empty list. Such lines are skipped, as is
        // any line with a bad date or with other than eight fields.
        const QDate d = QDate::fromString(QString::fromLatin1(parts.value(0)), Qt::ISODate);
        if (parts.size() != 8 || !d.isValid())
            continue;
        out.append(draw(d,
                        {parts[1].toInt(), parts[2].toInt(), parts[3].toInt(), parts[4].toInt(),
                         parts[5].toInt()},
                        parts[6].toInt(), parts[7].toInt()));
    }
    return out;
}
} // namespace

// Each test starts from a fresh fixture; w() returns the global main window, which exists only
// after createWindows.
class TestMainWindow : public QObject, public testsupport::WindowFixture<> {
    Q_OBJECT
    TForm1 &w() { return *Form1; }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init() { setUp(WithShell | WithoutWindows); }
    void cleanup() { tearDown(); }

    void startShowsTheNewestDrawAndClosingWritesTheSettings()
    {
        testsupport::writeBytes(testsupport::home() + "ZahlenPN.dat",
                                testsupport::recordsBytes(testsupport::threeFridayDraws()));
        // The start's download goes to a local address where nothing listens.
        platform::SettingsStore(QStringLiteral("Pelkarun"))
            .writeString(QString::fromLatin1(kDrawServerSetting), testsupport::closedServer());
        createWindows();
        w().show();
        QVERIFY(testsupport::waitExposed(&w()));
        // The start is over when its download has ended (the picker shows the asked-for draw
        // day while it runs).
        WAIT_VERIFY(!w().statusText(0).isEmpty() && !w().downloadRunning(), 5000);
        // Position indexes the stored draws, so 2 is the third and newest of the three written
        // above.
        QCOMPARE(w().Position, 2);
        QCOMPARE(w().Label35->text(),
                 QStringLiteral("Fr. 19.01.24    10  20  30  40  50     E1: 9 E2: 10"));
        QCOMPARE(w().Label13->text(), QStringLiteral("Quersumme:  150"));
        QCOMPARE(w().DateTimePicker1->date(), QDate(2024, 1, 19));
        QCOMPARE(w().Zahl[7], 9);
        // The one box is the download's (nothing listens there); the shown draws ask nothing.
        QCOMPARE(prompts->entries.size(), 1);
        QVERIFY(prompts->texts().first().contains(QStringLiteral("nicht erreichbar")));

        // A changed spinner value and the window height must survive closing through the menu's
        // close action; they are read back from the INI settings file.
        w().UpDown[8]->setValue(11);
        w().Schlieen1->trigger();
        WAIT_VERIFY(w().isHidden(), 5000);
        QSettings s(testsupport::settingsFile(), QSettings::IniFormat);
        QCOMPARE(s.value("UpDown8").toInt(), 11);
        QCOMPARE(s.value("DateTimePicker2").toDouble(), 40991.0);
        QCOMPARE(s.value("height").toInt(), w().height());
    }

    void startWithTheRealHistory()
    {
        const QString csv = QStringLiteral(TARVELIN_SHARED_DATA "/eurojackpot-draws.csv");
        const QVector<TZiehung> records = historyRecords(csv);
        if (records.isEmpty())
            QSKIP("the real draw history is not available");
        testsupport::writeBytes(testsupport::home() + "ZahlenPN.dat",
                                testsupport::recordsBytes(records));
        createWindows();
        w().show();
        // The start settles on the last record, whatever the length of the history.
        WAIT_COMPARE(w().Position, int(records.size()) - 1, 5000);
        QCOMPARE(w().Datum1, records.last().Ziehungsdatum);
        // Euro numbers 11 and 12 of later years are shown as they are.
        QCOMPARE(w().Zahl[8], int(records.last().Ziehungszahlen[7]));
    }

    void firstStartWithoutDrawsAsksForThem()
    {
        // Without a draw file, the start asks the user to read in the draws and still leaves a
        // draw file behind.
        createWindows();
        w().show();
        WAIT_COMPARE(prompts->texts(), QStringList{"Lesen Sie zuerst die Daten der Ziehungen ein"},
                     5000);
        QVERIFY(QFileInfo::exists(testsupport::home() + "ZahlenPN.dat"));
    }

    void theProgramStartsAsAUserStartsIt()
    {
        testsupport::writeBytes(testsupport::home() + "ZahlenPN.dat",
                                testsupport::recordsBytes(testsupport::threeFridayDraws()));
        QProcess p;
        p.setProgram(QStringLiteral(PELKARUN_EXE));
        p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        p.start();
        QVERIFY(p.waitForStarted(10000));
        // The settings file is created private at start; the program then waits for the user.
        WAIT_VERIFY(QFileInfo::exists(testsupport::settingsFile()), 15000);
        testsupport::spin(300);
        // Still running after 300 ms means the program did not exit on its own, so kill is what
        // ends it here.
        QCOMPARE(p.state(), QProcess::Running);
        p.kill();
        QVERIFY(p.waitForFinished(10000));
    }

    void messageTable()
    {
        createWindows();
        // The built-in table has 76 entries, indexed 0 to 75. Some indices inside that range are
        // empty, and indices outside it give an empty string instead of failing.
        QCOMPARE(builtInMessages().size(), 76);
        QCOMPARE(w().messageText(8), QStringLiteral("Quersumme: "));
        QCOMPARE(w().messageText(20), QStringLiteral("Stoppen"));
        QCOMPARE(w().messageText(68), QStringLiteral("Liste löschen?"));
        for (int i = 69; i <= 75; ++i)
            QVERIFY(!w().messageText(i).isEmpty());
        for (int i : {0, 1, 31, 47, 48, 49, 76, 1000, -1})
            QCOMPARE(w().messageText(i), QString());
        // replaceMessageTable swaps the whole table: afterwards index 2 is the third new text, and
        // index 8, filled before, is gone.
        w().replaceMessageTable({"null", "eins", "zwei"});
        QCOMPARE(w().messageText(2), QStringLiteral("zwei"));
        QCOMPARE(w().messageText(3), QString());
        QCOMPARE(w().messageText(8), QString());
        w().replaceMessageTable({});
        QCOMPARE(w().messageText(0), QString());
    }

    void resizingScalesFromTheDesignWithoutDrift()
    {
        createWindows();
        w().show();
        QVERIFY(testsupport::waitExposed(&w()));
        QLineEdit *edit1 = w().tipEdit(1, 1);
        const QRect design = edit1->geometry();
        QCOMPARE(design, QRect(112, 69, 25, 17));
        const qreal font = edit1->font().pointSizeF();
        const QSize dialog = Form9->size();

        // Height drives the scale: 1.5 times the design height scales the edit's geometry, its
        // font and the generation dialog by 1.5. The test waits until Groesse equals the new
        // height before checking.
        w().resize(w().width(), TForm1::kDesignHeight * 3 / 2);
        WAIT_COMPARE(w().Groesse, TForm1::kDesignHeight * 3 / 2, 5000);
        QCOMPARE(edit1->geometry(), QRect(168, 104, 38, 26)); // 103.5 and 37.5 and 25.5 go to even
        QCOMPARE(edit1->font().pointSizeF(), font * 1.5);
        QCOMPARE(Form9->size(), dialog * 1.5);

        // After several odd heights and a return to the design height, the edit is back at exactly
        // its design rectangle. Each scale is therefore computed from the design values, not from
        // the previous scaled ones.
        for (int h : {611, 577, 733, 500, TForm1::kDesignHeight}) {
            w().resize(w().width(), h);
            WAIT_COMPARE(w().Groesse, h, 5000);
        }
        QCOMPARE(edit1->geometry(), design);
        QCOMPARE(edit1->font().pointSizeF(), font);
        QCOMPARE(Form9->size(), dialog);

        // A change of width alone scales nothing.
        w().resize(w().width() + 150, w().height());
        WAIT_COMPARE(w().width(), TForm1::kDesignWidth + 150, 5000);
        QCOMPARE(edit1->geometry(), design);
    }

    void hintsGoToTheStatusBar_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("hint");
        QTest::newRow("speed button") << "SpeedButton11"
                                      << "Löschen aller Tipps";
        QTest::newRow("row label") << "Label63"
                                   << "Ist \"Tipp\" rot, wird diese Reihe nicht neu berechnet!";
        QTest::newRow("bitmap button") << "BitBtn6"
                                       << "Löschen der aktuell angezeigten Ziehung";
        QTest::newRow("view switch")
            << "Listenansicht"
            << "Hier können auch größere Liste geladen und ausgewertet werden";
    }
    void hintsGoToTheStatusBar()
    {
        QFETCH(QString, control);
        QFETCH(QString, hint);
        createWindows();
        QWidget *c = w().findChild<QWidget *>(control);
        QVERIFY(c);
        // A mouse move over the control puts its hint into status panel 1.
        sendMouse(c, QEvent::MouseMove);
        QCOMPARE(w().statusText(1), hint);
    }

    void linkLabels()
    {
        createWindows();
        // Three releases lead to only two shell calls. Panel2 opens the information site, Label12
        // opens its own text, and Label98 with its changed text opens nothing.
        sendMouse(w().findChild<QWidget *>("Panel2"), QEvent::MouseButtonRelease);
        auto *label12 = w().findChild<QLabel *>("Label12");
        sendMouse(label12, QEvent::MouseButtonRelease);
        auto *label98 = w().findChild<QLabel *>("Label98");
        label98->setText("file:///etc/passwd");
        sendMouse(label98, QEvent::MouseButtonRelease);
        QCOMPARE(shell->calls.size(), 2);
        QCOMPARE(shell->calls[0].target, TForm1::informationSiteAddress());
        QCOMPARE(shell->calls[1].target, label12->text());
    }

    void coupledSpinnerLimits()
    {
        createWindows();
        TForm1 &f = w();
        // Each spinner pair limits the other. With UpDown16 at 4, UpDown15 may go up to 2. With
        // UpDown3 at 3 and UpDown9 at 1, UpDown9 is capped at 3 and UpDown3 has minimum 1, which
        // becomes 2 once UpDown9 is 2.
        f.UpDown[16]->setValue(4);
        sendMouse(f.UpDown[15], QEvent::MouseButtonPress);
        QCOMPARE(f.UpDown[15]->maximum(), 2);
        f.UpDown[15]->setValue(2);
        sendMouse(f.UpDown[16], QEvent::MouseButtonRelease);
        QCOMPARE(f.UpDown[16]->maximum(), 4);

        f.UpDown[3]->setValue(3);
        f.UpDown[9]->setValue(1);
        sendMouse(f.UpDown[3], QEvent::MouseButtonPress);
        QCOMPARE(f.UpDown[9]->maximum(), 3);
        QCOMPARE(f.UpDown[3]->minimum(), 1);
        f.UpDown[9]->setValue(2);
        sendMouse(f.UpDown[9], QEvent::MouseButtonRelease);
        QCOMPARE(f.UpDown[3]->minimum(), 2);

        // LaufMax lags one change behind UpDown7: setting 70 leaves it at 50000, and setting 80
        // then yields 70000.
        QCOMPARE(f.LaufMax, 50000);
        f.UpDown[7]->setValue(70);
        QCOMPARE(f.LaufMax, 50000); // the position before the change
        f.UpDown[7]->setValue(80);
        QCOMPARE(f.LaufMax, 70000);
    }

    void shippedFilesNeverReplaceTheUsersFiles()
    {
        QTemporaryDir shipped, home;
        testsupport::writeBytes(shipped.filePath("land/Pelkarun.txt.en"), "shipped");
        testsupport::writeBytes(shipped.filePath("yippee.wav"), "shipped");
        testsupport::writeBytes(home.filePath("yippee.wav"), "mine");
        // copyMissingFiles returns how many files it copied. Here that is only the language file,
        // placed in a subdirectory that did not exist, because the home already has its own
        // yippee.wav; a second run copies nothing.
        QCOMPARE(copyMissingFiles(shipped.path(), home.path()), 1);
        QFile own(home.filePath("yippee.wav"));
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), QByteArray("mine"));
        QFile copy(home.filePath("land/Pelkarun.txt.en"));
        QVERIFY(copy.open(QIODevice::ReadWrite));
        QCOMPARE(copy.readAll(), QByteArray("shipped"));
        QCOMPARE(copyMissingFiles(shipped.path(), home.path()), 0);
    }

    void winSoundLandsOnFirstStartAndIsNeverReplaced()
    {
        createWindows();
        // The first createWindows puts the sound bundled in the resources into the home directory.
        const QString path = w().Home + w().SoundName;
        QFile shipped(QStringLiteral(":/pelkarun/yippee.wav"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const QByteArray wav = shipped.readAll();
        QFile copy(path);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), wav);
        copy.close();

        // A playable PCM file: RIFF/WAVE, a PCM "fmt " chunk, then the samples, a short sound.
        QVERIFY(wav.size() < 40 * 1024);
        // Offsets follow the canonical 44-byte RIFF header: RIFF size at 4, format tag at 20,
        // channels at 22, sample rate at 24, byte rate at 28, bits per sample at 34, data tag at
        // 36 and data size at 40.
        QVERIFY(wav.startsWith("RIFF") && wav.mid(8, 8) == "WAVEfmt ");
        const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
        const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
        QCOMPARE(u32(4), quint32(wav.size() - 8));
        QCOMPARE(u16(20), quint16(1)); // PCM
        const quint32 bytesPerSecond = u32(28);
        // The byte rate must equal rate × channels × bits / 8, e.g. 22050 × 1 × 16 / 8 = 44100;
        // the duration is then the data size divided by the byte rate.
        QCOMPARE(bytesPerSecond, u32(24) * u16(22) * u16(34) / 8);
        QCOMPARE(wav.mid(36, 4), QByteArray("data"));
        QCOMPARE(qsizetype(u32(40)), wav.size() - 44);
        const double seconds = double(u32(40)) / bytesPerSecond;
        QVERIFY2(seconds >= 0.1 && seconds <= 1.0, qPrintable(QString::number(seconds)));

        // The user's own sound stays at the next start.
        destroyWindows();
        testsupport::writeBytes(path, "mine");
        createWindows();
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("mine"));
    }

    void tabsAndMenu()
    {
        createWindows();
        QStringList tabs;
        for (int i = 0; i < w().PageControl1->count(); ++i)
            tabs << w().PageControl1->tabText(i);
        // Fixes the tab captions and their order, the menu shortcuts, the close action's mnemonic
        // and the earliest date both pickers allow.
        QCOMPARE(tabs, (QStringList{"Tipp-Übersicht", "Zahlen der letzten Ziehung", "Parameter",
                                    "Diagramm", "Datenbank", "Internet-Optionen"}));
        QStringList inner;
        for (int i = 0; i < w().ParameterTabs->count(); ++i)
            inner << w().ParameterTabs->tabText(i);
        QCOMPARE(inner, (QStringList{"Statistisch", "Schein Optimierung", "Mathematisch",
                                     "Eurozahlen", "Allgemein"}));
        QCOMPARE(w().Aktualisieren1->shortcut(), QKeySequence("Ctrl+A"));
        QCOMPARE(w().Berechnen1->shortcut(), QKeySequence("Ctrl+R"));
        QCOMPARE(w().Abgeben1->shortcut(), QKeySequence("Ctrl+G"));
        QCOMPARE(w().Schlieen1->text(), QStringLiteral("&Schließen"));
        QVERIFY(w().findChild<QWidget *>("Chart1"));
        QVERIFY(w().Memo2->isHidden());
        QCOMPARE(w().DateTimePicker1->minimumDate(), QDate(2012, 3, 23));
        QCOMPARE(w().DateTimePicker2->minimumDate(), QDate(2012, 3, 23));
    }
};

PELKARUN_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
