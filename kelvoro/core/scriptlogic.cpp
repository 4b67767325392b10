/*
 * Holds the click-script interpreter's text logic, with no widgets and no state kept between
 * calls. A script is held as a line list, and each editor line is trimmed and narrowed to one code
 * page. It is then classified against ordered keyword tables. recogniseCommand decides on the line
 * as written, and needsPlaceholders marks the commands, ScrollH onward in enum order, whose
 * arguments go through findPlaceholders and then applyPlaceholders. When a value lands in
 * JavaScript page code, codeSpotAt picks the escaping used by pageCodeText or pageCodeNumber. The
 * file also evaluates 32-bit integer expressions, reads register numbers and dates, compares
 * values, writes and reads data files, and maps virtual-key codes to Qt keys and typed text.
 */
#include "kelvoro/core/scriptlogic.h"

#include "platform/regional.h"
#include "platform/textcodec.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>

namespace kelvoro {

// ---------------------------------------------------------------- line model

ScriptLines::ScriptLines(const QString &text) : m_lines(platform::splitLines(text)) {}

// The false flag is passed to platform::joinLines, while writeDataFile passes true for its own
// line ends.
QString ScriptLines::toText() const { return platform::joinLines(m_lines, false); }

// An index outside 0..count()-1 is ignored without any signal, unlike removeLine, which reports
// it.
void ScriptLines::setLine(int i, const QString &text)
{
    if (i >= 0 && i < m_lines.size())
        m_lines[i] = text;
}

bool ScriptLines::removeLine(int i)
{
    if (i < 0 || i >= m_lines.size())
        return false;
    m_lines.removeAt(i);
    return true;
}

// Only the two ends are trimmed, and every code unit up to 32 counts as blank, so tabs and control
// characters go along with spaces. Inner blanks stay. The ends are cut before the round trip
// through the code page, so the trimming is decided on the original characters.
QString workingLine(const QString &editorLine)
{
    qsizetype b = 0, e = editorLine.size();
    while (b < e && editorLine.at(b).unicode() <= 32)
        ++b;
    while (e > b && editorLine.at(e - 1).unicode() <= 32)
        --e;
    return platform::decodeWindows1252(platform::encodeWindows1252(editorLine.mid(b, e - b)));
}

// ---------------------------------------------------------------- command table

namespace {
// A keyword row. When wholeLine is set, the line must equal the keyword exactly and
// case-sensitively. Otherwise the keyword may appear anywhere in the line.
struct Row {
    Command command;
    const char *keyword;
    bool wholeLine;
};

// Rows 2 to 45 in the order of testing (row 1, the comment, is tested on its own).
constexpr Row kRows[] = {
    {Command::Wartezeit, "WARTEZEIT:", false},
    {Command::KeinAbbruch, "KEINABBRUCH", true},
    {Command::MausAbbruch, "MAUSABBRUCH", true},
    {Command::WaMinimize, "WA_MINIMIZE", true},
    {Command::ReadyOn, "READYON", true},
    {Command::ReadyOff, "READYOFF", true},
    {Command::PraesentationOn, "PRAESENTATIONON", true},
    {Command::PraesentationOff, "PRAESENTATIONOFF", true},
    {Command::EntwurfOn, "ENTWURFON", true},
    {Command::EntwurfOff, "ENTWURFOFF", true},
    {Command::InFrontOn, "INFRONTON", true},
    {Command::InFrontOff, "INFRONTOFF", true},
    {Command::TestOn, "TESTON", true},
    {Command::TestOff, "TESTOFF", true},
    {Command::MemoOn, "MEMOON", false},
    {Command::RemoteModeOn, "REMOTEMODEON", false},
    {Command::RemoteModeOff, "REMOTEMODEOFF", false},
    {Command::MemoOff, "MEMOOFF", false},
    {Command::Memo2On, "MEMO2ON", false},
    {Command::PopupOn, "POPUPON", false},
    {Command::PopupOff, "POPUPOFF", false},
    {Command::Memo2Off, "MEMO2OFF", false},
    {Command::RightButtonOn, "RIGHTBUTTONON", false},
    {Command::RightButtonOff, "RIGHTBUTTONOFF", false},
    {Command::ScrollH, "SCROLLH:", false},
    {Command::ScrollV, "SCROLLV:", false},
    {Command::SetScriptW, "SETSCRIPTW=", false},
    {Command::SetElementW, "SETELEMENTW=", false},
    {Command::TimerTempo, "TIMERTEMPO:", false},
    {Command::Frame, "FRAME:", false},
    {Command::Meldung, "MELDUNG:", false},
    {Command::Error, "ERROR:", false},
    {Command::SaveDaten, "SAVEDATEN:", false},
    {Command::SaveDatenZeile, "SAVEDATENZEILE:", false},
    {Command::AddDatenZeile, "ADDDATENZEILE:", false},
    {Command::ReplText1, "REPLTEXT1,", false},
    {Command::ReplText2, "REPLTEXT2,", false},
    {Command::SetText1, "SETTEXT1=", false},
    {Command::SetText2, "SETTEXT2=", false},
    {Command::SetZahl1, "SETZAHL1=", false},
    {Command::SetZahl2, "SETZAHL2=", false},
    {Command::Quit, "QUIT", true},
    {Command::Bedingung, "BEDINGUNG:", false},
    {Command::BedingungText, "BEDINGUNGTEXT:", false},
};

// Rows 47 to 60, after the URL line.
constexpr Row kElementRows[] = {
    {Command::ExecFunc, "EXECFUNC:", false},
    {Command::Index, "INDEX:", false},
    {Command::InputBoxT1, "INPUTBOX_T1:", false},
    {Command::InputBoxT2, "INPUTBOX_T2:", false},
    {Command::InputBoxZ1, "INPUTBOX_Z1:", false},
    {Command::InputBoxZ2, "INPUTBOX_Z2:", false},
    {Command::Eingabe, "EINGABE:", false},
    {Command::Einfuegen, "EINFUEGEN:", false},
    {Command::Form, "FORM:", false},
    {Command::Datum1, "DATUM1:", false},
    {Command::Datum2, "DATUM2:", false},
    {Command::Suche, "SUCHE:", false},
    {Command::SucheZahl, "SUCHEZAHL1:", false},
    {Command::SucheZahl, "SUCHEZAHL2:", false},
    {Command::SucheText, "SUCHETEXT1:", false},
    {Command::SucheText, "SUCHETEXT2:", false},
};

// Matching is case-sensitive, and both tables are scanned in order with the first hit winning. For
// example, "MELDUNG:ERROR:x" contains both keywords and yields Meldung, because the Meldung row
// comes before the Error row.
bool matches(const QString &line, const Row &r)
{
    const QString kw = QString::fromLatin1(r.keyword);
    return r.wholeLine ? line == kw : line.contains(kw);
}
} // namespace

bool isUrlLine(const QString &line)
{
    const QString up = line.toUpper();
    for (const char *k : {"TPS:/", "TP:/", "WWW."}) {
        const qsizetype p = up.indexOf(QLatin1String(k));
        if (p >= 0 && p < 6)
            return true;
    }
    return false;
}

bool isJumpLine(const QString &line) { return line.toUpper().contains(QLatin1String(".ZCR")); }

Command recogniseCommand(const QString &line)
{
    if (line.startsWith(QLatin1String("//")))
        return Command::Comment;
    for (const Row &r : kRows)
        if (matches(line, r))
            return r.command;
    if (isUrlLine(line))
        return Command::Url;
    for (const Row &r : kElementRows)
        if (matches(line, r))
            return r.command;
    if (isJumpLine(line))
        return Command::Jump;
    // This is the last resort, so a ';' anywhere in the line makes it WaitClick only when no
    // keyword, URL or ".ZCR" matched first.
    if (line.contains(QLatin1Char(';')))
        return Command::WaitClick;
    return Command::Nothing;
}

// The test relies on the enum order, so Url, the element stage, Jump, WaitClick and Nothing are
// all included. Inserting a new command before ScrollH changes the answer for it.
bool needsPlaceholders(Command c) { return int(c) >= int(Command::ScrollH); }

// This is an inclusive range over the enum order, from ExecFunc through Jump, so WaitClick and
// Nothing fall outside it.
bool isElementStage(Command c)
{
    return int(c) >= int(Command::ExecFunc) && int(c) <= int(Command::Jump);
}

bool readsFollowingLines(Command c)
{
    return c == Command::Suche || c == Command::SucheZahl || c == Command::SucheText;
}

QString commandName(Command c)
{
    switch (c) {
    case Command::Comment: return QStringLiteral("//");
    case Command::Url: return QStringLiteral("URL");
    case Command::Jump: return QStringLiteral("ZCR");
    case Command::WaitClick: return QStringLiteral(";");
    case Command::Nothing: return QString();
    // These two are named explicitly because each has two rows with a digit in the keyword. The
    // table search below would return "SUCHEZAHL1:" or "SUCHETEXT1:" instead of the family name.
    case Command::SucheZahl: return QStringLiteral("SUCHEZAHL");
    case Command::SucheText: return QStringLiteral("SUCHETEXT");
    default: break;
    }
    for (const Row &r : kRows)
        if (r.command == c)
            return QString::fromLatin1(r.keyword);
    for (const Row &r : kElementRows)
        if (r.command == c)
            return QString::fromLatin1(r.keyword);
    return QString();
}

// QString::mid gives an empty string when n is at or beyond the length, so an over-long cut does
// not fail.
QString cutFixed(const QString &line, int n) { return line.mid(n); }

// If c is absent, the whole line comes back unchanged rather than an empty string.
QString cutThrough(const QString &line, QChar c)
{
    const qsizetype p = line.indexOf(c);
    return p < 0 ? line : line.mid(p + 1);
}

// The result always has n entries when n is at least 1, and one entry when n is 0 or less. When a
// separator is missing, an empty field is added and the rest waits for the last slot. For example,
// cutFields("a,b", ',', 3) gives "a", "", "b".
QStringList cutFields(const QString &arg, QChar sep, int n)
{
    QStringList out;
    QString rest = arg;
    for (int i = 0; i < n - 1; ++i) {
        const qsizetype p = rest.indexOf(sep);
        if (p < 0) {
            out.append(QString());
        } else {
            out.append(rest.left(p));
            rest = rest.mid(p + 1);
        }
    }
    out.append(rest);
    return out;
}

// ---------------------------------------------------------------- placeholders

namespace {
// A placeholder keyword. When withArgument is set, the keyword has no closing bracket of its own,
// and its argument runs to a ']' that findPlaceholders picks.
struct PlaceholderName {
    PlaceholderKind kind;
    const char *text;
    bool withArgument;
};
constexpr PlaceholderName kPlaceholders[] = {
    {PlaceholderKind::NetVersion, "[NETVERSION]", false},
    {PlaceholderKind::Text1, "[TEXT1]", false},
    {PlaceholderKind::Text2, "[TEXT2]", false},
    {PlaceholderKind::Zahl1, "[ZAHL1]", false},
    {PlaceholderKind::Zahl2, "[ZAHL2]", false},
    {PlaceholderKind::Index, "[INDEX", true},
    {PlaceholderKind::InnerText, "[INNERTEXT", true},
    {PlaceholderKind::OuterText, "[OUTERTEXT", true},
    {PlaceholderKind::BrowserHeight, "[BrowserHeight]", false},
    {PlaceholderKind::BrowserWidth, "[BrowserWidth]", false},
    {PlaceholderKind::ScriptWidth, "[ScriptWidth]", false},
    {PlaceholderKind::ElementWidth, "[ElementWidth]", false},
};

// Tests whether two half-open ranges [start, start+length) intersect, so spans that merely touch
// do not count. For example, [0,5) and [5,8) do not overlap.
bool overlaps(const QList<PlaceholderSpan> &spans, int start, int length)
{
    for (const PlaceholderSpan &s : spans)
        if (start < s.start + s.length && s.start < start + length)
            return true;
    return false;
}
// The placeholders whose value the program itself produces (numbers): only these may stand
// inside the argument of another one. Register texts and page texts never form an argument.
bool isProgramValue(PlaceholderKind k)
{
    switch (k) {
    case PlaceholderKind::Text1:
    case PlaceholderKind::Text2:
    case PlaceholderKind::InnerText:
    case PlaceholderKind::OuterText: return false;
    default: return true;
    }
}

// True when every span that outer overlaps lies wholly inside its argument and is a program value.
bool holdsOnlyProgramValues(const QList<PlaceholderSpan> &spans, const PlaceholderSpan &outer,
                            int argStart)
{
    // The nested spans must lie in [argStart, argEnd). A span that covers the outer "]" itself is
    // therefore rejected.
    const int argEnd = outer.start + outer.length - 1; // its "]"
    for (const PlaceholderSpan &s : spans) {
        if (!(outer.start < s.start + s.length && s.start < outer.start + outer.length))
            continue;
        if (s.start < argStart || s.start + s.length > argEnd || !isProgramValue(s.kind))
            return false;
    }
    // This is false when no bracket was found for the argument. The span is then only the keyword,
    // argEnd falls before argStart, and the overlap is refused.
    return argEnd > argStart;
}
} // namespace

// The argument is scanned afresh on its own. Text placeholders found inside it are not filled, so
// "[TEXT1]" within an argument stays literal and reaches the value callback as written.
QString placeholderArgument(const PlaceholderSpan &s,
                            const std::function<QString(const PlaceholderSpan &)> &value)
{
    QList<PlaceholderSpan> inner;
    for (const PlaceholderSpan &i : findPlaceholders(s.argument))
        if (isProgramValue(i.kind))
            inner.append(i);
    return inner.isEmpty() ? s.argument : applyPlaceholders(s.argument, inner, value);
}

// The backtick and '$' are escaped so that the value cannot end a template literal or open a "${"
// inside one. U+2028 and U+2029 are escaped because JavaScript treats them as line terminators.
QString javaScriptStringContent(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\'': out += QLatin1String("\\'"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '`': out += QLatin1String("\\x60"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '<': out += QLatin1String("\\x3c"); break; // no "</script>" in the code
        case '>': out += QLatin1String("\\x3e"); break;
        case ',': out += QLatin1String("\\x2c"); break; // the line's fields stay where they are
        case '$': out += QLatin1String("\\x24"); break;
        case 0x2028: out += QLatin1String("\\u2028"); break;
        case 0x2029: out += QLatin1String("\\u2029"); break;
        default:
            // Any remaining control character becomes a two-digit hex escape. For example, code
            // unit 1 becomes "\x01".
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

// The code is scanned from its start up to position, with the end clamped to the code's length,
// and the state in force at that point is returned. A backslash in a string, template or regex
// skips the next character, so an escaped quote does not close the literal.
CodeSpot codeSpotAt(const QString &code, qsizetype position)
{
    enum class State {
        Code,
        Single,
        Double,
        Template,
        LineComment,
        BlockComment,
        Regex,
        RegexClass
    };
    State state = State::Code;
    // Each "${" pushes a counter. A '{' inside it increments the top counter, and a '}' decrements
    // it. A '}' that finds the counter at 0 pops it and returns to the template text. For example,
    // in "`a${ {x:1} }b`", the inner braces go from 0 to 1 and back to 0, and the last '}' resumes
    // the template before "b".
    QList<int> templateBraces; // per open "${": the braces opened inside it
    // The last character of code that is not blank: a "/" after an operand divides, after
    // anything else it begins a regular expression.
    QChar previous;
    const qsizetype end = std::min(position, code.size());
    auto at = [&](qsizetype i) { return i < code.size() ? code.at(i) : QChar(); };
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = code.at(i);
        switch (state) {
        case State::Code:
            if (c == QLatin1Char('\'')) {
                state = State::Single;
            } else if (c == QLatin1Char('"')) {
                state = State::Double;
            } else if (c == QLatin1Char('`')) {
                state = State::Template;
            } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('/')) {
                state = State::LineComment;
                ++i;
            } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
                state = State::BlockComment;
                ++i;
            } else if (c == QLatin1Char('/')
                       && (previous.isNull()
                           || QStringLiteral("(,=:[!&|?{};+-*%<>~^").contains(previous))) {
                // A '/' opens a regex only when it follows nothing or one of the listed operator
                // characters. For example, in "a/b" it divides, because the previous character is
                // 'a', while in "(/b" it opens a regex.
                state = State::Regex;
            } else if (c == QLatin1Char('{') && !templateBraces.isEmpty()) {
                ++templateBraces.last();
            } else if (c == QLatin1Char('}') && !templateBraces.isEmpty()) {
                if (templateBraces.last() == 0) {
                    templateBraces.removeLast();
                    state = State::Template;
                } else {
                    --templateBraces.last();
                }
            }
            if (!c.isSpace())
                previous = c;
            break;
        case State::Single:
        case State::Double:
            if (c == QLatin1Char('\\')) {
                ++i;
            } else if (c == (state == State::Single ? QLatin1Char('\'') : QLatin1Char('"'))) {
                state = State::Code;
                // A closed string counts as an operand, so in "'x' / 2" the slash is read as
                // division.
                previous = QLatin1Char('a'); // an operand
            }
            break;
        case State::Template:
            if (c == QLatin1Char('\\')) {
                ++i;
            } else if (c == QLatin1Char('`')) {
                state = State::Code;
                previous = QLatin1Char('a');
            } else if (c == QLatin1Char('$') && at(i + 1) == QLatin1Char('{')) {
                templateBraces.append(0);
                state = State::Code;
                // Setting the previous character to '{' makes a '/' that directly follows "${"
                // open a regex rather than divide.
                previous = QLatin1Char('{');
                ++i;
            }
            break;
        case State::LineComment:
            if (c == QLatin1Char('\n'))
                state = State::Code;
            break;
        case State::BlockComment:
            if (c == QLatin1Char('*') && at(i + 1) == QLatin1Char('/')) {
                state = State::Code;
                ++i;
            }
            break;
        case State::Regex:
            if (c == QLatin1Char('\\')) {
                ++i;
            } else if (c == QLatin1Char('[')) {
                state = State::RegexClass;
            } else if (c == QLatin1Char('/')) {
                state = State::Code;
                previous = QLatin1Char('a');
            }
            break;
        case State::RegexClass:
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char(']'))
                state = State::Regex;
            break;
        }
    }
    // The Template state counts as String, so a position in a template's text gets string
    // escaping. A position inside a "${...}" part is back in Code.
    switch (state) {
    case State::Code: return CodeSpot::Code;
    case State::Single:
    case State::Double:
    case State::Template: return CodeSpot::String;
    case State::Regex:
    case State::RegexClass: return CodeSpot::Regex;
    case State::LineComment:
    case State::BlockComment: return CodeSpot::Comment;
    }
    return CodeSpot::Code;
}

QString pageCodeText(const QString &value, CodeSpot spot)
{
    switch (spot) {
    case CodeSpot::Code:
        // In plain code the value becomes a complete single-quoted literal, so it is always read
        // as a string and never as code.
        return QLatin1Char('\'') + javaScriptStringContent(value) + QLatin1Char('\'');
    case CodeSpot::String: return javaScriptStringContent(value);
    case CodeSpot::Regex: {
        // Every character matches itself; none ends the expression or opens a class.
        QString out;
        for (const QChar c : value) {
            // Regex metacharacters, including '/', are escaped with a backslash. Quotes, '<', '>',
            // ',' and control characters become \xNN escapes, matching the escaping used for
            // strings.
            if (QStringLiteral("^$.*+?()[]{}|/\\").contains(c))
                out += QLatin1Char('\\') + QString(c);
            else if (c.unicode() < 0x20 || QStringLiteral("'\"`<>,").contains(c))
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else if (c.unicode() == 0x2028 || c.unicode() == 0x2029)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16);
            else
                out += c;
        }
        return out;
    }
    case CodeSpot::Comment:
        // No line break (escaped) and no "*/" end the comment.
        return javaScriptStringContent(value).replace(QLatin1Char('/'), QLatin1String("\\/"));
    }
    return QString();
}

// Outside plain code, the number goes in as its regional text, escaped like any other text value
// for that spot.
QString pageCodeNumber(double value, CodeSpot spot)
{
    if (spot != CodeSpot::Code)
        return pageCodeText(numberText(value), spot);
    // Both infinities and NaN give "NaN", since a non-finite value has no number literal here.
    if (!std::isfinite(value))
        return QStringLiteral("NaN");
    const QString literal = QString::number(value, 'g', 15);
    // With 15 significant digits, 0.1+0.2 prints as "0.3". A negative number is wrapped in
    // brackets, so after "x-" the value -2.5 gives "x-(-2.5)" instead of a "--" decrement.
    return value < 0 ? QLatin1Char('(') + literal + QLatin1Char(')') : literal;
}

// These are exactly the kinds with an argument, whose values come from the loaded page.
bool isPagePlaceholder(PlaceholderKind k)
{
    return k == PlaceholderKind::Index || k == PlaceholderKind::InnerText
           || k == PlaceholderKind::OuterText;
}

// Kinds are searched in table order, and at most one span is kept per kind, so there are never
// more than twelve spans. An occurrence is skipped when it collides with an earlier span, unless
// that earlier span is a number placeholder wholly inside its argument. After a skip, the search
// goes on from one character later.
QList<PlaceholderSpan> findPlaceholders(const QString &text)
{
    QList<PlaceholderSpan> spans;
    for (const PlaceholderName &p : kPlaceholders) {
        const QString kw = QString::fromLatin1(p.text);
        qsizetype from = 0;
        while (true) {
            const qsizetype at = text.indexOf(kw, from);
            if (at < 0)
                break;
            PlaceholderSpan s{p.kind, int(at), int(kw.size()), QString()};
            if (p.withArgument) {
                // The argument runs to the first "]" of the line, not counting those of the
                // placeholders before it (already replaced when this one is reached).
                const qsizetype argStart = at + kw.size();
                // The search for ']' starts at the beginning of the text, not at the argument, and
                // skips any bracket already owned by an earlier span. For example, in
                // "[INNERTEXT[INDEX5]]", [INDEX is found first with argument "5" and its bracket
                // at 17. For [INNERTEXT, the bracket at 17 is skipped, the one at 18 is taken, and
                // the argument is "[INDEX5]".
                qsizetype close = text.indexOf(QLatin1Char(']'));
                while (close >= 0 && overlaps(spans, int(close), 1))
                    close = text.indexOf(QLatin1Char(']'), close + 1);
                // The argument is set only when the chosen bracket lies at or after the argument's
                // start. Otherwise the span stays the bare keyword with an empty argument.
                if (close >= argStart) {
                    s.argument = text.mid(argStart, close - argStart);
                    s.length = int(close + 1 - at);
                }
            }
            if (!overlaps(spans, s.start, s.length)
                || holdsOnlyProgramValues(spans, s, int(at + kw.size()))) {
                spans.append(s);
                // Only the first acceptable occurrence of each kind is kept, so later repeats of
                // the same placeholder stay in the text as written.
                break;
            }
            from = at + 1;
        }
    }
    return spans;
}

// Spans are sorted by start and filled left to right. value is called once per outer span, and the
// text it returns is never searched again, so a register text that holds "[ZAHL1]" stays literal.
QString applyPlaceholders(const QString &text, const QList<PlaceholderSpan> &spans,
                          const std::function<QString(const PlaceholderSpan &)> &value)
{
    QList<PlaceholderSpan> ordered = spans;
    std::sort(ordered.begin(), ordered.end(),
              [](const PlaceholderSpan &a, const PlaceholderSpan &b) { return a.start < b.start; });
    QString out;
    int pos = 0;
    for (const PlaceholderSpan &s : ordered) {
        if (s.start < pos)
            continue; // inside the argument of the one before: filled with it
        out += text.mid(pos, s.start - pos);
        out += value(s);
        pos = s.start + s.length;
    }
    out += text.mid(pos);
    return out;
}

// A placeholder appearing twice fails this test, because only the first occurrence of each kind is
// a span, and the second stays behind as text.
bool onlyPlaceholders(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QList<PlaceholderSpan> spans = findPlaceholders(text);
    if (spans.isEmpty())
        return false;
    return applyPlaceholders(text, spans, [](const PlaceholderSpan &) { return QString(); })
        .isEmpty();
}

// ---------------------------------------------------------------- expressions

namespace {
// Leading spaces, but not tabs, and one sign are allowed. After the sign, every character must be
// a digit, so trailing blanks, an empty term and a bare sign all fail. Accumulation stops once the
// value exceeds INT_MAX+1, so the 64-bit value cannot overflow. That bound lets "-2147483648"
// through, while "2147483648" fails the final range check.
std::optional<qint32> readTerm(QStringView term)
{
    qsizetype i = 0;
    while (i < term.size() && term.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < term.size() && (term.at(i) == QLatin1Char('-') || term.at(i) == QLatin1Char('+'))) {
        negative = term.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i >= term.size())
        return std::nullopt;
    qint64 v = 0;
    for (; i < term.size(); ++i) {
        const QChar c = term.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        v = v * 10 + (c.unicode() - '0');
        if (v > qint64(INT_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v < INT_MIN || v > INT_MAX)
        return std::nullopt;
    return qint32(v);
}

// The result is truncated to the low 32 bits, which wraps in two's complement. For example,
// INT_MAX + 1 becomes INT_MIN.
qint32 wrap(qint64 v) { return qint32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v))); }
} // namespace

// The terms are applied strictly left to right, with no precedence. For "-5+3*2": the '-' at index
// 0 starts a term, so it is not an operator. The first split is at '+' (index 2) with term "-5",
// and the next is at '*' (index 4) with term "3". This gives 0+(-5) = -5, then -5+3 = -2, then
// -2*2 = -4. An empty text yields "0".
QString evaluateExpression(const QString &text)
{
    struct Term {
        QChar op;
        QStringView text;
    };
    // A term ends at the earliest first occurrence of an operator in the rest of the text, an
    // occurrence at the rest's first character not counting. Each operator's next occurrence is
    // kept and only moves forward, so the text is walked once per operator: linear time.
    const QString s = text.trimmed();
    // The character '?' is the remainder operator, applied with C++ '%', so the result takes the
    // sign of the left operand.
    static constexpr char kOps[] = {'+', '?', '/', '*', '-'};
    std::array<qsizetype, 5> next{};
    for (std::size_t k = 0; k < next.size(); ++k)
        next[k] = s.indexOf(QLatin1Char(kOps[k]));
    QList<Term> terms;
    QChar op = QLatin1Char('+');
    bool pending = false; // an operator waits for its term
    qsizetype start = 0;
    while (start < s.size()) {
        qsizetype best = -1;
        for (std::size_t k = 0; k < next.size(); ++k) {
            // A position is searched again only when it has fallen behind the current start. A -1
            // stays -1, since that operator does not occur again.
            if (next[k] >= 0 && next[k] < start)
                next[k] = s.indexOf(QLatin1Char(kOps[k]), start);
            if (next[k] > start && (best < 0 || next[k] < best))
                best = next[k];
        }
        if (best < 0) {
            terms.append({op, QStringView(s).mid(start)});
            pending = false;
            break;
        }
        terms.append({op, QStringView(s).mid(start, best - start)});
        op = s.at(best);
        pending = true;
        start = best + 1;
    }
    static const QString kZero = QStringLiteral("0");
    // A trailing operator gets a 0 term, so "5+" evaluates to 5 and "5/" is a division by zero,
    // giving "0".
    if (pending)
        terms.append({op, QStringView(kZero)});

    // Any term that readTerm rejects makes the whole result "0". This includes a blank before an
    // operator: in "5 +3", the term "5 " fails.
    qint32 value = 0;
    for (const Term &t : terms) {
        const auto v = readTerm(t.text);
        if (!v)
            return QStringLiteral("0");
        switch (t.op.unicode()) {
        case '+': value = wrap(qint64(value) + *v); break;
        case '-': value = wrap(qint64(value) - *v); break;
        case '*': value = wrap(qint64(value) * *v); break;
        case '/':
        case '?':
            // Division by zero, and the one quotient that does not fit, are errors.
            if (*v == 0 || (value == INT_MIN && *v == -1))
                return QStringLiteral("0");
            value = t.op == QLatin1Char('/') ? value / *v : value % *v;
            break;
        default: return QStringLiteral("0");
        }
    }
    return QString::number(value);
}

// This uses exactly readTerm's rules, so "+7" and "  -3" are accepted while "7 " is not.
std::optional<int> scriptInteger(const QString &text) { return readTerm(text); }

// ---------------------------------------------------------------- numbers and texts

QString numberText(double value) { return platform::formatNumber(value, 'g', 15); }

std::optional<double> readRegionalNumber(const QString &text)
{
    return platform::parseNumber(text);
}

// Up to three points are treated as group separators and removed. For example, "1.234.567" becomes
// "1234567" and is then run through evaluate, since no comma is present. "1.000,5" becomes
// "1000,5", keeps its comma, skips evaluation and goes straight to the regional reader.
std::optional<double> readSetZahlArgument(const QString &argument, QString *converted,
                                          const std::function<QString(const QString &)> &evaluate)
{
    QString t = argument.trimmed();
    for (int i = 0; i < 3; ++i) {
        const qsizetype p = t.indexOf(QLatin1Char('.'));
        if (p < 0)
            break;
        t.remove(p, 1);
    }
    if (!t.contains(QLatin1Char(',')))
        t = evaluate(t);
    t = t.trimmed();
    // converted receives the exact text handed to readRegionalNumber, after evaluation and
    // trimming.
    if (converted)
        *converted = t;
    return readRegionalNumber(t);
}

// Each call to take removes one field. A field normally runs to the next comma. When the comma is
// at position 0, or there is none, the field is the first character and two characters are
// dropped, namely that character and its separator. For example, ",,b,text" gives old ",", new
// "b", text "text", so a comma can itself be replaced.
ReplFields replFields(const QString &argument)
{
    ReplFields f;
    QString rest = argument;
    auto take = [&rest]() {
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        QString field;
        if (comma >= 1) {
            field = rest.left(comma);
            rest = rest.mid(comma + 1);
        } else {
            field = rest.left(1);
            rest = rest.size() > 2 ? rest.mid(2) : QString();
        }
        return field;
    };
    f.oldText = take();
    f.newText = take();
    f.text = rest;
    return f;
}

// The break is appended before replacing, so an old text that ends in CR LF can also match at the
// very end.
QString replResult(const ReplFields &f)
{
    QString s = f.text + QStringLiteral("\r\n");
    // An empty old text is skipped, because QString::replace would otherwise insert the new text
    // between every character.
    if (!f.oldText.isEmpty())
        s.replace(f.oldText, f.newText, Qt::CaseSensitive);
    return s;
}

namespace {
// This maps an operator string onto the sign of a three-way comparison. An operator not in the
// list yields false.
template <typename C>
bool compareBy(const QString &op, C cmp) // cmp < 0, == 0, > 0
{
    if (op == QLatin1String(">"))
        return cmp > 0;
    if (op == QLatin1String("="))
        return cmp == 0;
    if (op == QLatin1String("<"))
        return cmp < 0;
    if (op == QLatin1String("<="))
        return cmp <= 0;
    if (op == QLatin1String(">="))
        return cmp >= 0;
    if (op == QLatin1String("<>") || op == QLatin1String("!="))
        return cmp != 0;
    return false;
}
} // namespace

bool conditionNumbers(const QString &op, double a, double b)
{
    // If either value is NaN, both tests fail, cmp becomes 0, and "=" holds.
    return compareBy(op, a < b ? -1 : (a > b ? 1 : 0));
}

// The comparison is case-sensitive and by UTF-16 code units, so "B" sorts before "a".
bool conditionTexts(const QString &op, const QString &a, const QString &b)
{
    return compareBy(op, QString::compare(a, b, Qt::CaseSensitive));
}

// ---------------------------------------------------------------- data files

bool writeDataFile(const QString &path, const QStringList &lines, QString *error)
{
    // An empty path is rejected before QSaveFile is touched, with its own error text.
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("empty file name");
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file intact.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // The permissions are set on the file being written, before any data goes in.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray data = platform::joinLines(lines, true).toUtf8();
    // On a short write, commit is never reached because of the ||. cancelWriting then discards the
    // temporary file in both failure cases.
    if (f.write(data) != data.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

QStringList readDataFileLines(const QString &path)
{
    const auto text = platform::readTextFile(path);
    // A file that platform::readTextFile cannot read yields the same empty list as an empty file.
    if (!text)
        return {};
    return platform::splitLines(*text);
}

// ---------------------------------------------------------------- dates

std::optional<QString> shiftedDate(const QString &argument, const QDate &today,
                                   const QLocale &locale)
{
    // The argument has three comma fields, date, format and days. Missing fields come back empty
    // from cutFields, so at(0), at(1) and at(2) are always valid.
    const QStringList f = cutFields(argument, QLatin1Char(','), 3);
    QString date = f.at(0);
    const QString month = locale.monthName(today.month(), QLocale::LongFormat);
    if (!month.isEmpty() && date.contains(month)) {
        // The month name is matched only for today's month. For example, with today in a month
        // whose long name is "März", "5 März 2025" loses the name and becomes "5  2025". ".03." is
        // inserted at the first blank, and the two blanks are removed, giving "5.03.2025".
        date.remove(date.indexOf(month), month.size());
        const qsizetype blank = date.indexOf(QLatin1Char(' '));
        if (blank >= 0) {
            date.insert(blank, QStringLiteral(".%1.").arg(today.month(), 2, 10, QLatin1Char('0')));
            for (int i = 0; i < 2; ++i) {
                const qsizetype b = date.indexOf(QLatin1Char(' '));
                if (b >= 0)
                    date.remove(b, 1);
            }
        }
    }
    // An empty days field means no shift. Days are checked before the date, so a bad day count
    // returns nullopt even when the date is valid.
    const QString daysText = f.at(2).isEmpty() ? QStringLiteral("0") : f.at(2);
    const auto days = scriptInteger(daysText);
    if (!days)
        return std::nullopt;
    // The regional short format, with the full year accepted where it names a short one.
    QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    // Days and months with one digit ("1.2.2025") read as well as with two.
    shortFormat.replace(QLatin1String("dd"), QLatin1String("d"));
    shortFormat.replace(QLatin1String("MM"), QLatin1String("M"));
    QDate d = locale.toDate(date.trimmed(), shortFormat);
    // The windowing applies only when the format has a two-digit year. For example, with today in
    // 2025, a parsed year 1998 first becomes 2098, which is beyond 2075, so it goes back to 1998.
    // A parsed year 1930 becomes 2030, which is within the window.
    if (d.isValid() && !shortFormat.contains(QLatin1String("yyyy"))) {
        // A two-digit year lies within fifty years of today, not in the 1900s.
        int year = d.year() % 100 + today.year() / 100 * 100;
        if (year > today.year() + 50)
            year -= 100;
        else if (year <= today.year() - 50)
            year += 100;
        d = QDate(year, d.month(), d.day());
    }
    // If reading fails with a two-digit year, it is retried with "yyyy", so input written with a
    // four-digit year is still read. No windowing is applied then.
    if (!d.isValid() && !shortFormat.contains(QLatin1String("yyyy"))) {
        shortFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        d = locale.toDate(date.trimmed(), shortFormat);
    }
    if (!d.isValid())
        return std::nullopt;
    // The shift runs across month and year ends through QDate::addDays, and a negative count moves
    // the date backwards.
    return platform::formatDate(d.addDays(*days), f.at(1), locale);
}

// ---------------------------------------------------------------- keys

int qtKeyForVirtualKey(int vk)
{
    // Only the low byte is used, so values above 255 map like their low byte.
    vk &= 0xFF;
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + (vk - '0');
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + (vk - 'A');
    if (vk >= 0x70 && vk <= 0x87) // F1..F24
        return Qt::Key_F1 + (vk - 0x70);
    // The number-block digits map to the same Qt keys as the top-row digits. For example, 0x65
    // gives Qt::Key_5.
    if (vk >= 0x60 && vk <= 0x69) // number block
        return Qt::Key_0 + (vk - 0x60);
    switch (vk) {
    case 0x08: return Qt::Key_Backspace;
    case 0x09: return Qt::Key_Tab;
    case 0x0D: return Qt::Key_Return;
    // The left and right variants of Shift, Control and Alt collapse onto one Qt key each.
    case 0x10:
    case 0xA0:
    case 0xA1: return Qt::Key_Shift;
    case 0x11:
    case 0xA2:
    case 0xA3: return Qt::Key_Control;
    case 0x12:
    case 0xA4:
    case 0xA5: return Qt::Key_Alt;
    case 0x13: return Qt::Key_Pause;
    case 0x14: return Qt::Key_CapsLock;
    case 0x1B: return Qt::Key_Escape;
    case 0x20: return Qt::Key_Space;
    case 0x21: return Qt::Key_PageUp;
    case 0x22: return Qt::Key_PageDown;
    case 0x23: return Qt::Key_End;
    case 0x24: return Qt::Key_Home;
    case 0x25: return Qt::Key_Left;
    case 0x26: return Qt::Key_Up;
    case 0x27: return Qt::Key_Right;
    case 0x28: return Qt::Key_Down;
    case 0x2D: return Qt::Key_Insert;
    case 0x2E: return Qt::Key_Delete;
    case 0x6A: return Qt::Key_Asterisk;
    case 0x6B: return Qt::Key_Plus;
    case 0x6D: return Qt::Key_Minus;
    case 0x6E: return Qt::Key_Period;
    case 0x6F: return Qt::Key_Slash;
    case 0xBA: return Qt::Key_Semicolon;
    // These codes share Qt::Key_Plus and Qt::Key_Minus with the number-block codes above.
    case 0xBB: return Qt::Key_Plus;
    case 0xBC: return Qt::Key_Comma;
    case 0xBD: return Qt::Key_Minus;
    case 0xBE: return Qt::Key_Period;
    default: return 0;
    }
}

QString textForVirtualKey(int vk, bool shift)
{
    vk &= 0xFF;
    // Adding 32 turns an ASCII capital into its small letter. For example, 'A' (0x41) without
    // shift types "a" (0x61).
    if (vk >= 'A' && vk <= 'Z')
        return QString(QChar(shift ? vk : vk + 32));
    // With shift held, a top-row digit matches no case below and types nothing.
    if (vk >= '0' && vk <= '9' && !shift)
        return QString(QChar(vk));
    // Number-block digits type their digit whether or not shift is held.
    if (vk >= 0x60 && vk <= 0x69)
        return QString(QChar('0' + vk - 0x60));
    switch (vk) {
    case 0x0D: return QStringLiteral("\r");
    case 0x09: return QStringLiteral("\t");
    case 0x20: return QStringLiteral(" ");
    case 0x6A: return QStringLiteral("*");
    case 0x6B:
    case 0xBB: return QStringLiteral("+");
    case 0x6D:
    case 0xBD: return QStringLiteral("-");
    case 0x6E:
    case 0xBE: return QStringLiteral(".");
    case 0x6F: return QStringLiteral("/");
    case 0xBC: return QStringLiteral(",");
    default: return QString();
    }
}

} // namespace kelvoro
