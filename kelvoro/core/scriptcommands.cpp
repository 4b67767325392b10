// The commands of the script engine that run without the page: registers, conditions, jumps,
// addresses, wait/click lines, keys, input boxes and data files.
#include "kelvoro/core/messages.h"
#include "kelvoro/core/scriptengine.h"
#include "kelvoro/core/scriptstep.h"

#include "platform/prompter.h"
#include "platform/textcodec.h"

#include <QFileInfo>

namespace kelvoro {

namespace {

// The key code a character of a key line stands for: 0x100 added for shift, -1 for none.
int virtualKeyForChar(QChar c)
{
    // A lower-case letter maps to the upper-case letter's code, so 'a' (97) gives 65, while 'A'
    // gives 0x141, the same code with the shift bit set.
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        return c.unicode() - 32;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        return 0x100 | c.unicode();
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode();
    switch (c.unicode()) {
    case ' ': return 0x20;
    case ',': return 0xBC;
    case '.': return 0xBE;
    case '-': return 0xBD;
    case '+': return 0xBB;
    default: return -1;
    }
}
} // namespace

using step::fail;
using step::pageValueKey;

// Registers and host sizes are read afresh on each call. Page values come from m_pageValues by
// pageValueKey; when one is absent, an Index gives an empty text while InnerText and OuterText
// fall back to m_elementText.
QString ScriptEngine::placeholderValue(const PlaceholderSpan &s) const
{
    switch (s.kind) {
    case PlaceholderKind::NetVersion: return QString::number(m_runtimeVersion);
    case PlaceholderKind::Text1: return m_text1;
    case PlaceholderKind::Text2: return m_text2;
    case PlaceholderKind::Zahl1: return numberText(m_zahl1);
    case PlaceholderKind::Zahl2: return numberText(m_zahl2);
    case PlaceholderKind::Index:
    case PlaceholderKind::InnerText:
    case PlaceholderKind::OuterText: {
        const auto it = m_pageValues.constFind(pageValueKey(s));
        if (it != m_pageValues.constEnd())
            return it.value();
        return s.kind == PlaceholderKind::Index ? QString() : m_elementText;
    }
    case PlaceholderKind::BrowserHeight: return QString::number(m_host.browserSize().height());
    case PlaceholderKind::BrowserWidth: return QString::number(m_host.browserSize().width());
    case PlaceholderKind::ScriptWidth: return QString::number(m_host.scriptPanelWidth());
    case PlaceholderKind::ElementWidth: return QString::number(m_host.elementPanelWidth());
    }
    return QString();
}

QString ScriptEngine::fill(const QString &text, bool forShow) const
{
    return applyPlaceholders(
        text, findPlaceholders(text), [this, forShow](const PlaceholderSpan &s) {
            // Only a non-empty TEXT2 is masked for showing; an empty one shows as empty.
            if (forShow && s.kind == PlaceholderKind::Text2 && !m_text2.isEmpty())
                return QString::fromLatin1(kMaskedSecret);
            return placeholderValue(s);
        });
}

QString ScriptEngine::fillPageCode(const QString &raw, bool forShow) const
{
    // The code begins after the first ":" of the line as written. What stands before it is cut
    // off by the command and stays as written, so that no value can move that cut.
    const qsizetype colon = raw.indexOf(QLatin1Char(':'));
    const qsizetype codeStart = colon < 0 ? raw.size() : colon + 1;
    const QString code = raw.mid(codeStart);
    QList<PlaceholderSpan> spans;
    // Spans are kept by their position in raw. With the colon at 5 the code starts at 6: a span at
    // 4 is dropped and stays as written, while one at 10 is kept and located at offset 4 of code.
    for (const PlaceholderSpan &s : findPlaceholders(raw))
        if (s.start >= codeStart)
            spans.append(s);
    // A value is data wherever it stands: inside the author's quotes its escaped content, in
    // code a complete string literal; numbers stay numbers.
    return applyPlaceholders(raw, spans, [&](const PlaceholderSpan &s) {
        const CodeSpot spot = codeSpotAt(code, s.start - codeStart);
        switch (s.kind) {
        case PlaceholderKind::Zahl1: return pageCodeNumber(m_zahl1, spot);
        case PlaceholderKind::Zahl2: return pageCodeNumber(m_zahl2, spot);
        case PlaceholderKind::Text1:
        case PlaceholderKind::InnerText:
        case PlaceholderKind::OuterText: return pageCodeText(placeholderValue(s), spot);
        case PlaceholderKind::Text2:
            return pageCodeText(
                forShow && !m_text2.isEmpty() ? QString::fromLatin1(kMaskedSecret) : m_text2, spot);
        case PlaceholderKind::Index:
        case PlaceholderKind::NetVersion:
        case PlaceholderKind::BrowserHeight:
        case PlaceholderKind::BrowserWidth:
        case PlaceholderKind::ScriptWidth:
        case PlaceholderKind::ElementWidth: {
            // Host sizes and an index go in as number literals when they read as script integers;
            // any other text is placed as text for its spot.
            const QString v = placeholderValue(s);
            if (const auto n = scriptInteger(v))
                return pageCodeNumber(*n, spot);
            return pageCodeText(v, spot); // an index the page could not give
        }
        }
        return QString();
    });
}

QString ScriptEngine::argumentOf(const PlaceholderSpan &s) const
{
    // Nested placeholders inside an argument are resolved with plain placeholderValue, so TEXT2 is
    // not masked here.
    return placeholderArgument(
        s, [this](const PlaceholderSpan &inner) { return placeholderValue(inner); });
}

void ScriptEngine::runFilledCommand(Command c, const QString &raw)
{
    // Cases that break reach the common endStep(End::ConsumeResume) at the end. Cases that return
    // leave ending the step to their own branch or helper.
    switch (c) {
    case Command::ScrollH:
    case Command::ScrollV: runPageCommand(c, raw); return;
    case Command::SetScriptW:
    case Command::SetElementW: {
        const QString arg = fill(cutThrough(raw, QLatin1Char('=')));
        // An empty argument leaves the width as it is; a negative one is stored as 0.
        if (!arg.isEmpty()) {
            const auto w = scriptInteger(arg);
            if (!w)
                fail("width");
            if (c == Command::SetScriptW)
                m_host.setScriptPanelWidth(std::max(0, *w));
            else
                m_host.setElementPanelWidth(std::max(0, *w));
        }
        break;
    }
    case Command::TimerTempo: {
        // Below 1 ms a timer would spin: it counts as 1 ms.
        m_timerTempo =
            std::max(1, scriptInteger(fill(cutThrough(raw, QLatin1Char(':')))).value_or(100));
        m_host.setStepInterval(m_timerTempo);
        break;
    }
    case Command::Frame: {
        const QString arg = fill(cutThrough(raw, QLatin1Char(':')));
        // An empty argument keeps the previous frame.
        if (!arg.isEmpty())
            m_frame = arg;
        break;
    }
    case Command::Meldung: {
        const QString rawArg = cutThrough(raw, QLatin1Char(':'));
        QString text = fill(rawArg);
        // Only a name written in the script itself may open a file, never one filled in.
        if (findPlaceholders(rawArg).isEmpty() && QFileInfo(rawArg).isFile()) {
            // The file's text replaces the message only when it can be read; otherwise the filled
            // argument is shown.
            if (const auto t = platform::readTextFile(rawArg))
                text = *t;
        }
        if (!text.isEmpty())
            platform::prompter().messageView(msg::MessageTitle.toString(), masked(text));
        break;
    }
    case Command::Error: {
        const QString arg = fill(cutThrough(raw, QLatin1Char(':')));
        // Shown in the message box of MELDUNG:, as the script's own messages all are.
        if (!arg.isEmpty())
            platform::prompter().messageView(msg::MessageTitle.toString(), masked(arg));
        m_host.setScriptText(QString());
        endStep(End::KeepResume);
        return;
    }
    case Command::SaveDaten:
    case Command::SaveDatenZeile:
    case Command::AddDatenZeile: runDataFile(c, raw); return;
    case Command::ReplText1:
    case Command::ReplText2: {
        const Register r = c == Command::ReplText1 ? Register::Text1 : Register::Text2;
        const QString arg = fill(cutFixed(raw, 10));
        // replFields splits the filled argument into the old text, the new text and the text to
        // work on. The register first takes that text and then replResult's output.
        const ReplFields f = replFields(arg);
        setTextRegister(r, f.text);
        if (m_testMode) {
            // TEXT2 may be a password: the box never shows it.
            const QString shown = r == Register::Text2 ? QStringLiteral("********") : f.text;
            platform::prompter().message(masked(
                QStringLiteral("Alt:%1  Neues:%2  Text:%3").arg(f.oldText, f.newText, shown)));
        }
        if (arg.isEmpty())
            fail("REPLTEXT");
        setTextRegister(r, replResult(f));
        showRegisters(RegisterDisplay::Texts);
        break;
    }
    case Command::SetText1:
    case Command::SetText2:
        setTextRegister(c == Command::SetText1 ? Register::Text1 : Register::Text2,
                        fill(cutFixed(raw, 9)));
        registersUpdated(RegisterDisplay::Texts);
        break;
    case Command::SetZahl1:
    case Command::SetZahl2: {
        QString converted;
        const auto v = readSetZahlArgument(fill(cutFixed(raw, 9)), &converted,
                                           [this](const QString &t) { return evaluate(t); });
        // A value that cannot be read stores 0; only Command::SetZahl1 shows the converted text in
        // test mode.
        if (!v && c == Command::SetZahl1 && m_testMode)
            platform::prompter().message(masked(converted));
        setNumberRegister(c == Command::SetZahl1 ? Register::Zahl1 : Register::Zahl2,
                          v.value_or(0));
        showRegisters(RegisterDisplay::Numbers);
        break;
    }
    case Command::Quit:
        // Quit clears m_busy and closes the window without going through endStep.
        m_busy = false;
        m_host.closeWindow();
        return;
    // The condition text is trimmed after filling, so blanks that a value brings at its ends do
    // not reach the comparison.
    case Command::Bedingung: runCondition(true, fill(cutFixed(raw, 10)).trimmed()); return;
    case Command::BedingungText: runCondition(false, fill(cutFixed(raw, 14)).trimmed()); return;
    case Command::Url: runUrlLine(fill(raw)); return;
    case Command::WaitClick:
        // Wait/click lines come after the element stage: they pass its gate, and run without a
        // page.
        passElementGate();
        runWaitClick(raw);
        return;
    case Command::Nothing:
        // A line of nothing but placeholders may become an address or a jump once filled;
        // any other filled value stays data.
        if (onlyPlaceholders(raw)) {
            const QString filled = fill(raw);
            if (isUrlLine(filled)) {
                runUrlLine(filled);
                return;
            }
            if (isJumpLine(filled)) {
                // The Jump stage gets raw, not the filled text, and fills it itself before looking
                // for the file.
                runElementStage(Command::Jump, raw);
                return;
            }
        }
        // Any other line still refreshes the domain when a document is there. Without one the
        // status asks for a page; either way the step ends with End::KeepResume.
        passElementGate();
        endStep(End::KeepResume);
        return;
    default:
        // Commands not listed above either go to the element stage or end the step without
        // consuming it.
        if (isElementStage(c)) {
            runElementStage(c, raw);
            return;
        }
        endStep(End::KeepResume);
        return;
    }
    endStep(End::ConsumeResume);
}

bool ScriptEngine::passElementGate()
{
    // Every element-stage command passes here first, and a loaded document also refreshes m_domain
    // from it.
    if (!m_host.hasDocument()) {
        m_host.setStatus(msg::NoDocument.toString());
        return false;
    }
    m_domain = m_host.documentDomain();
    return true;
}

void ScriptEngine::runElementStage(Command c, const QString &raw)
{
    if (!passElementGate()) {
        // Without a document, a line holding ";" is still tried as a wait/click line, which needs
        // no page; any other line ends the step.
        if (raw.contains(QLatin1Char(';')))
            runWaitClick(raw);
        else
            endStep(End::KeepResume);
        return;
    }
    switch (c) {
    case Command::InputBoxT1:
    case Command::InputBoxT2:
    case Command::InputBoxZ1:
    case Command::InputBoxZ2: runInputBox(c, raw); return;
    case Command::Eingabe: runKeyLine(raw); return;
    case Command::Datum1:
    case Command::Datum2: {
        const auto text =
            shiftedDate(fill(cutThrough(raw, QLatin1Char(':'))), QDate::currentDate(), QLocale());
        if (!text)
            fail("DATUM");
        setTextRegister(c == Command::Datum1 ? Register::Text1 : Register::Text2, *text);
        endStep(End::ConsumeResume);
        return;
    }
    case Command::Jump: runJump(fill(raw)); return;
    default: runPageCommand(c, raw); return;
    }
}

void ScriptEngine::runUrlLine(const QString &filled)
{
    m_dialogStart = QDateTime::currentDateTime();
    deleteLine(0);
    QString address = filled;
    // The replacement repeats until none is left, so a doubly escaped "&amp;amp;" becomes "&amp;"
    // and then "&".
    while (address.contains(QLatin1String("&amp;")))
        address.replace(QLatin1String("&amp;"), QLatin1String("&"));
    // With READYON the page-load events resume the steps; with READYOFF they go on at once.
    setStepTimerEnabled(!m_ready);
    m_host.navigate(address);
    // m_busy is cleared at once; the step is not ended here.
    m_busy = false;
}

void ScriptEngine::runJump(const QString &path)
{
    // A path that is no existing file ends the step without loading; a readable one replaces the
    // running script's lines.
    if (!QFileInfo(path).isFile()) {
        endStep(End::KeepResume);
        return;
    }
    const auto text = platform::readTextFile(path);
    if (!text)
        fail("jump");
    setScriptLines(ScriptLines(*text));
    endStep(End::KeepResume);
}

void ScriptEngine::runCondition(bool numbers, const QString &op)
{
    // Once the condition line is deleted, the next line sits at 0. A true result deletes the line
    // after it, a false one that next line itself, so one of the two following lines is dropped.
    deleteLine(0);
    const bool result =
        numbers ? conditionNumbers(op, m_zahl1, m_zahl2) : conditionTexts(op, m_text1, m_text2);
    deleteLine(result ? 1 : 0);
    endStep(End::KeepResumeIfRunning);
}

void ScriptEngine::runWaitClick(const QString &raw)
{
    // The seconds are the text before the first ";"; with no ";", left(-1) takes the whole line.
    // An unreadable number ends the step without waiting or clicking.
    const auto seconds = readRegionalNumber(fill(raw.left(raw.indexOf(QLatin1Char(';')))));
    if (!seconds) {
        endStep(End::KeepResumeIfRunning);
        return;
    }
    // Measured on the monotonic clock from the start or the last wait/click line.
    if (m_lastClick.isValid() && double(m_lastClick.elapsed()) < *seconds * 1000.0) {
        endStep(End::KeepResumeIfRunning);
        return;
    }
    setStepTimerEnabled(false);
    const QString line0 = m_host.scriptLine(0).value_or(QString()).trimmed();
    QString rest = line0.mid(line0.indexOf(QLatin1Char(';')) + 1);
    QList<PlaceholderSpan> numbers;
    for (const PlaceholderSpan &s : findPlaceholders(rest))
        if (s.kind == PlaceholderKind::Zahl1 || s.kind == PlaceholderKind::Zahl2)
            numbers.append(s);
    rest = applyPlaceholders(rest, numbers,
                             [this](const PlaceholderSpan &s) { return placeholderValue(s); });
    const QStringList fields = rest.split(QLatin1Char(';'));
    const int x = evaluate(fields.value(0)).toInt();
    // The wait restarts here even when x is negative and no click is made, so "3;-1;0" only paces
    // the script.
    m_lastClick.start();
    if (x >= 0) {
        if (m_inFront) {
            m_host.bringToFront();
            if (m_remoteMode)
                setRemoteMode(true);
        }
        const int y = evaluate(fields.value(1)).toInt();
        m_host.click(QPoint(x, y));
        // The reference follows the cursor so that a scripted move never counts as the user's.
        m_mouseReference = m_host.cursorPosition();
        m_mousePosition = m_mouseReference;
    }
    endStep(End::ConsumeResumeIfRunning);
}

void ScriptEngine::runKeyLine(const QString &raw)
{
    const QStringList f = cutFields(fill(cutThrough(raw, QLatin1Char(':'))), QLatin1Char(','), 3);
    const auto message = scriptInteger(f.value(0));
    if (!message)
        fail("EINGABE");
    auto key = scriptInteger(f.value(1));
    if (!key)
        key = f.value(1).isEmpty() ? 0 : virtualKeyForChar(f.value(1).at(0));
    m_host.sendKey(*message, *key);
    endStep(End::ConsumeResume);
}

void ScriptEngine::runInputBox(Command c, const QString &raw)
{
    const QStringList f = cutFields(fill(cutThrough(raw, QLatin1Char(':'))), QLatin1Char(','), 3);
    // Field 1 is the prompt and field 2 the proposed answer. When the box is not confirmed, the
    // proposal stays the answer.
    QString answer = f.value(2);
    // The box for TEXT2, and one that proposes TEXT2, never shows the text in clear.
    const bool secret =
        c == Command::InputBoxT2 || (!m_text2.isEmpty() && answer.contains(m_text2));
    platform::Prompter &p = platform::prompter();
    const QString title = msg::InputTitle.toString();
    if (!(secret ? p.inputSecret(title, masked(f.value(1)), answer)
                 : p.input(title, masked(f.value(1)), answer)))
        answer = f.value(2);
    switch (c) {
    case Command::InputBoxT1: setTextRegister(Register::Text1, answer); break;
    case Command::InputBoxT2: setTextRegister(Register::Text2, answer); break;
    default: {
        // Number boxes read the answer as a regional number; the text boxes store it unchanged.
        const auto v = readRegionalNumber(answer);
        if (!v)
            fail("INPUTBOX");
        setNumberRegister(c == Command::InputBoxZ1 ? Register::Zahl1 : Register::Zahl2, *v);
        break;
    }
    }
    endStep(End::ConsumeResume);
}

void ScriptEngine::runDataFile(Command c, const QString &raw)
{
    QString path;
    QStringList lines;
    if (c == Command::SaveDaten) {
        // SaveDaten writes the four registers in a fixed order. The other two commands take the
        // path before ";" and one filled line after it.
        path = cutFixed(raw, 10);
        lines = {m_text1, numberText(m_zahl1), m_text2, numberText(m_zahl2)};
    } else {
        const QStringList f = cutFields(cutThrough(raw, QLatin1Char(':')), QLatin1Char(';'), 2);
        path = f.value(0);
    }
    // The file name is the script's own text: a register value never chooses a file.
    if (!findPlaceholders(path).isEmpty()) {
        dataFileFailed(path, msg::PlaceholderInFileName.toString());
        return;
    }
    if (c != Command::SaveDaten) {
        // AddDatenZeile keeps the existing file's lines and appends to them; SaveDatenZeile writes
        // the new line alone.
        if (c == Command::AddDatenZeile && QFileInfo::exists(path)) {
            // An existing file that cannot be read would be overwritten by the one new line.
            QString readError;
            const auto old = platform::readTextFile(path, &readError);
            if (!old) {
                dataFileFailed(path,
                               readError.isEmpty() ? msg::FileNotReadable.toString() : readError);
                return;
            }
            lines = platform::splitLines(*old);
        }
        lines.append(
            fill(cutFields(cutThrough(raw, QLatin1Char(':')), QLatin1Char(';'), 2).value(1)));
    }
    QString error;
    if (!writeDataFile(path, lines, &error)) {
        dataFileFailed(path, error);
        return;
    }
    m_host.dataFileWritten(path);
    if (c == Command::SaveDaten) {
        QStringList shown = lines;
        // The source view shows the written lines with TEXT2, the third line, masked or empty.
        shown[2] = m_text2.isEmpty() ? QString() : QStringLiteral("********");
        m_host.setSourceViewText(shown.join(QLatin1Char('\n')));
    } else {
        // The line commands clear the source view.
        m_host.setSourceViewText(QString());
    }
    m_host.setRegisterDisplay(msg::DataSaved.arg(path));
    endStep(End::ConsumeResume);
}

void ScriptEngine::dataFileFailed(const QString &path, const QString &error)
{
    // A failed file halts the run and clears m_busy, with the path and reason in the status bar;
    // the step is not ended through endStep.
    m_host.setStatusBarMessage(msg::DataNotSaved.arg(path, error));
    m_host.setStatus(msg::ScriptHalted.toString());
    stopRun();
    m_busy = false;
}

} // namespace kelvoro
