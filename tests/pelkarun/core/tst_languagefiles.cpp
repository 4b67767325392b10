// The language files: the search window of the loader, the encodings of the writer, the merge of
// a message file, and the shipped files' shape.
#include "pelkarun/core/common/languagefiles.h"
#include "pelkarun/core/common/messages.h"
#include "platform/textcodec.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace pelkarun;

namespace {
// Builds a base file with five lines per component: owner, component name, caption, hint and a
// character-set line of "1". For example, {"A"} gives Form1, A, "caption of A", "hint of A", 1.
// The searchWindow test relies on the "caption of " prefix to check that each hit returned the
// entry it asked for.
QStringList baseOf(const QStringList &names, const QString &owner = QStringLiteral("Form1"))
{
    QStringList lines;
    for (const QString &n : names)
        lines << owner << n << QStringLiteral("caption of ") + n << QStringLiteral("hint of ") + n
              << QStringLiteral("1");
    return lines;
}

// Numbering starts at 1, so names("Ghost", 3) gives Ghost1, Ghost2, Ghost3. These are padding
// entries that no test ever looks up.
QStringList names(const QString &prefix, int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << prefix + QString::number(i);
    return out;
}

// This needs the string macro TARVELIN_SOURCE_DIR to be defined at compile time. The trailing
// slash lets callers append a file name directly.
QString shippedFolder() { return QStringLiteral(TARVELIN_SOURCE_DIR "/pelkarun/resources/land/"); }

// The placeholders and numbers of a text, in order.
QStringList fixedParts(const QString &text)
{
    QStringList out;
    // The pattern matches either "%s" or a run of digits, and it is static so it is compiled only
    // once. For example, "Tipp 12 von %s" yields ["12", "%s"], so two texts compare equal only
    // when their numbers and placeholders appear in the same order.
    static const QRegularExpression re(QStringLiteral("%s|\\d+"));
    for (auto it = re.globalMatch(text); it.hasNext();)
        out << it.next().captured();
    return out;
}
} // namespace

class TestLanguageFiles : public QObject {
    Q_OBJECT

private slots:
    // Together the rows set the loader's rule. Each search starts after the last entry found and
    // skips at most ten unmatched entries. It never looks back, so an earlier entry, or one
    // already matched, is not found again.
    void searchWindow_data()
    {
        QTest::addColumn<QStringList>("entries"); // component names in the base file
        QTest::addColumn<QStringList>("visits");  // components the loader asks for, in order
        QTest::addColumn<QStringList>("found");   // those that get their entry
        QTest::newRow("in order") << QStringList{"A", "B", "C"} << QStringList{"A", "B", "C"}
                                  << QStringList{"A", "B", "C"};
        QTest::newRow("ten unknown between")
            << (QStringList{"A"} + names("Ghost", 10) + QStringList{"B"}) << QStringList{"A", "B"}
            << QStringList{"A", "B"};
        // Eleven unmatched entries push B past the window, so B is missed. Because the search
        // never resumes past them, C is missed too and keeps its current texts.
        QTest::newRow("eleven unknown: the rest keeps its texts")
            << (QStringList{"A"} + names("Ghost", 11) + QStringList{"B", "C"})
            << QStringList{"A", "B", "C"} << QStringList{"A"};
        // C comes before A in the file, so it is not found once A and B have moved the search past
        // it.
        QTest::newRow("an entry before the last found")
            << QStringList{"C", "A", "B"} << QStringList{"A", "B", "C"} << QStringList{"A", "B"};
        QTest::newRow("components the file lacks")
            << QStringList{"A", "C"} << QStringList{"A", "B", "C"} << QStringList{"A", "C"};
        // The expected list holds A only once. The second lookup of A fails because the search has
        // already moved past A's entry.
        QTest::newRow("a component asked twice")
            << QStringList{"A", "B"} << QStringList{"A", "A", "B"} << QStringList{"A", "B"};
        // The window also applies from the very first lookup: ten unmatched entries before A are
        // allowed, eleven are not.
        QTest::newRow("eleven unknown at the start")
            << (names("Ghost", 11) + QStringList{"A"}) << QStringList{"A"} << QStringList{};
        QTest::newRow("ten unknown at the start")
            << (names("Ghost", 10) + QStringList{"A"}) << QStringList{"A"} << QStringList{"A"};
    }
    // All lookups go through one LanguageLookup, in order, because each find depends on where the
    // previous one stopped. Only the successful finds are collected, and each one's caption is
    // checked against the visited name.
    void searchWindow()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, visits);
        QFETCH(QStringList, found);
        // With no translation (std::nullopt), the caption and hint come from the base file itself.
        LanguageLookup lookup(baseOf(entries), std::nullopt);
        QStringList hits;
        for (const QString &v : visits)
            if (const auto t = lookup.find(QStringLiteral("Form1"), v)) {
                QCOMPARE(t->caption, QStringLiteral("caption of ") + v);
                hits << v;
            }
        QCOMPARE(hits, found);
    }

    // The owner and component lines are trimmed before comparing ("  Form1 " matches "Form1"), but
    // case still matters. The caption keeps its surrounding spaces. An empty component name
    // matches nothing.
    void namesAreComparedTrimmedAndWithCase()
    {
        const QStringList base{QStringLiteral("  Form1 "), QStringLiteral("\tBitBtn4 "),
                               QStringLiteral(" kept blank "), QString(), QStringLiteral("0")};
        LanguageLookup lookup(base, std::nullopt);
        QVERIFY(!lookup.find(QStringLiteral("form1"), QStringLiteral("BitBtn4")));
        const auto t = lookup.find(QStringLiteral("Form1"), QStringLiteral("BitBtn4"));
        QVERIFY(t);
        QCOMPARE(t->caption, QStringLiteral(" kept blank "));
        // A character-set line of "0" gives the value 0, not an absent value.
        QCOMPARE(t->charset, 0);
        QVERIFY(!lookup.find(QStringLiteral("Form1"), QString()));
    }

    // Only the low 8 bits of the number are kept: 511 is 0x1FF, which gives 255. A line that is
    // not a whole number, or is empty, gives no character set; the test shows this as -1 through
    // value_or.
    void characterSet_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("expected"); // -1: none
        QTest::newRow("plain") << QStringLiteral("238") << 238;
        QTest::newRow("low 8 bits") << QStringLiteral("511") << 255;
        QTest::newRow("not a whole number") << QStringLiteral("ANSI") << -1;
        QTest::newRow("empty") << QString() << -1;
    }
    void characterSet()
    {
        QFETCH(QString, line);
        QFETCH(int, expected);
        LanguageLookup lookup({QStringLiteral("F"), QStringLiteral("L"), QStringLiteral("c"),
                               QStringLiteral("h"), line},
                              std::nullopt);
        const auto t = lookup.find(QStringLiteral("F"), QStringLiteral("L"));
        QVERIFY(t);
        QCOMPARE(t->caption, QStringLiteral("c"));
        QCOMPARE(t->charset.value_or(-1), expected);
    }

    // A translation holds two lines per entry, caption then hint, in base order. Translated
    // entries carry no character set. B has a caption but no hint, so its lookup fails completely
    // rather than being applied in part.
    void translationGivesCaptionAndHintOnly()
    {
        LanguageLookup lookup(baseOf({"A", "B"}), QStringList{"Caption A", "Hint A", "Caption B"});
        const auto a = lookup.find(QStringLiteral("Form1"), QStringLiteral("A"));
        QVERIFY(a);
        QCOMPARE(a->caption, QStringLiteral("Caption A"));
        QCOMPARE(a->hint, QStringLiteral("Hint A"));
        QVERIFY(!a->charset);
        // a translation that ends early must not blank the component
        QVERIFY(!lookup.find(QStringLiteral("Form1"), QStringLiteral("B")));
    }

    // An entry cut off after its name still matches, with an empty caption. An empty base with an
    // empty translation finds nothing.
    void damagedFilesNeverReachPastTheirEnd()
    {
        LanguageLookup lookup({QStringLiteral("Form1"), QStringLiteral("A")}, std::nullopt);
        const auto t = lookup.find(QStringLiteral("Form1"), QStringLiteral("A"));
        QVERIFY(t);
        QVERIFY(t->caption.isEmpty());
        LanguageLookup empty({}, QStringList{});
        QVERIFY(!empty.find(QStringLiteral("Form1"), QStringLiteral("A")));
    }

    // The whole text must read as a number: decimals are accepted, while trailing letters and
    // empty text are rejected.
    void readsAsNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::newRow("12") << QStringLiteral("12") << true;
        QTest::newRow("12a") << QStringLiteral("12a") << false;
        QTest::newRow("decimal") << QStringLiteral("1.5") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("word") << QStringLiteral("Tipp") << false;
    }
    void readsAsNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QCOMPARE(pelkarun::readsAsNumber(text), number);
    }

    // Each line is written as Windows-1252 bytes followed by CRLF, the last line included. Here Ü
    // is 0xDC, ß is 0xDF and € is 0x80.
    void ansiFileIsWindows1252WithCrLf()
    {
        const QByteArray bytes =
            encodeAnsiLines({QStringLiteral("Übergabe"), QStringLiteral("Schließen €")});
        // The literals are split after each hex escape because otherwise the following letters
        // "be" and "e" would be read as more hex digits.
        QCOMPARE(bytes, QByteArray("\xDC"
                                   "bergabe\r\nSchlie\xDF"
                                   "en \x80\r\n"));
        QCOMPARE(platform::splitLines(platform::decodeText(bytes)),
                 QStringList({QStringLiteral("Übergabe"), QStringLiteral("Schließen €")}));
    }

    // Characters that Windows-1252 cannot hold (↻ and Cyrillic) switch the whole file to UTF-8
    // with the mark EF BB BF, still using CRLF. Decoding then gives back the original lines.
    void ansiFileFallsBackToUtf8WithMark()
    {
        const QStringList lines{QStringLiteral("Quoten laden ↻"), QStringLiteral("Поиск")};
        const QByteArray bytes = encodeAnsiLines(lines);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(platform::splitLines(platform::decodeText(bytes)), lines);
    }

    // The output is little-endian UTF-16 with the mark FF FE. Bytes 2 to 5 are the code units of
    // "Z" and "a", and each line ends with CR and LF as 16-bit units.
    void translatorFileIsUtf16WithMark()
    {
        const QByteArray bytes =
            encodeUtf16Lines({QStringLiteral("Zahlen"), QStringLiteral("中文")});
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        // The explicit length of 4 is needed because the literal contains NUL bytes, which would
        // otherwise end it.
        QCOMPARE(bytes.mid(2, 4), QByteArray("Z\0a\0", 4));
        QVERIFY(bytes.endsWith(QByteArray("\r\0\n\0", 4)));
        QCOMPARE(platform::splitLines(platform::decodeText(bytes)),
                 QStringList({QStringLiteral("Zahlen"), QStringLiteral("中文")}));
    }

    // Line breaks inside a caption or hint must not add file lines: the base stays at five lines
    // per entry and the translator file at two. The CRLF in the hint reads back as a plain "\n".
    void lineBreaksKeepAnEntryFiveLines()
    {
        const LanguageEntry e{QStringLiteral("Form1"), QStringLiteral("Label43"),
                              QStringLiteral("EuroJackpot\nInformationen"),
                              QStringLiteral("a\r\nb"), QStringLiteral("1")};
        const QStringList lines = baseFileLines({e});
        QCOMPARE(lines.size(), 5);
        QCOMPARE(translatorLines({e}).size(), 2);
        LanguageLookup lookup(lines, std::nullopt);
        const auto t = lookup.find(QStringLiteral("Form1"), QStringLiteral("Label43"));
        QVERIFY(t);
        QCOMPARE(t->caption, QStringLiteral("EuroJackpot\nInformationen"));
        QCOMPARE(t->hint, QStringLiteral("a\nb"));
    }

    // The base file goes to the given path and the translator file to that path plus ".trans". The
    // result reports each write separately.
    void writerWritesBothFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Pelkarun.txt"));
        const LanguageEntry e{QStringLiteral("Form1"), QStringLiteral("BitBtn4"),
                              QStringLiteral("Tipps berechnen"), QStringLiteral("Starten"),
                              QStringLiteral("1")};
        const auto r = writeLanguageFiles(path, {e});
        QVERIFY(r.baseWritten && r.translatorWritten);
        QCOMPARE(*readLanguageFile(path), baseFileLines({e}));
        QCOMPARE(*readLanguageFile(path + QStringLiteral(".trans")), translatorLines({e}));
        // a base file that cannot be created still leaves the translator's file
        const QString blocked = dir.filePath(QStringLiteral("sub"));
        // Creating a directory named x.txt makes the base file impossible to create, while
        // x.txt.trans beside it can still be written.
        QVERIFY(QDir().mkpath(blocked + QStringLiteral("/x.txt")));
        const auto r2 = writeLanguageFiles(blocked + QStringLiteral("/x.txt"), {e});
        QVERIFY(!r2.baseWritten);
        QVERIFY(r2.translatorWritten);
    }

    // The rows assume that the built-in table has 76 messages, the same count as each shipped
    // message file.
    void messageFileFillsTheLinesItHas_data()
    {
        QTest::addColumn<int>("fileLines");
        QTest::newRow("fewer") << 10;
        QTest::newRow("all") << 76;
        QTest::newRow("more") << 90;
        QTest::newRow("none") << 0;
    }
    void messageFileFillsTheLinesItHas()
    {
        QFETCH(int, fileLines);
        const QStringList current = builtInMessages();
        QStringList file;
        for (int i = 0; i < fileLines; ++i)
            file << QStringLiteral("m%1").arg(i);
        // Line i of the file replaces message i only when the file has that line. Extra file lines
        // are ignored, and the result always keeps the built-in count.
        const QStringList merged = mergedMessageTable(current, file, Msg::Count);
        QCOMPARE(merged.size(), current.size());
        for (int i = 0; i < Msg::Count; ++i)
            QCOMPARE(merged.at(i), i < fileLines ? QStringLiteral("m%1").arg(i) : current.at(i));
    }

    // The index is clamped to the last item (2 with a count of 1 gives 0), and -1 (no choice)
    // stays -1.
    void optionIndexStaysOnAnItem_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("kept");
        QTest::newRow("same") << 2 << 3 << 2;
        QTest::newRow("shorter") << 2 << 2 << 1;
        QTest::newRow("one item") << 2 << 1 << 0;
        QTest::newRow("longer") << 1 << 5 << 1;
        QTest::newRow("none chosen") << -1 << 3 << -1;
    }
    void optionIndexStaysOnAnItem()
    {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(int, kept);
        QCOMPARE(keptOptionIndex(index, count), kept);
    }

    // Languages are numbered from 1 to 19, so number 2 is the second entry. Numbers 0 and 20 fall
    // outside the table and return null.
    void languageTable()
    {
        QCOMPARE(languages().size(), std::size_t(19));
        QCOMPARE(QString::fromLatin1(languageByNumber(2)->code), QStringLiteral("en"));
        QCOMPARE(QString::fromLatin1(languageByNumber(19)->menuName), QStringLiteral("Chinese1"));
        QVERIFY(!languageByNumber(0));
        QVERIFY(!languageByNumber(20));
    }

    // ---- the shipped files ----
    void shippedFilesHaveTheirShape_data()
    {
        QTest::addColumn<QString>("code");
        for (const Language &l : languages())
            QTest::newRow(l.code) << QString::fromLatin1(l.code);
    }
    // For each language, the test checks the shipped base file, the three-line Radio file and the
    // 76-line message file. Each message's numbers and %s placeholders must match the German
    // built-in message in order, and blank messages must stay blank.
    void shippedFilesHaveTheirShape()
    {
        QFETCH(QString, code);
        const auto base = readLanguageFile(shippedFolder() + QStringLiteral("Pelkarun.txt"));
        QVERIFY(base);
        QVERIFY(base->size() > 500);
        QCOMPARE(base->size() % 5, 0);
        const auto options =
            readLanguageFile(shippedFolder() + QStringLiteral("Radio.txt.") + code);
        QVERIFY(options);
        QCOMPARE(options->size(), 3);
        const auto messages =
            readLanguageFile(shippedFolder() + QStringLiteral("meldungen.txt.") + code);
        QVERIFY(messages);
        QCOMPARE(messages->size(), 76);
        const QStringList german = builtInMessages();
        for (int i = 0; i < 76; ++i) {
            QVERIFY2(fixedParts(messages->at(i)) == fixedParts(german.at(i)),
                     qPrintable(messages->at(i)));
            QCOMPARE(messages->at(i).isEmpty(), german.at(i).isEmpty());
        }
        if (code == QLatin1String("de"))
            return; // German uses the base file's own texts
        const auto translation =
            readLanguageFile(shippedFolder() + QStringLiteral("Pelkarun.txt.") + code);
        QVERIFY(translation);
        // Each five-line base entry has two translated lines. For example, 600 base lines make 120
        // entries, so the translation needs 240 lines.
        QCOMPARE(translation->size(), base->size() / 5 * 2);
        int changed = 0;
        // i counts entries: the base caption is at 5i+2 and the hint at 5i+3, while the translated
        // caption is at 2i and the hint at 2i+1.
        for (qsizetype i = 0; 5 * i < base->size(); ++i) {
            const QString caption = base->at(5 * i + 2);
            const QString hint = base->at(5 * i + 3);
            // templates the program fills keep their placeholders
            QCOMPARE(translation->at(2 * i + 1).count(QLatin1String("%s")),
                     hint.count(QLatin1String("%s")));
            QCOMPARE(translation->at(2 * i).isEmpty(), caption.isEmpty());
            QCOMPARE(translation->at(2 * i + 1).isEmpty(), hint.isEmpty());
            // The comparison adds 1 for each caption whose translation differs from the base text.
            changed += translation->at(2 * i) != caption;
        }
        // More than half of the entries must have a changed caption; with 120 entries, at least
        // 61.
        QVERIFY2(changed > base->size() / 5 / 2, "fewer than half of the captions are translated");
    }
};

// The test runs without a GUI application. The moc include is needed because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_GUILESS_MAIN(TestLanguageFiles)
#include "tst_languagefiles.moc"
