/*
 * Turns process arguments into a CommandLine: the first argument picks a form (brimmoral,
 * /AUTOMAT, START with an existing script, an existing .zcr file, or plain values), and later
 * arguments fill the numbers and texts. parseProcessCommandLine is the process entry: it removes a
 * leading text2-input option, reads one line from standard input for text2, then points standard
 * input at /dev/null before parsing. After parsing it blanks the argv string that held text2,
 * using the argument position recorded during parsing.
 */
#include "kelvoro/core/commandline.h"

#include "platform/regional.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kelvoro {

QStringList argumentsFromArgv(int argc, char *argv[])
{
    QStringList out;
    for (int i = 1; i < argc; ++i)
        out << QString::fromLocal8Bit(argv[i]);
    return out;
}

namespace {

// Text that does not parse as a number counts as 0.
double numberOrZero(const QString &text) { return platform::parseNumber(text).value_or(0.0); }

// Script forms: number, text, number, text from the arguments after the script.
void takeScriptValues(CommandLine &cl, const QStringList &args, int first)
{
    if (args.size() > first)
        cl.zahl1 = numberOrZero(args.at(first));
    if (args.size() > first + 1)
        cl.text1 = args.at(first + 1);
    if (args.size() > first + 2)
        cl.zahl2 = numberOrZero(args.at(first + 2));
    if (args.size() > first + 3) {
        cl.text2 = args.at(first + 3);
        // Records where text2 stood in args, so the process entry can blank that argv string
        // later.
        cl.text2Argument = first + 3;
    }
}

} // namespace

// Forms are tried in order and the first match returns; a START whose script is missing or empty
// falls through, ending as values only with "START" as text1.
CommandLine parseCommandLine(const QStringList &args,
                             const std::function<bool(const QString &)> &fileExists,
                             const std::optional<QString> &text2FromInput)
{
    CommandLine cl;
    if (args.isEmpty())
        return cl;
    const QString &first = args.first();
    if (first == QLatin1String("brimmoral")) {
        cl.form = CommandLine::Form::Brimmoral;
        return cl;
    }
    if (first == QLatin1String("/AUTOMAT")) {
        cl.form = CommandLine::Form::Automat;
        return cl;
    }
    if (first == QLatin1String("START") && args.size() > 1 && !args.at(1).isEmpty()
        && fileExists(args.at(1))) {
        cl.form = CommandLine::Form::Start;
        cl.script = args.at(1);
        takeScriptValues(cl, args, 2);
        // Text2 from input replaces any text2 argument, but text2Argument is kept, so that
        // argument is still blanked in argv.
        if (text2FromInput)
            cl.text2 = *text2FromInput;
        return cl;
    }
    // The test ignores case and matches anywhere in the argument, so "A.Zcr.bak" qualifies when
    // that file exists.
    if (first.toUpper().contains(QLatin1String(".ZCR")) && fileExists(first)) {
        cl.form = CommandLine::Form::ScriptFile;
        cl.script = first;
        takeScriptValues(cl, args, 1);
        if (text2FromInput)
            cl.text2 = *text2FromInput;
        return cl;
    }
    // Values only: text first, unlike the script forms.
    cl.form = CommandLine::Form::ValuesOnly;
    cl.text1 = args.at(0);
    if (args.size() > 1)
        cl.zahl1 = numberOrZero(args.at(1));
    if (args.size() > 2) {
        cl.text2 = args.at(2);
        cl.text2Argument = 2;
    }
    if (args.size() > 3)
        cl.zahl2 = numberOrZero(args.at(3));
    if (text2FromInput)
        cl.text2 = *text2FromInput;
    return cl;
}

bool takeText2InputOption(QStringList &arguments)
{
    if (arguments.isEmpty() || arguments.first() != QLatin1String(kText2InputOption))
        return false;
    arguments.removeFirst();
    return true;
}

QString readInputLine(int fd)
{
    constexpr qsizetype kMaxLine = 64 * 1024;
    QByteArray line;
    char c = 0;
    // One byte per read, so nothing after the newline is taken from the descriptor; end of input,
    // an error or 64 KiB ends the line.
    while (line.size() < kMaxLine) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n != 1 || c == '\n')
            break;
        line.append(c);
    }
    if (line.endsWith('\r'))
        line.chop(1);
    const QString text = QString::fromUtf8(line);
    // Overwrites the bytes once converted, so the read text does not stay in this buffer.
    line.fill('\0');
    return text;
}

CommandLine parseProcessCommandLine(int argc, char *argv[])
{
    QStringList args = argumentsFromArgv(argc, argv);
    std::optional<QString> text2;
    const bool fromInput = takeText2InputOption(args);
    if (fromInput) {
        text2 = readInputLine(STDIN_FILENO);
        // Done with it: nothing later may read from it, and the descriptor stays taken.
        const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::close(null);
        } else {
            ::close(STDIN_FILENO);
        }
    }
    const CommandLine cl = parseCommandLine(
        args, [](const QString &p) { return QFileInfo(p).isFile(); }, text2);
    // The password has been read: the process's argument list (/proc/<pid>/cmdline, ps) shows
    // blanks in its place from now on.
    const int index = cl.text2Argument < 0 ? -1 : cl.text2Argument + 1 + (fromInput ? 1 : 0);
    if (index > 0 && index < argc && argv[index])
        std::memset(argv[index], 0, std::strlen(argv[index]));
    return cl;
}

} // namespace kelvoro
