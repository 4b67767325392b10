// Tip files in row and list form, the folding on load, damaged lines, failed saves, the listing.
#include "pelkarun/core/handover/tipfile.h"
#include "platform/regional.h"
#include "support/filebytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace pelkarun;

namespace {
// Fills edit texts from position 0 in the given order; positions not named keep their default, so
// row({"7"}) leaves the other six edits empty.
TipRowTexts row(std::initializer_list<const char *> texts)
{
    TipRowTexts r;
    size_t i = 0;
    for (const char *t : texts)
        r[i++] = QString::fromUtf8(t);
    return r;
}

// Twelve default rows, the row count the load side pads to.
QList<TipRowTexts> twelveRows() { return QList<TipRowTexts>(12); }

} // namespace

// One temporary directory serves most slots, each using its own file name; QTemporaryDir removes
// it together with the test object.
class TestTipFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // A row is written only when its first edit holds text; empty later edits remain as empty
    // fields between commas, e.g. "7,,,,,,".
    void rowFormKeepsOnlyPresentRows()
    {
        auto rows = twelveRows();
        rows[1] = row({"3", "14", "25", "36", "47", "2", "9"});
        rows[4] = row({"7", "", "", "", "", "", ""});
        rows[6] = row({"", "5", "6", "7", "8", "1", "2"}); // first edit empty: not present
        const QStringList lines = tipFileLinesFromRows(rows);
        QCOMPARE(lines,
                 QStringList({QStringLiteral("3,14,25,36,47,2,9"), QStringLiteral("7,,,,,,")}));
        // tipFileBytes ends every line, the last included, with CR LF.
        QCOMPARE(tipFileBytes(lines), QByteArray("3,14,25,36,47,2,9\r\n7,,,,,,\r\n"));
    }

    void rowFormRoundTrip()
    {
        auto rows = twelveRows();
        rows[1] = row({"3", "14", "25", "36", "47", "2", "9"});
        rows[4] = row({"1", "2", "3", "4", "5", "6", "7"});
        const QString path = m_dir.filePath(QStringLiteral("rows.ztp"));
        QString error;
        QVERIFY2(writeTipFile(path, tipFileLinesFromRows(rows), &error), qPrintable(error));
        const auto lines = readTipFileLines(path);
        QVERIFY(lines);
        // Loading packs the present rows to the front in file order and pads with empty rows up to
        // twelve.
        const QList<TipRowTexts> loaded = rowsFromTipFileLines(*lines);
        QCOMPARE(loaded.size(), 12);
        QVERIFY(loaded[0] == rows[1]);
        QVERIFY(loaded[1] == rows[4]);
        for (int r = 2; r < 12; ++r)
            QVERIFY(loaded[r] == TipRowTexts{});
    }

    // List lines carry nine TAB-separated fields, two of them empty between the main and euro
    // numbers, and are written and read back unchanged.
    void listFormRoundTrip()
    {
        const QStringList list = {QStringLiteral("3\t14\t25\t36\t47\t\t\t2\t9"),
                                  QStringLiteral("1\t2\t3\t4\t5\t\t\t1\t10")};
        const QString path = m_dir.filePath(QStringLiteral("list.ztp"));
        QVERIFY(writeTipFile(path, list));
        QCOMPARE(testsupport::fileBytes(path),
                 QByteArray("3\t14\t25\t36\t47\t\t\t2\t9\r\n1\t2\t3\t4\t5\t\t\t1\t10\r\n"));
        const auto lines = readTipFileLines(path);
        QVERIFY(lines);
        QCOMPARE(*lines, list);
        QCOMPARE(foldListLines(*lines), list); // TABs survive the folding
    }

    // Row form takes at most twelve lines and drops the thirteenth, while list folding keeps every
    // line.
    void thirteenLines()
    {
        QStringList lines;
        for (int i = 1; i <= 13; ++i)
            lines << QStringLiteral("%1,2,3,4,5,1,2").arg(i);
        const auto rows = rowsFromTipFileLines(lines);
        QCOMPARE(rows.size(), 12);
        QCOMPARE(rows[11][0], QStringLiteral("12"));
        QCOMPARE(foldListLines(lines).size(), 13);
    }

    // In each row the last comma field lands in the seventh edit: earlier fields fill edits from
    // the first, gaps stay empty, text past the sixth comma stays joined in edit 7, and a line
    // without commas goes whole into edit 7.
    void splitRow_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("edits");
        QTest::newRow("seven") << "3,14,25,36,47,2,9"
                               << QStringList{"3", "14", "25", "36", "47", "2", "9"};
        QTest::newRow("three values") << "1,2,3" << QStringList{"1", "2", "", "", "", "", "3"};
        QTest::newRow("eight values")
            << "1,2,3,4,5,6,7,8" << QStringList{"1", "2", "3", "4", "5", "6", "7,8"};
        QTest::newRow("no comma") << "1 2 3" << QStringList{"", "", "", "", "", "", "1 2 3"};
        QTest::newRow("empty") << "" << QStringList{"", "", "", "", "", "", ""};
    }
    void splitRow()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, edits);
        const TipRowTexts r = splitRowLine(line);
        QCOMPARE(QStringList(r.begin(), r.end()), edits);
    }

    // Blanks, commas and TABs all separate fields. A run of 2 or 16 blanks becomes one TAB but 17
    // blanks give two, adjacent commas keep an empty field, and control characters and blanks at
    // either end are trimmed.
    void fold_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("folded");
        QTest::newRow("mixed separators") << "3 14  25,36\t47 2 9"
                                          << "3\t14\t25\t36\t47\t2\t9";
        QTest::newRow("16 blanks")
            << (QStringLiteral("1") + QString(16, ' ') + QStringLiteral("2")) << "1\t2";
        QTest::newRow("17 blanks")
            << (QStringLiteral("1") + QString(17, ' ') + QStringLiteral("2")) << "1\t\t2";
        QTest::newRow("ends trimmed") << QStringLiteral("  \x01 5 6\t \x7f") << "5\t6";
        QTest::newRow("commas") << "1,2,,3"
                                << "1\t2\t\t3";
    }
    void fold()
    {
        QFETCH(QString, line);
        QFETCH(QString, folded);
        QCOMPARE(foldListLines({line}), QStringList{folded});
    }

    void damagedFile()
    {
        // NULs, bytes that are no UTF-8, a lone CR: every line still arrives as text, nothing
        // breaks.
        const QString path = m_dir.filePath(QStringLiteral("damaged.ztp"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The explicit length is required because the literal holds a NUL, where construction
            // from a plain char pointer would stop; 36 covers 19 bytes of the first line, 11 of
            // the damaged one and 6 of the last.
            f.write(QByteArray("3,14,25,36,47,2,9\r\n\x00\xff\xfe,\x81\x90,,\r\r\n1;2;3\n", 36));
        }
        const auto lines = readTipFileLines(path);
        QVERIFY(lines);
        QCOMPARE(lines->size(), 4);
        QCOMPARE(lines->at(0), QStringLiteral("3,14,25,36,47,2,9"));
        const auto rows = rowsFromTipFileLines(*lines);
        QCOMPARE(rows[0][6], QStringLiteral("9"));
        QCOMPARE(rows[1][0].size(),
                 3); // NUL and two Windows-1252 characters reach the edit's guard
        // Semicolons do not separate, so the whole line falls into the seventh edit like a line
        // without commas.
        QCOMPARE(rows[3][6], QStringLiteral("1;2;3"));
        QCOMPARE(foldListLines(*lines).size(), 4);

        // The listing refuses a field that is no number and quotes it.
        QString error;
        QVERIFY(!listingFromList(foldListLines(*lines), QDate(2017, 3, 24), {}, &error));
        QVERIFY2(error.contains(QStringLiteral("'")), qPrintable(error));
    }

    // A missing file yields no lines and a nonempty error text.
    void unreadableFile()
    {
        QString error;
        QVERIFY(!readTipFileLines(m_dir.filePath(QStringLiteral("missing.ztp")), &error));
        QVERIFY(!error.isEmpty());
    }

    // Write bits are taken from the directory after the first save, so the second save cannot
    // create anything there; the file must keep its old bytes and no other file may be left beside
    // it.
    void failedSaveKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("alt.ztp"));
        QVERIFY(writeTipFile(path, {QStringLiteral("1,2,3,4,5,1,2")}));
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                              | QFileDevice::ReadOther | QFileDevice::ExeOther);
        // root ignores permissions: save as an unprivileged user for the moment.
        const bool root = geteuid() == 0;
        // The effective user is changed only around the write and switched back right after it, so
        // the checks run as before.
        if (root)
            QVERIFY(seteuid(65534) == 0);
        QString error;
        const bool ok = writeTipFile(path, {QStringLiteral("6,7,8,9,10,3,4")}, &error);
        if (root)
            QVERIFY(seteuid(0) == 0);
        // Write permission is restored before the checks so that a failing QVERIFY, which returns
        // early, does not leave a directory QTemporaryDir cannot remove.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner);
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        QCOMPARE(testsupport::fileBytes(path), QByteArray("1,2,3,4,5,1,2\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("alt.ztp")});
    }

    // A path whose parent is an existing plain file cannot be created; writing an empty list is
    // enough to make that file.
    void saveIntoFileAsFolderFails()
    {
        const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        QVERIFY(writeTipFile(blocker, {}));
        QString error;
        QVERIFY(!writeTipFile(blocker + QStringLiteral("/Tipps/x.ztp"),
                              {QStringLiteral("1,2,3,4,5,1,2")}, &error));
        QVERIFY(!error.isEmpty());
    }

    // Both dates give the day seven days later as yyyyMMdd.ztp, the second across the year end.
    void defaultName()
    {
        QCOMPARE(defaultTipFileName(QDate(2017, 3, 24)), QStringLiteral("20170331.ztp"));
        QCOMPARE(defaultTipFileName(QDate(2016, 12, 30)), QStringLiteral("20170106.ztp"));
    }

    // Three header lines (title with the date seven days on, 46 tildes, an empty line) precede one
    // line per present row, numbered by its row position, with fields padded to fixed widths.
    void listingOfRows()
    {
        auto rows = twelveRows();
        rows[1] = row({"3", "14", "25", "36", "47", "2", "9"});
        rows[4] = row({"1", "2", "3", "4", "50", "10", "1"});
        const auto lines = listingFromRows(rows, QDate(2017, 3, 24), {});
        QVERIFY(lines);
        QCOMPARE(lines->size(), 5);
        QCOMPARE(lines->at(0), QStringLiteral("Tarvelins Lotto-Tipp für ")
                                   + platform::formatRegionalDate(QDate(2017, 3, 31)));
        QCOMPARE(lines->at(1), QString(46, QLatin1Char('~')));
        QCOMPARE(lines->at(2), QString());
        QCOMPARE(lines->at(3),
                 QStringLiteral(" 2. Tipp:  3   14   25   36   47   Eurozahl:  2    9"));
        QCOMPARE(lines->at(4),
                 QStringLiteral(" 5. Tipp:  1    2    3    4   50   Eurozahl: 10    1"));
    }

    // An empty euro field makes the whole listing fail with an error instead of giving a partial
    // one.
    void listingRefusesEmptyEuroNumber()
    {
        auto rows = twelveRows();
        rows[0] = row({"3", "14", "25", "36", "47", "2", ""});
        QString error;
        QVERIFY(!listingFromRows(rows, QDate(2017, 3, 24), {}, &error));
        QVERIFY(!error.isEmpty());
    }

    // With 100 entries the tip numbers are right-aligned in three columns, from "  1." up to
    // "100.", so the listing has 3 + 100 lines.
    void listingOfList()
    {
        QStringList list;
        for (int i = 0; i < 100; ++i)
            list << QStringLiteral("1\t2\t3\t4\t5\t\t\t6\t7");
        const auto lines = listingFromList(list, QDate(2017, 3, 24), {});
        QVERIFY(lines);
        QCOMPARE(lines->size(), 103);
        QCOMPARE(lines->at(3),
                 QStringLiteral("  1. Tipp:  1    2    3    4    5   Eurozahl:  6    7"));
        QVERIFY(lines->last().startsWith(QStringLiteral("100. Tipp: ")));
        QString error;
        QVERIFY(!listingFromList({QStringLiteral("1\t2\t3")}, QDate(2017, 3, 24), {},
                                 &error)); // too few fields
    }

    // An empty list and twelve empty rows both still give the three header lines.
    void emptyListing()
    {
        QCOMPARE(listingFromList({}, QDate(2017, 3, 24), {})->size(), 3);
        QCOMPARE(listingFromRows(twelveRows(), QDate(2017, 3, 24), {})->size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestTipFile)
#include "tst_tipfile.moc"
