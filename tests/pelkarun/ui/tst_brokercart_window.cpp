// The online broker cart from the main window: the options dialog, the template request to a
// stand-in product server, the opened addresses and the failures.
#include "tests/pelkarun/support.h"

#include "pelkarun/core/common/random.h"
#include "pelkarun/core/handover/brokercart.h"
#include "pelkarun/ui/handover/servermessageview.h"
#include "pelkarun/ui/handover/tform5.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"
#include "platform/shell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>

#include "support/replyserver.h"
#include "support/waiting.h"

using namespace pelkarun;

namespace {

// Stands in for the product server on 127.0.0.1: every request gets the same reply.
class ProductServer : public testsupport::RequestHeadServer {
public:
    // The reply status for every request: 400 or more is sent with the reason "Bad Request",
    // anything lower with "OK".
    int status = 200;
    // The reply body; by default a cart address ending in "?", to which the opened addresses add
    // their query.
    QByteArray body = "http://cart.test/order?";
    // Request targets in arrival order, each the path and query taken from the request line.
    QStringList targets;

protected:
    void answer(QTcpSocket *s, const QByteArray &head) override
    {
        // Splitting a request line such as "GET /path?query HTTP/1.1" on spaces gives the target
        // as its second part; value(1) gives an empty string if there is none.
        targets << QString::fromLatin1(head.split(' ').value(1));
        // Content-Length follows the body so the client reads it whole. Connection: close and the
        // disconnect end the exchange after one reply.
        s->write("HTTP/1.1 " + QByteArray::number(status) + (status < 400 ? " OK" : " Bad Request")
                 + "\r\nContent-Type: text/html\r\nContent-Length: "
                 + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
    }
};

// Fills columns 1 to 7 of the tip row from space-separated numbers. Missing parts come from
// value() as empty strings, so a shorter text clears the rest of the row.
void setRow(int row, const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int c = 1; c <= 7; ++c)
        Form1->tipEdit(row, c)->setText(parts.value(c - 1));
}

// Parses the query in encoded form and decodes only the value, so a %26 inside a value stays part
// of it. A missing key gives an empty string.
QString queryValue(const QString &address, const QString &key)
{
    return QUrlQuery(QUrl(address).query(QUrl::FullyEncoded))
        .queryItemValue(key, QUrl::FullyDecoded);
}

// Writes straight into the test's INI file. QSettings saves on destruction, so the value is on
// disk when this returns; init writes its values before createWindows().
void writeSetting(const QString &name, const QString &value)
{
    QSettings s(testsupport::settingsFile(), QSettings::IniFormat);
    s.setValue(name, value);
}

// Presses a button of the options dialog once it is shown modally.
void whenDialogShown(const char *button, const std::function<void()> &before = {})
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        if (!Form5 || !Form5->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        if (before)
            before();
        Form5->findChild<QPushButton *>(QLatin1String(button))->click();
    });
    timer->start();
}

} // namespace

// Every slot starts from init, with windows created after the settings point at a fresh
// ProductServer and with shell calls and prompts cleared.
class TestBrokerCartWindow : public QObject, public testsupport::WindowFixture<> {
    Q_OBJECT
    ProductServer *server = nullptr;

    TForm1 &w() { return *Form1; }
    // The addresses handed to the shell to open, in order; each batch of the cart gives one.
    QStringList opened() const
    {
        QStringList out;
        for (const auto &c : shell->calls)
            if (c.what == QLatin1String("openUrl"))
                out << c.target;
        return out;
    }
    // Warenkorb starts the cart work, which goes on after the click returns, so run waits up to 10
    // seconds for it to end.
    void run()
    {
        w().Warenkorb->click();
        WAIT_VERIFY(!w().cartRunning(), 10000);
    }

private slots:
    void init()
    {
        // WithoutWindows holds back the windows until the settings below are written, so
        // createWindows() sees the server address, the partner and broker hosts, and the state
        // portal name.
        setUp(WithShell | WithoutWindows);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        server = new ProductServer;
        writeSetting(QStringLiteral("DrawDataServer"), server->address());
        writeSetting(QLatin1String(kAffiliateServerSetting), QStringLiteral("http://partner.test"));
        writeSetting(QLatin1String(kBrokerHostSetting), QStringLiteral("shop.test"));
        writeSetting(QLatin1String(kStatePortalBrokerSetting), QStringLiteral("Staatsportal"));
        createWindows();
        prompts->clear();
        shell->calls.clear();
        // 30 ms between batches keeps the tests with several batches short; one test raises it.
        w().cartBatchDelayMs = 30;
    }
    void cleanup()
    {
        // tearDown runs before the server is deleted. The default locale goes back to C because
        // several tests set their own.
        tearDown();
        delete server;
        QLocale::setDefault(QLocale::c());
    }

    void lottolandRowsWithoutDialog()
    {
        // Row r holds r, r+10, r+20, r+30, r+40, 1, 2, so row 1 is 1, 11, 21, 31, 41, 1, 2, and a
        // tip's first number tells which row it came from.
        for (int r = 1; r <= 5; ++r)
            setRow(r, QStringLiteral("%1 %2 %3 %4 %5 1 2")
                          .arg(r)
                          .arg(r + 10)
                          .arg(r + 20)
                          .arg(r + 30)
                          .arg(r + 40));
        w().UpDown[8]->setValue(5);
        w().Lottoportal->setCurrentText(QStringLiteral("Lottoland"));
        // The body ends in CRLF, yet the opened address continues straight after "?" with
        // "Tipps=5&", so the line break is not carried into it.
        server->body = "http://cart.test/order?\r\n";
        run();
        // One template request names the game, the broker and the count of five tips.
        QCOMPARE(server->targets,
                 QStringList{"/lotto/lotto.asp?Spiel=Pelkarun&Wo=Lottoland&Tipps=5"});
        QCOMPARE(server->userAgent, QByteArray("Zifferon"));
        QCOMPARE(opened().size(), 1);
        const QString a = opened().first();
        QVERIFY2(a.startsWith(QLatin1String("http://cart.test/order?Tipps=5&spielscheinnummer=")),
                 qPrintable(a));
        // The five rows fill kasten1 to kasten5, so kasten6 carries only separators.
        QCOMPARE(queryValue(a, "kasten1"), QStringLiteral("1,11,21,31,41,1,2"));
        QCOMPARE(queryValue(a, "kasten6"), QStringLiteral(",,,,,,"));
        // The number drawn before the run is stored, so even the first run carries one.
        QCOMPARE(queryValue(a, "spielscheinnummer").size(), 7);
        QCOMPARE(queryValue(a, "spielscheinnummer"), Form5->LosNr);
        // This broker needs no dialog and no box; the status line reports the tips in the basket.
        QCOMPARE(w().statusText(1), w().messageText(Msg::TipsInBasket));
        QVERIFY(prompts->entries.isEmpty());
    }

    void secondBatchAfterAPauseWithANewNumber()
    {
        for (int r = 1; r <= 7; ++r)
            setRow(r, QStringLiteral("%1 %2 %3 %4 %5 1 2")
                          .arg(r)
                          .arg(r + 10)
                          .arg(r + 20)
                          .arg(r + 30)
                          .arg(r + 40));
        // A 2-second pause between batches leaves time for a second click while the second batch
        // waits.
        w().cartBatchDelayMs = 2000;
        w().Warenkorb->click();
        // Seven rows make two batches, and the first, with six tips, opens at once.
        WAIT_COMPARE(opened().size(), 1, 5000);
        // A click while the second batch is pending is ignored.
        w().Warenkorb->click();
        // After 1.2 seconds, still inside the pause, the ignored click has added no address.
        testsupport::spin(1200);
        QCOMPARE(opened().size(), 1);
        WAIT_COMPARE(opened().size(), 2, 4000);
        WAIT_VERIFY(!w().cartRunning(), 5000);
        // Both batches come from one template request. The second carries row 7 alone and a new
        // ticket number, which Form5->LosNr then holds.
        QCOMPARE(server->targets.size(), 1);
        const QString first = opened().at(0);
        const QString second = opened().at(1);
        QCOMPARE(queryValue(second, "kasten1"), QStringLiteral("7,17,27,37,47,1,2"));
        QCOMPARE(queryValue(second, "Tipps"), QStringLiteral("1"));
        QCOMPARE(queryValue(second, "spielscheinnummer"), Form5->LosNr);
        QVERIFY(queryValue(first, "spielscheinnummer") != queryValue(second, "spielscheinnummer"));
    }

    void listOfThirteen()
    {
        QStringList lines;
        for (int i = 1; i <= 13; ++i)
            lines << QStringLiteral("%1\t%2\t%3\t%4\t%5\t\t\t1\t2")
                         .arg(i)
                         .arg(i + 10)
                         .arg(i + 20)
                         .arg(i + 30)
                         .arg(i + 36);
        w().setListMode(true);
        w().setTipListLines(lines);
        run();
        QCOMPARE(server->targets,
                 QStringList{"/lotto/lotto.asp?Spiel=Pelkarun&Wo=Lottoland&Tipps=13"});
        const QStringList a = opened();
        // Thirteen tips go out in batches of 6, 6 and 1.
        QCOMPARE(a.size(), 3);
        QCOMPARE(queryValue(a[0], "Tipps"), QStringLiteral("6"));
        QCOMPARE(queryValue(a[1], "Tipps"), QStringLiteral("6"));
        QCOMPARE(queryValue(a[2], "Tipps"), QStringLiteral("1"));
        QCOMPARE(queryValue(a[2], "kasten1"), QStringLiteral("13,23,33,43,49,1,2"));
        QCOMPARE(queryValue(a[2], "kasten2"), QStringLiteral(",,,,,,"));
        QCOMPARE(w().statusText(1), QStringLiteral("Überprüfen Sie den Tipp im Warenkorb!!!"));
        // The cost counts every line of the list.
        QCOMPARE(Form5->Tipp, 13);
        // The cost covers all thirteen lines. 26.0 is 13 × 2.0, the same 2 per tip as in the data
        // rows below, where 3 rows cost 6 and 7 rows cost 14.
        QCOMPARE(Form5->Label4->text(), cartCostText(26.0, QLocale()));
    }

    // The dialog's cost and the request's count follow the filled rows handed over, whatever
    // the generator's tip count says; the amount is in euro with the locale's number format.
    void costAndCountFollowTheFilledRows_data()
    {
        // locale sets the number format of the cost, with a no-break space before the euro sign in
        // de_DE. filled lists the rows given tips, spinner is the generator's tip count and
        // differs from the filled rows, and counts is the Tipps value of each batch opened.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QList<int>>("filled");
        QTest::addColumn<int>("spinner");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QStringList>("counts");
        QTest::newRow("de_DE, rows 1, 8, 9, spinner 5")
            << QLocale(QLocale::German, QLocale::Germany) << QList<int>{1, 8, 9} << 5
            << QStringLiteral("6,00\u00a0€") << QStringList{"3"};
        QTest::newRow("en_US, seven rows, spinner 12")
            << QLocale(QLocale::English, QLocale::UnitedStates) << QList<int>{1, 2, 3, 5, 6, 10, 12}
            << 12 << QStringLiteral("€14.00") << QStringList{"6", "1"};
        QTest::newRow("en_GB, six rows, spinner 1")
            << QLocale(QLocale::English, QLocale::UnitedKingdom) << QList<int>{2, 4, 6, 8, 10, 12}
            << 1 << QStringLiteral("€12.00") << QStringList{"6"};
    }
    void costAndCountFollowTheFilledRows()
    {
        QFETCH(QLocale, locale);
        QFETCH(QList<int>, filled);
        QFETCH(int, spinner);
        QFETCH(QString, cost);
        QFETCH(QStringList, counts);
        // Set before the dialog appears, so its cost is formatted in this locale.
        QLocale::setDefault(locale);
        // Each row's first number is its row number, so rowsSent below lists which rows went out.
        for (int r : filled)
            setRow(r, QStringLiteral("%1 20 30 40 50 1 2").arg(r));
        w().UpDown[8]->setValue(spinner);
        w().Lottoportal->setCurrentText(QStringLiteral("Tipp24"));
        w().show();
        QVERIFY(testsupport::waitExposed(&w()));
        QString costShown;
        bool buttonUsable = false;
        // Read while the dialog is open: the cost label, and whether its OK button is usable by a
        // user. BitBtn3 is clicked afterwards.
        whenDialogShown("BitBtn3", [&] {
            costShown = Form5->Label4->text();
            buttonUsable = Form5->BitBtn3->isVisible() && Form5->BitBtn3->isEnabled()
                           && Form5->Label4->isVisible();
        });
        QVERIFY(w().Warenkorb->isVisible() && w().Warenkorb->isEnabled());
        // A real mouse click on the visible button, as a user makes it.
        QTest::mouseClick(w().Warenkorb, Qt::LeftButton);
        // Waits for the work to end and for one opened address per expected batch.
        WAIT_VERIFY(!w().cartRunning() && opened().size() == counts.size(), 10000);
        QVERIFY(buttonUsable);
        QCOMPARE(costShown, cost);
        QCOMPARE(server->targets, QStringList{"/lotto/lotto.asp?Spiel=Pelkarun&Wo=Tipp24&Tipps="
                                              + QString::number(filled.size())});
        QStringList sent;
        QList<int> rowsSent;
        for (const QString &a : opened()) {
            sent << queryValue(a, "Tipps");
            for (int k = 1; k <= 6; ++k) {
                const QString tip = queryValue(a, QStringLiteral("kasten%1").arg(k));
                // Boxes holding only separators are unused and are skipped.
                if (tip != QLatin1String(",,,,,,"))
                    rowsSent << tip.section(QLatin1Char(','), 0, 0).toInt();
            }
        }
        QCOMPARE(sent, counts);
        // Rows go out in row order, without the gaps between them.
        QCOMPARE(rowsSent, filled);
    }

    void abortSendsNothing()
    {
        setRow(1, QStringLiteral("1 2 3 4 5 1 2"));
        w().Lottoportal->setCurrentText(QStringLiteral("Staatsportal"));
        // BitBtn1 leaves the dialog without sending anything: no template request and no opened
        // address.
        whenDialogShown("BitBtn1");
        run();
        QVERIFY(server->targets.isEmpty());
        QVERIFY(opened().isEmpty());
    }

    void dialogChoicesReachTheAddress()
    {
        setRow(1, QStringLiteral("3 17 22 40 49 2 9"));
        setRow(2, QStringLiteral("4 18 23 41 50 3 9"));
        setRow(3, QStringLiteral("5 19 24 42 48 4 9"));
        w().Lottoportal->setCurrentText(QStringLiteral("Staatsportal"));
        QString costShown;
        QString number;
        // Inside the dialog, glueck is clicked, the cost is read afterwards, UpDown[3] is set to
        // 4, and the ticket number then shown is kept for the checks.
        whenDialogShown("BitBtn3", [&] {
            Form5->glueck->click();
            costShown = Form5->Label4->text();
            Form5->UpDown[3]->setValue(4);
            number = ticketNumberText(Form5->ticketDigits());
        });
        run();
        QCOMPARE(costShown, cartCostText(12.25, QLocale()));
        // The same amount written out for de_DE, with its no-break space.
        QCOMPARE(costShown, QStringLiteral("12,25\u00a0€"));
        QVERIFY(Form5->Super6->isChecked());
        QCOMPARE(Form5->LosNr, number);
        QCOMPARE(opened().size(), 1);
        // Encoded form for the state portal.
        const QString a = QUrl(opened().first()).toString(QUrl::FullyEncoded);
        QVERIFY2(a.contains(QLatin1String("kasten1%3D3,17,22,40,49%2F2,9%26")), qPrintable(a));
        QVERIFY2(a.contains(QStringLiteral("spielscheinnummer%3D") + number), qPrintable(a));
        QVERIFY(a.contains(QLatin1String("super6_teilnahme%3D1%26gs_teilnahme%3D1")));
        // Kept for the next start.
        QSettings s(testsupport::settingsFile(), QSettings::IniFormat);
        // The ticket number is also stored under kCartTicketNumberSetting.
        QCOMPARE(s.value(QLatin1String(kCartTicketNumberSetting)).toString(), number);
    }

    void hostileBrokerNameStaysOneValue()
    {
        setRow(1, QStringLiteral("1 2 3 4 5 1 2"));
        // A broker name holding &, =, a space, # and a non-ASCII letter must not add query items
        // or cut the query short.
        w().Lottoportal->setCurrentText(QStringLiteral("A&Tipps=99 #ä"));
        whenDialogShown("BitBtn3");
        run();
        QCOMPARE(server->targets.size(), 1);
        const QUrlQuery q(QUrl(server->targets.first()).query(QUrl::FullyEncoded));
        // Three items, Spiel, Wo and Tipps, with the name decoded back in full.
        QCOMPARE(q.queryItems().size(), 3);
        QCOMPARE(q.queryItemValue(QStringLiteral("Wo"), QUrl::FullyDecoded),
                 QStringLiteral("A&Tipps=99 #ä"));
        // The count of the one filled row, not the generator's tip count.
        QCOMPARE(q.allQueryItemValues(QStringLiteral("Tipps")), QStringList{"1"});
        QCOMPARE(opened().size(), 1);
    }

    void serverMessageIsShownNotOpened()
    {
        setRow(1, QStringLiteral("1 2 3 4 5 1 2"));
        // An error status with an HTML body is shown in a dialog instead of opening any address.
        server->status = 400;
        server->body = "<html><body><h1>Mitteilung</h1><p>Heute geschlossen.</p>"
                       "<img src=\"http://127.0.0.1:1/x.png\"><a "
                       "href=\"https://info.test/\">mehr</a></body></html>";
        run();
        QVERIFY(opened().isEmpty());
        auto *dialog = w().findChild<ServerMessageDialog *>(QStringLiteral("Meldung"));
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->browser()->isReadOnly());
        QVERIFY(dialog->browser()->toPlainText().contains(QLatin1String("Heute geschlossen.")));
        // The body is not written to a file in the home folder.
        QVERIFY(!QFile::exists(testsupport::home() + QStringLiteral("Meldung.htm")));
        // Nothing is loaded; links go to the browser, http and https only.
        QVERIFY(dialog->browser()
                    ->loadResource(QTextDocument::ImageResource,
                                   QUrl::fromLocalFile(testsupport::settingsFile()))
                    .isNull());
        // A file link is not passed to the shell, while the https link is opened as given.
        emit dialog->browser()->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
        QVERIFY(shell->calls.isEmpty());
        emit dialog->browser()->anchorClicked(QUrl(QStringLiteral("https://info.test/")));
        QCOMPARE(opened(), QStringList{"https://info.test/"});
    }

    void errorWithoutMessageTakesTheBuiltInTemplate()
    {
        setRow(1, QStringLiteral("1 2 3 4 5 1 2"));
        // An error status whose body is not HTML makes the program build the address from its
        // built-in template. That address starts at the partner host written in init and still
        // carries the tips.
        server->status = 400;
        server->body = "Bad request";
        run();
        QCOMPARE(opened().size(), 1);
        QVERIFY2(opened().first().startsWith(QLatin1String(
                     "http://partner.test/click.asp?ref=0&site=0&type=text&tnb=60&diurl=")),
                 qPrintable(opened().first()));
        QCOMPARE(queryValue(opened().first(), "kasten1"), QStringLiteral("1,2,3,4,5,1,2"));
    }

    void failuresOpenNothing_data()
    {
        QTest::addColumn<QString>("case_");
        // message is text the single box must contain, where an empty one matches any text.
        // requested says whether the template request reached the server.
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("requested");
        QTest::newRow("no answer") << "noanswer" << QString() << false;
        QTest::newRow("proxy port not a number") << "port"
                                                 << "'8o' ist keine gültige Portnummer." << false;
        QTest::newRow("default server") << "defaults"
                                        << "nicht eingerichtet" << false;
        QTest::newRow("built-in template with default hosts") << "defaulthosts"
                                                              << "nicht eingerichtet" << true;
    }
    void failuresOpenNothing()
    {
        QFETCH(QString, case_);
        QFETCH(QString, message);
        QFETCH(bool, requested);
        setRow(1, QStringLiteral("1 2 3 4 5 1 2"));
        QTcpServer closed;
        if (case_ == QLatin1String("noanswer")) {
            // Listening on port 0 takes a free port, and closing it again leaves an address where
            // nothing answers.
            closed.listen(QHostAddress::LocalHost, 0);
            const quint16 port = closed.serverPort();
            closed.close();
            writeSetting(QStringLiteral("DrawDataServer"),
                         QStringLiteral("http://127.0.0.1:%1").arg(port));
        } else if (case_ == QLatin1String("port")) {
            w().ProxyHostEdit->setText(QStringLiteral("127.0.0.1"));
            w().ProxyPortEdit->setText(QStringLiteral("8o"));
        } else if (case_ == QLatin1String("defaults")) {
            QSettings(testsupport::settingsFile(), QSettings::IniFormat)
                .remove(QStringLiteral("DrawDataServer"));
        } else {
            QSettings s(testsupport::settingsFile(), QSettings::IniFormat);
            // Without the partner and broker hosts, the 404 reply leads to the built-in template,
            // which cannot be used either. The request itself was made, though.
            s.remove(QLatin1String(kAffiliateServerSetting));
            s.remove(QLatin1String(kBrokerHostSetting));
            server->status = 404;
            server->body = "nope";
        }
        run();
        QVERIFY(opened().isEmpty());
        QCOMPARE(!server->targets.isEmpty(), requested);
        // Exactly one box and no opened address in every case.
        QCOMPARE(prompts->entries.size(), 1);
        QVERIFY(!prompts->entries.first().text.isEmpty());
        QVERIFY2(prompts->entries.first().text.contains(message),
                 qPrintable(prompts->entries.first().text));
    }

    void historyCheckInTheDialog()
    {
        // Without the other program's history the dialog shows its hint instead.
        Form5->show();
        // Without a history file in extraGameHistoryFolder, the check controls are hidden and
        // Label5 is shown instead.
        QVERIFY(Form5->RadioGroup2->isHidden());
        QVERIFY(Form5->SpeedButton3->isHidden());
        QVERIFY(!Form5->Label5->isHidden());
        Form5->hide();

        // A history whose Super 6 ends in the last four digits of the first number drawn.
        Random::setSeed(4711);
        // After seed 4711, randomTicketDigits gives the first number the dialog would draw. Its
        // digits 1 to 6 become the record's Super6Ziffern, then index 0 is shifted by one mod 10
        // so that only five of them match.
        const TicketDigits first = randomTicketDigits();
        TZiehung hit;
        hit.Ziehungsdatum = 45296; // 5 January 2024
        for (int i = 0; i < 6; ++i)
            hit.Super6Ziffern[std::size_t(i)] = std::uint8_t(first[std::size_t(i + 1)]);
        hit.Spiel77Ziffern = {9, 9, 9, 9, 9, 9, 9};
        hit.Super6Ziffern[0] = std::uint8_t((first[1] + 1) % 10); // only the last five match
        // One whole record followed by 17 bytes of a cut-off one, which reading the history must
        // pass over.
        testsupport::writeBytes(extraGameHistoryFolder() + QLatin1String(kExtraGameHistoryFile),
                                hit.toBytes()
                                    + QByteArray(17, '\x07')); // a cut-off record at the end
        Form5->show();
        QVERIFY(!Form5->RadioGroup2->isHidden());
        QVERIFY(!Form5->SpeedButton3->isHidden());
        QVERIFY(Form5->Label5->isHidden());
        QCOMPARE(Form5->radioIndex(), 0);
        // With radio index 4 and the same seed, SpeedButton2 draws again. The first number, whose
        // last four digits are in the record, is not kept, and the kept number does not hit the
        // record in four digits.
        Form5->setRadioIndex(4);
        Random::setSeed(4711);
        Form5->SpeedButton2->click();
        const TicketDigits checked = Form5->ticketDigits();
        QVERIFY(checked != first);
        QVERIFY(!ticketHitsRecord(checked, hit, 4));
        QCOMPARE(Form5->SpielzahlTest, 4);

        // The search names the Super 6 drawing for the last six digits.
        TicketDigits same = checked;
        // Setting digits 1 to 6 to the record's Super6Ziffern makes the search find it, and the
        // box names the record's date.
        for (int i = 0; i < 6; ++i)
            same[std::size_t(i + 1)] = hit.Super6Ziffern[std::size_t(i)];
        Form5->setTicketDigits(same);
        Form5->SpeedButton3->click();
        QCOMPARE(prompts->texts(),
                 QStringList{"LosNr. wurde am "
                             + QLocale().toString(QDate(2024, 1, 5), QLocale::ShortFormat)
                             + " bei der Super 6 gezogen"});
        Form5->hide();
    }
};

PELKARUN_TEST_MAIN(TestBrokerCartWindow)
#include "tst_brokercart_window.moc"
