#pragma once
// The command-line forms of Kelvoro. Parsed from argv before QApplication strips the options
// it knows (-style, -platform, ...), which would otherwise shift the values.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kelvoro {

struct CommandLine {
    enum class Form {
        None,
        Brimmoral,
        Automat,
        Start,
        ScriptFile,
        ValuesOnly
    };
    Form form = Form::None;
    QString script; // START and script-file forms: the script argument unchanged
    // A value is set only when its argument exists; a missing one leaves the register alone.
    std::optional<QString> text1;
    std::optional<QString> text2;
    std::optional<double> zahl1;
    std::optional<double> zahl2;
    // The position in the parsed arguments of the argument that gave TEXT2; -1 when none did.
    int text2Argument = -1;

    bool startsScript() const { return form == Form::Start || form == Form::ScriptFile; }
};

// The arguments after the program name, decoded from the local 8-bit encoding.
QStringList argumentsFromArgv(int argc, char *argv[]);

// Kelvoro's own option, taken off before the form is decided when it is the first argument:
// TEXT2 is the first line of standard input (the hand-over's password, which thus never stands
// in an argument list or an environment). Pelkarun starts "--text2-stdin START <script> ...".
inline constexpr char kText2InputOption[] = "--text2-stdin";

// Takes a leading kText2InputOption off arguments; true when it was there.
bool takeText2InputOption(QStringList &arguments);

// Reads one line from fd (up to LF or the end of input, a CR before the LF dropped, at most
// 64 KiB), as UTF-8. Reads byte by byte, so nothing after the line is taken.
QString readInputLine(int fd);

// Decides the form by the first argument. fileExists is asked for the script arguments.
// text2FromInput: the password read from standard input; it is TEXT2 in every form that sets
// the registers, whatever a TEXT2 argument says.
CommandLine parseCommandLine(const QStringList &arguments,
                             const std::function<bool(const QString &)> &fileExists,
                             const std::optional<QString> &text2FromInput = std::nullopt);

// The whole job for the program's start: arguments from argv, the password read from standard
// input when the option asks for it (standard input then closed), files checked on disk. The
// TEXT2 argument is then overwritten in argv, so that the process's argument list no longer
// shows it.
CommandLine parseProcessCommandLine(int argc, char *argv[]);

} // namespace kelvoro
