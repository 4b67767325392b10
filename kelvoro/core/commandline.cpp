#include "kelvoro/core/commandline.h"

#include "platform/regional.h"

#include <QFileInfo>
#include <cstdlib>

namespace kelvoro {

QStringList argumentsFromArgv(int argc, char *argv[])
{
    QStringList out;
    for (int i = 1; i < argc; ++i)
        out << QString::fromLocal8Bit(argv[i]);
    return out;
}

namespace {

double numberOrZero(const QString &text)
{
    return platform::parseNumber(text).value_or(0.0);
}

// Script forms: number, text, number, text from the arguments after the script.
void takeScriptValues(CommandLine &cl, const QStringList &args, int first)
{
    if (args.size() > first)
        cl.zahl1 = numberOrZero(args.at(first));
    if (args.size() > first + 1)
        cl.text1 = args.at(first + 1);
    if (args.size() > first + 2)
        cl.zahl2 = numberOrZero(args.at(first + 2));
    if (args.size() > first + 3)
        cl.text2 = args.at(first + 3);
}

} // namespace

CommandLine parseCommandLine(const QStringList &args,
                             const std::function<bool(const QString &)> &fileExists,
                             const std::optional<QString> &text2FromEnvironment)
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
    if (first == QLatin1String("START") && args.size() > 1 && !args.at(1).isEmpty() && fileExists(args.at(1))) {
        cl.form = CommandLine::Form::Start;
        cl.script = args.at(1);
        takeScriptValues(cl, args, 2);
        if (text2FromEnvironment && (!cl.text2 || cl.text2->isEmpty()))
            cl.text2 = *text2FromEnvironment;
        return cl;
    }
    if (first.toUpper().contains(QLatin1String(".ZCR")) && fileExists(first)) {
        cl.form = CommandLine::Form::ScriptFile;
        cl.script = first;
        takeScriptValues(cl, args, 1);
        return cl;
    }
    // Values only: text first, unlike the script forms.
    cl.form = CommandLine::Form::ValuesOnly;
    cl.text1 = args.at(0);
    if (args.size() > 1)
        cl.zahl1 = numberOrZero(args.at(1));
    if (args.size() > 2)
        cl.text2 = args.at(2);
    if (args.size() > 3)
        cl.zahl2 = numberOrZero(args.at(3));
    return cl;
}

std::optional<QString> takeText2FromEnvironment()
{
    if (!qEnvironmentVariableIsSet(kText2EnvironmentVariable))
        return std::nullopt;
    const QString value = qEnvironmentVariable(kText2EnvironmentVariable);
    qunsetenv(kText2EnvironmentVariable);
    return value;
}

CommandLine parseProcessCommandLine(int argc, char *argv[])
{
    const QStringList args = argumentsFromArgv(argc, argv);
    const auto text2 = takeText2FromEnvironment();
    return parseCommandLine(args, [](const QString &p) { return QFileInfo(p).isFile(); }, text2);
}

} // namespace kelvoro
