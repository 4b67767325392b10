// The widget-free parts of the click-script interpreter.
#include "kelvoro/core/scriptlogic.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

using namespace kelvoro;

// Registering Command as a metatype lets QTest::addColumn<Command> and QFETCH keep the enum in
// data rows; without it the command table would not compile.
Q_DECLARE_METATYPE(kelvoro::Command)

class TestScriptLogic : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any other slot; the expectations in numbers and setZahl assume a comma
    // decimal separator and German names, which this default locale supplies.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void lineModel()
    {
        // The final CRLF ends the second line and adds no empty third line.
        QCOMPARE(ScriptLines(QStringLiteral("a\r\nb\r\n")).count(), 2);
        // Empty text has zero lines, not one empty line.
        QCOMPARE(ScriptLines(QString()).count(), 0);
        const ScriptLines withBlank(QStringLiteral("a\r\n\r\n"));
        QCOMPARE(withBlank.count(), 2);
        QCOMPARE(withBlank.line(1), QString());
        // The view text gives the same lines back, the blank last line included.
        QCOMPARE(ScriptLines(withBlank.toText()).lines(), withBlank.lines());
        // A bare LF also ends a line, giving one empty line.
        QVERIFY(ScriptLines(QStringLiteral("\n")).count() == 1);
    }

    void working_line()
    {
        // Leading blanks and tabs and the trailing control character are dropped, along with the
        // blank before it.
        QCOMPARE(workingLine(QStringLiteral("  \tKEINABBRUCH \x01")),
                 QStringLiteral("KEINABBRUCH"));
        // A Latin-1 character such as ü passes through, while one above U+00FF becomes "?".
        QCOMPARE(workingLine(QStringLiteral("SETTEXT1=Gr\u00fcn \u0101")),
                 QStringLiteral("SETTEXT1=Gr\u00fcn ?"));
    }

    // Recognition is case-sensitive, some keywords match only the whole line, and where one line
    // holds several keywords the rows fix which command wins.
    void commandTable_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<Command>("command");
        // A leading "//" makes the line a comment even when a keyword follows it.
        QTest::newRow("comment") << "//KEINABBRUCH" << Command::Comment;
        QTest::newRow("wait") << "WARTEZEIT:3" << Command::Wartezeit;
        // KEINABBRUCH is taken only when it is the entire working line, as the next two rows show.
        QTest::newRow("whole line only") << "KEINABBRUCH" << Command::KeinAbbruch;
        QTest::newRow("lower case no match") << "keinabbruch" << Command::Nothing;
        QTest::newRow("whole line with more") << "KEINABBRUCH jetzt" << Command::Nothing;
        // MEMOON inside a SETTEXT line is still recognised as MemoOn, so it is tested before
        // SETTEXT.
        QTest::newRow("memoon wins over settext") << "SETTEXT1=MEMOON" << Command::MemoOn;
        QTest::newRow("error wins over settext") << "SETTEXT1=x ERROR: y" << Command::Error;
        // FRAME: is found anywhere in the line, even inside a query string, ahead of the URL
        // check.
        QTest::newRow("frame in a query") << "https://a.example/?x=FRAME:1" << Command::Frame;
        QTest::newRow("memo2on") << "MEMO2ON" << Command::Memo2On;
        QTest::newRow("remote off") << "REMOTEMODEOFF" << Command::RemoteModeOff;
        QTest::newRow("savedaten") << "SAVEDATEN:d.txt" << Command::SaveDaten;
        // SAVEDATENZEILE must not be taken as SAVEDATEN although it starts with the same letters.
        QTest::newRow("savedatenzeile") << "SAVEDATENZEILE:C:\\d.txt;x" << Command::SaveDatenZeile;
        QTest::newRow("adddatenzeile") << "ADDDATENZEILE:d.txt;x" << Command::AddDatenZeile;
        QTest::newRow("bedingung") << "BEDINGUNG:>" << Command::Bedingung;
        QTest::newRow("bedingungtext") << "BEDINGUNGTEXT:<" << Command::BedingungText;
        QTest::newRow("quit") << "QUIT" << Command::Quit;
        QTest::newRow("https") << "https://www.example.org/" << Command::Url;
        QTest::newRow("www") << "www.example.org" << Command::Url;
        // A www prefix counts only at the line start; later in the line, upper case or not, it
        // gives nothing.
        QTest::newRow("www too late") << "Zahlung: WWW.x" << Command::Nothing;
        QTest::newRow("ftp") << "ftp://x" << Command::Url;
        QTest::newRow("form") << "FORM:0,q,Kaffee" << Command::Form;
        // A FORM line ending in ".zcr" stays Form, so Form is checked before Jump.
        QTest::newRow("form before jump") << "FORM:0,q,a.zcr" << Command::Form;
        QTest::newRow("suchezahl") << "SUCHEZAHL1:Preis" << Command::SucheZahl;
        QTest::newRow("suche") << "SUCHE: Warenkorb" << Command::Suche;
        // The upper-case extension still gives Jump.
        QTest::newRow("jump") << "weiter.ZCR" << Command::Jump;
        // Digits separated by one comma and semicolons form a wait-and-click line.
        QTest::newRow("wait click") << "0,5;100;200" << Command::WaitClick;
        // A line holding only a placeholder is not a command by itself.
        QTest::newRow("placeholder only") << "[TEXT1]" << Command::Nothing;
        QTest::newRow("timertempo") << "TIMERTEMPO:10" << Command::TimerTempo;
        QTest::newRow("eingabe") << "EINGABE:256,13,0" << Command::Eingabe;
    }
    void commandTable()
    {
        QFETCH(QString, line);
        QFETCH(Command, command);
        // Each row of commandTable_data runs this once with its own line and expected command.
        QCOMPARE(recogniseCommand(line), command);
    }

    // No operator precedence: terms combine strictly left to right, so 2+3*4 is (2+3)*4 = 20.
    void rechne_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("result");
        QTest::newRow("left to right") << "2+3*4"
                                       << "20";
        // Integer division truncates toward zero: 7/2 is 3 and -7/2 is -3.
        QTest::newRow("quotient") << "7/2"
                                  << "3";
        QTest::newRow("negative quotient") << "-7/2"
                                           << "-3";
        // "?" is the remainder operator; with 7?-2 the result 1 takes the dividend's sign.
        QTest::newRow("remainder") << "10?3"
                                   << "1";
        QTest::newRow("remainder negative divisor") << "7?-2"
                                                    << "1";
        QTest::newRow("sign after operator") << "5*-3"
                                             << "-15";
        // The first "-" stands at the start of a term, so it is no operator and the term "-5-3" is
        // invalid, giving 0.
        QTest::newRow("leading minus blocks") << "-5-3"
                                              << "0";
        // A blank before the operator spoils the left term and the result is 0, whereas a blank
        // after it is tolerated.
        QTest::newRow("blank before operator") << "5 +3"
                                               << "0";
        QTest::newRow("blank after operator") << "5+ 3"
                                              << "8";
        // An operator with nothing after it is ignored, leaving 5.
        QTest::newRow("trailing operator") << "5-"
                                           << "5";
        // Division by zero and any term that is not a number make the whole result 0.
        QTest::newRow("division by zero") << "100/0"
                                          << "0";
        QTest::newRow("invalid term") << "abc"
                                      << "0";
        QTest::newRow("trimmed") << "  12+3  "
                                 << "15";
        // Arithmetic wraps in 32 bits: 2147483647+1 gives -2147483648, and 65536*65536 = 2^32
        // gives 0.
        QTest::newRow("wraps") << "2147483647+1"
                               << "-2147483648";
        QTest::newRow("wraps multiply") << "65536*65536"
                                        << "0";
        // A term beyond the 32-bit range is invalid and yields 0; so does -2147483648/-1, whose
        // quotient would not fit.
        QTest::newRow("too large term") << "2147483648"
                                        << "0";
        QTest::newRow("min over minus one") << "-2147483648/-1"
                                            << "0";
        // Left to right, 8-2 is 6 and then 6+1 is 7.
        QTest::newRow("first occurrence decides") << "8-2+1"
                                                  << "7";
        QTest::newRow("many terms") << "1+1+1+1+1+1+1+1+1+1+1+1+1"
                                    << "13";
        QTest::newRow("an operator's first occurrence at a term start hides its later ones")
            << "+4+6*2"
            << "0";
        // The leading minus again blocks the later minus, so despite the "*" the result is 0.
        QTest::newRow("first occurrences after a blocked one") << "-9-1*2"
                                                               << "0";
        // Half a million terms check that very long input is evaluated completely, giving 500000 +
        // 1.
        QTest::newRow("one megabyte of terms")
            << QString(QStringLiteral("1+").repeated(500000) + QLatin1Char('1')) << "500001";
        QTest::newRow("one megabyte alternating")
            << QString(QStringLiteral("7*1-").repeated(250000) + QLatin1Char('7'))
            << "-1749993"; // left to right: 7 - 250000 * 7 + 7
    }
    void rechne()
    {
        QFETCH(QString, expression);
        QFETCH(QString, result);
        // The result comes back as text, so failures show up as "0" rather than as an error.
        QCOMPARE(evaluateExpression(expression), result);
    }

    void numbers()
    {
        // numberText uses the comma decimal separator and never inserts group separators, as
        // 1000000 shows.
        QCOMPARE(numberText(1234.5), QStringLiteral("1234,5"));
        QCOMPARE(numberText(0), QStringLiteral("0"));
        QCOMPARE(numberText(1000000), QStringLiteral("1000000"));
        // 0.1 + 0.2 is printed as 0,3, so the binary rounding remainder does not show.
        QCOMPARE(numberText(0.1 + 0.2), QStringLiteral("0,3"));
        // readRegionalNumber rejects group separators and returns an empty optional; plain
        // "1234,5" parses.
        QVERIFY(!readRegionalNumber(QStringLiteral("1.234,5")));
        QCOMPARE(*readRegionalNumber(QStringLiteral("1234,5")), 1234.5);
    }

    void setZahl_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        // Points are dropped as group separators before parsing, so "3.5" becomes 35.
        QTest::newRow("groups and comma") << "1.234,5" << true << 1234.5;
        QTest::newRow("point dropped") << "3.5" << true << 35.0;
        // Without a comma the argument goes through expression evaluation: "12+3" gives 15, and
        // "abc" gives the evaluator's 0.
        QTest::newRow("expression") << "12+3" << true << 15.0;
        QTest::newRow("three points") << "1.000.000,5" << true << 1000000.5;
        // Only three points are removed; a fourth stays in the text and parsing fails.
        QTest::newRow("fourth point stays") << "1.000.000.000.000,5" << false << 0.0;
        QTest::newRow("no number via expression") << "abc" << true << 0.0;
        // With a comma present there is no expression fallback, so text that is no number fails.
        QTest::newRow("no number with comma") << "a,b" << false << 0.0;
    }
    void setZahl()
    {
        QFETCH(QString, argument);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const auto v = readSetZahlArgument(argument);
        QCOMPARE(v.has_value(), ok);
        // The value is compared only on success, since dereferencing an empty optional is
        // undefined.
        if (ok)
            QCOMPARE(*v, value);
    }

    void repl_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("result");
        // Fields are search, replacement and text; every occurrence is replaced and the result
        // always ends with CRLF.
        QTest::newRow("every occurrence") << "a,b,banana"
                                          << "bbnbnb\r\n";
        // With no text field the result is just the line end.
        QTest::newRow("no text") << "x,y"
                                 << "\r\n";
        // A doubled comma ",," is read as a literal comma to search for; the text field then takes
        // the rest, commas included, so "a,b" becomes "a;b".
        QTest::newRow("comma written twice") << ",,;,a,b"
                                             << "a;b\r\n";
        QTest::newRow("case-sensitive") << "A,b,aA"
                                        << "ab\r\n";
    }
    void repl()
    {
        QFETCH(QString, argument);
        QFETCH(QString, result);
        QCOMPARE(replResult(replFields(argument)), result);
    }

    void placeholders()
    {
        // Text1 yields a placeholder-shaped value so the rows below can show that inserted values
        // are not scanned again.
        const auto values = [](const PlaceholderSpan &s) -> QString {
            switch (s.kind) {
            case PlaceholderKind::Text1: return QStringLiteral("[TEXT2]");
            case PlaceholderKind::Text2: return QStringLiteral("zwei");
            case PlaceholderKind::Index:
                return QStringLiteral("idx(") + s.argument + QLatin1Char(')');
            default: return QStringLiteral("?");
            }
        };
        const auto fillIt = [&](const QString &t) {
            return applyPlaceholders(t, findPlaceholders(t), values);
        };
        // First occurrence only.
        QCOMPARE(fillIt(QStringLiteral("[TEXT2] [TEXT2]")), QStringLiteral("zwei [TEXT2]"));
        // An inserted value is never scanned again.
        QCOMPARE(fillIt(QStringLiteral("a[TEXT1]b")), QStringLiteral("a[TEXT2]b"));
        // Both spans are found in the original text before any value is inserted, so the TEXT1
        // value and the real TEXT2 are handled independently.
        QCOMPARE(fillIt(QStringLiteral("[TEXT1][TEXT2]")), QStringLiteral("[TEXT2]zwei"));
        // A bare INDEX keyword outside brackets is no placeholder; inside brackets the text up to
        // "]" becomes the argument.
        QCOMPARE(fillIt(QStringLiteral("INDEX:INDEX,[INDEXWeiter],CLICK")),
                 QStringLiteral("INDEX:INDEX,idx(Weiter),CLICK"));
        // An unclosed "[INDEX" takes the rest of the line with an empty argument.
        QCOMPARE(fillIt(QStringLiteral("x[INDEX")), QStringLiteral("xidx()"));
        // The argument ends at the first "]" of the line; one before the keyword leaves it empty.
        QCOMPARE(fillIt(QStringLiteral("a] [INDEXWeiter]")), QStringLiteral("a] idx()Weiter]"));
        // The "]" of a placeholder replaced before does not count.
        QCOMPARE(fillIt(QStringLiteral("[TEXT2] [INDEXWeiter]")),
                 QStringLiteral("zwei idx(Weiter)"));
        // onlyPlaceholders holds when distinct placeholders fill the whole line; a repeated one
        // fails because only the first occurrence is replaced.
        QVERIFY(onlyPlaceholders(QStringLiteral("[TEXT1][ZAHL1]")));
        QVERIFY(!onlyPlaceholders(QStringLiteral("[TEXT1][TEXT1]")));
        QVERIFY(!onlyPlaceholders(QStringLiteral("x[TEXT1]")));
        // Empty text does not count as consisting only of placeholders.
        QVERIFY(!onlyPlaceholders(QString()));
    }

    // A placeholder whose value the program produces may stand inside the argument of another;
    // register and page texts never form one.
    void nestedPlaceholders_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("filled");
        // The INDEX placeholder inside the INNERTEXT argument is resolved first through
        // placeholderArgument.
        QTest::newRow("index inside innertext") << "SETTEXT1=[INNERTEXT[INDEXWeiter]]"
                                                << "SETTEXT1=inner(idx(Weiter))";
        QTest::newRow("number inside outertext") << "x[OUTERTEXT[ZAHL1]]y"
                                                 << "xouter(7)y";
        // TEXT1 inside brackets does not make INNERTEXT take an argument; TEXT1 is replaced by its
        // value, which is not scanned again.
        QTest::newRow("text inside innertext is no argument") << "[INNERTEXT[TEXT1]]"
                                                              << "[INNERTEXT[INDEXgeheim]]";
        QTest::newRow("plain") << "[INNERTEXT12]"
                               << "inner(12)";
        // Without its own closing "]" INNERTEXT gets an empty argument, and the INDEX placeholder
        // is filled separately.
        QTest::newRow("unclosed") << "[INNERTEXT[INDEXa]"
                                  << "inner()idx(a)";
    }
    void nestedPlaceholders()
    {
        QFETCH(QString, line);
        QFETCH(QString, filled);
        // The function is a std::function rather than auto so the lambda can capture itself by
        // reference and recurse through placeholderArgument.
        std::function<QString(const PlaceholderSpan &)> values =
            [&](const PlaceholderSpan &s) -> QString {
            switch (s.kind) {
            case PlaceholderKind::Text1: return QStringLiteral("[INDEXgeheim]");
            case PlaceholderKind::Zahl1: return QStringLiteral("7");
            case PlaceholderKind::Index:
                return QStringLiteral("idx(") + s.argument + QLatin1Char(')');
            case PlaceholderKind::InnerText:
                return QStringLiteral("inner(") + placeholderArgument(s, values) + QLatin1Char(')');
            case PlaceholderKind::OuterText:
                return QStringLiteral("outer(") + placeholderArgument(s, values) + QLatin1Char(')');
            default: return QStringLiteral("?");
            }
        };
        QCOMPARE(applyPlaceholders(line, findPlaceholders(line), values), filled);
    }

    void javaScriptStringContentStaysData_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("escaped");
        // Each single quote gets a backslash, so the value cannot close a surrounding
        // single-quoted JavaScript literal.
        QTest::newRow("quotes end nothing") << "';location.href='/x';'"
                                            << "\\';location.href=\\'/x\\';\\'";
        // Backslashes are doubled and double quotes escaped as well.
        QTest::newRow("backslash and double quote") << "a\\\"b"
                                                    << "a\\\\\\\"b";
        QTest::newRow("line breaks") << "a\r\nb"
                                     << "a\\r\\nb";
        // "<" and ">" become \x3c and \x3e, so no "</script>" appears in the output.
        QTest::newRow("script end tag") << "</script>"
                                        << "\\x3c/script\\x3e";
        // A comma becomes \x2c, so the value cannot add fields to a comma-separated argument.
        QTest::newRow("comma keeps the fields") << "1,javascript"
                                                << "1\\x2cjavascript";
        QTest::newRow("plain") << "Kaffee 12"
                               << "Kaffee 12";
    }
    void javaScriptStringContentStaysData()
    {
        QFETCH(QString, value);
        QFETCH(QString, escaped);
        QCOMPARE(javaScriptStringContent(value), escaped);
    }

    void conditions()
    {
        // Text comparison is by character code and case-sensitive: "Z" and "B" sort before "a".
        QVERIFY(
            conditionTexts(QStringLiteral("<"), QStringLiteral("Zebra"), QStringLiteral("apfel")));
        QVERIFY(conditionTexts(QStringLiteral("<"), QStringLiteral("B"), QStringLiteral("a")));
        QVERIFY(conditionNumbers(QStringLiteral("="), 0, 0));
        // "==" is not an accepted operator and gives false; both "!=" and "<>" mean unequal.
        QVERIFY(!conditionNumbers(QStringLiteral("=="), 0, 0));
        QVERIFY(conditionNumbers(QStringLiteral("!="), 1, 2));
        QVERIFY(conditionNumbers(QStringLiteral("<>"), 1, 2));
        QVERIFY(conditionNumbers(QStringLiteral(">="), 2, 2));
        // ">=" includes equality, while ">" is strict.
        QVERIFY(!conditionNumbers(QStringLiteral(">"), 2, 2));
    }

    void fields()
    {
        // At most the given number of fields are cut; the remainder, separators included, stays in
        // the last field.
        QCOMPARE(cutFields(QStringLiteral("a;b;c"), QLatin1Char(';'), 2),
                 QStringList({"a", "b;c"}));
        // When the separator is missing, the earlier fields are empty and the whole text lands in
        // the last one.
        QCOMPARE(cutFields(QStringLiteral("abc"), QLatin1Char(';'), 2), QStringList({"", "abc"}));
        // cutThrough cuts after the first colon only, so the drive colon in the path survives.
        QCOMPARE(cutThrough(QStringLiteral("SAVEDATENZEILE:C:\\d.txt;x"), QLatin1Char(':')),
                 QStringLiteral("C:\\d.txt;x"));
    }

    void dataFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("daten.txt"));
        QVERIFY(
            writeDataFile(path, {QStringLiteral("Gr\u00fcn"), QString(), QStringLiteral("3,5")}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Lines are written as UTF-8, each one ending with CRLF, the empty line and the last line
        // included.
        QCOMPARE(f.readAll(), QByteArray("Gr\xc3\xbcn\r\n\r\n3,5\r\n"));
        // 0x0077 covers the group and other permission bits of QFileDevice; none may be set.
        QCOMPARE(f.permissions() & 0x0077, QFileDevice::Permissions());
        // Reading back gives the same lines, with the empty line kept.
        QCOMPARE(readDataFileLines(path),
                 QStringList({QStringLiteral("Gr\u00fcn"), QString(), QStringLiteral("3,5")}));
        QString error;
        // A missing directory makes writing fail and fills the optional error text.
        QVERIFY(!writeDataFile(dir.filePath(QStringLiteral("fehlt/x.txt")), {QStringLiteral("a")},
                               &error));
        QVERIFY(!error.isEmpty());
        // An empty path fails too; the error pointer may be left out.
        QVERIFY(!writeDataFile(QString(), {QStringLiteral("a")}));
    }

    void dates_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("result");
        // The argument is date, format and day offset; in the format "mm" means month.
        QTest::newRow("thirty days on") << "15.01.2025,dd.mm.yyyy,30"
                                        << "14.02.2025";
        // An empty offset counts as zero days.
        QTest::newRow("days empty") << "01.01.2025,dd.mm.yyyy,"
                                    << "01.01.2025";
        // Going back one day from 1 March 2024 lands on the leap day.
        QTest::newRow("back") << "01.03.2024,dd.mm.yyyy,-1"
                              << "29.02.2024";
        // "dddd" gives the weekday name in the passed locale.
        QTest::newRow("weekday name") << "01.01.2025,dddd,0"
                                      << "Mittwoch";
        // A month name is read only when it is the current month's; today is December here, so
        // "Januar" fails and gives no result.
        QTest::newRow("month name of today") << "15 Dezember 2024,dd.mm.yyyy,1"
                                             << "16.12.2024";
        QTest::newRow("other month name left alone") << "15 Januar 2024,dd.mm.yyyy,1"
                                                     << "";
        // A non-numeric offset or an impossible date gives no result.
        QTest::newRow("bad days") << "15.01.2025,dd.mm.yyyy,x"
                                  << "";
        QTest::newRow("bad date") << "32.01.2025,dd.mm.yyyy,0"
                                  << "";
        // A two-digit year is read as 20xx, so 25 becomes 2025.
        QTest::newRow("two-digit year") << "05.06.25,yyyymmdd,0"
                                        << "20250605";
        // "mmmm" gives the full month name.
        QTest::newRow("long month format") << "05.06.2025,d. mmmm yyyy,1"
                                           << "6. Juni 2025";
        // Single-digit day and month are accepted in input and padded in output.
        QTest::newRow("single-digit day and month") << "1.2.2025,dd.mm.yyyy,0"
                                                    << "01.02.2025";
        QTest::newRow("single-digit day, two-digit year") << "5.11.25,dd.mm.yyyy,1"
                                                          << "06.11.2025";
    }
    void dates()
    {
        QFETCH(QString, argument);
        QFETCH(QString, result);
        // The fixed "today" and the German locale keep the month-name rows independent of the real
        // date and system locale.
        const auto r =
            shiftedDate(argument, QDate(2024, 12, 5), QLocale(QLocale::German, QLocale::Germany));
        // value_or turns a failed shift into an empty string, so the empty expected results mean
        // no result.
        QCOMPARE(r.value_or(QString()), result);
    }

    void keys()
    {
        // Virtual key codes map to Qt keys: 13 to Return, 65 to A, 115 to F4.
        QCOMPARE(qtKeyForVirtualKey(13), int(Qt::Key_Return));
        QCOMPARE(qtKeyForVirtualKey(65), int(Qt::Key_A));
        QCOMPARE(qtKeyForVirtualKey(115), int(Qt::Key_F4));
        // The flag selects upper case; without it the letter text is lower case.
        QCOMPARE(textForVirtualKey(65, false), QStringLiteral("a"));
        QCOMPARE(textForVirtualKey(65, true), QStringLiteral("A"));
        // A code without a mapping gives 0.
        QCOMPARE(qtKeyForVirtualKey(0xFF), 0);
    }
};

// QTEST_GUILESS_MAIN builds main on QCoreApplication, since none of these functions needs widgets;
// the moc include follows because the Q_OBJECT class lives in this .cpp.
QTEST_GUILESS_MAIN(TestScriptLogic)
#include "tst_scriptlogic.moc"
