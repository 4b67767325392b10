// The element lists's list lines and inserted script lines, without a page.
#include "kelvoro/core/elementlines.h"

#include <QTest>

using namespace kelvoro;

namespace {
// Builds an InspectedElement from plain values. A negative docIndex, the default, makes
// documentIndex equal to index. Only a field whose place inside a form differs from its place in
// the document needs docIndex, as in fieldLines with 2 and 23.
InspectedElement element(InspectedKind kind, int index, const QString &name, const QString &text,
                         int docIndex = -1)
{
    InspectedElement e;
    e.kind = kind;
    e.index = index;
    e.documentIndex = docIndex < 0 ? index : docIndex;
    e.name = name;
    e.text = text;
    return e;
}
} // namespace

// Checks the text forms of inspected elements with no page. It covers list lines, parsing them
// back, select options, inserted field and link script lines, and the element dump.
class TestElementLines : public QObject {
    Q_OBJECT
private slots:
    void listLines_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("link") << int(InspectedKind::Link) << "top"
                              << "http://h/a.html"
                              << "LINK 4;http://h/a.htmltop;";
        QTest::newRow("input") << int(InspectedKind::Input) << "q"
                               << "abc"
                               << "INPUT 4;q;abc";
        // The line break in the option markup comes out as one blank, so the select stays on one
        // list line.
        QTest::newRow("select") << int(InspectedKind::Select) << "s"
                                << "<option value=\"1\">Eins</option>\n<option>"
                                << "SELECT 4;s;<option value=\"1\">Eins</option> <option>";
        QTest::newRow("form") << int(InspectedKind::Form) << "f"
                              << "http://h/go"
                              << "FORM 4;f;  action: http://h/go";
        QTest::newRow("iframe") << int(InspectedKind::IFrame) << "main"
                                << "a.html"
                                << "IFRAME 4;main;  src: a.html";
        QTest::newRow("frame") << int(InspectedKind::Frame) << ""
                               << "b.html"
                               << "FRAME 4;;  src: b.html";
        // The CR LF pair in the name becomes a single blank ("a\r\nQUIT" gives "a QUIT"), so a
        // name cannot start a new line of the list.
        QTest::newRow("name with a line break") << int(InspectedKind::Input) << "a\r\nQUIT"
                                                << "x"
                                                << "INPUT 4;a QUIT;x";
    }
    void listLines()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, line);
        // The kind travels through the data table as an int and is cast back here; every row uses
        // index 4.
        QCOMPARE(elementListLine(element(InspectedKind(kind), 4, name, text)), line);
    }

    // A password field never shows its value. The list line carries eight asterisks instead of
    // "geheim", and both script forms insert the [TEXT2] placeholder instead of a value. That
    // holds in index mode (INDEX:INDEX,9,...) and form mode (FORM:login,pw,...), whether the
    // masked text or an empty string is passed as the value.
    void passwordValueIsMaskedAndInsertedAsText2()
    {
        InspectedElement e =
            element(InspectedKind::Input, 9, QStringLiteral("pw"), QStringLiteral("geheim"));
        e.password = true;
        QCOMPARE(elementListLine(e), QStringLiteral("INPUT 9;pw;********"));
        QCOMPARE(fieldScriptLines(QString(), QString(), e, QStringLiteral("********")),
                 QStringList{QStringLiteral("INDEX:INDEX,9,[TEXT2]")});
        QCOMPARE(fieldScriptLines(QString(), QStringLiteral("login"), e, QString()),
                 QStringList{QStringLiteral("FORM:login,pw,[TEXT2]")});
    }

    // The index is the text between the kind word and the first ';', and the name lies between the
    // first and second ';'. inputLineValue takes what follows the last ';', so "INPUT 3;q;a;b"
    // gives "b". A name of blanks is returned as it stands.
    void parsing_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("input") << "INPUT 17;q;abc"
                               << "17"
                               << "q"
                               << "abc";
        QTest::newRow("value with a semicolon") << "INPUT 3;q;a;b"
                                                << "3"
                                                << "q"
                                                << "b";
        QTest::newRow("no name") << "INPUT 5;;x"
                                 << "5"
                                 << ""
                                 << "x";
        QTest::newRow("blank name") << "FORM 2;  ;  action: y"
                                    << "2"
                                    << "  "
                                    << "  action: y";
        // An empty line gives empty index, name and value rather than a failure.
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << "";
    }
    void parsing()
    {
        QFETCH(QString, line);
        QFETCH(QString, index);
        QFETCH(QString, name);
        QFETCH(QString, value);
        const ParsedElementListLine p = parseElementListLine(line);
        QCOMPARE(p.index, index);
        QCOMPARE(p.name, name);
        // hasName is expected to be true only when the name holds something other than blanks, so
        // the "  " row parses a name but reports none.
        QCOMPARE(p.hasName(), !name.trimmed().isEmpty());
        QCOMPARE(inputLineValue(line), value);
    }

    // Each option with a value attribute becomes "text\tvalue". Double or single quotes and
    // upper-case tags are read. An unquoted value runs up to '>', so "2 selected" stays whole. An
    // option without a value is left out. Markup cut inside a value still yields one option with
    // empty text and the value read so far.
    void chooser_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("double quotes")
            << "SELECT 3;s;<option value=\"1\">Eins</option><option value=\"2\">Zwei</option>"
            << QStringList{"Eins\t1", "Zwei\t2"};
        QTest::newRow("single quotes")
            << "SELECT 3;s;<OPTION VALUE='a b'>Text</OPTION>" << QStringList{"Text\ta b"};
        QTest::newRow("unquoted keeps what follows")
            << "SELECT 3;s;<option value=2 selected>Zwei</option>"
            << QStringList{"Zwei\t2 selected"};
        QTest::newRow("option without value")
            << "SELECT 3;s;<option>Leer</option><option value=\"9\">Neun</option>"
            << QStringList{"Neun\t9"};
        QTest::newRow("no options") << "SELECT 3;s;" << QStringList{};
        QTest::newRow("cut off") << "SELECT 3;s;<option value=\"7" << QStringList{"\t7"};
    }
    void chooser()
    {
        QFETCH(QString, markup);
        QFETCH(QStringList, lines);
        QStringList got;
        for (const ChooserOption &o : chooserOptions(markup))
            got.append(o.line());
        QCOMPARE(got, lines);
    }

    // A form column that is empty or only blanks chooses index mode with the document position.
    // Any other form gives "FORM:form,name,value", and a frame adds "FRAME:name" before the field
    // line. A field without a name falls back to index mode even in a form, and then uses its
    // document position 23 rather than its form position 2.
    void fieldLines_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("index mode") << ""
                                    << ""
                                    << "q" << QStringList{"INDEX:INDEX,17,abc"};
        QTest::newRow("form mode") << ""
                                   << "search"
                                   << "q" << QStringList{"FORM:search,q,abc"};
        QTest::newRow("blank form is index mode") << ""
                                                  << "  "
                                                  << "q" << QStringList{"INDEX:INDEX,17,abc"};
        QTest::newRow("frame first") << "main"
                                     << ""
                                     << "q" << QStringList{"FRAME:main", "INDEX:INDEX,17,abc"};
        QTest::newRow("nameless field of a form") << ""
                                                  << "0"
                                                  << "" << QStringList{"INDEX:INDEX,23,abc"};
    }
    void fieldLines()
    {
        QFETCH(QString, frame);
        QFETCH(QString, form);
        QFETCH(QString, name);
        QFETCH(QStringList, lines);
        // Position 17 in the document; in a chosen form its position there is 2 and in the
        // document 23.
        const InspectedElement e = form.trimmed().isEmpty()
                                       ? element(InspectedKind::Input, 17, name, "abc")
                                       : element(InspectedKind::Input, 2, name, "abc", 23);
        // The value argument, not the element's text, is what the line carries; both are "abc"
        // here.
        QCOMPARE(fieldScriptLines(frame, form, e, QStringLiteral("abc")), lines);
    }

    // In the first row the field holds an address with the name glued to its end, and the line
    // becomes that text as it stands. A plain name or only blanks give a click line by the list
    // index.
    void linkLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("script");
        QTest::newRow("run together") << "LINK 5;http://h:1/a.htmltop;"
                                      << "http://h:1/a.htmltop";
        QTest::newRow("name only") << "LINK 6;oben;"
                                   << "INDEX:INDEX,6,CLICK";
        QTest::newRow("nothing") << "LINK 7;  ;"
                                 << "INDEX:INDEX,7,CLICK";
    }
    void linkLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, script);
        QCOMPARE(linkScriptLine(line), script);
    }

    // Every element becomes one record ending in CR LF. With the first flag set, the record is
    // "tag;index;content;name;", where content is the html or otherwise the text. Without it, the
    // record is "tag;index;" and the last string. The LF inside the html comes out as CR LF.
    void dumpForms()
    {
        DumpedElement named{QStringLiteral("INPUT"), 3,        true, true, QString(), QString(),
                            QStringLiteral("q"),     QString()};
        DumpedElement html{
            QStringLiteral("FORM"), 2,        true, true, QStringLiteral("<b>\nx</b>"), QString(),
            QStringLiteral("f"),    QString()};
        DumpedElement text{
            QStringLiteral("A"), 4,        true, false, QString(), QStringLiteral("Text"),
            QStringLiteral("n"), QString()};
        DumpedElement plain{QStringLiteral("P"), 5,         false,     true,
                            QString(),           QString(), QString(), QStringLiteral("id5")};
        QCOMPARE(
            elementDump({named, html, text, plain}),
            QStringLiteral("INPUT;3;;q;\r\nFORM;2;<b>\r\nx</b>;f;\r\nA;4;Text;n;\r\nP;5;id5\r\n"));
    }
};

// Runs the slots without a GUI application; the moc include is needed because the Q_OBJECT class
// lives in this .cpp.
QTEST_GUILESS_MAIN(TestElementLines)
#include "tst_elementlines.moc"
