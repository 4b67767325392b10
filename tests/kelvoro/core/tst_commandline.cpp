/*
 * Checks how the command line is split into a form, a script path and four registers, plus the
 * leading option that takes TEXT2 from standard input, reading that input line from a descriptor,
 * and blanking the TEXT2 argument in the process's argument memory. Each _data method fills a
 * table and its test fetches each row and compares. initTestCase creates two script files and sets
 * a German default locale, on which every number row depends: "1,5" reads as 1.5 and "1.5" as 0.
 * The parser gets a file-existence callback, so rows choose between the existing scripts and a
 * missing path.
 */
#include "kelvoro/core/commandline.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <thread>
#include <unistd.h>
#include <vector>

using kelvoro::CommandLine;
// Needed so the enum can be a QTest column and fetched with QFETCH.
Q_DECLARE_METATYPE(CommandLine::Form)

namespace {
// A register column: "-" means the argument was missing (register untouched).
QString show(const std::optional<QString> &v) { return v ? *v : QStringLiteral("-"); }
// QString::number ignores the default locale, so a register of 12.5 shows as "12.5" even under the
// German locale.
QString show(const std::optional<double> &v)
{
    return v ? QString::number(*v) : QStringLiteral("-");
}
} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_script;      // an existing script with a lower-case extension
    QString m_upperScript; // an existing one written .ZCR

private slots:
    // The files hold a QUIT line, but these tests only ever ask whether they exist.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_script = m_dir.filePath(QStringLiteral("tipps.zcr"));
        m_upperScript = m_dir.filePath(QStringLiteral("TIPPS2.ZCR"));
        for (const QString &p : {m_script, m_upperScript}) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("QUIT\r\n");
        }
    }

    void forms_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<CommandLine::Form>("form");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("zahl1");
        QTest::addColumn<QString>("text1");
        QTest::addColumn<QString>("zahl2");
        QTest::addColumn<QString>("text2");
        using F = CommandLine::Form;
        const QString s = m_script;
        const QString missing = m_dir.filePath(QStringLiteral("gibtsnicht.zcr"));

        // An empty list gives None and leaves all four registers untouched.
        QTest::newRow("none") << QStringList{} << F::None << ""
                              << "-"
                              << "-"
                              << "-"
                              << "-";
        // Only the first word decides this form; "x" sets no register.
        QTest::newRow("brimmoral") << QStringList{"brimmoral", "x"} << F::Brimmoral << ""
                                   << "-"
                                   << "-"
                                   << "-"
                                   << "-";
        QTest::newRow("automat") << QStringList{"/AUTOMAT"} << F::Automat << ""
                                 << "-"
                                 << "-"
                                 << "-"
                                 << "-";
        // The /AUTOMAT keyword is matched case-sensitively; in lower case the word falls through
        // and becomes TEXT1.
        QTest::newRow("automat lower case is a value")
            << QStringList{"/automat"} << F::ValuesOnly << ""
            << "-"
            << "/automat"
            << "-"
            << "-";
        // START takes script, ZAHL1, TEXT1, ZAHL2, TEXT2 in that order; "12,5" is read with the
        // German comma as 12.5.
        QTest::newRow("START full")
            << QStringList{"START", s, "12,5", "a b", "3", "geheim"} << F::Start << s << "12.5"
            << "a b"
            << "3"
            << "geheim";
        QTest::newRow("START two values")
            << QStringList{"START", s, "5", "abc"} << F::Start << s << "5"
            << "abc"
            << "-"
            << "-";
        // An empty TEXT1 is set to "" rather than treated as missing, so ZAHL2 is still taken from
        // the fifth argument.
        QTest::newRow("START empty TEXT1 keeps its place")
            << QStringList{"START", s, "1", "", "2", "t2"} << F::Start << s << "1"
            << ""
            << "2"
            << "t2";
        // A number that does not parse sets the register to 0 instead of leaving it out; "1.5"
        // fails under the German locale, and an empty TEXT2 argument gives "".
        QTest::newRow("START number no number")
            << QStringList{"START", s, "zwölf", "x", "1.5", ""} << F::Start << s << "0"
            << "x"
            << "0"
            << "";
        // With the script missing, the whole list is read as values in the order TEXT1, ZAHL1,
        // TEXT2, ZAHL2: TEXT1 is "START", the path as ZAHL1 parses to 0, and TEXT2 is "7".
        QTest::newRow("START missing script falls through")
            << QStringList{"START", missing, "7"} << F::ValuesOnly << ""
            << "0"
            << "START"
            << "-"
            << "7";
        // The START keyword is case-sensitive, so "start" is TEXT1 and the script path, as ZAHL1,
        // becomes 0.
        QTest::newRow("start lower case") << QStringList{"start", s} << F::ValuesOnly << ""
                                          << "0"
                                          << "start"
                                          << "-"
                                          << "-";
        // A leading existing script takes the same register order as START, one place earlier.
        QTest::newRow("script first")
            << QStringList{s, "2", "t1", "4", "t2"} << F::ScriptFile << s << "2"
            << "t1"
            << "4"
            << "t2";
        // The script extension is matched whatever its letter case.
        QTest::newRow("script first upper ext")
            << QStringList{m_upperScript, "2"} << F::ScriptFile << m_upperScript << "2"
            << "-"
            << "-"
            << "-";
        // A missing first file is no script: its path becomes TEXT1 and "2" is ZAHL1.
        QTest::newRow("script first missing file")
            << QStringList{missing, "2"} << F::ValuesOnly << ""
            << "2" << missing << "-"
            << "-";
        QTest::newRow("values only") << QStringList{"abc", "1,5", "def", "7"} << F::ValuesOnly << ""
                                     << "1.5"
                                     << "abc"
                                     << "7"
                                     << "def";
        QTest::newRow("values only point") << QStringList{"abc", "1.5"} << F::ValuesOnly << ""
                                           << "0"
                                           << "abc"
                                           << "-"
                                           << "-";
    }
    // QFile::exists is the existence check, so the rows rely on the files made in initTestCase.
    void forms()
    {
        QFETCH(QStringList, args);
        QFETCH(CommandLine::Form, form);
        const CommandLine cl =
            kelvoro::parseCommandLine(args, [](const QString &p) { return QFile::exists(p); });
        QCOMPARE(cl.form, form);
        QTEST(cl.script, "script");
        QTEST(show(cl.zahl1), "zahl1");
        QTEST(show(cl.text1), "text1");
        QTEST(show(cl.zahl2), "zahl2");
        QTEST(show(cl.text2), "text2");
    }

    // The password read from standard input is TEXT2 in every form that sets the registers.
    void text2FromInput_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("text2");
        QTest::newRow("START without the argument")
            << QStringList{"START", m_script, "1", "a", "2"} << "pw";
        QTest::newRow("START, empty argument")
            << QStringList{"START", m_script, "1", "a", "2", ""} << "pw";
        QTest::newRow("START, argument given")
            << QStringList{"START", m_script, "1", "a", "2", "arg"} << "pw";
        QTest::newRow("script first") << QStringList{m_script, "1"} << "pw";
        QTest::newRow("values only") << QStringList{"x", "1", "arg"} << "pw";
        QTest::newRow("scheduler start sets no register") << QStringList{"/AUTOMAT"} << "-";
    }
    void text2FromInput()
    {
        QFETCH(QStringList, args);
        const CommandLine cl = kelvoro::parseCommandLine(
            args, [](const QString &p) { return QFile::exists(p); }, QStringLiteral("pw"));
        QTEST(show(cl.text2), "text2");
    }

    // Only a leading option is Kelvoro's: the same word as a value stays a value.
    void text2InputOption_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QStringList>("rest");
        QTest::newRow("first") << QStringList{"--text2-stdin", "START", "s.zcr"} << true
                               << QStringList{"START", "s.zcr"};
        QTest::newRow("alone") << QStringList{"--text2-stdin"} << true << QStringList{};
        QTest::newRow("as TEXT1") << QStringList{"START", "s.zcr", "1", "--text2-stdin"} << false
                                  << QStringList{"START", "s.zcr", "1", "--text2-stdin"};
        QTest::newRow("other letter case")
            << QStringList{"--TEXT2-STDIN"} << false << QStringList{"--TEXT2-STDIN"};
        QTest::newRow("none") << QStringList{} << false << QStringList{};
    }
    void text2InputOption()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, taken);
        QCOMPARE(kelvoro::takeText2InputOption(args), taken);
        QTEST(args, "rest");
    }

    // The "left" column checks that reading stops right after the line: "weiter\n" must still be
    // in the pipe. A CR before the LF is dropped, bytes are decoded as UTF-8, and an overlong line
    // is cut at 65536 characters, so 70000 - 65536 = 4464 bytes stay unread.
    void inputLine_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("left"); // what stays unread
        QTest::newRow("line") << QByteArray("ge heim\"1\nweiter\n") << "ge heim\"1"
                              << QByteArray("weiter\n");
        QTest::newRow("CR LF") << QByteArray("pw\r\nx") << "pw" << QByteArray("x");
        QTest::newRow("no line break") << QByteArray("pw") << "pw" << QByteArray();
        QTest::newRow("empty line") << QByteArray("\n") << "" << QByteArray();
        QTest::newRow("no input") << QByteArray() << "" << QByteArray();
        QTest::newRow("UTF-8") << QByteArray("p\xc3\xa4\xc3\x9f\n") << QString::fromUtf8("pä\u00df")
                               << QByteArray();
        QTest::newRow("overlong") << QByteArray(70000, 'a') << QString(65536, QLatin1Char('a'))
                                  << QByteArray(70000 - 65536, 'a');
    }
    void inputLine()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, left);
        int fds[2];
        QVERIFY(::pipe(fds) == 0);
        // Written from a thread: the overlong case is more than a pipe holds.
        std::thread writer([&] {
            for (qsizetype done = 0; done < input.size();) {
                const ssize_t n =
                    ::write(fds[1], input.constData() + done, size_t(input.size() - done));
                if (n <= 0)
                    break;
                done += n;
            }
            ::close(fds[1]);
        });
        QTEST(kelvoro::readInputLine(fds[0]), "line");
        QByteArray rest;
        char buffer[4096];
        // Drains the rest until end of input; join only after this, since the writer may still be
        // blocked until the reader has emptied the pipe.
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
            rest.append(buffer, n);
        writer.join();
        ::close(fds[0]);
        QCOMPARE(rest, left);
    }

    // Once read, the TEXT2 argument is blanked in the process's own argument memory, which is
    // what /proc/<pid>/cmdline and ps show; every other argument stays as it was.
    void text2ArgumentIsBlankedInArgv_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("text2At");
        QTest::newRow("START") << QStringList{"START", m_script, "1", "a", "2", "Ge heim"} << 5;
        QTest::newRow("script file") << QStringList{m_script, "1", "a", "2", "Ge heim"} << 4;
        QTest::newRow("values only") << QStringList{"a", "1", "Ge heim", "2"} << 2;
        QTest::newRow("START without TEXT2") << QStringList{"START", m_script, "1", "a", "2"} << -1;
        QTest::newRow("scheduler") << QStringList{"/AUTOMAT", "x", "y", "Ge heim"} << -1;
    }
    void text2ArgumentIsBlankedInArgv()
    {
        QFETCH(QStringList, args);
        QFETCH(int, text2At);
        // One block of NUL-ended strings, as the system lays the arguments out.
        QByteArray block = QByteArray("kelvoro") + '\0';
        // Offset of each string in block, the program name first at 0.
        QList<qsizetype> starts{0};
        for (const QString &a : args) {
            starts << block.size();
            block += a.toLocal8Bit() + '\0';
        }
        const QByteArray before = block;
        std::vector<char *> argv;
        for (const qsizetype p : starts)
            argv.push_back(block.data() + p);
        argv.push_back(nullptr);

        // argc counts the program name, as the system does.
        const CommandLine cl = kelvoro::parseProcessCommandLine(int(starts.size()), argv.data());
        if (text2At >= 0)
            QCOMPARE(show(cl.text2), args.at(text2At));
        // The expected block keeps its length and every other offset: only TEXT2's bytes become
        // NULs, for example "Ge heim" as 7 NUL bytes at starts[6] in the START row.
        QByteArray expected = before;
        if (text2At >= 0)
            expected.replace(starts.at(text2At + 1), args.at(text2At).toLocal8Bit().size(),
                             QByteArray(args.at(text2At).toLocal8Bit().size(), '\0'));
        QCOMPARE(block, expected);
    }

    // Arguments are taken straight from argv, so options such as -style, which QApplication would
    // remove, and an empty argument are kept.
    void argvBeforeQtStripsOptions()
    {
        char prog[] = "kelvoro", a1[] = "abc", a2[] = "-style", a3[] = "fusion", a4[] = "";
        char *argv[] = {prog, a1, a2, a3, a4, nullptr};
        QCOMPARE(kelvoro::argumentsFromArgv(5, argv), (QStringList{"abc", "-style", "fusion", ""}));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
