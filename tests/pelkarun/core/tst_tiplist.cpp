/*
 * Tests the tip-list functions of the core. Seven tip texts are written as one TAB line and read
 * back into seven fields, and loaded lines with mixed separators are folded into that form. Lines
 * are scored against a draw, giving a result text per line, a best code and a table of hit
 * classes. The list file is written and read with its line ends and text encodings. Each
 * data-driven slot pairs a _data table with a body that fetches one row at a time.
 */
#include "pelkarun/core/tips/tiplist.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pelkarun;

namespace {
// Fills the tip fields in order from index 0; every call here passes seven values, one per field.
TipTexts texts(std::initializer_list<const char *> values)
{
    TipTexts t;
    size_t k = 0;
    for (const char *v : values)
        t[k++] = QString::fromLatin1(v);
    return t;
}

// Shows TABs as '|' so that a failed QCOMPARE prints the separators. The argument is a copy, so
// the caller's string stays as it was.
QString visible(QString s) { return s.replace(QLatin1Char('\t'), QLatin1Char('|')); }
} // namespace

class TestTipList : public QObject {
    Q_OBJECT
private slots:
    void lineFormat()
    {
        // The written line has nine fields: five main numbers, two empty fields, then the two euro
        // numbers. That is why "41" is followed by three TABs, and why empty euros leave four
        // trailing TABs.
        QCOMPARE(visible(tipListLine(texts({"3", "9", "17", "40", "41", "2", "5"}))),
                 QStringLiteral("3|9|17|40|41|||2|5"));
        QCOMPARE(visible(tipListLine(texts({"1", "2", "3", "4", "5", "", ""}))),
                 QStringLiteral("1|2|3|4|5||||"));
    }

    void readLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("written form")
            << "3\t9\t17\t40\t41\t\t\t2\t5" << QStringList{"3", "9", "17", "40", "41", "2", "5"};
        QTest::newRow("empty euros")
            << "1\t2\t3\t4\t5\t\t\t\t" << QStringList{"1", "2", "3", "4", "5", "", ""};
        QTest::newRow("single TABs")
            << "1\t2\t3\t4\t5\t6\t7" << QStringList{"1", "2", "3", "4", "5", "6", "7"};
        // Six TABs become two, not one.
        QTest::newRow("six TABs") << "1\t\t\t\t\t\t2" << QStringList{"1", "", "", "", "", "", "2"};
        // Without any TAB the whole text lands in the seventh field, not the first, and the other
        // six stay empty.
        QTest::newRow("no TABs") << "3 9 12 33 41 5 7"
                                 << QStringList{"", "", "", "", "", "", "3 9 12 33 41 5 7"};
        // The split stops after seven fields: whatever follows stays in the last field, its TAB
        // included.
        QTest::newRow("too many fields")
            << "1\t2\t3\t4\t5\t6\t7\t8" << QStringList{"1", "2", "3", "4", "5", "6", "7\t8"};
        // An empty line still yields seven fields, all empty.
        QTest::newRow("empty") << "" << QStringList{"", "", "", "", "", "", ""};
    }
    void readLine()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        const TipTexts t = readTipListLine(line);
        // Comparing as a QStringList makes a failure list every field.
        QCOMPARE(QStringList(t.begin(), t.end()), fields);
    }

    void roundTrip()
    {
        const TipTexts t = texts({"3", "9", "17", "40", "41", "2", "5"});
        // Writing then reading must give the same seven texts, both with filled and with empty
        // euro fields.
        QCOMPARE(readTipListLine(tipListLine(t)), t);
        const TipTexts e = texts({"1", "2", "3", "4", "5", "", ""});
        QCOMPARE(readTipListLine(tipListLine(e)), e);
    }

    void folding_data()
    {
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("folded");
        QTest::newRow("mixed separators") << "3 14  25,36\t47 2 9"
                                          << "3|14|25|36|47|2|9";
        // Sixteen blanks still fold into a single separator, while seventeen leave one empty field
        // between the numbers.
        QTest::newRow("16 blanks") << "1" + QString(16, QLatin1Char(' ')) + "2"
                                   << "1|2";
        QTest::newRow("17 blanks") << "1" + QString(17, QLatin1Char(' ')) + "2"
                                   << "1||2";
        // Leading and trailing blanks, TABs and the CR are trimmed before folding.
        QTest::newRow("trimmed") << "  \t 1,2 \r"
                                 << "1|2";
        QTest::newRow("commas") << "1,2,3,4,5,6,7"
                                << "1|2|3|4|5|6|7";
        QTest::newRow("list line unchanged") << "3\t9\t17\t40\t41\t\t\t2\t5"
                                             << "3|9|17|40|41|||2|5";
        // A line of blanks folds to an empty string; it is not dropped.
        QTest::newRow("blank line") << "   "
                                    << "";
    }
    void folding()
    {
        QFETCH(QString, loaded);
        QFETCH(QString, folded);
        const QStringList out = foldLoadedTipLines({loaded});
        // Every loaded line yields exactly one folded line.
        QCOMPARE(out.size(), 1);
        QCOMPARE(visible(out.first()), folded);
    }

    void foldedLineChecks()
    {
        // The draw holds eight slots: five main numbers, an unused zero, then the two euro
        // numbers.
        constexpr std::array<int, 8> draw{3, 14, 25, 36, 47, 0, 2, 9};
        // A folded line is accepted by the checker and scores 5+2 against the matching draw.
        const ListCheck c = checkTipList(draw, foldLoadedTipLines({"3 14  25,36\t47 2 9"}));
        QCOMPARE(c.results, QStringList{"5+2"});
        QCOMPARE(c.best, 511);
    }

    void listCheck_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("wins");
        QTest::addColumn<int>("main");
        QTest::addColumn<int>("euro");
        // The code is main hits times 100, plus 1 for at least one euro hit, plus 10 for two. For
        // example 5+2 gives 500+1+10 = 511, and 0+2 gives 0+1+10 = 11.
        QTest::newRow("5+2") << "1\t2\t3\t4\t5\t\t\t6\t7"
                             << "5+2" << 511 << true << 5 << 2;
        QTest::newRow("1+2") << "1\t20\t30\t40\t45\t\t\t7\t6"
                             << "1+2" << 111 << true << 1 << 2;
        QTest::newRow("1+1 first") << "1\t20\t30\t40\t45\t\t\t6\t8"
                                   << "1+1" << 101 << false << 1 << 1;
        // The list scale does not tell which euro number: +1 also for the second.
        QTest::newRow("1+1 second") << "1\t20\t30\t40\t45\t\t\t8\t7"
                                    << "1+1" << 101 << false << 1 << 1;
        QTest::newRow("2+1") << "1\t2\t30\t40\t45\t\t\t8\t7"
                             << "2+1" << 201 << true << 2 << 1;
        QTest::newRow("2") << "1\t2\t30\t40\t45\t\t\t8\t9"
                           << "2" << 200 << false << 2 << 0;
        QTest::newRow("3") << "1\t2\t3\t40\t45\t\t\t8\t9"
                           << "3" << 300 << true << 3 << 0;
        QTest::newRow("empty euros") << "1\t2\t3\t4\t5\t\t\t\t"
                                     << "5" << 500 << true << 5 << 0;
        // Blank separators are not folded by checkTipList, so the line hits nothing and counts as
        // "0".
        QTest::newRow("blanks only") << "1 2 3 4 5 6 7"
                                     << "0" << 0 << false << 0 << 0;
        QTest::newRow("0+2") << "10\t20\t30\t40\t45\t\t\t6\t7"
                             << "0+2" << 11 << false << 0 << 2;
    }
    void listCheck()
    {
        QFETCH(QString, line);
        QFETCH(QString, result);
        QFETCH(int, code);
        QFETCH(bool, wins);
        QFETCH(int, main);
        QFETCH(int, euro);
        constexpr std::array<int, 8> draw{1, 2, 3, 4, 5, 0, 6, 7};
        // The line is passed raw, without folding.
        const ListCheck c = checkTipList(draw, {line});
        QCOMPARE(c.results, QStringList{result});
        QCOMPARE(c.best, code);
        QCOMPARE(c.anyWin, wins);
        // Each checked line adds exactly one entry, in the cell of its main and euro hits.
        QCOMPARE(c.statistik.at(main, euro), 1);
        QCOMPARE(c.statistik.total(), 1);
    }

    // Results keep the order of the lines, best is the highest code, and duplicate or unreadable
    // lines each count once in the 0 cell.
    void hitClassesOfWholeList()
    {
        constexpr std::array<int, 8> draw{1, 2, 3, 4, 5, 0, 6, 7};
        const QStringList lines{
            "1\t2\t3\t4\t5\t\t\t6\t7",      // 5+2
            "1\t2\t3\t40\t45\t\t\t6\t9",    // 3+1
            "1\t2\t30\t40\t45\t\t\t8\t9",   // 2
            "10\t20\t30\t40\t45\t\t\t8\t9", // 0
            "10\t20\t30\t40\t45\t\t\t8\t9", // 0
            "not a tip",                    // 0
        };
        const ListCheck c = checkTipList(draw, lines);
        QCOMPARE(c.results, (QStringList{"5+2", "3+1", "2", "0", "0", "0"}));
        QCOMPARE(c.best, 511);
        QVERIFY(c.anyWin);
        QCOMPARE(c.statistik.at(5, 2), 1);
        QCOMPARE(c.statistik.at(3, 1), 1);
        QCOMPARE(c.statistik.at(2, 0), 1);
        QCOMPARE(c.statistik.at(0, 0), 3);
        QCOMPARE(c.statistik.total(), 6);
        // A second check counts afresh.
        QCOMPARE(checkTipList(draw, lines).statistik.cells, c.statistik.cells);

        // An empty list gives no results, a best code of 0 and an empty table.
        const ListCheck empty = checkTipList(draw, {});
        QVERIFY(empty.results.isEmpty());
        QCOMPARE(empty.best, 0);
        QCOMPARE(empty.statistik.total(), 0);
    }

    // The draw repeats 3 five times, so each of the tip's two 3s matches five times: 10 main hits,
    // code 10*100+1+10 = 1011. The table still records this line, in row 6.
    void duplicateDrawStaysInTable()
    {
        constexpr std::array<int, 8> draw{3, 3, 3, 3, 3, 0, 6, 7};
        const ListCheck c = checkTipList(draw, {"3\t3\t1\t2\t4\t\t\t6\t7"});
        QCOMPARE(c.results, QStringList{"10+2"});
        QCOMPARE(c.best, 1011);
        QCOMPARE(c.statistik.at(6, 2), 1);
    }

    // The file ends every line with CRLF, the last one too. An empty list writes a zero-byte file,
    // and reading a missing file gives no value and fills the error text.
    void fileRoundTrip()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(kTipListFile);
        const QStringList lines{tipListLine(texts({"3", "9", "17", "40", "41", "2", "5"})),
                                tipListLine(texts({"1", "2", "3", "4", "5", "", ""}))};
        QString error;
        QVERIFY2(writeTipListFile(path, lines, &error), qPrintable(error));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(),
                 QByteArray("3\t9\t17\t40\t41\t\t\t2\t5\r\n1\t2\t3\t4\t5\t\t\t\t\r\n"));
        f.close();
        QCOMPARE(readTipListFile(path).value(), lines);

        QVERIFY(writeTipListFile(path, {}));
        QCOMPARE(QFileInfo(path).size(), 0);
        QCOMPARE(readTipListFile(path).value(), QStringList());

        QVERIFY(!readTipListFile(dir.filePath("missing.txt"), &error).has_value());
        QVERIFY(!error.isEmpty());
    }

    void fileReadLineEndsAndMarks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // Reading accepts LF, CR or CRLF line ends and a last line without an end.
        QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("CR") << QByteArray("a\rb") << QStringList{"a", "b"};
        QTest::newRow("CRLF no final") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("UTF-8 mark")
            << QByteArray("\xEF\xBB\xBF\xC3\xA4\r\n") << QStringList{QString::fromUtf8("\xC3\xA4")};
        // The length 12 is passed because the literal holds zero bytes, which would otherwise end
        // the array at the first one.
        QTest::newRow("UTF-16LE mark") << QByteArray("\xFF\xFE"
                                                     "1\0\t\0"
                                                     "2\0\r\0\n\0",
                                                     12)
                                       << QStringList{"1\t2"};
        // A byte that is not valid UTF-8 is read as Windows-1252 and gives the same character as
        // the UTF-8 row.
        QTest::newRow("Windows-1252")
            << QByteArray("\xE4\r\n") << QStringList{QString::fromUtf8("\xC3\xA4")};
    }
    void fileReadLineEndsAndMarks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath(kTipListFile);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QCOMPARE(readTipListFile(path).value(), lines);
    }
};

QTEST_GUILESS_MAIN(TestTipList)
#include "tst_tiplist.moc"
