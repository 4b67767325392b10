#pragma once
// Widget-free parts of the click-script interpreter: the line model, the working line, the command
// table, placeholder filling, integer expressions, register number texts and the data files.
#include <QDate>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kelvoro {

// The script as lines: a final line break starts no line; an empty text holds no line.
class ScriptLines {
public:
    ScriptLines() = default;
    explicit ScriptLines(const QString &text);
    static ScriptLines fromText(const QString &text) { return ScriptLines(text); }
    QString toText() const; // every line followed by "\n", so that splitting gives the lines back

    bool isEmpty() const { return m_lines.isEmpty(); }
    int count() const { return int(m_lines.size()); }
    QString line(int i) const { return i >= 0 && i < m_lines.size() ? m_lines.at(i) : QString(); }
    void setLine(int i, const QString &text);
    // Deletes line i when it exists; false when there was none.
    bool removeLine(int i);
    void clear() { m_lines.clear(); }
    const QStringList &lines() const { return m_lines; }

private:
    QStringList m_lines;
};

// Blanks and control characters removed at both ends, then reduced to what the Windows-1252
// code page can hold (other characters become '?'), so that a line means the same on every system.
QString workingLine(const QString &editorLine);

// The rows of the command table in the order of testing.
enum class Command {
    Comment,
    Wartezeit,
    KeinAbbruch,
    MausAbbruch,
    WaMinimize,
    ReadyOn,
    ReadyOff,
    PraesentationOn,
    PraesentationOff,
    EntwurfOn,
    EntwurfOff,
    InFrontOn,
    InFrontOff,
    TestOn,
    TestOff,
    MemoOn,
    RemoteModeOn,
    RemoteModeOff,
    MemoOff,
    Memo2On,
    PopupOn,
    PopupOff,
    Memo2Off,
    RightButtonOn,
    RightButtonOff,
    // From here on the arguments have their placeholders filled.
    ScrollH,
    ScrollV,
    SetScriptW,
    SetElementW,
    TimerTempo,
    Frame,
    Meldung,
    Error,
    SaveDaten,
    SaveDatenZeile,
    AddDatenZeile,
    ReplText1,
    ReplText2,
    SetText1,
    SetText2,
    SetZahl1,
    SetZahl2,
    Quit,
    Bedingung,
    BedingungText,
    Url,
    // The element stage: needs a loaded page.
    ExecFunc,
    Index,
    InputBoxT1,
    InputBoxT2,
    InputBoxZ1,
    InputBoxZ2,
    Eingabe,
    Einfuegen,
    Form,
    Datum1,
    Datum2,
    Suche,
    SucheZahl,
    SucheText,
    Jump,
    WaitClick,
    Nothing,
};

// The command of a working line, decided on the line as written (before any placeholder is
// filled), so that a value inserted from a register can never turn into a command.
Command recogniseCommand(const QString &line);
bool isUrlLine(const QString &line);
bool isJumpLine(const QString &line);
bool needsPlaceholders(Command c); // rows 26 on
bool isElementStage(Command c);    // needs a loaded page (rows 47 to 61)
// The page commands that read (and may delete) the lines after their own: the page searches.
bool readsFollowingLines(Command c);
QString commandName(Command c); // for diagnostics and tests

// Argument cuts.
QString cutFixed(const QString &line, int n);
QString cutThrough(const QString &line, QChar c);
// n fields at sep: each but the last runs to the next separator; the last is the rest.
QStringList cutFields(const QString &arg, QChar sep, int n);

// Placeholders.
enum class PlaceholderKind {
    NetVersion,
    Text1,
    Text2,
    Zahl1,
    Zahl2,
    Index,
    InnerText,
    OuterText,
    BrowserHeight,
    BrowserWidth,
    ScriptWidth,
    ElementWidth,
};
struct PlaceholderSpan {
    PlaceholderKind kind;
    int start = 0;    // in the text
    int length = 0;   // keyword plus argument and its "]"
    QString argument; // for [INDEX, [INNERTEXT, [OUTERTEXT
};
bool isPagePlaceholder(PlaceholderKind k);
// Each placeholder's first occurrence, in table order, found in the text as written.
QList<PlaceholderSpan> findPlaceholders(const QString &text);
// Fills the spans in one pass; an inserted value is never scanned again.
QString applyPlaceholders(const QString &text, const QList<PlaceholderSpan> &spans,
                          const std::function<QString(const PlaceholderSpan &)> &value);
// The argument of an [INDEX, [INNERTEXT or [OUTERTEXT placeholder with the placeholders inside
// it filled ([INNERTEXT[INDEXWeiter]]); only number placeholders may stand there.
QString placeholderArgument(const PlaceholderSpan &s,
                            const std::function<QString(const PlaceholderSpan &)> &value);
// A value as the content of a JavaScript string literal: quotes, backslashes, line breaks, "<"
// and the line's field separator "," escaped, so that it stays data in page code.
QString javaScriptStringContent(const QString &value);
// Where a position of page code stands, read from the code as the script author wrote it:
// in code, inside a string literal (quotes or the text of a template), inside a regular
// expression literal, or inside a comment.
enum class CodeSpot {
    Code,
    String,
    Regex,
    Comment,
};
CodeSpot codeSpotAt(const QString &code, qsizetype position);
// A text value put into page code so that it stays data at its spot: the escaped content of the
// string, regular expression or comment it stands in, a complete string literal in code.
QString pageCodeText(const QString &value, CodeSpot spot);
// A number put into page code: a number literal in code (in brackets when negative, so that
// no operator before it changes it), its regional text as content elsewhere.
QString pageCodeNumber(double value, CodeSpot spot);
// True when the text is made of nothing but placeholders (and is not empty).
bool onlyPlaceholders(const QString &text);

// Integer expression: terms split at + ? / * - (first occurrence each, position 2 or later),
// evaluated left to right in signed 32-bit arithmetic; "0" on any error.
QString evaluateExpression(const QString &text);
// A decimal integer as the script's commands read one: leading blanks and a sign allowed.
std::optional<int> scriptInteger(const QString &text);

// Register numbers: general format, 15 significant digits, regional separator, no groups.
QString numberText(double value);
std::optional<double> readRegionalNumber(const QString &text);
// "SETZAHL1=" / "SETZAHL2=": up to three points dropped, an expression when no comma is left.
std::optional<double>
readSetZahlArgument(const QString &argument, QString *converted = nullptr,
                    const std::function<QString(const QString &)> &evaluate = evaluateExpression);

// "REPLTEXT1," / "REPLTEXT2,": the three fields old, new, text of the argument after the cut.
struct ReplFields {
    QString oldText, newText, text;
};
ReplFields replFields(const QString &argument);
// text with every old replaced by new, followed by CR LF.
QString replResult(const ReplFields &f);

// Conditions: ">", "=", "<", "<=", ">=", "<>", "!="; any other operator is false.
bool conditionNumbers(const QString &op, double a, double b);
bool conditionTexts(const QString &op, const QString &a, const QString &b);

// Data files: every line followed by CR LF, UTF-8, written whole through QSaveFile with mode
// 0600. False (error set) when the file could not be written; any old file stays.
bool writeDataFile(const QString &path, const QStringList &lines, QString *error = nullptr);
// The lines of an existing data file (a byte-order mark honoured), empty when there is none.
QStringList readDataFileLines(const QString &path);

// "DATUM1:" / "DATUM2:": date, format, days. The month name of today written out is turned into
// its number, the date is read in the regional short format, shifted by the days and formatted
// with the script's format codes. nullopt when the date or the days do not convert.
std::optional<QString> shiftedDate(const QString &argument, const QDate &today,
                                   const QLocale &locale);

// Windows virtual-key codes of the script's key lines to Qt keys; 0 when the table lacks it.
int qtKeyForVirtualKey(int vk);
// The text a key press types (empty for keys that type nothing).
QString textForVirtualKey(int vk, bool shift);

} // namespace kelvoro
