// The parts of the page commands that need no page: argument cuts, the marker reading of
// SUCHEZAHL/SUCHETEXT, shifted dates and key codes.
#include "kelvoro/pagecommands.h"

#include <QLocale>
#include <QTest>

using kelvoro::PageCommands;
// Lets the enum serve as a QTest data column in recognition_data.
Q_DECLARE_METATYPE(PageCommands::Command)

class TestPageCommandText : public QObject {
    Q_OBJECT
private slots:
    // German names such as "Mittwoch" and "Juni" in the shiftedDate rows depend on this default
    // locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // With three fields, a missing separator leaves a leading field empty and the last field takes
    // the rest of the text. For example, "0,agb" gives "0", "" and "agb", and "0,q,a,b" keeps
    // "a,b" whole.
    void fields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("three") << "0,q,Kaffee" << QStringList{"0", "q", "Kaffee"};
        QTest::newRow("rest keeps commas") << "0,q,a,b" << QStringList{"0", "q", "a,b"};
        QTest::newRow("missing separator") << "0,agb" << QStringList{"0", "", "agb"};
        QTest::newRow("none") << "abc" << QStringList{"", "", "abc"};
        QTest::newRow("empty") << "" << QStringList{"", "", ""};
    }
    void fields()
    {
        QFETCH(QString, text);
        QTEST(PageCommands::fields(text, QLatin1Char(','), 3), "expected");
    }

    // throughFirst drops everything up to and including the first colon and leaves later colons in
    // place. A two-field split then cuts at the first comma, even one inside parentheses.
    void exec_language_split()
    {
        // f(1,2) splits at its own comma, so the language is "2),javascript".
        QCOMPARE(PageCommands::fields(PageCommands::throughFirst(QStringLiteral("EXECFUNC:f(1,2),javascript"), QLatin1Char(':')),
                                      QLatin1Char(','), 2),
                 (QStringList{"f(1", "2),javascript"}));
        QCOMPARE(PageCommands::throughFirst(QStringLiteral("EINFUEGEN:Rot, Grün: Blau"), QLatin1Char(':')),
                 QStringLiteral("Rot, Grün: Blau"));
    }

    // Only upper-case command words are recognised, so "form:" and "SETTEXT1=x" give None. A line
    // starting with EXECFUNC is ExecFunc even with FORM: after it. SUCHEZAHL and SUCHETEXT carry a
    // digit after the word.
    void recognition_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<PageCommands::Command>("command");
        using C = PageCommands::Command;
        QTest::newRow("index") << "INDEX:INDEX,57,CLICK" << C::Index;
        QTest::newRow("form") << "FORM:0,q,x" << C::Form;
        QTest::newRow("exec first") << "EXECFUNC:FORM:1" << C::ExecFunc;
        QTest::newRow("suche") << "SUCHE: Warenkorb" << C::Suche;
        QTest::newRow("suchezahl") << "SUCHEZAHL2:Preis" << C::SucheZahl;
        QTest::newRow("suchetext") << "SUCHETEXT1:Kunde" << C::SucheText;
        QTest::newRow("datum") << "DATUM2:[TEXT1],dddd,0" << C::Datum2;
        QTest::newRow("paste") << "EINFUEGEN:x" << C::Einfuegen;
        QTest::newRow("keys") << "EINGABE:256,13,0" << C::Eingabe;
        QTest::newRow("box") << "INPUTBOX_Z2:a,b,c" << C::InputBoxZ2;
        QTest::newRow("lower case") << "form:0,q,x" << C::None;
        QTest::newRow("other") << "SETTEXT1=x" << C::None;
    }
    void recognition()
    {
        QFETCH(QString, line);
        QTEST(PageCommands::elementStageCommand(line), "command");
    }

    // The script lines after the command give a begin and an end marker, optionally preceded by a
    // SUCHEZAHL or SUCHETEXT skip line. consumed counts the lines taken even when nothing is
    // found.
    void readFromWindow_data()
    {
        QTest::addColumn<bool>("numbers");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("consumed");
        QTest::addColumn<QString>("text"); // "<none>" when nothing was read
        // The number between "[" and "]" comes back as written, in German notation.
        QTest::newRow("number between markers") << true << "Preis: [1.234,50] EUR" << QStringList{"[", "]", "next"} << 2 << "1.234,50";
        QTest::newRow("text to blank, quotes removed") << false << "Kunde <input value=\"Meier\" name=\"k\">"
                                                       << QStringList{"value=", " ", "next"} << 2 << "Meier";
        QTest::newRow("begin marker missing") << false << "Kunde Meier" << QStringList{"value=", " ", "next"} << 2 << "<none>";
        QTest::newRow("end marker missing") << true << "Preis: [12" << QStringList{"[", "]"} << 2 << "<none>";
        // The skip "b " counts as a line, but the "[" that follows cuts nothing off. The text runs
        // from after "b " to before ";", which gives "[7] c 9".
        QTest::newRow("number skip line uses next line as nothing") << true << "Preis: a 1 b [7] c 9;"
                                                                    << QStringList{"SUCHEZAHL:b ", "[", ";", "next"} << 3 << "[7] c 9";
        // Skipping past the first "y=" leaves "2 y=3;", so the marker finds the second "y=" and
        // the value is "3".
        QTest::newRow("text skip then marker") << false << "x=1 y=2 y=3;" << QStringList{"SUCHETEXT:y=", "y=", ";"} << 3 << "3";
        // "xyz" is not found, so length minus one, 2 characters, are cut off. "abcdef" becomes
        // "cdef", and between "c" and "f" stands "de".
        QTest::newRow("skip not found shortens by length minus one") << false << "abcdef" << QStringList{"SUCHETEXT:xyz", "c", "f"} << 3 << "de";
        QTest::newRow("markers are taken as they stand") << true << "a [ 5 ]" << QStringList{"[ ", " ]"} << 2 << "5";
        QTest::newRow("empty marker never found") << true << "a [5]" << QStringList{"", "]"} << 2 << "<none>";
        // With only the begin marker in the script, that one line is consumed and nothing is read.
        QTest::newRow("script ends early") << false << "a [5]" << QStringList{"["} << 1 << "<none>";
        // Only two quotes are removed: "a"b"c between "v=" and ";" keeps its third quote.
        QTest::newRow("two quotes at most") << false << "v=\"a\"b\"c;" << QStringList{"v=", ";"} << 2 << "ab\"c";
    }
    void readFromWindow()
    {
        QFETCH(bool, numbers);
        QFETCH(QString, window);
        QFETCH(QStringList, lines);
        const auto r = PageCommands::readFromWindow(numbers, window, lines);
        QTEST(r.consumedLines, "consumed");
        QTEST(r.text.value_or(QStringLiteral("<none>")), "text");
    }

    // The argument is "date,format,days"; mm stands for the month and dddd for the weekday. Any
    // part that cannot be read gives nullopt.
    void shiftedDate_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("expected"); // "<fail>" for a catch-all
        // 15.01.2025 plus 30 days is 14.02.2025, and 01.03.2024 minus 1 is the leap day
        // 29.02.2024.
        QTest::newRow("plus 30 days") << "15.01.2025,dd.mm.yyyy,30" << QDate(2025, 3, 1) << "14.02.2025";
        QTest::newRow("minus days") << "01.03.2024,dd.mm.yyyy,-1" << QDate(2025, 3, 1) << "29.02.2024";
        // Empty days count as 0, and 01.01.2025 is a Wednesday.
        QTest::newRow("empty days") << "01.01.2025,dddd," << QDate(2025, 3, 1) << "Mittwoch";
        // The month name "Dezember" is read when today is in December. "November" with the same
        // today fails.
        QTest::newRow("month name of this month") << "15 Dezember 2024,dd.mm.yyyy,0" << QDate(2024, 12, 3) << "15.12.2024";
        QTest::newRow("other month name") << "15 November 2024,dd.mm.yyyy,0" << QDate(2024, 12, 3) << "<fail>";
        // The year "25" is read as 2025 and written with four digits.
        QTest::newRow("two-digit year") << "05.06.25,yyyymmdd,0" << QDate(2025, 3, 1) << "20250605";
        // mmmm writes the German month name: 5 June plus one day gives "6. Juni 2025".
        QTest::newRow("long month format") << "05.06.2025,d. mmmm yyyy,1" << QDate(2025, 3, 1) << "6. Juni 2025";
        QTest::newRow("bad date") << "32.01.2025,dd.mm.yyyy,0" << QDate(2025, 3, 1) << "<fail>";
        QTest::newRow("bad days") << "01.01.2025,dd.mm.yyyy,x" << QDate(2025, 3, 1) << "<fail>";
    }
    void shiftedDate()
    {
        QFETCH(QString, argument);
        QFETCH(QDate, today);
        QTEST(PageCommands::shiftedDate(argument, today).value_or(QStringLiteral("<fail>")), "expected");
    }

    // The key codes map as shown: 13 to Return, 65 to A, 115 to F4, and 0xE7 to no Qt key. A
    // letter's text follows the shift flag, 13 gives a carriage return, and 0x25 gives no text.
    void keys()
    {
        QCOMPARE(PageCommands::qtKeyForVirtualKey(13), int(Qt::Key_Return));
        QCOMPARE(PageCommands::qtKeyForVirtualKey(65), int(Qt::Key_A));
        QCOMPARE(PageCommands::qtKeyForVirtualKey(115), int(Qt::Key_F4));
        QCOMPARE(PageCommands::qtKeyForVirtualKey(0xE7), int(Qt::Key_unknown));
        QCOMPARE(PageCommands::textForVirtualKey(65, false), QStringLiteral("a"));
        QCOMPARE(PageCommands::textForVirtualKey(65, true), QStringLiteral("A"));
        QCOMPARE(PageCommands::textForVirtualKey(13, false), QStringLiteral("\r"));
        QCOMPARE(PageCommands::textForVirtualKey(0x25, false), QString());
    }
};

// Only a QCoreApplication is created, since none of these functions needs a widget.
QTEST_GUILESS_MAIN(TestPageCommandText)
#include "tst_pagecommandtext.moc"
