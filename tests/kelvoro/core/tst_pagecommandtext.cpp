// The parts of the page commands that need no page: argument cuts and the marker reading of
// SUCHEZAHL/SUCHETEXT.
#include "kelvoro/core/pagetext.h"
#include "kelvoro/core/scriptlogic.h"

#include <QLocale>
#include <QTest>

// Every slot runs with German as the default locale, set once in initTestCase.
class TestPageCommandText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // cutFields splits at the first n-1 separators, and the last field keeps the rest with its
    // commas. When separators are missing, the text goes to the last field and the earlier ones
    // stay empty: "0,agb" gives "0", "", "agb".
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
        QTEST(kelvoro::cutFields(text, QLatin1Char(','), 3), "expected");
    }

    // cutThrough drops everything up to and including the first ':', so later colons stay in the
    // value.
    void exec_language_split()
    {
        // f(1,2) splits at its own comma, so the language is "2),javascript".
        QCOMPARE(
            kelvoro::cutFields(
                kelvoro::cutThrough(QStringLiteral("EXECFUNC:f(1,2),javascript"), QLatin1Char(':')),
                QLatin1Char(','), 2),
            (QStringList{"f(1", "2),javascript"}));
        QCOMPARE(kelvoro::cutThrough(QStringLiteral("EINFUEGEN:Rot, Grün: Blau"), QLatin1Char(':')),
                 QStringLiteral("Rot, Grün: Blau"));
    }

    // The lines after the command are a begin and an end marker, and the text between their
    // matches is returned. consumedLines counts the lines used. Text mode removes at most two
    // quotes, so 'v="a"b"c;' gives 'ab"c'. A leading SUCHEZAHL or SUCHETEXT line first moves past
    // its text; when that is absent, the window loses its length minus one from the front, so
    // "xyz" cuts 2 from "abcdef". After a SUCHEZAHL line the next line is taken as no marker, so
    // "[7] c 9" runs from the skip to ';'.
    void readFromWindow_data()
    {
        QTest::addColumn<bool>("numbers");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("consumed");
        QTest::addColumn<QString>("text"); // "<none>" when nothing was read
        QTest::newRow("number between markers")
            << true << "Preis: [1.234,50] EUR" << QStringList{"[", "]", "next"} << 2 << "1.234,50";
        QTest::newRow("text to blank, quotes removed")
            << false << "Kunde <input value=\"Meier\" name=\"k\">"
            << QStringList{"value=", " ", "next"} << 2 << "Meier";
        QTest::newRow("begin marker missing")
            << false << "Kunde Meier" << QStringList{"value=", " ", "next"} << 2 << "<none>";
        QTest::newRow("end marker missing")
            << true << "Preis: [12" << QStringList{"[", "]"} << 2 << "<none>";
        QTest::newRow("number skip line uses next line as nothing")
            << true << "Preis: a 1 b [7] c 9;" << QStringList{"SUCHEZAHL:b ", "[", ";", "next"} << 3
            << "[7] c 9";
        QTest::newRow("text skip then marker")
            << false << "x=1 y=2 y=3;" << QStringList{"SUCHETEXT:y=", "y=", ";"} << 3 << "3";
        QTest::newRow("skip not found shortens by length minus one")
            << false << "abcdef" << QStringList{"SUCHETEXT:xyz", "c", "f"} << 3 << "de";
        QTest::newRow("markers are taken as they stand")
            << true << "a [ 5 ]" << QStringList{"[ ", " ]"} << 2 << "5";
        QTest::newRow("empty marker never found")
            << true << "a [5]" << QStringList{"", "]"} << 2 << "<none>";
        QTest::newRow("script ends early") << false << "a [5]" << QStringList{"["} << 1 << "<none>";
        QTest::newRow("two quotes at most")
            << false << "v=\"a\"b\"c;" << QStringList{"v=", ";"} << 2 << "ab\"c";
    }
    void readFromWindow()
    {
        QFETCH(bool, numbers);
        QFETCH(QString, window);
        QFETCH(QStringList, lines);
        const auto r = kelvoro::readFromWindow(numbers, window, lines);
        QTEST(r.consumedLines, "consumed");
        QTEST(r.text.value_or(QStringLiteral("<none>")), "text");
    }
};

QTEST_GUILESS_MAIN(TestPageCommandText)
#include "tst_pagecommandtext.moc"
