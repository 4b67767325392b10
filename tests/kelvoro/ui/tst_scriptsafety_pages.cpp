// Scripts against local pages: page text stays data in page code and file fields, TEXT2 never
// shows in clear, a focused element takes the keys, nested placeholders, the titles.
#include "kelvoro/pagefixture.h"
#include "kelvoro/ui/startup.h"
#include "kelvoro/ui/tmainform.h"
#include "kelvoro/windowtestmain.h"
#include "platform/prompter.h"
#include "platform/textcodec.h"
#include "support/waiting.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

using namespace kelvoro;

namespace {
// %1 is replaced in initTestCase by the secret file's path. #boese and #weg hold text that would
// act as page code if it were pasted into code unquoted.
const char kPage[] = R"(<html><head><title>M</title></head><body>
<p id="boese">';location.href='/answer?gestohlen=1';'</p>
<p id="pfad">%1</p>
<form name="up"><input type="file" name="upfile"><input name="feld"></form>
<p id="ziel">Ziel</p>
<p id="weg">location.pathname=/stolen/.source</p>
</body></html>)";

// A password with every character that page code or a box could treat specially.
const QString kPassword = QStringLiteral("Ge'heim,1\"\\<>$");

// Answers the next modal input box as a user does: looks at it, types over the proposal and
// presses OK. Runs from the event loop while the box waits.
struct InputBoxUser {
    // Becomes true at the first visible modal box and stops the handler from acting twice.
    bool seen = false;
    // Becomes true only if the box's line edit and its OK button were both visible and enabled;
    // otherwise the box is rejected.
    bool usable = false;
    // The line edit's echo mode, read before typing, so a test can tell a masked box from a plain
    // one.
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    QString label;
    // Fires every 1 ms while the script's box waits in its own event loop, and stops after the
    // first box is handled.
    QTimer poll;

    // Ctrl+A selects the proposed text, so the typed value replaces it instead of being appended.
    explicit InputBoxUser(const QString &typed)
    {
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [this, typed] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || seen)
                return;
            seen = true;
            poll.stop();
            auto *box = qobject_cast<QInputDialog *>(modal);
            if (!box) {
                modal->close(); // some other box: the test fails instead of waiting on it
                return;
            }
            auto *edit = box->findChild<QLineEdit *>();
            auto *buttons = box->findChild<QDialogButtonBox *>();
            QPushButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
            label = box->labelText();
            usable = edit && ok && edit->isVisible() && edit->isEnabled() && ok->isVisible()
                     && ok->isEnabled();
            if (!usable) {
                box->reject();
                return;
            }
            echo = edit->echoMode();
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, typed);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        poll.start();
    }
};
} // namespace

class TestScriptSafetyPages : public QObject {
    Q_OBJECT
    QTemporaryDir m_work;
    PageFixtureServer m_server;
    TMainForm *m_form = nullptr;
    std::unique_ptr<platform::ScriptedPrompter> m_prompter;
    // Path of a file holding "geheim". The same path appears as text on /m.html.
    QString m_secretFile;

    // Returns false if the run has not ended within 20 s.
    bool runScript(const QString &text)
    {
        m_form->Memo1->setPlainText(text);
        m_form->Button5Click();
        return testsupport::waitUntil([this] { return !m_form->isRunning(); }, 20000);
    }
    QString js(const QString &code)
    {
        return testsupport::pageAnswer(m_form->browser()->page(), code);
    }
    // Position of the element in document.all, as a string, for use in INNERTEXT and INDEX
    // placeholders.
    QString indexOf(const char *id)
    {
        return js(
            QStringLiteral(
                "String(Array.prototype.indexOf.call(document.all, document.getElementById('%1')))")
                .arg(QLatin1String(id)));
    }
    // Loads through the address box and GoClick, as a user would, and waits up to 10 s for the
    // title "M" with no load in flight.
    bool loadPage()
    {
        m_form->Address->setEditText(m_server.url(QStringLiteral("/m.html")));
        m_form->GoClick();
        return testsupport::waitUntil(
            [this] {
                return m_form->browser()->title() == QLatin1String("M") && !m_form->loadInFlight();
            },
            10000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        QDir::setCurrent(m_work.path());
        m_secretFile = m_work.filePath(QStringLiteral("geheim.txt"));
        QVERIFY(platform::writeTextFile(m_secretFile, QStringLiteral("geheim")));
        m_server.pages.insert(QStringLiteral("/m.html"),
                              QString::fromLatin1(kPage).arg(m_secretFile).toUtf8());
        // The link #los has document.all index 4: html, head, body, p, a.
        m_server.pages.insert(QStringLiteral("/alt.html"),
                              "<html><head></head><body><p>alt</p><a id=\"los\" "
                              "href=\"/slow\">los</a></body></html>");
        // The navigation test follows the link to /slow and expects the next step to wait for the
        // page that follows.
        m_server.slowMs = 800;
        QVERIFY(m_server.start());
        m_prompter = std::make_unique<platform::ScriptedPrompter>();
        QVERIFY(testsupport::showKelvoroWindow(m_form, 1100, 760));
    }
    void cleanupTestCase()
    {
        testsupport::closeKelvoroWindow(m_form);
        m_prompter.reset();
    }
    void init()
    {
        m_prompter->clear();
        // Clears both text registers and sets both number registers to 0 before each test, so no
        // password carries over from an earlier test.
        m_form->setRegistersQuietly(QString(), 0.0, QString(), 0.0);
    }

    // Text read from the page and filled into EXECFUNC: stays the content of a string.
    void pageTextInExecFuncStaysData()
    {
        QVERIFY(loadPage());
        QVERIFY(runScript(
            QStringLiteral(
                "SETTEXT1=[INNERTEXT%1]\nEXECFUNC:document.title='[TEXT1]',javascript\nWARTEZEIT:5")
                .arg(indexOf("boese"))));
        // The quotes in the page text reach TEXT1 unchanged.
        QCOMPARE(m_form->text1(), QStringLiteral("';location.href='/answer?gestohlen=1';'"));
        QCOMPARE(js(QStringLiteral("document.title")), m_form->text1());
        // Neither the address nor the server's request log may show the text running as code.
        QCOMPARE(m_form->browser()->url().path(), QStringLiteral("/m.html"));
        QVERIFY(!m_server.requests.join(QLatin1Char(' ')).contains(QLatin1String("gestohlen")));
    }

    // Page text filled into EXECFUNC: is data whether the author wrote quotes around the
    // placeholder or not: the page asks for nothing the text names.
    void execFuncPlaceholderIsData_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("unquoted") << "document.title=[TEXT1]";
        QTest::newRow("quoted") << "document.title='[TEXT1]'";
    }
    void execFuncPlaceholderIsData()
    {
        QFETCH(QString, code);
        QVERIFY(loadPage());
        // Clears the request log so that only this script's requests are checked.
        m_server.requests.clear();
        QVERIFY(
            runScript(QStringLiteral("SETTEXT1=[INNERTEXT%1]\nEXECFUNC:%2,javascript\nWARTEZEIT:5")
                          .arg(indexOf("weg"), code)));
        QCOMPARE(m_form->text1(), QStringLiteral("location.pathname=/stolen/.source"));
        QCOMPARE(js(QStringLiteral("document.title")), m_form->text1());
        QCOMPARE(m_form->browser()->url().path(), QStringLiteral("/m.html"));
        QVERIFY2(!m_server.requests.join(QLatin1Char(' ')).contains(QLatin1String("stolen")),
                 qPrintable(m_server.requests.join(QLatin1Char(' '))));
    }

    // Under TESTON the box shows the code with the password masked, in no escaped form either,
    // while the page gets the password itself.
    void testBoxMasksThePasswordInPageCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("box");
        // Both rows expect the same box text, the masked value in quotes, whether the script
        // quoted the placeholder or not.
        QTest::newRow("quoted") << "document.forms.up.feld.value='[TEXT2]'"
                                << "EXECFUNC:document.forms.up.feld.value='********'=>javascript";
        QTest::newRow("unquoted") << "document.forms.up.feld.value=[TEXT2]"
                                  << "EXECFUNC:document.forms.up.feld.value='********'=>javascript";
    }
    void testBoxMasksThePasswordInPageCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, box);
        QVERIFY(loadPage());
        m_form->setRegistersQuietly(QString(), 0.0, kPassword, 0.0);
        QVERIFY(runScript(QStringLiteral("TESTON\nEXECFUNC:%1,javascript\nTESTOFF").arg(code)));
        // The page gets every special character of kPassword unchanged.
        QCOMPARE(js(QStringLiteral("document.forms.up.feld.value")), kPassword);
        QCOMPARE(m_prompter->texts(), QStringList{box});
    }

    // The input box for TEXT2, and one that proposes TEXT2, shows only dots; others show the text.
    void inputBoxesHideThePassword_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QLineEdit::EchoMode>("echo");
        QTest::addColumn<int>("reg");
        QTest::newRow("TEXT2 asked for")
            << "INPUTBOX_T2:x,Kennwort,abc" << QLineEdit::Password << 2;
        QTest::newRow("TEXT2 proposed")
            << "INPUTBOX_T1:x,Eingabe bitte,[TEXT2]" << QLineEdit::Password << 1;
        QTest::newRow("plain text") << "INPUTBOX_T1:x,Name,Vorgabe" << QLineEdit::Normal << 1;
    }
    void inputBoxesHideThePassword()
    {
        QFETCH(QString, line);
        QFETCH(QLineEdit::EchoMode, echo);
        QFETCH(int, reg);
        QVERIFY(loadPage());
        m_form->setRegistersQuietly(QString(), 0.0, kPassword, 0.0);
        // The program's own boxes, answered by hand.
        platform::setPrompter(nullptr);
        InputBoxUser user(QStringLiteral("neu"));
        const bool ended = runScript(line);
        platform::setPrompter(m_prompter.get());
        QVERIFY(ended);
        QVERIFY(user.seen);
        QVERIFY(user.usable);
        QCOMPARE(user.echo, echo);
        // "heim" is part of kPassword, so the label must not show any of it.
        QVERIFY(!user.label.contains(QLatin1String("heim")));
        // reg names the register the box fills: 1 is TEXT1, 2 is TEXT2.
        QCOMPARE(reg == 1 ? m_form->text1() : m_form->text2(), QStringLiteral("neu"));
    }

    // An address filled with TEXT2 reaches the server whole and shows masked in the address box.
    void addressWithThePasswordShowsMasked()
    {
        m_server.requests.clear();
        m_form->setRegistersQuietly(QString(), 0.0, QStringLiteral("geheim"), 0.0);
        QVERIFY(runScript(m_server.url(QStringLiteral("/m.html?pw=[TEXT2]"))
                          + QStringLiteral("\nWARTEZEIT:2")));
        QCOMPARE(m_form->browser()->title(), QStringLiteral("M"));
        // The server received the password itself, while the address box below shows it masked.
        QVERIFY(m_server.requests.contains(QStringLiteral("/m.html?pw=geheim")));
        QCOMPARE(m_form->Address->currentText(),
                 m_server.url(QStringLiteral("/m.html?pw=********")));
    }

    // A path read from the page never chooses the file to upload; the script's own text does.
    void filePathFromAPlaceholderIsRefused()
    {
        QVERIFY(loadPage());
        QVERIFY(
            runScript(QStringLiteral("SETTEXT1=[INNERTEXT%1]\nFORM:up,upfile,[TEXT1]\nWARTEZEIT:10")
                          .arg(indexOf("pfad"))));
        // TEXT1 holds the path read from #pfad, and FORM does not put that file into the upload
        // field.
        QCOMPARE(m_form->text1(), m_secretFile);
        QCOMPARE(js(QStringLiteral("String(document.forms.up.upfile.files.length)")),
                 QStringLiteral("0"));
        // Status bar part 1 reports the refusal.
        QVERIFY(m_form->statusBarText(1).startsWith(QLatin1String("Dateifeld")));
        // The same path written out in the script is accepted.
        QVERIFY(runScript(QStringLiteral("FORM:up,upfile,%1").arg(m_secretFile)));
        WAIT_COMPARE(js(QStringLiteral("document.forms.up.upfile.files.length ? "
                                       "document.forms.up.upfile.files[0].name : ''")),
                     QStringLiteral("geheim.txt"), 5000);
    }

    void text2IsMaskedInStatusAndMessages()
    {
        QVERIFY(loadPage());
        QVERIFY(runScript(QStringLiteral(
            "SETTEXT2=geheim\nINDEX:INDEX,9999,[TEXT2]\nMELDUNG:Kennwort [TEXT2] gesetzt")));
        QCOMPARE(m_form->statusText(), QStringLiteral("Fehler Script: Index => 9999 => ********"));
        QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Kennwort ******** gesetzt")});
        QVERIFY(!m_form->registerDisplay().contains(QLatin1String("geheim")));
    }

    // After SETFOCUS the keys of the script go to the page, not into the script editor.
    void focusedElementTakesTheKeys()
    {
        QVERIFY(loadPage());
        m_form->activateWindow();
        QVERIFY(testsupport::waitActive(m_form));
        // The editor holds the focus before the run, so keys sent to the focused widget would end
        // up there if SETFOCUS did not move them into the page.
        m_form->Memo1->setFocus();
        QVERIFY(runScript(QStringLiteral(
            "FORM:up,feld,SETFOCUS\nEINGABE:256,65,0\nEINGABE:257,65,0\nEINFUEGEN:bc")));
        WAIT_COMPARE(js(QStringLiteral("document.forms.up.feld.value")), QStringLiteral("abc"),
                     5000);
        QCOMPARE(m_form->Memo1->toPlainText(), QString());
    }

    // A click that starts a navigation holds the next step until the new page is there, also
    // at the shortest step interval.
    void clickThatNavigatesHoldsTheNextStep()
    {
        // Five rounds, each at a new address, because the wait has to hold every time and not just
        // once.
        for (int run = 0; run < 5; ++run) {
            m_form->Address->setEditText(m_server.url(QStringLiteral("/alt.html?%1").arg(run)));
            m_form->GoClick();
            QVERIFY(testsupport::waitUntil(
                [this] {
                    return m_form->browser()->url().path() == QLatin1String("/alt.html")
                           && !m_form->loadInFlight();
                },
                10000));
            // The link must be in the page before the script tries to click it.
            WAIT_COMPARE(js(QStringLiteral("document.getElementById('los') ? 'da' : ''")),
                         QStringLiteral("da"), 5000);
            // TIMERTEMPO:1 is the shortest step interval. If the step after the CLICK ran before
            // /slow arrived, INNERTEXT3 would read the old page.
            QVERIFY(runScript(
                QStringLiteral("TIMERTEMPO:1\nINDEX:INDEX,4,CLICK\nSETTEXT1=[INNERTEXT3]")));
            QCOMPARE(m_form->text1(), QStringLiteral("langsam"));
            QCOMPARE(m_form->browser()->url().path(), QStringLiteral("/slow"));
        }
        // Sets the interval back to 100 so later scripts do not run at interval 1.
        QVERIFY(runScript(QStringLiteral("TIMERTEMPO:100")));
    }

    void nestedPlaceholderReadsTheFoundElement()
    {
        QVERIFY(loadPage());
        // The inner [INDEXZiel] finds the element whose text is "Ziel". [INNERTEXT…] then reads
        // that element's text, giving "<Ziel>".
        QVERIFY(runScript(QStringLiteral("SETTEXT1=<[INNERTEXT[INDEXZiel]]>")));
        QCOMPARE(m_form->text1(), QStringLiteral("<Ziel>"));
    }

    void textCommandsTitleTheWindowAndTheApplication()
    {
        QVERIFY(loadPage());
        const QString script = m_work.filePath(QStringLiteral("titel.zcr"));
        // Written with CRLF like a saved script. The WARTEZEIT line keeps the run going while the
        // titles are checked.
        QVERIFY(platform::writeTextFile(script, QStringLiteral("SETTEXT1=x\r\nWARTEZEIT:20\r\n")));
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Kelvoro"));
        m_prompter->answer(script);
        // The prompter's queued answer picks the script file that BitBtn2Click opens and runs.
        m_form->BitBtn2Click();
        WAIT_COMPARE(m_form->text1(), QStringLiteral("x"), 10000);
        QCOMPARE(m_form->windowTitle(), QStringLiteral("titel.zcr"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("kelvoro"));
        // Waits for the run to end so the test does not finish while the script is still running.
        QVERIFY(testsupport::waitUntil([this] { return !m_form->isRunning(); }, 10000));
    }
};

KELVORO_WINDOW_TEST_MAIN(TestScriptSafetyPages)
#include "tst_scriptsafety_pages.moc"
