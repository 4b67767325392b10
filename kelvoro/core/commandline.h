#pragma once
// The command-line forms of Kelvoro. Parsed from argv before QApplication strips the options
// it knows (-style, -platform, ...), which would otherwise shift the values.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kelvoro {

struct CommandLine {
    enum class Form { None, Brimmoral, Automat, Start, ScriptFile, ValuesOnly };
    Form form = Form::None;
    QString script;                // START and script-file forms: the script argument unchanged
    // A value is set only when its argument exists; a missing one leaves the register alone.
    std::optional<QString> text1;
    std::optional<QString> text2;
    std::optional<double> zahl1;
    std::optional<double> zahl2;

    bool startsScript() const { return form == Form::Start || form == Form::ScriptFile; }
};

// The arguments after the program name, decoded from the local 8-bit encoding.
QStringList argumentsFromArgv(int argc, char *argv[]);

// Name of the environment variable through which Pelkarun hands over the broker password, so
// that it never appears in a process argument list.
inline constexpr char kText2EnvironmentVariable[] = "KELVORO_TEXT2";

// Decides the form by the first argument. fileExists is asked for the script arguments.
// text2FromEnvironment: the password handed over outside the argument list; used for TEXT2 in
// the START form when the TEXT2 argument is empty or missing.
CommandLine parseCommandLine(const QStringList &arguments,
                             const std::function<bool(const QString &)> &fileExists,
                             const std::optional<QString> &text2FromEnvironment = std::nullopt);

// Reads KELVORO_TEXT2 and removes it from this process's environment at once, so that no
// program started later inherits it.
std::optional<QString> takeText2FromEnvironment();

// The whole job for the program's start: arguments from argv, the environment variable taken,
// files checked on disk.
CommandLine parseProcessCommandLine(int argc, char *argv[]);

} // namespace kelvoro
